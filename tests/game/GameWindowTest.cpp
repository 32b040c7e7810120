// The game's real window and loops, under the tests' display driver, with a
// clock of the test's own.
#include <gtest/gtest.h>

#include "framework/Clock.h"
#include "game/GameState.h"
#include "game/VekkoGame.h"
#include "support/MessageBoxRecorder.h"

#include <functional>
#include <string>

namespace {

// A visible top-level window standing in for the program's main window.
class ProgramWindow {
public:
    // Visible and enabled from the start, so the test can see the game disable it and enable it
    // again.
    ProgramWindow()
        : window_(::CreateWindowExA(0, "STATIC", "program", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr,
                                    nullptr, nullptr, nullptr))
    {
    }
    ~ProgramWindow() { ::DestroyWindow(window_); }
    HWND Handle() const { return window_; }

private:
    HWND window_;
};

// Ten milliseconds a reading; after `passes` readings `atEnd` runs once.
class SteppedClock {
public:
    SteppedClock(int passes, std::function<void()> atEnd) : passes_(passes), atEnd_(std::move(atEnd))
    {
        // The function keeps a pointer to this object, so the object must stay in place for as
        // long as the clock is fixed.
        Clock::FixTickCount([this] {
            ++readings_;
            // Tested for equality, so atEnd runs once even though the game goes on reading the
            // clock while it closes.
            if (readings_ == passes_)
                atEnd_();
            if (readings_ == 4)
                during_();
            // Time moves only when it is read: the first reading is 100010 and the sixtieth
            // 100600, however fast the machine is.
            return DWORD(100000 + 10 * readings_);
        });
    }
    // Takes the function out of the clock before the members it uses are gone.
    ~SteppedClock() { Clock::Reset(); }
    void OnFourthReading(std::function<void()> during) { during_ = std::move(during); }
    int Readings() const { return readings_; }

private:
    int passes_;
    std::function<void()> atEnd_;
    // Does nothing by default, because calling an empty std::function would throw on the fourth
    // reading.
    std::function<void()> during_ = [] {};
    int readings_ = 0;
};

// A quit left in the thread's queue would end the next game's loop too early, so all of them are
// taken out.
void DropQueuedQuit()
{
    MSG msg;
    while (::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

} // namespace

TEST(GameWindowTest, NoToTheFirstQuestionClosesTheGameAtOnce)
{
    MessageBoxRecorder boxes(IDNO);
    ::PostMessageA(nullptr, WM_NULL, 0, 0);
    // Returns only when the game is over, so everything below looks at the state it leaves behind.
    VekkoGameMain(::GetModuleHandleA(nullptr));
    ASSERT_EQ(1u, boxes.Count());
    EXPECT_EQ("Welcome", boxes.Last().caption);
    EXPECT_EQ("Would you like to start a new game?\t\n \nNotes:\n    Left Button to Fire\n    Right Button for Thrust\n"
              "    Hold Shift key for Force-Field",
              boxes.Last().text);
    EXPECT_EQ(UINT(MB_ICONQUESTION | MB_YESNO), boxes.Last().style);
    EXPECT_EQ(nullptr, ::FindWindowA(kGameWindowClass, nullptr));
    EXPECT_EQ(nullptr, Game().head);
}

TEST(GameWindowTest, AGamePlaysItsFramesUntilEscapeAndGivesTheProgramItsWindowsBack)
{
    ProgramWindow program;
    MessageBoxRecorder boxes(IDYES);
    bool programEnabledDuring = true;
    bool gameWindowSeen = false;
    // The key is posted, not sent, so it reaches the game through its own message loop as a real
    // key press would.
    SteppedClock clock(60, [] {
        if (HWND game = ::FindWindowA(kGameWindowClass, nullptr))
            ::PostMessageA(game, WM_KEYDOWN, VK_ESCAPE, 0);
    });
    // VekkoGameMain does not return while the game runs, so what holds during play has to be noted
    // from inside a clock reading.
    clock.OnFourthReading([&] {
        programEnabledDuring = ::IsWindowEnabled(program.Handle()) != FALSE;
        HWND game = ::FindWindowA(kGameWindowClass, nullptr);
        gameWindowSeen = game != nullptr && ::GetCapture() == game;
    });
    ::PostMessageA(nullptr, WM_NULL, 0, 0);
    VekkoGameMain(::GetModuleHandleA(nullptr));
    EXPECT_EQ(1u, boxes.Count()) << "Escape leaves without asking again";
    EXPECT_GE(clock.Readings(), 60);
    // Escape comes at reading 60, which leaves fewer than 20 further readings for the game to end.
    EXPECT_LT(clock.Readings(), 80) << "the game ended within its frames";
    EXPECT_TRUE(gameWindowSeen) << "the play loop held the mouse for its window";
    EXPECT_FALSE(programEnabledDuring) << "the program's window takes no input while the game runs";
    EXPECT_TRUE(::IsWindowEnabled(program.Handle()));
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_EQ(nullptr, ::FindWindowA(kGameWindowClass, nullptr));
    EXPECT_EQ(nullptr, Game().head) << "nothing of the game is left";
    MSG msg;
    // Leaving by Escape must not post a quit, which would end the program as well as the game.
    EXPECT_FALSE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

TEST(GameWindowTest, AQuitPostedDuringTheGameEndsTheProgramsLoopAfterIt)
{
    DropQueuedQuit();
    MessageBoxRecorder boxes(IDYES);
    // The quit arrives at the thirtieth reading, in the middle of play; 7 is an arbitrary exit
    // code to recognise later.
    SteppedClock clock(30, [] { ::PostQuitMessage(7); });
    ::PostMessageA(nullptr, WM_NULL, 0, 0);
    VekkoGameMain(::GetModuleHandleA(nullptr));
    EXPECT_LT(clock.Readings(), 50);
    EXPECT_EQ(nullptr, ::FindWindowA(kGameWindowClass, nullptr));
    MSG msg;
    // Taking the message out also keeps it from reaching a later test.
    ASSERT_TRUE(::PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the quit is posted again";
    // WM_QUIT carries the exit code in wParam, so the posted 7 must come through the game
    // unchanged.
    EXPECT_EQ(7u, msg.wParam);
}
