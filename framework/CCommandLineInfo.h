// What the program was started to do, parsed from its command line: a new
// document, open or print a file, or run for OLE (embedding or automation).
#pragma once

#include <string>
#include <vector>

class CCommandLineInfo {
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileNothing };

    ShellCommand m_nShellCommand = FileNew;
    std::string m_strFileName;
    std::string m_strPrinterName;
    std::string m_strDriverName;
    std::string m_strPortName;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;

    // Takes the words of a command line: "/Embedding", "/Automation", "/p"
    // and "/pt printer driver port" switches (in either case, with "/" or
    // "-"), and a file name.
    void ParseWords(const std::vector<std::string>& words);

    // Splits a command line into words the way the C library does: blanks
    // separate, double quotes group (a path with blanks stays one word).
    static std::vector<std::string> SplitCommandLine(const char* commandLine);
};
