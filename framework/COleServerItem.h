// The part of a server document that a container sees: its extent, the
// formats it renders on request (delayed rendering) and what it does when it
// is shown. The document hands out its item's data through its own data
// object; an auto-deleting item goes with its document.
#pragma once

#include "framework/CCmdTarget.h"

#include <objbase.h>
#include <oleidl.h>

#include <vector>

class COleServerDoc;

class COleServerItem : public CCmdTarget {
    DECLARE_RUNTIME_CLASS(COleServerItem)

public:
    // Joins `document`; the item offers the metafile picture of its content.
    COleServerItem(COleServerDoc* document, bool autoDelete);
    ~COleServerItem() override;

    COleServerDoc* GetDocument() const { return document_; }
    bool IsAutoDelete() const { return autoDelete_; }

    // Offers `format` for rendering on request; without `formatEtc` the
    // content aspect in any medium.
    void DelayRenderData(CLIPFORMAT format, const FORMATETC* formatEtc = nullptr);
    const std::vector<FORMATETC>& GetDelayedFormats() const { return formats_; }
    // Whether a request for `request` is one of the offered formats: the
    // same format, an aspect and a medium the offer includes.
    bool IsDataAvailable(const FORMATETC& request) const;

    // Draws the content into `dc` (a metafile DC) and gives its size; the
    // metafile picture of the default rendering is made from it.
    virtual bool OnDraw(HDC dc, SIZE& size);
    // The size of the aspect in HIMETRIC; false when it is not known.
    virtual bool OnGetExtent(DVASPECT aspect, SIZE& size);
    // The container sets a new size; false refuses it.
    virtual bool OnSetExtent(DVASPECT aspect, const SIZE& size);
    // Fills `medium` for `formatEtc`; the default makes the metafile picture
    // from OnDraw. False when the format cannot be rendered.
    virtual bool OnRenderData(const FORMATETC* formatEtc, STGMEDIUM* medium);
    // A verb asks to show the item: in place where the container allows it,
    // else in a window of its own.
    virtual void OnShow();
    virtual void OnOpen();
    virtual void OnHide();
    virtual bool OnDoVerb(LONG verb);
    // Writes the whole document into `storage`; false when it failed.
    virtual bool OnSaveEmbedding(IStorage* storage);

    // The document changed: the containers' caches ask for the data again.
    void NotifyChanged(DVASPECT aspect = DVASPECT_CONTENT);

protected:
    SIZE extent_ = {0, 0};

private:
    COleServerDoc* document_;
    bool autoDelete_;
    std::vector<FORMATETC> formats_;
    friend class COleServerDoc;
};
