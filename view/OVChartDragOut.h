// The drag and drop of a chart view's selection: a transfer document of the
// unlocked selected objects (with the lines between them), its data object
// and a drop source, run through the platform's modal drag loop. While the
// drag runs, the program knows it as its own (OVApp's drag document and
// drawing, and Current here): drop targets of this process recognise the
// drag by it, never by what the data's bytes claim.
#pragma once

#include "foundation/VComPtr.h"
#include "foundation/VPoint.h"
#include "model/OVIdentityStamp.h"
#include "view/OVDragOut.h"

#include <ole2.h>

#include <cstdint>
#include <functional>
#include <memory>

class OVDocument;

class OVChartDragOut : public OVDragOut {
public:
    // The drag loop; by default ::DoDragDrop. Tests run the target's steps
    // in its place.
    using DragLoop = std::function<HRESULT(IDataObject* data, IDropSource* source, DWORD allowed, DWORD* effect)>;
    static DragLoop SetDragLoop(DragLoop loop);

    // The drag this process runs now.
    struct Running {
        OVDocument* transfer = nullptr;    // what the drag carries
        int32_t transferDrawing = 0;       // its top drawing (the source's number)
        OVIdentityStamp stamp = {};        // the transfer document's stamp
        OVDocument* sourceDocument = nullptr;
        int32_t sourceDrawing = 0;
        OVChartWindow* view = nullptr;     // the dragging view
        OVShapeSizer* sizer = nullptr;     // and its tracker
        VPoint origin;                     // where the dragged selection's top-left was
    };
    // Null while no drag runs.
    static const Running* Current();

    // The one the program installs.
    static OVChartDragOut& Instance();

    bool Prepare(OVChartWindow* view, OVShapeSizer* sizer) override;
    Result Run(OVChartWindow* view, OVShapeSizer* sizer) override;
    void CleanUp() override;

    IDataObject* Data() const { return data_.Get(); }
    OVDocument* Transfer() const { return transfer_.get(); }

private:
    std::shared_ptr<OVDocument> transfer_;
    VPoint origin_;
    VComPtr<IDataObject> data_;
    VComPtr<IDropSource> source_;
};
