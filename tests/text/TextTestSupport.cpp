/*
 * Sets up the surroundings the styled-text tests need and takes them down in the order the pieces
 * depend on each other. Tests act on the editor through DoCommand and read the result back by
 * walking its run list. Stored text travels through a memory stream, copied out after the editor
 * writes or filled before it reads. The host window offers messages to its modalities first and
 * lends ports that draw on its DIB section.
 */
#include "TextTestSupport.h"

#include "foundation/VMemoryHandle.h"
#include "text/FontManager.h"

#include <cstring>

// The ini file lies in the object's own temp folder. The destructor's body runs before folder_ is
// destroyed, so the font manager goes first.
ScopedFontManager::ScopedFontManager()
{
    ready_ = CreateFontManager(::GetModuleHandleA(nullptr), folder_.File("fonts.ini").c_str());
}

ScopedFontManager::~ScopedFontManager()
{
    DestroyFontManager();
}

// The order matters: the surface supplies the DC, the port begins drawing on it, and the editor is
// lent that port. A failed Open does not stop the constructor; it shows in IsOpen.
UnshownText::UnshownText(const VRect& frame, const OVTextAttr* attr, int width, int height)
    : surface_(width, height)
{
    port_.BeginDraw(surface_.DC());
    editor_ = new TEEditModality();
    open_ = editor_->Open(nullptr, attr, frame, 36, TEEditModality::kUnshownMode);
    editor_->LendPort(&port_, 10000);
}

// Undoes the constructor backwards: the port is taken from the editor before Release, and drawing
// ends while the surface still exists.
UnshownText::~UnshownText()
{
    editor_->LendPort(nullptr, 0);
    editor_->Release();
    port_.EndDraw();
}

bool UnshownText::Type(const char* text)
{
    if (!editor_->DoCommand(TEEditModality::kInsertStringCommand, reinterpret_cast<intptr_t>(text)))
        return false;
    Layout();
    // The caret goes to the end, so that typing again appends.
    const uint32_t end = editor_->TotalCharCount();
    // The count includes the closing paragraph mark: after typing abc into an empty text it is 4,
    // the place just before that mark. Start and end are both set so that nothing stays selected.
    editor_->DoCommand(TEEditModality::kSetSelectionStartCommand, end);
    editor_->DoCommand(TEEditModality::kSetSelectionEndCommand, end);
    return true;
}

void UnshownText::Layout()
{
    editor_->DoCommand(TEEditModality::kRelayoutCommand, 0);
}

std::vector<std::string> UnshownText::RunTexts()
{
    std::vector<std::string> texts;
    for (uint16_t run = editor_->Runs().First(); run; run = editor_->Runs().Next(run)) {
        const char* text = editor_->RunText(run);
        texts.emplace_back(text ? text : "", editor_->Run(run)->count);
    }
    return texts;
}

std::vector<uint16_t> UnshownText::RunHandles()
{
    std::vector<uint16_t> handles;
    for (uint16_t run = editor_->Runs().First(); run; run = editor_->Runs().Next(run))
        handles.push_back(run);
    return handles;
}

std::vector<uint8_t> WriteBlock(TEEditModality& editor, uint32_t start, uint32_t end, uint16_t mode, bool swap)
{
    VMemoryHandle stream;
    std::vector<uint8_t> bytes;
    if (!stream.Init(0, false) || !stream.Open(VStream::kWrite))
        return bytes;
    stream.SetByteSwap(swap);
    if (!editor.WriteStyledText(start, end, &stream, mode))
        return bytes;
    // The position after writing is the number of bytes written. They are copied out before Close,
    // while the locked address is in use.
    const uint32_t size = stream.GetPosition();
    const uint8_t* data = static_cast<const uint8_t*>(stream.LockedAddress());
    if (data)
        bytes.assign(data, data + size);
    stream.Close();
    return bytes;
}

std::vector<uint8_t> WriteWholeText(TEEditModality& editor, uint16_t mode, bool swap)
{
    return WriteBlock(editor, 1, editor.TotalCharCount(), mode, swap);
}

bool ReadBlock(TEEditModality& editor, const std::vector<uint8_t>& bytes, bool swap)
{
    VMemoryHandle stream;
    // Asks for at least one byte even when the block is empty; SetSize below then cuts the stream
    // to the true length, 0 in that case.
    if (!stream.Init(uint32_t(bytes.size() ? bytes.size() : 1), false) || !stream.Open(VStream::kReadWrite))
        return false;
    if (!bytes.empty())
        stream.Write(bytes.data(), uint32_t(bytes.size()));
    stream.SetSize(uint32_t(bytes.size()));
    stream.Close();
    stream.Open(VStream::kRead);
    stream.SetByteSwap(swap);
    const bool read = editor.ReadStyledText(&stream);
    stream.Close();
    return read;
}

