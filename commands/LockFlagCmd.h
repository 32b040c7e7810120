// What Lock and Unlock share: each selected object's flags are recorded,
// then the lock flag is set or cleared; Undo gives every object its own
// former flags back, Redo sets or clears the flag again.
#pragma once

#include "foundation/VCommand.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <vector>

class OVDocument;
struct OVDrawing;

class LockFlagCmd : public VCommand {
    V_DECLARE_CLASS(LockFlagCmd, VCommand)
    V_DESTRUCTOR_RELEASES(LockFlagCmd)

    static constexpr int32_t kCommandId = 2;

    struct Entry {
        OVObjectId object;
        uint32_t flagsBefore;
    };

    void Release() override;

    // Any command id is taken: the command's own id is always 2.
    bool Init(OVDrawing* drawing, int32_t commandId = 0);

    bool MatchesCommandId(VCommandTarget* window, int32_t commandId, int32_t extra) override;

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;

    const std::vector<Entry>& GetEntries() const { return m_entries; }

protected:
    explicit LockFlagCmd(bool lock, int32_t menuCommand) : m_lock(lock), m_menuCommand(menuCommand)
    {
        RegisterOwnClass();
    }

private:
    bool Apply(bool restore);

    bool m_lock;
    int32_t m_menuCommand;
    std::vector<Entry> m_entries;
    OVDocument* m_document = nullptr;
    int32_t m_drawing = 0;
};

// "&Lock": the selected objects can no longer be moved, sized, deleted,
// grouped or edited in place.
class LockCmd : public LockFlagCmd {
    V_DECLARE_CLASS(LockCmd, LockFlagCmd)
    V_DECLARE_NEW(LockCmd)

public:
    static constexpr int32_t kMenuCommand = 32129;
    LockCmd() : LockFlagCmd(true, kMenuCommand) { RegisterOwnClass(); }
    virtual VCommand* CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t value);
};

// "U&nlock".
class UnlockCmd : public LockFlagCmd {
    V_DECLARE_CLASS(UnlockCmd, LockFlagCmd)
    V_DECLARE_NEW(UnlockCmd)

public:
    static constexpr int32_t kMenuCommand = 32130;
    UnlockCmd() : LockFlagCmd(false, kMenuCommand) { RegisterOwnClass(); }
    virtual VCommand* CreateForCommand(VCommandTarget* window, int32_t commandId, int32_t value);
};
