// The line-path clipboard: one for the whole program, shared by every
// document and window. Copy Line Path puts a connecting line's path here with
// the reference rectangles of its two ends; Apply Line Path gives it to other
// lines, relative to their own symbols. The block lives in one memory handle
// of the block's size plus 12 bytes, kept until the program ends.
#pragma once

#include "foundation/VRect.h"
#include "symbols/OVLinePointBlock.h"

#include <cstdint>

class VMemoryHandle;

class OVLinePathClipboard {
public:
    // The program's clipboard.
    static OVLinePathClipboard& Get();

    OVLinePathClipboard() = default;
    ~OVLinePathClipboard();
    OVLinePathClipboard(const OVLinePathClipboard&) = delete;
    OVLinePathClipboard& operator=(const OVLinePathClipboard&) = delete;

    bool IsHeld() const { return held_; }
    VRect GetStartRect() const { return startRect_; }
    VRect GetEndRect() const { return endRect_; }

    // Holds a copy of `path` with the two rectangles. While the copy is
    // made nothing is held; when the memory cannot be had nothing stays held.
    bool Hold(const OVLinePointBlock& path, const VRect& startRect, const VRect& endRect);
    // The held path; false when none is held or the block reads back damaged.
    bool GetPath(OVLinePointBlock* path) const;
    // Back to the start-up state: nothing held, no memory.
    void Clear();

private:
    bool held_ = false;
    VRect startRect_;
    VRect endRect_;
    VMemoryHandle* block_ = nullptr;
};
