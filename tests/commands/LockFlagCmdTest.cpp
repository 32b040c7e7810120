// Locking and unlocking the selection; undo gives each object its own flags.
#include <gtest/gtest.h>

#include "EditCommandsTestSupport.h"
#include "commands/LockFlagCmd.h"

namespace {

// Sends the lock and unlock commands through the same steps, matching the id, creating from a
// probe and posting, and compares complete flag words. Because the two objects start with
// different flags, undo must give back a saved word for each object and cannot simply flip the
// lock bit.
class LockFlagCmdTest : public EditCommandsTest {
protected:
    template <typename T>
    bool Post()
    {
        // The probe only matches the id and makes the real command. A refused id and a failed
        // creation both answer false, and nothing is posted in either case.
        T probe;
        if (!probe.MatchesCommandId(window.get(), T::kMenuCommand, 0))
            return false;
        VCommand* command = probe.CreateForCommand(window.get(), T::kMenuCommand, 0);
        if (!command)
            return false;
        window->PostCommand(command);
        RunPending();
        return true;
    }
    uint32_t Flags(OVObjectId id) { return Top()->GetObject(id)->flags; }
};

TEST_F(LockFlagCmdTest, LockAndUnlockOfAMixedSelectionUndoToEachObjectsOwnFlags)
{
    const OVObjectId plain = fixture.Place(kKindRectangle, VRect(10, 10, 50, 90));
    const OVObjectId locked = fixture.Place(kKindOval, VRect(100, 100, 150, 150));
    const OVObjectId unselected = fixture.Place(kKindOval, VRect(200, 200, 250, 250));
    // The extra low bits 1 and 2 tell the two words apart and must survive: locking turns
    // kMirrored | 1 into kMirrored | kLocked | 1.
    Top()->GetObject(plain)->flags = OVObjectRecord::kMirrored | 1;
    Top()->GetObject(locked)->flags = OVObjectRecord::kLocked | 2;
    Top()->SelectObject(true, plain);
    Top()->SelectObject(true, locked);

    ASSERT_TRUE(Post<LockCmd>());
    EXPECT_EQ(OVObjectRecord::kMirrored | OVObjectRecord::kLocked | 1u, Flags(plain));
    EXPECT_EQ(OVObjectRecord::kLocked | 2u, Flags(locked));
    EXPECT_EQ(0u, Flags(unselected) & OVObjectRecord::kLocked);
    ASSERT_TRUE(Undo());
    EXPECT_EQ(OVObjectRecord::kMirrored | 1u, Flags(plain));
    EXPECT_EQ(OVObjectRecord::kLocked | 2u, Flags(locked)) << "locked before, locked after undo";
    ASSERT_TRUE(Redo());
    EXPECT_TRUE(Top()->GetObject(plain)->IsLocked());

    ASSERT_TRUE(Post<UnlockCmd>());
    EXPECT_EQ(OVObjectRecord::kMirrored | 1u, Flags(plain));
    EXPECT_EQ(2u, Flags(locked));
    // Undo goes back one command, to the state after the redone lock, so both objects are locked
    // here, although plain began unlocked.
    ASSERT_TRUE(Undo());
    EXPECT_EQ(OVObjectRecord::kMirrored | OVObjectRecord::kLocked | 1u, Flags(plain));
    EXPECT_EQ(OVObjectRecord::kLocked | 2u, Flags(locked));
    ASSERT_TRUE(Redo());
    EXPECT_EQ(2u, Flags(locked));

    Top()->SelectAll(false);
    EXPECT_FALSE(Post<LockCmd>()) << "nothing selected";
    LockCmd lock;
    EXPECT_FALSE(lock.MatchesCommandId(window.get(), UnlockCmd::kMenuCommand, 0));
    EXPECT_TRUE(lock.IsKindOf(LockCmd::ClassName()));
    EXPECT_FALSE(UnlockCmd().IsKindOf(LockCmd::ClassName()));
}

} // namespace