GuardedBlock::GuardedBlock(const std::vector<uint8_t>& bytes) : size_(uint32_t(bytes.size()))
{
    const SIZE_T page = 4096;
    // Pages for the data plus one guard page at the end: 10 bytes take 2 pages, 4097 take 3, and
    // an empty block just the guard.
    const SIZE_T pages = (bytes.size() + page - 1) / page + 1;
    base_ = ::VirtualAlloc(nullptr, pages * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!base_)
        return;
    DWORD old = 0;
    uint8_t* guard = static_cast<uint8_t*>(base_) + (pages - 1) * page;
    ::VirtualProtect(guard, page, PAGE_NOACCESS, &old);
    // The data is pushed up against the guard: 10 bytes start 4086 bytes into their page, so the
    // next byte after them is already inaccessible.
    data_ = guard - bytes.size();
    if (!bytes.empty())
        std::memcpy(data_, bytes.data(), bytes.size());
}

GuardedBlock::~GuardedBlock()
{
    if (base_)
        ::VirtualFree(base_, 0, MEM_RELEASE);
}

namespace {
const char kHostClass[] = "OrvantaTextHostWindow";
} // namespace

TextHostWindow::TextHostWindow(int width, int height) : surface_(new DibSurface(width, height))
{
    static bool registered = false;
    if (!registered) {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = &TextHostWindow::WindowProc;
        windowClass.hInstance = ::GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kHostClass;
        ::RegisterClassA(&windowClass);
        registered = true;
    }
    // A popup without a frame has a client area of the given size, the same as the surface.
    // Messages sent during creation find no object yet and go to DefWindowProcA.
    window_ = ::CreateWindowA(kHostClass, "text host", WS_POPUP | WS_VISIBLE, 0, 0, width, height, nullptr, nullptr,
                              ::GetModuleHandleA(nullptr), nullptr);
    ::SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// The pointer is cleared first, so messages sent by DestroyWindow no longer reach an object that
// is being destroyed.
TextHostWindow::~TextHostWindow()
{
    ::SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
    ::DestroyWindow(window_);
}

LRESULT CALLBACK TextHostWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* self = reinterpret_cast<TextHostWindow*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && self->OfferToModalities(message, wParam, lParam))
        return 0;
    if (self && message == WM_PAINT) {
        // Paint draws on the DIB section without BeginPaint, so the window is validated by hand;
        // otherwise Windows would keep sending WM_PAINT.
        self->Paint();
        ::ValidateRect(window, nullptr);
        return 0;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

VPoint TextHostWindow::ConvertPoint(VPoint point, int from, int to) const
{
    POINT p = {point.h, point.v};
    // A system other than kScreen is taken as client coordinates. VPoint has v first, so y comes
    // before x in the result.
    if (from == kScreen)
        ::ScreenToClient(window_, &p);
    if (to == kScreen)
        ::ClientToScreen(window_, &p);
    return VPoint(int16_t(p.y), int16_t(p.x));
}

imgPort* TextHostWindow::AcquirePort()
{
    auto* port = new imgPort;
    port->BeginDraw(surface_->DC());
    // acquired_ keeps growing, while outstanding_ falls again in ReleasePort and is 0 once each
    // port has been given back.
    ++acquired_;
    ++outstanding_;
    return port;
}

void TextHostWindow::ReleasePort(imgPort* port)
{
    if (!port)
        return;
    port->EndDraw();
    port->Release();
    --outstanding_;
}

void TextHostWindow::Paint()
{
    imgPort* port = AcquirePort();
    RECT client;
    ::GetClientRect(window_, &client);
    DrawModalities(port, VRect::FromRECT(client));
    ReleasePort(port);
}

bool TextHostWindow::HasInvalidArea() const
{
    RECT area;
    return ::GetUpdateRect(window_, &area, FALSE) != FALSE;
}

int InkIn(const DibSurface& surface, const RECT& area)
{
    int total = (area.right - area.left) * (area.bottom - area.top);
    // Counted by subtraction: an area of 10 by 20 with 190 white pixels gives 10.
    return total - surface.CountPixels(area, RGB(255, 255, 255));
}
