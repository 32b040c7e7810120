// What the command line asks the program to do.
#include "framework/CCommandLineInfo.h"

#include <gtest/gtest.h>

namespace {

// One line and what parsing it must yield; file is empty when the line names none.
struct CommandLineCase {
    const char* line;
    CCommandLineInfo::ShellCommand command;
    const char* file;
    bool embedded;
    bool automated;
};

TEST(CommandLine, SwitchesAndTheFileNameAreRead)
{
    // Switches start with a slash or a dash and ignore case, an unknown one is passed over, and
    // quotes keep a name with spaces together without becoming part of it.
    const CommandLineCase cases[] = {
        {"", CCommandLineInfo::FileNew, "", false, false},
        {"chart.ov2", CCommandLineInfo::FileOpen, "chart.ov2", false, false},
        {"\"C:\\My Charts\\flow one.ov2\"", CCommandLineInfo::FileOpen, "C:\\My Charts\\flow one.ov2", false, false},
        {"/p chart.ov2", CCommandLineInfo::FilePrint, "chart.ov2", false, false},
        {"-P chart.ov2", CCommandLineInfo::FilePrint, "chart.ov2", false, false},
        {"/Embedding", CCommandLineInfo::FileNothing, "", true, false},
        {"-embedding", CCommandLineInfo::FileNothing, "", true, false},
        {"/Automation", CCommandLineInfo::FileNothing, "", false, true},
        {"  /unknown   chart.ov2  ", CCommandLineInfo::FileOpen, "chart.ov2", false, false},
    };
    for (const CommandLineCase& test : cases) {
        // A new object for each line, so that nothing read from the line before is left in it.
        CCommandLineInfo info;
        info.ParseWords(CCommandLineInfo::SplitCommandLine(test.line));
        EXPECT_EQ(info.m_nShellCommand, test.command) << test.line;
        EXPECT_EQ(info.m_strFileName, test.file) << test.line;
        EXPECT_EQ(info.m_bRunEmbedded, test.embedded) << test.line;
        EXPECT_EQ(info.m_bRunAutomated, test.automated) << test.line;
    }
}

TEST(CommandLine, PrintToTakesPrinterDriverAndPort)
{
    CCommandLineInfo info;
    // The four words after /pt are taken in the order file, printer, driver, port. The quotes make
    // Laser One a single word; without them One would be taken for the driver.
    info.ParseWords(CCommandLineInfo::SplitCommandLine("/pt chart.ov2 \"Laser One\" driver LPT1:"));
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FilePrintTo);
    EXPECT_EQ(info.m_strFileName, "chart.ov2");
    EXPECT_EQ(info.m_strPrinterName, "Laser One");
    EXPECT_EQ(info.m_strDriverName, "driver");
    EXPECT_EQ(info.m_strPortName, "LPT1:");
}

} // namespace
