/*
 * These tests pin down the identity and lifetime rules of VObject through small classes that own
 * heap integers. Each constructor registers its own class, so the most derived one has the last
 * word. Clean-up can start from Release or from a destructor. Either way it runs down the chain of
 * Release overrides, from the derived class to VObject. Global counters record freed members,
 * freed blocks and the flags seen late in destruction, because the object itself can no longer be
 * asked by then.
 */
#include <gtest/gtest.h>

#include "foundation/VObject.h"

#include <cstring>
#include <vector>

namespace {

// Counts how often members are freed and objects' memory is given back.
struct Counters {
    int membersFreed = 0;
    int blocksFreed = 0;
    // Gains one entry per run of the TestOwner destructor, so its size also tells how often an
    // object was destroyed.
    std::vector<uint32_t> flagsSeenByBaseDestructor;
};
Counters g_counts;

class TestOwner : public VObject {
    V_DECLARE_CLASS(TestOwner, VObject)
    V_DECLARE_NEW(TestOwner)

    TestOwner() { RegisterOwnClass(); }
    explicit TestOwner(int value) : m_member(new int(value)) { RegisterOwnClass(); }
    ~TestOwner() override
    {
        // True when destruction began without a Release, as with delete or the end of a scope; the
        // members are then freed from here. When Release started it, they are already gone.
        if (BeginDestructorRelease())
            TestOwner::Release();
        // Read after the clean-up above, so the entry shows which path led here.
        g_counts.flagsSeenByBaseDestructor.push_back(ObjectFlags());
    }
    void Release() override
    {
        int* member = m_member;
        // The pointer is cleared before the delete, so a further pass through Release finds null
        // and neither frees nor counts it again.
        m_member = nullptr;
        if (member) {
            delete member;
            ++g_counts.membersFreed;
        }
        VObject::Release();
    }
    // Counts returned heap blocks only. Objects on the stack or held by value never pass through
    // here.
    static void operator delete(void* block) noexcept
    {
        ++g_counts.blocksFreed;
        VObject::operator delete(block);
    }

    int* m_member = nullptr;
    int m_untouched; // left alone by the constructors on purpose
};

// Abstract middle class without a name of its own.
class TestUnnamed : public TestOwner {
public:
    TestUnnamed() = default;
};

class TestLeaf : public TestUnnamed {
    V_DECLARE_CLASS(TestLeaf, TestUnnamed)
    V_DECLARE_NEW(TestLeaf)

    TestLeaf() { RegisterOwnClass(); }
    // The base part is built by its default constructor, which leaves m_member null, so it is
    // filled in here. Such an object owns two integers.
    explicit TestLeaf(int value) : m_second(new int(value)) { RegisterOwnClass(); m_member = new int(value); }
    ~TestLeaf() override
    {
        // This check is needed at this level as well: once the TestOwner destructor runs, the
        // TestLeaf part is over and its Release can no longer be reached.
        if (BeginDestructorRelease())
            TestLeaf::Release();
    }
    void Release() override
    {
        int* second = m_second;
        m_second = nullptr;
        if (second) {
            delete second;
            ++g_counts.membersFreed;
        }
        // Going on to the base comes last, since VObject::Release at the end of the chain may
        // destroy the object.
        TestOwner::Release();
    }

    int* m_second = nullptr;
};

// Owns another object by value: leaving its scope must clean both up.
class TestHolder : public VObject {
    V_DECLARE_CLASS(TestHolder, VObject)
    TestHolder() : m_inner(5) { RegisterOwnClass(); }
    // Needs no Release override in the holder: the language destroys this member with it, and the
    // member's own destructor frees the integer.
    TestOwner m_inner;
};

class VObjectTest : public ::testing::Test {
protected:
    // The counters are global, so they would otherwise carry over from one test to the next.
    void SetUp() override { g_counts = Counters(); }
};

} // namespace

TEST_F(VObjectTest, IdentityComparesNameAddressesThroughNamedAncestors)
{
    // A separate array has its own address, so a name with equal letters must still fail to match.
    static const char sameSpelling[] = "TestLeaf";
    static const char objectSpelling[] = "VObject";
    VObject plain;
    TestLeaf leaf;
    TestUnnamed unnamed;

    struct Case {
        const VObject* object;
        const char* name;
        bool kindOf;
        bool isA;
    } cases[] = {
        {&plain, VObject::ClassName(), true, true},
        {&plain, objectSpelling, false, false},
        {&leaf, TestLeaf::ClassName(), true, true},
        {&leaf, TestOwner::ClassName(), true, false},
        {&leaf, VObject::ClassName(), true, false},
        {&leaf, sameSpelling, false, false},
        {&leaf, TestHolder::ClassName(), false, false},
        {&unnamed, TestOwner::ClassName(), true, true},
        {&unnamed, TestLeaf::ClassName(), false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.kindOf, c.object->IsKindOf(c.name)) << c.name;
        // IsA accepts just the nearest named class, while IsKindOf accepts its named ancestors
        // too. An unnamed object therefore answers to TestOwner in both.
        EXPECT_EQ(c.isA, c.object->IsA(c.name)) << c.name;
    }
    EXPECT_STREQ("TestLeaf", TestLeaf::ClassName());
    EXPECT_STREQ("VObject", VObject::ClassName());
}

