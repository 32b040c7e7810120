#include "foundation/VCommandCenter.h"

#include "foundation/VArray.h"

#include <cstdlib>

namespace {
constexpr uint32_t kListCapacity = 25;
constexpr uint32_t kTimerCapacity = 5;

const unsigned kCommitStep = VCommand::kCommit;
const unsigned kFinishAndDelete = VCommand::kFinish | VCommand::kDelete;
} // namespace

// A timer table slot: its in-use byte first, as every array element.
struct VCommandCenter::TimerEntry {
    uint8_t used;
    HWND window;
    uint32_t interval;
    uint32_t timerId;
};

VCommandCenter& GetCommandCenter()
{
    static VCommandCenter center;
    return center;
}

VCommandCenter::VCommandCenter() = default;

VCommandCenter::~VCommandCenter() = default;

void VCommandCenter::Init()
{
    DiscardAll(undoList_.get());
    DiscardAll(redoList_.get());
    StopAllTimers();
    timers_.reset();

    undoList_.reset(new VUndoCmdList);
    undoList_->Init(kListCapacity, kListCapacity);
    redoList_.reset(new VUndoCmdList);
    redoList_->Init(kListCapacity, kListCapacity);
    pending_ = false;
    activeWindow_ = nullptr;
    lastAlignment_ = 0;
}

bool VCommandCenter::PostCommand(VCommandTarget* target, VCommand* command)
{
    if (!target || !command)
        return false;
    return AddCommand(target, command);
}

bool VCommandCenter::AddCommand(VCommandTarget* target, VCommand* command)
{
    if (!command)
        return false;
    pending_ = true;
    return AppendEntry(undoList_.get(), target, command);
}

bool VCommandCenter::AppendEntry(VUndoCmdList* list, VCommandTarget* target, VCommand* command)
{
    if (!list || !command)
        return false;
    return list->Append(target, command);
}

bool VCommandCenter::Retire(VCommand* command, VCommandTarget* target)
{
    bool committed = target && command->Perform(target, kCommitStep);
    command->Perform(nullptr, kFinishAndDelete);
    return committed;
}

bool VCommandCenter::ProcessPendingCommands()
{
    VUndoCmdList* undo = undoList_.get();
    if (!pending_ || !undo || !redoList_)
        return true;

    // A command's hooks may change the undo list under the walk (post more
    // commands, flush the entries of a window they close), so after every
    // call into a command its entry is looked up again rather than trusted to
    // stand where it stood. Everything before the walk's place is in effect
    // or has no target, so starting again from the oldest entry is safe.
    VCommandTarget* historyTarget = nullptr;
    uint32_t index = 1;
    while (!historyTarget) {
        VUndoCmdList::Entry* entry = undo->EntryAt(index);
        if (!entry)
            break;
        VCommand* command = entry->command;
        VCommandTarget* target = entry->target;
        if (command && command->IsInEffect()) {
            ++index;
            continue;
        }
        if (!command) {
            undo->Remove(index);
            continue;
        }

        bool ok = true;
        if (target)
            ok = command->Perform(target, VCommand::kDo);
        index = undo->FindCommand(command);
        if (!index) {
            index = 1; // its entry went while it ran: it is no longer ours
            continue;
        }
        // A new undoable change discards the target's redo history.
        if (ok && command->CanUndo() && command->NotifiesTarget()) {
            FlushCommands(redoList_.get(), target);
            index = undo->FindCommand(command);
            if (!index) {
                index = 1;
                continue;
            }
        }
        if (ok && !command->CanUndo()) {
            if (command->InvalidatesHistory() && target)
                historyTarget = target;
            ok = false;
        }
        if (!ok) {
            // Cannot be undone, or failed: it leaves in the same pass.
            undo->Remove(index);
            Retire(command, target);
            index = 1;
            continue;
        }
        ++index;
    }

    if (historyTarget) {
        // The pending flag stays up: the next pass performs what the walk
        // did not reach, and trims only then, so that no posted command is
        // committed without having been performed.
        FlushCommands(undo, historyTarget);
        FlushCommands(redoList_.get(), historyTarget);
        return true;
    }
    pending_ = false;

    while (undo->GetCount() > kUndoLimit) {
        VUndoCmdList::Entry oldest = *undo->EntryAt(1);
        undo->Remove(1);
        if (oldest.command)
            Retire(oldest.command, oldest.target);
    }
    return true;
}

bool VCommandCenter::RunPendingCommands()
{
    bool ran = false;
    while (pending_ && undoList_ && redoList_) {
        ProcessPendingCommands();
        ran = true;
    }
    return ran;
}

bool VCommandCenter::Undo(VCommandTarget* window)
{
    return MoveNewest(undoList_.get(), redoList_.get(), window, VCommand::kUndo);
}

bool VCommandCenter::Redo(VCommandTarget* window)
{
    return MoveNewest(redoList_.get(), undoList_.get(), window, VCommand::kRedo);
}

