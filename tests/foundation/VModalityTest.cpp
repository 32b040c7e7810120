/*
 * These tests install recording modalities in a test window, send it real Win32 messages, and
 * check who saw them and in what order. A message walks the window's message list from its head
 * until a member takes it or drops out. Each recorder appends its name to a shared log, so one
 * vector comparison covers both the order and the point where the walk stopped. The list, its
 * links and the owner pointers are then read back to confirm that installing, removing and
 * destroying keep them in step.
 */
#include <gtest/gtest.h>

#include "ModalityTestWindow.h"
#include "foundation/VModality.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Logs every message it is offered; takes the messages it is told to, and
// removes or deletes itself on the ones it is told to.
class RecordingModality : public VModality {
public:
    RecordingModality(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    ~RecordingModality() override { log_.push_back(name_ + " gone"); }

    std::set<UINT> takes, removesOn, deletesOn;
    VMessage last;

    // The message is copied and logged before anything else, so a recorder that drops out during
    // the call still leaves its trace.
    bool HandleMessage(const VMessage& message) override
    {
        last = message;
        log_.push_back(name_);
        // This must be worked out before the calls below, since Release can destroy the object.
        // After it, only this local is read, never a member.
        bool taken = takes.count(message.message) != 0;
        if (removesOn.count(message.message))
            Remove();
        if (deletesOn.count(message.message))
            Release();
        return taken;
    }
    bool DrawBehind(imgPort*, const VRect&) override
    {
        log_.push_back(name_ + " behind");
        return true;
    }
    bool Draw(imgPort*, const VRect&) override
    {
        log_.push_back(name_ + " over");
        return true;
    }

private:
    // Held by reference and written even by the destructor, so the log has to outlive its
    // recorders.
    Log& log_;
    std::string name_;
};

// Takes a snapshot from the head along Next, so the result is in walking order. The kind selects
// which of the window's lists is read.
std::vector<VModality*> Members(ModalityTestWindow& window, int16_t kind = VModalityHost::kMessageList)
{
    std::vector<VModality*> members;
    for (VModality* m = window.ModalityList(kind).Head(); m; m = m->Next())
        members.push_back(m);
    return members;
}

struct ModalityTest : ::testing::Test {
    // Declaration order matters: members are destroyed in reverse, so the recorders go first and
    // can still unlink from the window and write to the log.
    Log log;
    ModalityTestWindow window;
    RecordingModality a{log, "a"}, b{log, "b"}, c{log, "c"};

    // Priorities are 0x8000, 7 and 0x8000, giving the order a, c, b. A signed 16-bit comparison
    // would make 0x8000 negative and put b first.
    void InstallThree()
    {
        ASSERT_TRUE(a.Install(&window, VModalityHost::kMessageList, 0x8000));
        ASSERT_TRUE(b.Install(&window, VModalityHost::kMessageList, 7));
        ASSERT_TRUE(c.Install(&window, VModalityHost::kMessageList, 0x8000));
    }
};

} // namespace

TEST_F(ModalityTest, HigherPriorityFirstAndEarlierAmongEquals)
{
    InstallThree();
    EXPECT_EQ((std::vector<VModality*>{&a, &c, &b}), Members(window));
    EXPECT_EQ(3u, window.ModalityList(VModalityHost::kMessageList).Count());

    ::SendMessageA(window.WindowHandle(), WM_KEYDOWN, 'A', 0);
    EXPECT_EQ((Log{"a", "c", "b"}), log);
    // No recorder took the key, so it passed through the whole list and reached the window's own
    // handling.
    EXPECT_TRUE(window.HandledItself(WM_KEYDOWN));
}

TEST_F(ModalityTest, ATakenMessageReachesNoLowerMemberNorTheWindow)
{
    InstallThree();
    // c sits in the middle of the walk: a sees the message and declines it, c takes it, and b
    // never hears of it.
    c.takes.insert(WM_CHAR);
    EXPECT_EQ(0, ::SendMessageA(window.WindowHandle(), WM_CHAR, 'x', 0));
    EXPECT_EQ((Log{"a", "c"}), log);
    EXPECT_FALSE(window.HandledItself(WM_CHAR));
}