TEST_F(VObjectTest, ConstructorsRegisterTheMostDerivedClass)
{
    VObject plain;
    EXPECT_EQ(VObject::ClassName(), plain.RegisteredClassName());
    EXPECT_EQ(sizeof(VObject), plain.ObjectSize());
    EXPECT_EQ(uint32_t(VObject::kClassRegistered), plain.ObjectFlags());

    TestLeaf leaf;
    EXPECT_EQ(TestLeaf::ClassName(), leaf.RegisteredClassName());
    EXPECT_EQ(sizeof(TestLeaf), leaf.ObjectSize());
    EXPECT_EQ(nullptr, leaf.Creator());

    TestUnnamed unnamed;
    EXPECT_EQ(TestOwner::ClassName(), unnamed.RegisteredClassName());
}

TEST_F(VObjectTest, NewMakesAFreshObjectOfTheSameClassLinkedToItsCreator)
{
    TestLeaf leaf(3);
    VObject* made = leaf.New();
    ASSERT_NE(nullptr, made);
    EXPECT_TRUE(made->IsA(TestLeaf::ClassName()));
    EXPECT_EQ(&leaf, made->Creator());
    // The source object holds an integer but the new one holds null, so New does not copy
    // contents.
    EXPECT_EQ(nullptr, static_cast<TestLeaf*>(made)->m_member) << "New runs no initialisation";
    made->Release();

    // The unnamed class inherits New from its named ancestor.
    TestUnnamed unnamed;
    VObject* fromUnnamed = unnamed.New();
    EXPECT_TRUE(fromUnnamed->IsA(TestOwner::ClassName()));
    EXPECT_EQ(&unnamed, fromUnnamed->Creator());
    delete fromUnnamed;

    VObject plain;
    VObject* plainMade = plain.New();
    EXPECT_TRUE(plainMade->IsA(VObject::ClassName()));
    EXPECT_EQ(&plain, plainMade->Creator());
    plainMade->Release();
}

TEST_F(VObjectTest, NewlyAllocatedObjectsAreZeroFilled)
{
    // Dirty the heap first so that a reused block would show old bytes.
    for (int round = 0; round < 8; ++round) {
        // The block has the size of a TestOwner, which makes it likely that the allocation below
        // gets the same dirty bytes back.
        void* dirty = VObject::operator new(sizeof(TestOwner));
        std::memset(dirty, 0xCD, sizeof(TestOwner));
        VObject::operator delete(dirty);
        TestOwner* owner = new TestOwner();
        // No constructor sets this field, so the zero can only come from the allocation.
        EXPECT_EQ(0, owner->m_untouched);
        EXPECT_EQ(nullptr, owner->m_member);
        owner->Release();
    }
}

TEST_F(VObjectTest, ReleaseFreesEveryMemberAndTheObjectOnce)
{
    TestLeaf* leaf = new TestLeaf(7);
    leaf->Release();
    // One integer is freed by TestLeaf::Release and the other by TestOwner::Release, which it
    // calls.
    EXPECT_EQ(2, g_counts.membersFreed);
    EXPECT_EQ(1, g_counts.blocksFreed);
    ASSERT_EQ(1u, g_counts.flagsSeenByBaseDestructor.size());
    EXPECT_TRUE(g_counts.flagsSeenByBaseDestructor[0] & VObject::kReleaseUnderWay);
    EXPECT_FALSE(g_counts.flagsSeenByBaseDestructor[0] & VObject::kDestructorRunning);
}

TEST_F(VObjectTest, DeleteFreesMembersThroughTheChainAndMemoryOnce)
{
    TestLeaf* leaf = new TestLeaf(7);
    delete leaf;
    EXPECT_EQ(2, g_counts.membersFreed);
    EXPECT_EQ(1, g_counts.blocksFreed);
    ASSERT_EQ(1u, g_counts.flagsSeenByBaseDestructor.size());
    // Deleting directly sets both the release and the destructor flag, whereas the Release path
    // leaves the destructor flag clear.
    EXPECT_EQ(uint32_t(VObject::kReleaseUnderWay | VObject::kDestructorRunning | VObject::kClassRegistered),
              g_counts.flagsSeenByBaseDestructor[0]);
}

TEST_F(VObjectTest, ScopeEndFreesMembersWithoutFreeingTheObject)
{
    {
        TestLeaf onStack(1);
        TestHolder holder;
    }
    // The leaf on the stack frees two integers and the holder's inner object one, which makes
    // three.
    EXPECT_EQ(3, g_counts.membersFreed);
    EXPECT_EQ(0, g_counts.blocksFreed);
}

TEST_F(VObjectTest, NestedReleaseDuringReleaseDoesNothing)
{
    // A member whose clean-up calls back into the owner's Release.
    class CallsBack : public TestOwner {
    public:
        CallsBack() : TestOwner(1) {}
        ~CallsBack() override
        {
            if (BeginDestructorRelease())
                CallsBack::Release();
        }
        void Release() override
        {
            if (m_member && !m_calledBack) {
                m_calledBack = true;
                Release();
            }
            TestOwner::Release();
        }
        bool m_calledBack = false;
    };
    for (bool useDelete : {false, true}) {
        // SetUp runs once per test, not per round, so the counts are reset here.
        g_counts = Counters();
        CallsBack* object = new CallsBack();
        if (useDelete)
            delete object;
        else
            object->Release();
        EXPECT_EQ(1, g_counts.membersFreed) << useDelete;
        EXPECT_EQ(1, g_counts.blocksFreed) << useDelete;
    }
}