bool VCommandCenter::MoveNewest(VUndoCmdList* from, VUndoCmdList* to, VCommandTarget* window, unsigned steps)
{
    if (!from)
        return false;
    VUndoCmdList::Entry* entry = from->EntryAt(from->FindEntry(window, VUndoCmdList::kBackward, 0));
    if (!entry || !entry->command)
        return false;
    VCommand* command = entry->command;
    // A command posted and not yet performed has nothing to undo: its undo
    // step would revert a change that was never made.
    if (steps == VCommand::kUndo && !command->IsInEffect())
        return false;
    if (!command->Perform(window, steps)) {
        // A command whose undo fails would stand in front of every older
        // step of the window for ever: it leaves the history as it is now
        // (committed, in effect or not), and the next Undo reaches the step
        // before it.
        if (steps == VCommand::kUndo) {
            if (const uint32_t index = from->FindCommand(command)) {
                from->Remove(index);
                Retire(command, window);
            }
        }
        return false;
    }
    // The hooks may have changed the list: find the entry again.
    uint32_t index = from->FindCommand(command);
    if (!index)
        return true; // its entry went while it ran: it is no longer ours
    from->Remove(index);
    // A command that cannot reach the other list leaves the history: left
    // where it was, the next idle pass would perform an undone command again
    // or a second redo apply a change twice.
    if (!AppendEntry(to, window, command))
        Retire(command, window);
    return true;
}

bool VCommandCenter::CanUndo(VCommandTarget* window) const
{
    if (!undoList_)
        return false;
    VUndoCmdList::Entry* entry = undoList_->EntryAt(undoList_->FindEntry(window, VUndoCmdList::kBackward, 0));
    return entry && entry->command && entry->command->IsInEffect();
}

bool VCommandCenter::CanRedo(VCommandTarget* window) const
{
    if (!redoList_)
        return false;
    VUndoCmdList::Entry* entry = redoList_->EntryAt(redoList_->FindEntry(window, VUndoCmdList::kBackward, 0));
    return entry && entry->command;
}

bool VCommandCenter::FlushCommands(VUndoCmdList* list, VCommandTarget* target)
{
    if (!list)
        return false;
    // Every entry of the target goes: one left behind would point at a
    // window or document that is about to be destroyed.
    bool result = true;
    for (;;) {
        uint32_t index = list->FindEntry(target, VUndoCmdList::kForward, 0);
        VUndoCmdList::Entry* entry = list->EntryAt(index);
        if (!entry)
            break;
        VUndoCmdList::Entry taken = *entry;
        list->Remove(index);
        if (taken.command && !Retire(taken.command, taken.target))
            result = false;
    }
    return result;
}

void VCommandCenter::DiscardAll(VUndoCmdList* list)
{
    if (!list)
        return;
    while (VUndoCmdList::Entry* entry = list->EntryAt(list->GetCount())) {
        VUndoCmdList::Entry taken = *entry;
        list->Remove(list->GetCount());
        if (taken.command)
            Retire(taken.command, taken.target);
    }
}

void VCommandCenter::SetActiveWindow(VCommandTarget* window, bool active)
{
    if (active && window != activeWindow_)
        activeWindow_ = window;
    else if (!active && window == activeWindow_)
        activeWindow_ = nullptr;
    if (activeWindowListener_)
        activeWindowListener_(activeWindow_);
}

void VCommandCenter::SetActiveWindowListener(std::function<void(VCommandTarget*)> listener)
{
    activeWindowListener_ = std::move(listener);
}

void VCommandCenter::SetCursor(HWND window, int cursorId)
{
    if (!window || cursorId == 0)
        return;
    HCURSOR cursor = nullptr;
    if (cursorId >= 6000)
        cursor = ::LoadCursorA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(cursorId));
    else if (cursorId == 2)
        cursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32513)); // IDC_IBEAM
    else if (cursorId == 3)
        cursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)); // IDC_WAIT
    if (!cursor)
        cursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512)); // IDC_ARROW
    if (cursor != ::GetCursor())
        ::SetCursor(cursor);
}

uint32_t VCommandCenter::StartTimer(HWND window, uint32_t milliseconds)
{
    if (!window)
        return 0;
    if (!timers_) {
        std::unique_ptr<VArray> table(new VArray);
        if (!table->Init(sizeof(TimerEntry), kTimerCapacity, kTimerCapacity))
            return 0;
        timers_ = std::move(table);
    }
    uint32_t id = timers_->Add();
    auto* entry = static_cast<TimerEntry*>(timers_->ElementAt(id));
    if (!entry)
        return 0;
    entry->used = 1;
    entry->window = window;
    entry->interval = milliseconds;
    entry->timerId = id;
    if (!::SetTimer(window, id, milliseconds, nullptr)) {
        timers_->Remove(id);
        return 0;
    }
    return id;
}

void VCommandCenter::StopTimer(uint32_t timerId)
{
    if (!timers_ || timerId == 0 || !timers_->IsElementUsed(timerId))
        return;
    auto* entry = static_cast<TimerEntry*>(timers_->ElementAt(timerId));
    if (entry->window)
        ::KillTimer(entry->window, entry->timerId);
    entry->window = nullptr;
    timers_->Remove(timerId);
}

void VCommandCenter::StopAllTimers()
{
    if (!timers_)
        return;
    for (uint32_t id = timers_->First(); id != 0; id = timers_->NextIndex(id))
        StopTimer(id);
}

void* VCommandCenter::Allocate(size_t size, void** out)
{
    void* block = std::malloc(size ? size : 1);
    if (out)
        *out = block;
    return block;
}

void VCommandCenter::Free(void* block)
{
    std::free(block);
}
