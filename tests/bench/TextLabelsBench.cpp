// Times the labels of a large chart: 2000 texts of two short paragraphs in
// 100 x 40 frames, laid out by restyling their stored blocks and drawn from
// them on a 1920 x 1080 DIB section, against drawing the same strings with
// ExtTextOutA and one font. Prints one line per figure: name value unit.
#include "foundation/VMemoryHandle.h"
#include "foundation/imgPort.h"
#include "text/FontManager.h"
#include "text/OVStyledText.h"
#include "text/OVTextAttr.h"
#include "text/TEEditModality.h"
#include "text/TEFontCache.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// The grid has 1920 / 100 = 19 columns and 1080 / 40 = 27 rows, or 513 cells, so 2000 labels fill
// it almost four times over and later labels are drawn on top of earlier ones.
constexpr int kLabels = 2000;
constexpr int kWidth = 1920, kHeight = 1080;
constexpr int kFrameWidth = 100, kFrameHeight = 40;
// The fastest of these rounds is reported for each figure, which keeps a disturbance in one round
// out of the result.
constexpr int kRounds = 5;

struct Label {
    std::string first, second;
    VRect target;
    // Written once by UnlaidBlock and then only read; Refill copies it so that each round lays out
    // the same input.
    std::vector<uint8_t> stored; // before layout
    // The working copy that RestyleStoredText changes and both drawing passes read.
    std::unique_ptr<VMemoryHandle> stream;
    // What RestyleStoredText returned for the current round; zero counts as a failure. The
    // draw-only pass uses it again.
    uint32_t size = 0;
};

// Milliseconds on a steady clock, which never steps back; only the difference of two calls has a
// meaning.
double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Types both paragraphs into an editor that is not shown and keeps the styled text it writes
// without geometry, so the layout work is left for the timed pass. An empty result means that a
// step failed, and main stops on it.
std::vector<uint8_t> UnlaidBlock(const Label& label)
{
    OVTextAttr attr;
    attr.font = 1;
    attr.size = 10;
    attr.justification = OVTextAttr::kCenter | OVTextAttr::kTop;
    attr.background = OVTextAttr::kTransparent;
    std::vector<uint8_t> bytes;
    TEEditModality* editor = new TEEditModality();
    if (editor->Open(nullptr, &attr, VRect(), 36, TEEditModality::kUnshownMode)) {
        const std::string text = label.first + "\n" + label.second;
        // The command carries the text as a bare pointer, so the string has to live until the call
        // returns.
        editor->DoCommand(TEEditModality::kInsertStringCommand, reinterpret_cast<intptr_t>(text.c_str()));
        VMemoryHandle stream;
        if (stream.Init(0, false) && stream.Open(VStream::kWrite) &&
            editor->WriteStyledText(1, editor->TotalCharCount(), &stream, TEEditModality::kWriteNoGeometry)) {
            const uint8_t* data = static_cast<const uint8_t*>(stream.LockedAddress());
            // The position after writing is the length of the block. The bytes are copied out here
            // because the stream ends with this scope.
            bytes.assign(data, data + stream.GetPosition());
        }
        stream.Close();
    }
    editor->Release();
    return bytes;
}

// Replaces the label's stream with a new one holding the unlaid bytes. Without it, every round
// after the first would restyle blocks that are already laid out.
bool Refill(Label& label)
{
    label.stream.reset(new VMemoryHandle());
    if (!label.stream->Init(uint32_t(label.stored.size()), false) || !label.stream->Open(VStream::kWrite))
        return false;
    label.stream->Write(label.stored.data(), uint32_t(label.stored.size()));
    label.stream->Close();
    return true;
}

} // namespace

