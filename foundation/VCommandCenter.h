// The one interaction context of the application: the undo and redo history
// of every window and document, the commands posted and not yet performed,
// the active window, window timers for trackers and the caret, and the mouse
// cursor. Commands are never performed where they are made: they are posted
// here and run when the message loop next calls RunPendingCommands.
#pragma once

#include <windows.h>

#include "foundation/VUndoCmdList.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

class VArray;
class OVShapePaletteBar;

class VCommandCenter {
public:
    // The undo list keeps at most this many entries after each idle pass.
    static constexpr uint32_t kUndoLimit = 10;

    VCommandCenter();
    ~VCommandCenter();
    VCommandCenter(const VCommandCenter&) = delete;
    VCommandCenter& operator=(const VCommandCenter&) = delete;

    // Creates the undo and redo lists and clears the pending flag, the active
    // window, the last alignment and the timers. Run once at start-up; run
    // again, it first commits and deletes every command it still holds.
    void Init();

    // Hands a new command to the centre, to be performed on the next idle
    // pass. Refused (false) for a null target or command; the caller keeps
    // the command then.
    bool PostCommand(VCommandTarget* target, VCommand* command);
    // Appends (target, command) to the undo list and sets the pending flag.
    bool AddCommand(VCommandTarget* target, VCommand* command);

    // The idle pass: performs posted commands, discards what they invalidate
    // and trims the undo list to the newest entries.
    bool ProcessPendingCommands();
    bool IsPending() const { return pending_; }
    // What the application's loop calls before every idle-time step and every
    // message fetch: idle passes while the pending flag is set. True when a
    // pass ran.
    bool RunPendingCommands();

    // Undo refuses while the window's newest command waits to be performed;
    // a command whose undo fails is committed and leaves the history, so the
    // next Undo reaches the older steps. A failed redo stays where it is.
    bool Undo(VCommandTarget* window);
    bool Redo(VCommandTarget* window);
    bool CanUndo(VCommandTarget* window) const;
    bool CanRedo(VCommandTarget* window) const;

    // Commits and deletes every entry of `target` in `list`. False when the
    // list is missing or a commit failed (the commands go all the same).
    bool FlushCommands(VUndoCmdList* list, VCommandTarget* target);
    bool AppendEntry(VUndoCmdList* list, VCommandTarget* target, VCommand* command);

    VUndoCmdList* UndoList() const { return undoList_.get(); }
    VUndoCmdList* RedoList() const { return redoList_.get(); }

    // Views call it with true when activated and with false when destroyed.
    void SetActiveWindow(VCommandTarget* window, bool active);
    VCommandTarget* ActiveWindow() const { return activeWindow_; }
    // Called after every SetActiveWindow with the active window (or null),
    // so that the shape palette can follow the active document.
    void SetActiveWindowListener(std::function<void(VCommandTarget*)> listener);
    // The main frame's shape palette, which chooses the tool for new objects
    // (null while there is none).
    void SetShapePalette(OVShapePaletteBar* palette) { shapePalette_ = palette; }
    OVShapePaletteBar* GetShapePalette() const { return shapePalette_; }

    // Ids 6000 and above are cursor resources of the program, 2 the I-beam,
    // 3 the hourglass, anything else (and a resource that is missing) the
    // arrow. Nothing happens for a null window or id 0.
    void SetCursor(HWND window, int cursorId);

    // Starts a Windows timer on `window` and answers its id (0 on failure);
    // the window receives WM_TIMER with that id.
    uint32_t StartTimer(HWND window, uint32_t milliseconds);
    // Kills a timer started here; ids that name no timer are ignored.
    void StopTimer(uint32_t timerId);

    void* Allocate(size_t size, void** out = nullptr);
    void Free(void* block);

    int32_t LastAlignment() const { return lastAlignment_; }
    void SetLastAlignment(int32_t alignment) { lastAlignment_ = alignment; }

private:
    struct TimerEntry;

    // Commits (with a target) and then finishes and deletes a command.
    static bool Retire(VCommand* command, VCommandTarget* target);
    // Undo and Redo: performs the window's newest entry of `from` and moves
    // it to the end of `to`.
    bool MoveNewest(VUndoCmdList* from, VUndoCmdList* to, VCommandTarget* window, unsigned steps);
    void DiscardAll(VUndoCmdList* list);
    void StopAllTimers();

    int32_t lastAlignment_ = 0;
    std::unique_ptr<VArray> timers_;
    std::unique_ptr<VUndoCmdList> undoList_;
    std::unique_ptr<VUndoCmdList> redoList_;
    bool pending_ = false;
    VCommandTarget* activeWindow_ = nullptr;
    std::function<void(VCommandTarget*)> activeWindowListener_;
    OVShapePaletteBar* shapePalette_ = nullptr;
};

// The application's one command centre.
VCommandCenter& GetCommandCenter();
