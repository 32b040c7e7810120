// A window that carries modalities: the base view implements it. It keeps two
// modality lists (kind 1, the message list, which its window procedure and
// its painting walk, and kind 0, which nothing walks) and lends trackers its
// coordinate mapping, scrolling and graphics port.
#pragma once

#include <windows.h>

#include "foundation/VModalityList.h"
#include "foundation/VRect.h"

class imgPort;

class VModalityHost {
public:
    enum ListKind : int16_t { kOtherList = 0, kMessageList = 1 };
    enum Space : int { kScreen = 1, kClient = 2, kDocument = 4 };

    // Modalities still installed lose their owner, so that ending or
    // deleting them later does not reach a window that is gone.
    virtual ~VModalityHost();

    virtual HWND WindowHandle() const = 0;
    VModalityList& ModalityList(int16_t kind) { return kind == kMessageList ? messageList_ : otherList_; }

    // Document = (client + scroll position) x 100 / zoom, and back.
    virtual VPoint ConvertPoint(VPoint point, int from, int to) const = 0;
    // The scroll position in window pixels. Positions and sizes in pixels
    // are 32-bit: a large drawing at a high zoom is far wider than 32767
    // pixels.
    virtual POINT GetScrollPoint() const = 0;
    // Scrolls to a position in window pixels, kept inside the scroll range.
    virtual void ScrollToPoint(POINT position) = 0;
    // The total scroll size in window pixels.
    virtual SIZE GetTotalSize() const = 0;
    virtual int GetZoom() const = 0;
    // A graphics port on the window for one drawing pass, mapped like the
    // window; null when none can be had. Give it back with ReleasePort.
    virtual imgPort* AcquirePort() = 0;
    virtual void ReleasePort(imgPort* port) = 0;

    // The window procedure's first step: offers the message to the members of
    // the message list, highest priority first, mouse positions converted to
    // document coordinates. True when one took it; the window then returns 0
    // without handling the message itself.
    bool OfferToModalities(UINT message, WPARAM wParam, LPARAM lParam);
    // The paint's steps before the drawing's objects and after everything.
    void DrawModalitiesBehind(imgPort* port, const VRect& update);
    void DrawModalities(imgPort* port, const VRect& update);

protected:
    VModalityHost() = default;
    VModalityHost(const VModalityHost&) = delete;
    VModalityHost& operator=(const VModalityHost&) = delete;

private:
    VModalityList otherList_;
    VModalityList messageList_;
};