TEST_F(ModalityTest, AMemberThatRemovesOrDeletesItselfEndsTheWalk)
{
    InstallThree();
    a.removesOn.insert(WM_KEYDOWN);
    ::SendMessageA(window.WindowHandle(), WM_KEYDOWN, 'A', 0);
    EXPECT_EQ((Log{"a"}), log);
    // Removing itself stops the walk before c and b, but a did not take the message, so the window
    // still handles it.
    EXPECT_TRUE(window.HandledItself(WM_KEYDOWN));
    EXPECT_EQ(nullptr, a.Owner());
    EXPECT_EQ((std::vector<VModality*>{&c, &b}), Members(window));

    log.clear();
    auto* doomed = new RecordingModality(log, "d");
    // 0x9000 ranks above 0x8000, so this member is offered the key first and deletes itself with c
    // and b still waiting behind it.
    ASSERT_TRUE(doomed->Install(&window, VModalityHost::kMessageList, 0x9000));
    doomed->deletesOn.insert(WM_KEYUP);
    ::SendMessageA(window.WindowHandle(), WM_KEYUP, 'A', 0);
    EXPECT_EQ((Log{"d", "d gone"}), log);
    EXPECT_EQ((std::vector<VModality*>{&c, &b}), Members(window));
}

TEST_F(ModalityTest, InstallRefusesASecondPlace)
{
    ModalityTestWindow other;
    ASSERT_TRUE(a.Install(&window, VModalityHost::kMessageList, 0x8000));
    // A refused install must leave the existing place alone: the owner stays the first window and
    // the other list stays empty.
    EXPECT_FALSE(a.Install(&other, VModalityHost::kMessageList, 0x8000));
    EXPECT_EQ(&window, a.Owner());
    EXPECT_TRUE(Members(other).empty());
    // Asking for the very same place again is refused too, so the count stays at one instead of
    // the member being linked twice.
    EXPECT_FALSE(a.Install(&window, VModalityHost::kMessageList, 0x8000));
    EXPECT_EQ(1u, window.ModalityList(VModalityHost::kMessageList).Count());

    EXPECT_FALSE(b.Install(nullptr, VModalityHost::kMessageList, 1));
    EXPECT_EQ(nullptr, b.Owner());

    // Moving to the other list goes through Remove.
    a.Remove();
    ASSERT_TRUE(a.Install(&window, VModalityHost::kOtherList, 3));
    EXPECT_TRUE(Members(window).empty());
    EXPECT_EQ((std::vector<VModality*>{&a}), Members(window, VModalityHost::kOtherList));
    // Nothing walks the other list.
    ::SendMessageA(window.WindowHandle(), WM_KEYDOWN, 'A', 0);
    EXPECT_TRUE(log.empty());
}

TEST_F(ModalityTest, ReleasingOrDestroyingAnInstalledModalityTakesItOut)
{
    auto* released = new RecordingModality(log, "r");
    ASSERT_TRUE(released->Install(&window, VModalityHost::kMessageList, 5));
    {
        // A modality on the stack is unlinked by its destructor at the closing brace, which leaves
        // only the heap one with the same priority.
        RecordingModality scoped(log, "s");
        ASSERT_TRUE(scoped.Install(&window, VModalityHost::kMessageList, 5));
        EXPECT_EQ(2u, window.ModalityList(VModalityHost::kMessageList).Count());
    }
    EXPECT_EQ((std::vector<VModality*>{released}), Members(window));
    released->Release();
    EXPECT_TRUE(Members(window).empty());
    EXPECT_EQ(0u, window.ModalityList(VModalityHost::kMessageList).Count());
    EXPECT_EQ((Log{"s gone", "r gone"}), log);

    // Remove on a modality that is not installed only forgets the owner.
    a.Remove();
    EXPECT_EQ(nullptr, a.Owner());
}

TEST_F(ModalityTest, AWindowDestroyedFirstLeavesItsModalitiesWithoutAnOwner)
{
    auto doomed = std::make_unique<ModalityTestWindow>();
    ASSERT_TRUE(a.Install(doomed.get(), VModalityHost::kMessageList, 0x8000));
    ASSERT_TRUE(b.Install(doomed.get(), VModalityHost::kMessageList, 7));
    ASSERT_TRUE(c.Install(doomed.get(), VModalityHost::kOtherList, 1));
    // The window dies while both of its lists still have members, so it has to clear their owner
    // and links, or they would point into freed memory.
    doomed.reset();
    for (RecordingModality* m : {&a, &b, &c}) {
        EXPECT_EQ(nullptr, m->Owner());
        EXPECT_EQ(nullptr, m->Next());
        EXPECT_EQ(nullptr, m->Previous());
    }
    // Ending them later touches no window, and they can go elsewhere.
    a.End();
    b.Abort();
    EXPECT_TRUE(c.Install(&window, VModalityHost::kMessageList, 1));
    EXPECT_EQ((std::vector<VModality*>{&c}), Members(window));
}

