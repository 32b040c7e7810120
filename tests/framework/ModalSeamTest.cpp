/*
 * Checks that message boxes pass through ModalSeam, where a MessageBoxRecorder stands in for the
 * user as long as it is in scope. Each request is recorded with owner, text, caption and style,
 * and answered from the queue first. AfxMessageBox is tested through the same recorder, so no real
 * box appears.
 */
#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "framework/AfxMessageBox.h"
#include "framework/ModalSeam.h"
#include "support/MessageBoxRecorder.h"

TEST(ModalSeam, RecordsEachRequestAndAnswersFromTheQueue)
{
    MessageBoxRecorder recorder(IDOK);
    recorder.QueueAnswer(IDNO);
    recorder.QueueAnswer(IDCANCEL);
    HWND owner = ::GetDesktopWindow();

    EXPECT_EQ(IDNO, ModalSeam::ShowMessageBox(owner, "Save changes?", "Warning!", MB_YESNOCANCEL | MB_ICONQUESTION));
    EXPECT_EQ(IDCANCEL, ModalSeam::ShowMessageBox(nullptr, "Second", "Read Error", MB_OKCANCEL));
    // Both queued answers are used by now, so the recorder falls back to IDOK from its
    // constructor.
    EXPECT_EQ(IDOK, ModalSeam::ShowMessageBox(nullptr, "Third", "", MB_OK));

    ASSERT_EQ(3u, recorder.Count());
    const MessageBoxRequest& first = recorder.Requests()[0];
    EXPECT_EQ(owner, first.owner);
    EXPECT_EQ("Warning!", first.caption);
    EXPECT_EQ("Save changes?", first.text);
    EXPECT_EQ(UINT(MB_YESNOCANCEL | MB_ICONQUESTION), first.style);
    EXPECT_EQ("Read Error", recorder.Requests()[1].caption);
}

TEST(ModalSeam, NestedRecorderRestoresTheOuterOne)
{
    MessageBoxRecorder outer(IDYES);
    {
        MessageBoxRecorder inner(IDNO);
        EXPECT_EQ(IDNO, ModalSeam::ShowMessageBox(nullptr, "inner", "c", MB_YESNO));
        EXPECT_EQ(1u, inner.Count());
    }
    EXPECT_EQ(IDYES, ModalSeam::ShowMessageBox(nullptr, "outer", "c", MB_YESNO));
    // Still one: the box shown inside the block went to the inner recorder alone.
    EXPECT_EQ(1u, outer.Count());
    EXPECT_EQ("outer", outer.Last().text);
}

TEST(ModalSeam, AnUnexpectedMessageBoxFailsTheTestAtOnce)
{
    int answer = 0;
    // Passes only if the statement raises exactly one nonfatal failure containing this text; the
    // failure itself is swallowed.
    EXPECT_NONFATAL_FAILURE(
        answer = ModalSeam::ShowMessageBox(nullptr, "nobody answers", "Oops", MB_OK),
        "unexpected message box");
    EXPECT_EQ(IDCANCEL, answer);
}

TEST(AfxMessageBox, UsesTheApplicationTitleAsCaption)
{
    MessageBoxRecorder recorder(IDOK);
    AfxMessageBox("Hello", MB_OK | MB_ICONEXCLAMATION);
    ASSERT_EQ(1u, recorder.Count());
    EXPECT_EQ("Orvanta", recorder.Last().caption);
    EXPECT_EQ("Hello", recorder.Last().text);
    EXPECT_EQ(UINT(MB_OK | MB_ICONEXCLAMATION), recorder.Last().style);
}

TEST(AfxMessageBox, LoadsThePromptFromTheStringTable)
{
    MessageBoxRecorder recorder(IDOK);
    // The unsigned literal selects the overload taking a string id instead of a text.
    AfxMessageBox(128u);
    ASSERT_EQ(1u, recorder.Count());
    EXPECT_EQ("Orvanta 5.50", recorder.Last().text);
}
