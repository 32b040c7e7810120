/*
 * Gives OVDocument two function pointers through which it can reach the OVDrawing renderers. The
 * adapters turn the integer flags into bool, any non-zero value counting as true.
 */
#include "storage/DrawingRendererInstall.h"

#include "model/OVDocument.h"
#include "model/OVDrawing.h"

namespace {

HANDLE RenderMetafilePicture(OVDrawing& drawing, int32_t wholeDrawing, int32_t unlockedOnly)
{
    return drawing.RenderMetafilePict(wholeDrawing != 0, unlockedOnly != 0, 0);
}

HANDLE RenderBitmap(OVDrawing& drawing, int32_t wholeDrawing, int32_t unlockedOnly)
{
    return drawing.RenderBitmap(wholeDrawing != 0, unlockedOnly != 0);
}

} // namespace

void InstallDrawingRenderers()
{
    OVDocument::RenderHooks hooks;
    hooks.metafilePict = &RenderMetafilePicture;
    hooks.bitmap = &RenderBitmap;
    OVDocument::SetRenderHooks(hooks);
}
