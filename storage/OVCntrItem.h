// The container item of an object of another program (kind 11): a
// framework container item bound to one object of a drawing, whose picture
// field holds the item. It gives the renderers its view object and its kept
// icon, sizes its object on first show, tells its position in the view it
// is active in, and follows the program's activation rules: an item shown
// as an icon is not activated in place, and activating one item closes the
// item active in the same view.
#pragma once

#include "framework/COleClientItem.h"
#include "foundation/VRect.h"
#include "model/OVObjectRecord.h"
#include "storage/OVEmbeddedItemView.h"
#include "view/OVObjectVerbs.h"

#include <cstdint>

class OVDocument;
struct OVDrawing;

class OVCntrItem : public COleClientItem, public OVEmbeddedItemView, public OVObjectVerbs {
    DECLARE_RUNTIME_CLASS(OVCntrItem)

public:
    // Bound to object `objectId` of drawing `drawingNumber`, or, for 0, to a
    // new object of kind 11 made there. The object gets kind 11, the item as
    // its picture and the rectangle (0, 0, 50, 50), and is redrawn; the size
    // is pending until a creator or the first show sets it. GetObjectId is 0
    // when no object could be had.
    OVCntrItem(int32_t drawingNumber, OVDocument* document, OVObjectId objectId = 0);
    // An item of `document` bound to no object.
    explicit OVCntrItem(OVDocument* document = nullptr);

    // The item an object of kind 11 holds; null for none.
    static OVCntrItem* Of(const OVObjectRecord& record);

    OVDocument* GetOVDocument() const;
    int32_t GetDrawingNumber() const { return drawingNumber_; }
    OVObjectId GetObjectId() const { return objectId_; }
    bool IsSizePending() const { return pendingSize_ != 0; }
    void ClearPendingSize() { pendingSize_ = 0; }

    // The object's rectangle for an object of `himetric` size (as another
    // program gives it: negative or huge values too) with its top-left
    // corner at `topLeft`: held to what a drawing can grow to, so that it is
    // never inverted nor wrapped in 16 bits.
    static VRect PlacedRect(const OVDocument& document, VPoint topLeft, SIZE himetric);
    // The same for a size in pixels (width, height).
    static VRect PlacedPixelRect(const OVDocument& document, VPoint topLeft, int width, int height);
    // Gives the object that rectangle for the item's extent (content aspect
    // for an item shown as its content, else its draw aspect), redraws it and
    // grows the drawing to hold it. False without object or extent.
    bool PlaceAt(VPoint topLeft);
    bool PlaceAt(VPoint topLeft, SIZE himetric);
    // Gives the object `rect`, redraws it and grows the drawing to hold it.
    bool PlaceIn(const VRect& rect);

    // What the renderers use.
    IViewObject2* GetViewObject() override { return COleClientItem::GetViewObject(); }
    bool KeepsIconPicture() override { return GetDrawAspect() == DVASPECT_ICON && GetIconicMetafile() != nullptr; }

    // Lets go of the object and deletes the item; an object that still
    // holds it holds nothing afterwards.
    void Delete(bool autoDelete = true) override;
    // The object that holds the item goes (its picture is freed): the item
    // closes its object unsaved and is deleted.
    void ReleaseFromObject();

    // ---- The framework's item --------------------------------------------

    // An item shown as an icon is not activated.
    void Activate(LONG verb, CView* view, MSG* message = nullptr) override;
    void OnChange(OleNotification notification, DWORD parameter) override;
    void OnGetItemPosition(RECT& position) override;
    void OnDeactivateUI(bool undoable) override;
    void OnShowItem() override;
    bool CanActivate() override;
    // The object's short user type name, for the context menu's verbs.
    bool GetShortTypeName(std::string* name) override;
    void OnActivate() override;
    bool OnChangeItemPosition(const RECT& position) override;

protected:
    ~OVCntrItem() override = default;

private:
    OVDrawing* Drawing() const;
    OVObjectRecord* Record() const;

    int32_t drawingNumber_ = 0;
    OVObjectId objectId_ = 0;
    uint8_t pendingSize_ = 0;
};
