// The Notecard Title dialog: the notecard title of the first listed,
// selected object of a view's drawing, at most 32 characters. OK stores a
// non-empty title as the object's NoteCardTitle value; an empty one keeps
// the dialog open.
#pragma once

#include "framework/CDialog.h"
#include "model/OVObjectRecord.h"

#include <cstdint>
#include <string>

class OVDocument;
class OVWindow;

class OVNoteCardTitleDlg : public CDialog {
public:
    static constexpr UINT kTemplateId = 1024;
    static constexpr int kTitleEdit = 1021;
    static constexpr int kPromptText = 1500;
    static constexpr int kHelpTopic = 30;
    static constexpr int kMaxTitle = 32;
    static constexpr UINT kCaption = 35512;
    static constexpr UINT kPrompt = 35513;

    explicit OVNoteCardTitleDlg(OVWindow* view);

    // The stored notecard title of an object: at most its first 32 bytes,
    // up to a terminating zero when there is one.
    static std::string ReadTitle(OVDocument& document, int32_t drawing, OVObjectId object);
    // Stores `title` (cut to 32 characters) with its terminating zero.
    static bool StoreTitle(OVDocument& document, int32_t drawing, OVObjectId object, const std::string& title);

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    OVWindow* view_;
    OVObjectId object_ = 0;
};