int main()
{
    char folder[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, folder);
    const std::string profile = std::string(folder) + "orvanta-text-bench.ini";
    if (!CreateFontManager(::GetModuleHandleA(nullptr), profile.c_str())) {
        std::printf("the font manager could not be made\n");
        return 1;
    }

    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kWidth;
    // A negative height makes the bitmap top-down, with its first row at the top.
    info.bmiHeader.biHeight = -kHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ previousBitmap = ::SelectObject(dc, bitmap);
    RECT all = {0, 0, kWidth, kHeight};
    ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));

    const int columns = kWidth / kFrameWidth, rows = kHeight / kFrameHeight;
    std::vector<Label> labels(kLabels);
    for (int i = 0; i < kLabels; ++i) {
        Label& label = labels[size_t(i)];
        label.first = "S" + std::to_string(i);
        label.second = "Step " + std::to_string(i);
        // Labels wrap round the grid: label 513 is back in cell 0. Label 20 is in row 1, column 1,
        // so its frame starts at top 40, left 100.
        const int cell = i % (columns * rows);
        const int16_t top = int16_t((cell / columns) * kFrameHeight), left = int16_t((cell % columns) * kFrameWidth);
        label.target = VRect(top, left, int16_t(top + kFrameHeight), int16_t(left + kFrameWidth));
        label.stored = UnlaidBlock(label);
        if (label.stored.empty()) {
            std::printf("a label could not be stored\n");
            return 1;
        }
    }

    imgPort port;
    port.BeginDraw(dc);
    // The frame command packs the width into the high 16 bits and the height into the low ones:
    // 100 and 40 give 6553640. The new frame comes before the layout that has to fit it. No count
    // is passed along, so the entry of zeros closes the list.
    const OVRestyleCommand commands[] = {
        {TEEditModality::kResizeFrameCommand, intptr_t((kFrameWidth << 16) | kFrameHeight)},
        {TEEditModality::kRelayoutCommand, 0},
        {0, 0},
    };

    // Starts above any real time, so the first round always replaces it.
    double layoutAndDraw = 1e30, drawOnly = 1e30, plain = 1e30;
    int failures = 0;
    const uint32_t fontsBefore = TEFontCache::Shared().FontsMade();
    for (int round = 0; round < kRounds; ++round) {
        // Refilling and clearing happen before the clock starts.
        for (Label& label : labels)
            Refill(label);
        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        double start = Now();
        for (Label& label : labels) {
            label.size = RestyleStoredText(nullptr, &port, label.stream.get(), 36, commands);
            // Locked after the restyle, so that the address is that of the laid out block.
            const void* block = label.stream->Lock();
            if (!label.size || !DrawStoredStyledText(&port, label.target, block, label.size))
                ++failures;
            label.stream->Unlock();
        }
        ::GdiFlush();
        // The flush before this line makes GDI carry out its batched calls, so their cost falls
        // inside the measured time.
        layoutAndDraw = std::min(layoutAndDraw, Now() - start);

        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        // Draws the blocks as the pass above left them, so this figure holds no layout work; the
        // two passes cannot change places.
        start = Now();
        for (Label& label : labels) {
            const void* block = label.stream->Lock();
            if (!DrawStoredStyledText(&port, label.target, block, label.size))
                ++failures;
            label.stream->Unlock();
        }
        ::GdiFlush();
        drawOnly = std::min(drawOnly, Now() - start);

        ::FillRect(dc, &all, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        // The 1 and the 10 repeat the font and size set in UnlaidBlock. The font is made and
        // selected before the clock starts, so only the text output is timed.
        HFONT font = CreateFontHandle(1, 0, 10, 0);
        HGDIOBJ previousFont = ::SelectObject(dc, font);
        ::SetBkMode(dc, TRANSPARENT);
        ::SetTextAlign(dc, TA_CENTER | TA_TOP);
        start = Now();
        for (const Label& label : labels) {
            // With TA_CENTER the x given to ExtTextOutA is the middle of the text: left + 50.
            const int middle = label.target.left + kFrameWidth / 2;
            ::ExtTextOutA(dc, middle, label.target.top + 1, 0, nullptr, label.first.c_str(), UINT(label.first.size()),
                          nullptr);
            ::ExtTextOutA(dc, middle, label.target.top + 13, 0, nullptr, label.second.c_str(),
                          UINT(label.second.size()), nullptr);
        }
        ::GdiFlush();
        plain = std::min(plain, Now() - start);
        ::SelectObject(dc, previousFont);
        ::DeleteObject(font);
    }
    port.EndDraw();

    std::printf("layout_draw_2000 %.1f ms\n", layoutAndDraw);
    std::printf("draw_2000 %.1f ms\n", drawOnly);
    std::printf("plain_text_2000 %.1f ms\n", plain);
    std::printf("text_ratio %.2f x\n", plain > 0 ? layoutAndDraw / plain : 0.0);
    if (failures)
        std::fprintf(stderr, "%d labels were not drawn\n", failures);
    // Goes to stderr, apart from the figures on stdout. The count was first read before the
    // rounds, so fonts made while preparing are left out.
    std::fprintf(stderr, "fonts made while timing: %u\n", TEFontCache::Shared().FontsMade() - fontsBefore);

    ::SelectObject(dc, previousBitmap);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    DestroyFontManager();
    ::DeleteFileA(profile.c_str());
    return failures ? 1 : 0;
}
