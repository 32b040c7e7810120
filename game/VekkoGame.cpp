/*
 * Runs the game modally: VekkoGameMain resets the shared game state, disables the thread's other
 * windows, creates the game window and pumps messages until the game quits. GameWndProc changes
 * flags in that state, and the message loop acts on them after each dispatch, entering RunPlayLoop
 * when playing is set and leaving when quit is set. The state is reset again at the end, so what
 * the caller needs is copied out first.
 */
#include "game/VekkoGame.h"

#include "game/GamePlay.h"
#include "game/GameState.h"

#include <vector>

namespace {

constexpr int kGameCursor = 6002;

// The thread's windows that could take input, disabled while the game runs
// as under a modal dialog, so nobody closes a document or the program under
// the link that started the game. They go on painting.
class ThreadWindowsDisabled {
public:
    ThreadWindowsDisabled()
    {
        ::EnumThreadWindows(::GetCurrentThreadId(), &ThreadWindowsDisabled::Collect, reinterpret_cast<LPARAM>(this));
        for (HWND window : windows_)
            ::EnableWindow(window, FALSE);
    }
    ~ThreadWindowsDisabled()
    {
        // A window may have been destroyed while the game ran, so its handle is tested before use.
        for (HWND window : windows_)
            if (::IsWindow(window))
                ::EnableWindow(window, TRUE);
    }
    ThreadWindowsDisabled(const ThreadWindowsDisabled&) = delete;
    ThreadWindowsDisabled& operator=(const ThreadWindowsDisabled&) = delete;

private:
    static BOOL CALLBACK Collect(HWND window, LPARAM self)
    {
        // Windows already disabled are left out, so the destructor does not enable them by
        // mistake.
        if (::IsWindowVisible(window) && ::IsWindowEnabled(window))
            reinterpret_cast<ThreadWindowsDisabled*>(self)->windows_.push_back(window);
        // Goes on to the next window; FALSE would end the enumeration.
        return TRUE;
    }
    std::vector<HWND> windows_;
};

void SetPlayfieldToClient(HWND window)
{
    // If the call fails, the playfield keeps its earlier size.
    RECT client{0, 0, 0, 0};
    if (::GetClientRect(window, &client))
        Game().playfield = client;
}

} // namespace

LRESULT CALLBACK GameWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    GameState& game = Game();
    switch (message) {
    case WM_CREATE: {
        const LRESULT result = ::DefWindowProcA(window, message, wParam, lParam);
        // Stored before AskNewGame and StartGame run. All this happens inside CreateWindowExA,
        // before the window is shown.
        game.window = window;
        if (AskNewGame())
            StartGame();
        return result;
    }
    case WM_DESTROY:
        // Nothing of the game outlives its window: no timer, no capture.
        if (game.pauseTimer)
            ::KillTimer(window, game.pauseTimer);
        game.pauseTimer = 0;
        if (::GetCapture() == window)
            ::ReleaseCapture();
        // Tells VekkoGameMain that there is no window left to destroy, while quit ends its loop.
        game.window = nullptr;
        game.quit = true;
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        if (HDC dc = ::BeginPaint(window, &paint)) {
            PaintGame(dc);
            ::EndPaint(window, &paint);
        }
        return 0;
    }
    // Needs no work here, but in VekkoGameMain's loop its arrival also leads to the checks of
    // playing and quit.
    case WM_TIMER:
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) {
            game.quit = true;
            return 0;
        }
        if (wParam == 'P') {
            SetGamePaused(!game.paused);
            return 0;
        }
        break;
    case WM_COMMAND:
        if (LOWORD(wParam) == kNewGameCommand) {
            if (AskNewGame())
                StartGame();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        // A click during play starts nothing; otherwise the flag makes the message loop enter
        // RunPlayLoop once this call returns.
        if (!game.playing) {
            game.playing = true;
            StartNewGame();
        }
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

int VekkoGameMain(HINSTANCE instance)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = GameWndProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = ::LoadCursorA(instance, MAKEINTRESOURCEA(kGameCursor));
    windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kGameWindowClass;
    ::RegisterClassA(&windowClass); // a second game finds it registered

    const int width = ::GetSystemMetrics(SM_CXFULLSCREEN);
    const int height = ::GetSystemMetrics(SM_CYFULLSCREEN);
    // The state has to be ready before CreateWindowExA, which sends WM_CREATE to GameWndProc
    // before it returns.
    ResetGame();
    GameState& game = Game();
    game.instance = instance;
    // A first size for code run during creation; the real client area, smaller by the caption,
    // replaces it below.
    game.playfield = RECT{0, 0, width, height};

    WPARAM result = 0;
    {
        // Made before the game window, which therefore is not among the disabled ones.
        ThreadWindowsDisabled others;
        HWND window = ::CreateWindowExA(WS_EX_LEFT, kGameWindowClass, kGameTitle, WS_POPUP | WS_CAPTION, 0, 0, width,
                                        height, nullptr, nullptr, instance, nullptr);
        if (window) {
            ::ShowWindow(window, SW_SHOWNORMAL);
            SetPlayfieldToClient(window);
            // Quit may already be set by messages handled during creation or showing.
            if (!game.quit) {
                MSG msg;
                for (;;) {
                    // Zero means WM_QUIT and a negative value an error; both end the loop, but
                    // only WM_QUIT is noted for posting again.
                    const BOOL got = ::GetMessageA(&msg, nullptr, 0, 0);
                    if (got == 0) {
                        game.quitTaken = true;
                        game.quitCode = msg.wParam;
                        result = msg.wParam;
                        break;
                    }
                    if (got < 0)
                        break;
                    result = msg.wParam;
                    ::TranslateMessage(&msg);
                    ::DispatchMessageA(&msg);
                    if (game.playing)
                        RunPlayLoop();
                    if (game.quit)
                        break;
                }
            }
            // False when the window was closed by itself, because WM_DESTROY has cleared the
            // handle.
            if (game.window && ::IsWindow(game.window))
                ::DestroyWindow(game.window);
        }
    }
    // Copied before ResetGame, as both are needed after it.
    const bool quitTaken = game.quitTaken;
    const WPARAM quitCode = game.quitCode;
    ResetGame();
    // The caller's own message loop then sees the WM_QUIT this loop took.
    if (quitTaken)
        ::PostQuitMessage(int(quitCode));
    return int(result);
}
