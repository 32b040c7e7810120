// In-place editing of the texts and number fields of a drawing's objects:
// the edit state of one view (the object and field being edited and the
// editor open on the view) and the operations that open, end and abandon the
// editing and restyle a stored text without an editor. The view owns one and
// forwards its text-editing operations and the editor's requests to it.
#pragma once

#include "foundation/VPoint.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"
#include "text/OVStyledText.h"
#include "text/OVTextAttr.h"
#include "text/TEEditOwner.h"

#include <cstdint>

class imgPort;
class OVDocument;
struct OVDrawing;
class OVDrawingWindow;
class TEEditModality;
class VModalityHost;

class TEInPlaceEditor : public TEEditOwner {
public:
    struct Request {
        OVObjectId object = 0;
        int32_t field = 0;
        // The field's text rectangle, in drawing units.
        VRect frame;
        // No undo record: the caller records the change itself.
        bool withoutUndo = false;
        // Attributes to use instead of the field's own; null for those.
        const OVTextAttr* attr = nullptr;
        // Where the user clicked, in drawing units, as the editor reads
        // every mouse position.
        bool hasClick = false;
        VPoint click;
    };

    static constexpr int16_t kDefaultTabWidth = 36;
    // The symbol grows by this much beyond the text's frame.
    static constexpr int16_t kResizeMargin = 10;

    // The editor opens on `host`, the window of `view`.
    TEInPlaceEditor(VModalityHost& host, OVDrawingWindow& view);
    ~TEInPlaceEditor() override;
    TEInPlaceEditor(const TEInPlaceEditor&) = delete;
    TEInPlaceEditor& operator=(const TEInPlaceEditor&) = delete;

    // Opens an editor over the field of the object; an edit of another
    // object or field ends first (with fitting). False when nothing opened.
    bool BeginTextEdit(const Request& request);
    // Writes the text back into the field and releases the editor; with
    // `fit` the object is fitted to its text, asking first unless it is a
    // text object. A text object left empty (outside a group) is deleted
    // by a command posted through the view. False when the symbol was left
    // too small.
    bool EndTextEdit(bool fit) override;
    // Releases the editor without writing anything back.
    void CancelTextEdit() override;
    bool DocumentColour(int32_t index, VColor* colour) const override;

    // Runs the commands over the field's stored text and stores the block
    // they leave; false, with the value as it was, when the object or the
    // value is missing or the restyling produced nothing. A null port is
    // borrowed from the view.
    bool RestyleObjectText(OVObjectId object, int32_t field, const OVRestyleCommand* commands, imgPort* port);

    // The resize question; true for Yes.
    static bool AskResizeForText();

    bool IsEditing() const { return m_object != 0 && m_editor != nullptr; }
    OVObjectId EditObject() const { return m_object; }
    int32_t EditField() const { return m_field; }
    TEEditModality* Editor() const { return m_editor; }

private:
    OVDocument* Document() const;
    OVDrawing* Drawing() const;
    int16_t TabWidth() const;
    void ClearState();
    // Fits the symbol-text field's object to its text; the result of EndTextEdit.
    bool FitObject(OVDrawing& drawing, OVObjectId object, int32_t field, const VRect& bounds, int16_t frameHeight);
    // Takes the attributes of the whole text into the object's record.
    void CollectTextAttributes(OVObjectRecord& record);

    VModalityHost& m_host;
    OVDrawingWindow& m_view;
    OVObjectId m_object = 0;
    int32_t m_field = 0;
    TEEditModality* m_editor = nullptr;
};
