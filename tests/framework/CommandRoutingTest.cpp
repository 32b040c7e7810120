// Which object of the route answers a command sent to the main frame, and
// what the menu shows for it: the active view, its document, the child
// frame, the main frame, the application; a command nobody takes is
// disabled and not performed.
#include "FrameworkFixture.h"

#include <gtest/gtest.h>

namespace {

struct RouteCase {
    UINT id;
    std::vector<std::string> log;
};

TEST(CommandRouting, EachCommandReachesTheFirstObjectOfTheRouteThatTakesIt)
{
    FrameworkProgram program;
    ASSERT_TRUE(program.mainFrame);
    ASSERT_TRUE(program.NewDocument());

    const RouteCase cases[] = {
        {ID_TEST_VIEW, {"view 40001"}},
        {ID_TEST_DOCUMENT, {"document 40002"}},
        {ID_TEST_CHILD, {"child 40003"}},
        {ID_TEST_APP, {"app 40005"}},
        {ID_TEST_VIEW_AND_APP, {"view 40006"}},     // the view comes before the application
        {ID_TEST_DECLINED, {"main 40007"}},         // the document declines, the main frame takes it
        {ID_TEST_RANGE_FIRST, {"document 40010"}},  // a range handler is given the id
        {ID_TEST_RANGE_FIRST + 4, {"document 40014"}},
        {ID_TEST_RANGE_LAST, {"document 40019"}},
        {ID_TEST_RANGE_LAST + 1, {}},               // just past the range: nobody
        {ID_TEST_MAIN, {}},                         // handled, but its update disables it
        {ID_TEST_NOBODY, {}},
    };
    for (const RouteCase& test : cases) {
        CommandLog().clear();
        ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(test.id, 0), 0);
        EXPECT_EQ(CommandLog(), test.log) << "command " << test.id;
    }
}

struct UpdateCase {
    UINT id;
    UINT state; // MF_GRAYED, MF_CHECKED bits expected
};

TEST(CommandRouting, MenuItemsAreUpdatedThroughTheRouteAndUnhandledOnesGreyed)
{
    FrameworkProgram program;
    ASSERT_TRUE(program.NewDocument());

    const UpdateCase cases[] = {
        {ID_TEST_VIEW, MF_CHECKED},                  // the view's update handler
        {ID_TEST_DOCUMENT, 0},                       // a handler and no update: enabled
        {ID_TEST_CHILD, 0},
        {ID_TEST_MAIN, MF_GRAYED},                   // the main frame's update disables it
        {ID_TEST_APP, 0},
        {ID_TEST_NOBODY, MF_GRAYED},                 // nobody handles it
        {ID_TEST_RANGE_FIRST, 0},                    // a range's update handler for each id
        {ID_TEST_RANGE_LAST, MF_CHECKED},
    };
    for (const UpdateCase& test : cases) {
        UINT state = program.MenuStateAfterOpening(1, test.id);
        EXPECT_EQ(state & (MF_GRAYED | MF_CHECKED), test.state) << "command " << test.id;
    }
}

TEST(CommandRouting, AnAcceleratorOfADisabledCommandDoesNothing)
{
    FrameworkProgram program;
    ASSERT_TRUE(program.NewDocument());
    CommandLog().clear();

    // Ctrl+D is the document's command; Ctrl+U one nobody takes.
    for (UINT key : {UINT('D'), UINT('U')}) {
        MSG message = {};
        message.hwnd = program.MainWindow();
        message.message = WM_KEYDOWN;
        message.wParam = key;
        BYTE keys[256] = {};
        ::GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        ::SetKeyboardState(keys);
        EXPECT_TRUE(program.mainFrame->PreTranslateMessage(&message));
        keys[VK_CONTROL] = 0;
        ::SetKeyboardState(keys);
    }
    EXPECT_EQ(CommandLog(), std::vector<std::string>{"document 40002"});
}

TEST(CommandRouting, WithoutADocumentWindowTheApplicationStillAnswers)
{
    FrameworkProgram program;
    CommandLog().clear();
    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(ID_TEST_APP, 0), 0);
    ::SendMessageA(program.MainWindow(), WM_COMMAND, MAKEWPARAM(ID_TEST_VIEW, 0), 0);
    EXPECT_EQ(CommandLog(), std::vector<std::string>{"app 40005"});
}

} // namespace
