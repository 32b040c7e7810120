// The application's message loop: the program's own work runs before every
// message is taken, also while messages keep arriving, and the loop ends
// with the quit message's code.
#include "framework/CWinApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr UINT kStep = WM_APP + 1;

class LoopApp : public CWinApp {
public:
    LoopApp() : CWinApp("Loop") {}
    std::vector<std::string> log;
    bool workPending = false;
    HWND window = nullptr;
    int messagesLeft = 5;

protected:
    void OnBeforeMessage() override
    {
        if (workPending) {
            log.push_back("work");
            workPending = false;
        }
    }
    bool OnIdle(LONG count) override
    {
        log.push_back("idle " + std::to_string(count));
        return CWinApp::OnIdle(count);
    }
};

LoopApp* g_app = nullptr;

LRESULT CALLBACK StepWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kStep) {
        g_app->log.push_back("message " + std::to_string(wParam));
        // Every message leaves work behind and the next message already waits.
        g_app->workPending = true;
        if (--g_app->messagesLeft > 0)
            ::PostMessageA(window, kStep, wParam + 1, 0);
        else
            ::PostQuitMessage(7);
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

TEST(AppLoop, WorkLeftByAMessageIsDoneBeforeTheNextOneWhileMessagesKeepComing)
{
    LoopApp app;
    g_app = &app;
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = StepWindowProc;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "AppLoopTestWindow";
    ::RegisterClassA(&windowClass);
    HWND window = ::CreateWindowA("AppLoopTestWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(window);
    ::PostMessageA(window, kStep, 1, 0);

    EXPECT_EQ(app.Run(), 7);
    const std::vector<std::string> expected = {"message 1", "work", "message 2", "work", "message 3", "work",
                                               "message 4", "work", "message 5", "work"};
    std::vector<std::string> steps;
    for (const std::string& entry : app.log)
        if (entry.rfind("idle", 0) != 0)
            steps.push_back(entry);
    // The last work runs before the loop takes the quit message.
    EXPECT_EQ(steps, expected);
    ::DestroyWindow(window);
    g_app = nullptr;
}

} // namespace
