// Find and replace over the symbol texts and notecards of a drawing, of a
// branch of the drawing hierarchy or of the whole document, as one undoable
// command. Each occurrence is shown selected in the view that edits its
// text (a notecard in the notecard view that shows it, else in one the
// command opens); with a replace text it is replaced, asking first when told
// to. Replace All without asking shows nothing and rewrites each field once.
// Undo and Redo swap every changed field's saved and current bytes.
#pragma once

#include "foundation/VCommand.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

class NoteCardWindow;
class OVDocument;
class OVWindow;
struct OVDrawing;

class FindCmd : public VCommand {
    V_DECLARE_CLASS(FindCmd, VCommand)
    V_DECLARE_NEW(FindCmd)
    V_DESTRUCTOR_RELEASES(FindCmd)

    static constexpr int32_t kCommandId = 32028;
    enum Scope : int32_t { kThisDrawing = 0, kThisBranch = 1, kFromTheTop = 2 };

    // One changed field: its bytes before the command (after Undo, the
    // command's own result).
    struct Replacement {
        std::vector<uint8_t> saved;
        int32_t drawing;
        OVObjectId object;
        int32_t field;
    };

    FindCmd() { RegisterOwnClass(); }
    void Release() override;

    // A new search stores its texts and options as the application's last
    // search; Find Again takes the start drawing from it. Null `replace`
    // is a plain find. False without an application object, a window with
    // a document or a find text.
    bool Init(OVWindow* window, const char* find, const char* replace, bool replaceAll, bool prompt,
              bool caseSensitive, bool closeWindow, int32_t scope, bool findAgain);

    bool Do(VCommandTarget* target) override;
    bool Undo(VCommandTarget* target) override;
    bool Redo(VCommandTarget* target) override;

    bool Found() const { return found_; }
    bool Cancelled() const { return cancelled_; }
    int32_t GetStartDrawing() const { return startDrawing_; }
    const std::vector<Replacement>& GetReplacements() const { return replacements_; }

private:
    struct Place {
        int32_t drawing;
        OVObjectId object;
    };
    bool ReplacesSilently() const { return hasReplace_ && replaceAll_ && !prompt_; }
    // Searches one object's text and notecard; the first pass may start in
    // the edited field at `offset`.
    bool SearchObject(const Place& place, int32_t editField, uint32_t offset);
    // Whether the walk must stop after a field that had an occurrence.
    bool StopsAfter(bool found) const { return cancelled_ || stopped_ || (found && !(hasReplace_ && replaceAll_)); }
    bool SearchField(const Place& place, int32_t field, uint32_t start);
    bool ReplaceAllInField(const Place& place, int32_t field, const std::string& characters, uint32_t first);
    // Shows the occurrence selected in a view that edits the field; null
    // when no editor could be had.
    OVWindow* Show(const Place& place, int32_t field, uint32_t offset);
    OVWindow* ChartWindowFor(OVDrawing& drawing);
    NoteCardWindow* NotecardViewFor(OVDrawing& drawing, OVObjectId symbol);
    void ScrollIntoView(OVWindow& view, const VRect& box);
    // The field's bytes go to the record list the first time it changes;
    // false when they cannot be kept (the change is then not made).
    bool SaveOld(const Place& place, int32_t field);
    bool Advance(Place* place) const;
    bool Climb(Place* place) const;
    bool Swap();

    OVWindow* window_ = nullptr;
    std::string find_;
    std::string replace_;
    bool hasReplace_ = false;
    bool replaceAll_ = false;
    bool prompt_ = false;
    bool caseSensitive_ = false;
    bool findAgain_ = false;
    bool cancelled_ = false;
    bool closeWindow_ = false;
    int32_t scope_ = kThisDrawing;
    int32_t startDrawing_ = 0;
    OVDocument* document_ = nullptr;
    std::vector<Replacement> replacements_;

    int32_t textField_ = 0;
    int32_t noteField_ = 0;
    bool found_ = false;
    bool stopped_ = false;
    // The notecard view this command opened, shown again for later notecards.
    HWND ownNotecardFrame_ = nullptr;
    NoteCardWindow* ownNotecard_ = nullptr;
    std::vector<HWND> openedFrames_;
};
