// The embedded item of a document served to a container: it reports the top
// drawing's extent (the container cannot change it), renders the drawing's
// metafile picture and bitmap and the object descriptor on request, writes
// the whole document into the container's storage, and when shown in place
// gives the in-place frame's shape palette the document's shapes.
#pragma once

#include "framework/COleServerItem.h"

#include <cstdint>

class OVDocument;

class OVSrvrItem : public COleServerItem {
    DECLARE_RUNTIME_CLASS(OVSrvrItem)

public:
    OVSrvrItem(OVDocument* document, bool forClipboard);
    ~OVSrvrItem() override;

    OVDocument* GetOVDocument() const;
    bool IsForClipboard() const { return m_forClipboard != 0; }

    bool OnDraw(HDC dc, SIZE& size) override;
    bool OnSetExtent(DVASPECT aspect, const SIZE& size) override;
    bool OnGetExtent(DVASPECT aspect, SIZE& size) override;
    void OnShow() override;
    bool OnRenderData(const FORMATETC* formatEtc, STGMEDIUM* medium) override;
    bool OnSaveEmbedding(IStorage* storage) override;

private:
    uint8_t m_forClipboard = 0;
    // What a clipboard item would describe: its private record and its
    // selection's size and place. The embedded item holds none of them.
    HGLOBAL m_privateRecord = nullptr;
    int32_t m_himetricWidth = 0;
    int32_t m_himetricHeight = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
};
