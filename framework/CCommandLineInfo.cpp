/*
 * Turns a command line into words, and the words into a start-up request. SplitCommandLine deals
 * with blanks and quotes only; ParseWords gives the words their meaning from left to right, so a
 * later switch replaces the shell command of an earlier one. The first plain word becomes the file
 * name, and further ones are ignored.
 */
#include "framework/CCommandLineInfo.h"

#include <windows.h>

void CCommandLineInfo::ParseWords(const std::vector<std::string>& words)
{
    // After "/pt": the file, then the printer, its driver and its port.
    int printToArguments = 0;
    for (const std::string& word : words) {
        // While the count runs, words are taken as they stand, even with a leading slash. For "/pt
        // a.txt P D X", 4 stores a.txt as the file, 3 P as the printer, 2 D as the driver and 1 X
        // as the port.
        if (printToArguments > 0) {
            std::string& target = printToArguments == 4   ? m_strFileName
                                  : printToArguments == 3 ? m_strPrinterName
                                  : printToArguments == 2 ? m_strDriverName
                                                          : m_strPortName;
            target = word;
            --printToArguments;
            continue;
        }
        if (!word.empty() && (word[0] == '/' || word[0] == '-')) {
            std::string name = word.substr(1);
            if (::lstrcmpiA(name.c_str(), "Embedding") == 0) {
                m_bRunEmbedded = true;
                m_nShellCommand = FileNothing;
            } else if (::lstrcmpiA(name.c_str(), "Automation") == 0) {
                m_bRunAutomated = true;
                m_nShellCommand = FileNothing;
            } else if (::lstrcmpiA(name.c_str(), "p") == 0) {
                m_nShellCommand = FilePrint;
            } else if (::lstrcmpiA(name.c_str(), "pt") == 0) {
                m_nShellCommand = FilePrintTo;
                printToArguments = 4;
            }
            // An unknown switch is passed over and never taken for a file name.
            continue;
        }
        if (m_strFileName.empty()) {
            m_strFileName = word;
            // Only the default request turns into opening: after "/p" the command stays FilePrint,
            // after "/Embedding" FileNothing.
            if (m_nShellCommand == FileNew)
                m_nShellCommand = FileOpen;
        }
    }
}

std::vector<std::string> CCommandLineInfo::SplitCommandLine(const char* commandLine)
{
    std::vector<std::string> words;
    if (!commandLine)
        return words;
    const char* p = commandLine;
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (!*p)
            break;
        std::string word;
        bool quoted = false;
        while (*p && (quoted || (*p != ' ' && *p != '\t'))) {
            // Quotes are dropped and may open in mid-word. A pair with nothing inside gives an
            // empty word, and an unclosed quote runs to the end of the line.
            if (*p == '"')
                quoted = !quoted;
            else
                word += *p;
            ++p;
        }
        words.push_back(word);
    }
    return words;
}
