// A push button drawn as pictures: up, and optionally down, focused and
// disabled. AutoLoad takes a dialog's button and names its pictures after
// its caption with the endings U, D, F and X.
#pragma once

#include "framework/CWnd.h"

class CBitmapButton : public CWnd {
    DECLARE_RUNTIME_CLASS(CBitmapButton)

public:
    CBitmapButton() = default;
    ~CBitmapButton() override;

    // Button pictures take the system's button colours: their face grey
    // (192), shadow grey (128) and light grey (223) become the 3-D face,
    // shadow and light colours. A button that shows a picture rather than
    // a button face turns this off before loading.
    void SetMapsButtonColors(bool maps) { mapsButtonColors_ = maps; }

    // Loads the named bitmap resources; only the up picture must be there.
    bool LoadBitmaps(const char* up, const char* down = nullptr, const char* focus = nullptr,
                     const char* disabled = nullptr);
    // Takes over button `id` of `parent`, loads its pictures and sizes it to them.
    bool AutoLoad(UINT id, CWnd* parent);
    void SizeToContent();

    HBITMAP UpBitmap() const { return bitmaps_[0]; }

    void DrawItem(DRAWITEMSTRUCT* item) override;

private:
    void FreeBitmaps();
    HBITMAP LoadNamed(const char* name) const;
    HBITMAP bitmaps_[4] = {};
    bool mapsButtonColors_ = true;
};