TEST_F(ModalityTest, MousePositionsArriveInDocumentCoordinates)
{
    ASSERT_TRUE(a.Install(&window, VModalityHost::kMessageList, 0x8000));
    window.SetZoom(200);
    // With 200 percent zoom, the scroll offset is added first and the sum is halved: (50 + 20) / 2
    // = 35 and (30 + 10) / 2 = 20.
    window.SetScroll(POINT{20, 10});
    struct Case {
        UINT message;
        int x, y;
        LPARAM expected;
    };
    const Case cases[] = {
        {WM_MOUSEMOVE, 50, 30, MAKELPARAM(35, 20)},
        {WM_LBUTTONDOWN, 0, 0, MAKELPARAM(10, 5)},
        {WM_RBUTTONDOWN, 100, 90, MAKELPARAM(60, 50)},
        {WM_KEYDOWN, 50, 30, MAKELPARAM(50, 30)}, // not a mouse message: untouched
    };
    for (const Case& c : cases) {
        window.SendMouse(c.message, c.x, c.y, MK_LBUTTON);
        // Neighbouring cases use different messages, so a match here also shows that this round's
        // message arrived and not a leftover from the previous one.
        EXPECT_EQ(c.message, a.last.message);
        EXPECT_EQ(c.expected, a.last.lParam) << c.message;
        EXPECT_EQ(WPARAM(MK_LBUTTON), a.last.wParam);
        EXPECT_EQ(window.WindowHandle(), a.last.window);
    }
}

TEST_F(ModalityTest, PaintingDrawsBehindThenOverInPriorityOrder)
{
    InstallThree();
    VRect update(0, 0, 100, 100);
    // The recorders ignore the port, so null is enough. Their true result does not end a drawing
    // walk the way a taken message ends a message walk.
    window.DrawModalitiesBehind(nullptr, update);
    window.DrawModalities(nullptr, update);
    EXPECT_EQ((Log{"a behind", "c behind", "b behind", "a over", "c over", "b over"}), log);
}

TEST(VModalityList, InsertsBeforeAndAfterAndUnlinks)
{
    Log log;
    RecordingModality m1(log, "1"), m2(log, "2"), m3(log, "3"), m4(log, "4");
    VModalityList list;
    // A null reference member means the front for InsertBefore and the end for InsertAfter. The
    // list grows as 1, then 1 2, then 3 1 2, then 3 4 1 2.
    list.InsertBefore(&m1, nullptr); // empty list: the only member
    list.InsertAfter(&m2, nullptr);  // at the end
    list.InsertBefore(&m3, nullptr); // at the front
    list.InsertAfter(&m4, &m3);
    std::vector<VModality*> order;
    for (VModality* m = list.Head(); m; m = m->Next())
        order.push_back(m);
    EXPECT_EQ((std::vector<VModality*>{&m3, &m4, &m1, &m2}), order);
    EXPECT_EQ(&m2, list.Tail());
    EXPECT_EQ(&m1, m2.Previous());
    EXPECT_EQ(4u, list.Count());

    list.Remove(&m4);
    // Unlinking clears the removed member's own links as well as joining its neighbours, here m3
    // to m1.
    EXPECT_EQ(nullptr, m4.Next());
    EXPECT_EQ(nullptr, m4.Previous());
    EXPECT_EQ(&m1, m3.Next());
    // Taking out the last member has to move the tail back to m1.
    list.Remove(&m2);
    EXPECT_EQ(&m1, list.Tail());
    list.Remove(&m4); // not a member: nothing changes
    EXPECT_EQ(2u, list.Count());
    list.Remove(&m3);
    list.Remove(&m1);
    EXPECT_EQ(nullptr, list.Head());
    EXPECT_EQ(nullptr, list.Tail());
}
