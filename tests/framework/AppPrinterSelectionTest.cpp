// The application's printer: asked of the system once, kept until another is
// selected, and no block left behind by a dialog that failed or a selection
// that was replaced.
#include <gtest/gtest.h>

#include "framework/AppPrinterSelection.h"
#include "framework/ModalSeam.h"

#include <cderr.h>

#include <functional>

namespace {

HGLOBAL Block()
{
    return GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 32);
}

bool IsFreed(HGLOBAL block)
{
    return GlobalSize(block) == 0;
}

class AppPrinterSelectionTest : public ::testing::Test {
protected:
    void SetUp() override { AppPrinterSelection::Instance().SelectPrinter(nullptr, nullptr); }
    void TearDown() override
    {
        AppPrinterSelection::Instance().SelectPrinter(nullptr, nullptr);
        ModalSeam::SetPrintDialogHandler(previous_);
    }
    // The system's answer to the question for the default printer.
    void Answer(std::function<BOOL(PRINTDLGA&)> answer)
    {
        previous_ = ModalSeam::SetPrintDialogHandler([this, answer](PRINTDLGA& dialog) {
            EXPECT_TRUE(dialog.Flags & PD_RETURNDEFAULT);
            ++asked_;
            return answer(dialog);
        });
    }

    int asked_ = 0;
    ModalSeam::PrintDialogHandler previous_;
};

TEST_F(AppPrinterSelectionTest, AsksTheSystemOnceAndKeepsItsBlocks)
{
    HGLOBAL mode = Block(), names = Block();
    Answer([&](PRINTDLGA& dialog) {
        dialog.hDevMode = mode;
        dialog.hDevNames = names;
        return TRUE;
    });
    AppPrinterSelection& selection = AppPrinterSelection::Instance();
    for (int i = 0; i < 2; ++i) {
        PRINTDLGA dialog = {};
        EXPECT_TRUE(selection.GetPrinterDeviceDefaults(dialog));
        EXPECT_EQ(dialog.hDevMode, mode);
        EXPECT_EQ(dialog.hDevNames, names);
    }
    EXPECT_EQ(asked_, 1);

    // Another selection frees the blocks held before; selecting the same
    // blocks again keeps them.
    HGLOBAL otherMode = Block(), otherNames = Block();
    selection.SelectPrinter(otherNames, otherMode);
    EXPECT_TRUE(IsFreed(mode));
    EXPECT_TRUE(IsFreed(names));
    selection.SelectPrinter(otherNames, otherMode);
    EXPECT_FALSE(IsFreed(otherMode));
    EXPECT_EQ(selection.DevNames(), otherNames);
}

TEST_F(AppPrinterSelectionTest, NoPrinterMeansNoDefaultsAndNoBlocksLeft)
{
    HGLOBAL mode = nullptr, names = nullptr;
    Answer([&](PRINTDLGA& dialog) {
        // A failing dialog that made blocks all the same.
        dialog.hDevMode = mode = Block();
        dialog.hDevNames = names = Block();
        ModalSeam::SetLastPrintDialogError(PDERR_NODEFAULTPRN);
        return FALSE;
    });
    PRINTDLGA dialog = {};
    EXPECT_FALSE(AppPrinterSelection::Instance().GetPrinterDeviceDefaults(dialog));
    EXPECT_EQ(dialog.hDevNames, nullptr);
    EXPECT_TRUE(IsFreed(mode));
    EXPECT_TRUE(IsFreed(names));
    // Asked again next time: a printer may have been installed meanwhile.
    EXPECT_FALSE(AppPrinterSelection::Instance().GetPrinterDeviceDefaults(dialog));
    EXPECT_EQ(asked_, 2);
}

} // namespace
