// Picture objects drawn by their manager, read back from a DIB section:
// metafiles, bitmaps, icons, Macintosh pictures and device-independent
// bitmaps, at several zooms and on later printed pages.
#include <gtest/gtest.h>

#include "SymbolTestSupport.h"
#include "foundation/imgPort.h"
#include "support/DibSurface.h"
#include "support/PictBytes.h"
#include "symbols/OVObjectKind.h"
#include "symbols/PictureManager.h"
#include "symbols/StoredDibLayout.h"

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kRed = RGB(255, 0, 0);
const COLORREF kGreen = RGB(0, 255, 0);
const COLORREF kBlue = RGB(0, 0, 255);

// A movable global block the test owns.
class GlobalBlock {
public:
    // A failed allocation leaves a null handle, which Get and Handle pass on and the destructor
    // skips. The block is movable, so its handle is no address and has to be locked for the copy.
    GlobalBlock(const void* data, size_t size) : block_(::GlobalAlloc(GMEM_MOVEABLE, size))
    {
        if (void* p = block_ ? ::GlobalLock(block_) : nullptr) {
            std::memcpy(p, data, size);
            ::GlobalUnlock(block_);
        }
    }
    explicit GlobalBlock(const std::vector<uint8_t>& bytes) : GlobalBlock(bytes.data(), bytes.size()) {}
    ~GlobalBlock()
    {
        if (block_)
            ::GlobalFree(block_);
    }
    // A copy would free the same block a second time.
    GlobalBlock(const GlobalBlock&) = delete;
    GlobalBlock& operator=(const GlobalBlock&) = delete;

    HGLOBAL Get() const { return block_; }
    // A picture record holds its data as 32 bits, so the handle is converted to that width for
    // PlacePicture.
    uint32_t Handle() const { return uint32_t(uintptr_t(block_)); }

private:
    HGLOBAL block_;
};

// A metafile of 100 x 100 logical units: the left half red, the right half blue.
HMETAFILE MakeHalvesMetafile()
{
    // A null file name keeps the metafile in memory.
    HDC dc = ::CreateMetaFileA(nullptr);
    ::SetWindowOrgEx(dc, 0, 0, nullptr);
    ::SetWindowExtEx(dc, 100, 100, nullptr);
    // With the null pen Rectangle fills one unit less at the right and at the bottom, so the
    // corners at 51 and 101 below make the fills end at 50 and 100.
    HBRUSH red = ::CreateSolidBrush(kRed);
    HBRUSH blue = ::CreateSolidBrush(kBlue);
    ::SelectObject(dc, ::GetStockObject(NULL_PEN));
    ::SelectObject(dc, red);
    ::Rectangle(dc, 0, 0, 51, 101);
    ::SelectObject(dc, blue);
    ::Rectangle(dc, 50, 0, 101, 101);
    // Closing comes before the brushes are deleted, so they are no longer selected into a live DC.
    // The metafile has its own records for making them.
    HMETAFILE metafile = ::CloseMetaFile(dc);
    ::DeleteObject(red);
    ::DeleteObject(blue);
    // The caller owns the result; the fixture deletes it in TearDown.
    return metafile;
}

// A bottom-up 24-bit DIB of 2 x 2 pixels: top row red, green; bottom row
// blue, black.
std::vector<uint8_t> TwoByTwoDib()
{
    BITMAPINFOHEADER header = {};
    header.biSize = sizeof header;
    header.biWidth = 2;
    header.biHeight = 2;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;
    // A row of two pixels takes 6 bytes and is padded to 8, since DIB rows end on a four-byte
    // boundary. Two rows make 16, and the second starts at offset 8.
    std::vector<uint8_t> bytes(sizeof header + 16, 0);
    std::memcpy(bytes.data(), &header, sizeof header);
    uint8_t* bits = bytes.data() + sizeof header;
    // The bottom row comes first in memory: blue and black, then red and green.
    const uint8_t rows[2][6] = {{255, 0, 0, 0, 0, 0}, {0, 0, 255, 0, 255, 0}}; // blue green red order
    std::memcpy(bits, rows[0], 6);
    std::memcpy(bits + 8, rows[1], 6);
    return bytes;
}

// Gathers the function number of each record into the vector passed through the data argument.
// Returning non-zero keeps the enumeration going; zero would end it at the first record.
int CALLBACK CollectFunction(HDC, HANDLETABLE*, METARECORD* record, int, LPARAM data)
{
    reinterpret_cast<std::vector<WORD>*>(data)->push_back(record->rdFunction);
    return 1;
}

class PictureManagerTest : public ::testing::Test, public SymbolFixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prepared);
        // Drawing starts on the surface for each test. A test that draws elsewhere has to end this
        // and begin again on the surface before it finishes, so that the EndDraw in TearDown has
        // its match.
        port.BeginDraw(surface.DC());
    }
    void TearDown() override
    {
        port.EndDraw();
        // The global blocks in these tests hold a METAFILEPICT with a mere handle inside, so
        // freeing a block does not free the metafile.
        if (metafile)
            ::DeleteMetaFile(metafile);
    }

    OVObjectId PlacePicture(int32_t kind, VRect rect, uint32_t data)
    {
        const OVObjectId id = Place(kind, rect);
        Record(id)->pictureData = data;
        // Blue differs from the pen the icon test sets on the port, so an icon drawn in the
        // record's colour would be noticed.
        Record(id)->penColor = VColor::kBlue;
        return id;
    }
    bool Draw(OVObjectId id) { return ManagerOf(id)->Draw(Top(), id, &port); }
    METAFILEPICT MetafilePicture(LONG mode)
    {
        // Made on first use and kept by the fixture, so repeated calls share one metafile and
        // differ only in the mapping mode.
        if (!metafile)
            metafile = MakeHalvesMetafile();
        return METAFILEPICT{mode, 100, 100, metafile};
    }
    // The halves of the metafile landed on device rectangle `r`.
    void ExpectHalves(const RECT& r)
    {
        // The seam and the edges are left out by one pixel on each side, which allows for rounding
        // when the metafile is scaled. The two white probes just outside catch a picture that
        // grew, so the rectangle needs at least two clear pixels on its left.
        const int middle = (r.left + r.right) / 2;
        EXPECT_TRUE(surface.AllPixels(RECT{r.left + 1, r.top + 1, middle - 1, r.bottom - 1}, kRed));
        EXPECT_TRUE(surface.AllPixels(RECT{middle + 1, r.top + 1, r.right - 1, r.bottom - 1}, kBlue));
        EXPECT_EQ(kWhite, surface.Pixel(r.left - 2, (r.top + r.bottom) / 2));
        EXPECT_EQ(kWhite, surface.Pixel(middle, r.bottom + 1));
    }

    DibSurface surface{320, 320};
    imgPort port;
    HMETAFILE metafile = nullptr;
};

} // namespace

TEST_F(PictureManagerTest, PictureKindsHaveThePictureManagerAndNoText)
{
    for (int32_t kind : {kKindMetafile, kKindBitmap, kKindIcon, kKindMacPicture, kKindDib}) {
        SymbolManager* manager = document->GetSymbolManager(kind);
        ASSERT_NE(nullptr, manager);
        EXPECT_TRUE(manager->IsA(PictureManager::ClassName()));
        const OVObjectId id = Place(kind, VRect(0, 0, 20, 20));
        EXPECT_FALSE(manager->IsTextField(Top(), id, document->GetDataKeyField(kKeySymbolText)));
    }
    // A new port is not in metafile mode; the recording test switches it on and off again.
    EXPECT_FALSE(port.DrawsIntoMetafile());
}

TEST_F(PictureManagerTest, MetafileFillsItsRectangleAndTheMappingComesBack)
{
    const METAFILEPICT picture = MetafilePicture(MM_ANISOTROPIC);
    GlobalBlock block(&picture, sizeof picture);
    ::SetViewportOrgEx(surface.DC(), 3, 4, nullptr);
    // VRect takes top, left, bottom, right, while RECT takes left, top, right, bottom. With the
    // viewport origin at (3, 4) the left edge lands at 10 + 3 = 13 and the top at 10 + 4 = 14,
    // which gives the rectangle expected below.
    const OVObjectId id = PlacePicture(kKindMetafile, VRect(10, 10, 60, 110), block.Handle());
    ASSERT_TRUE(Draw(id));
    ExpectHalves(RECT{13, 14, 113, 64});
    // Playing a metafile needs its own mapping mode and origin. Both have to be put back, or what
    // is drawn next on this DC would land elsewhere.
    EXPECT_EQ(MM_TEXT, ::GetMapMode(surface.DC()));
    POINT origin = {0, 0};
    ::GetViewportOrgEx(surface.DC(), &origin);
    EXPECT_EQ(3, origin.x);
    EXPECT_EQ(4, origin.y);
    ::SetViewportOrgEx(surface.DC(), 0, 0, nullptr);

    // Cleared so that the first picture cannot pass for the second. At 200 percent each edge
    // doubles: 10, 10, 110, 60 become 20, 20, 220, 120.
    surface.Fill(kWhite);
    port.SetZoom(200);
    ASSERT_TRUE(Draw(id));
    ExpectHalves(RECT{20, 20, 220, 120});
}

TEST_F(PictureManagerTest, PicturesOnALaterPagePrintOnThatPage)
{
    // Isotropic mapping keeps the proportions, but picture and target are both square here, so the
    // whole rectangle is still filled.
    const METAFILEPICT picture = MetafilePicture(MM_ISOTROPIC);
    GlobalBlock block(&picture, sizeof picture);
    PictBytes pict = PictBytes::Version2(0, 0, 50, 50);
    // Opcode 0x31 paints a rectangle, here 10 by 10 units inside the 50 by 50 frame.
    pict.Op(0x31).Rect(10, 10, 20, 20).End();
    GlobalBlock pictBlock(pict.Data());
    // The page starting 500 units down is printed with the origin offset
    // moved up by as much.
    port.SetOriginOffset(VPoint(-500, 0));
    const OVObjectId meta = PlacePicture(kKindMetafile, VRect(510, 10, 610, 110), block.Handle());
    // The top at 520 less 500 is 20, and the painted rectangle starts 10 further in, so it lands
    // at x 210 and y 30.
    const OVObjectId mac = PlacePicture(kKindMacPicture, VRect(520, 200, 570, 250), pictBlock.Handle());
    ASSERT_TRUE(Draw(meta));
    ASSERT_TRUE(Draw(mac));
    ExpectHalves(RECT{10, 10, 110, 110});
    EXPECT_TRUE(surface.AllPixels(RECT{210, 30, 220, 40}, kBlack));
    EXPECT_EQ(kWhite, surface.Pixel(221, 35));
    // The count over everything right of the metafile proves that the 10 by 10 square was painted
    // once and nowhere else.
    EXPECT_EQ(100, surface.CountPixels(RECT{150, 0, 320, 320}, kBlack));
}

TEST_F(PictureManagerTest, MetafileInAFixedMappingModeIsNotDrawn)
{
    // A fixed mapping mode has its own scale and cannot be stretched to the object's rectangle.
    // Draw still returns true here, so the untouched surface is what shows that nothing was
    // played.
    const METAFILEPICT picture = MetafilePicture(MM_HIENGLISH);
    GlobalBlock block(&picture, sizeof picture);
    const OVObjectId id = PlacePicture(kKindMetafile, VRect(10, 10, 60, 110), block.Handle());
    EXPECT_TRUE(Draw(id));
    EXPECT_EQ(surface.Width() * surface.Height(), surface.CountPixels(kWhite));

    // Missing data for the kinds that must have some.
    for (int32_t kind : {kKindMetafile, kKindBitmap, kKindDib})
        EXPECT_FALSE(Draw(PlacePicture(kind, VRect(10, 10, 60, 110), 0))) << kind;
    // A Macintosh picture without data is no failure: Draw returns true and leaves the surface
    // white.
    EXPECT_TRUE(Draw(PlacePicture(kKindMacPicture, VRect(10, 10, 60, 110), 0)));
    EXPECT_EQ(surface.Width() * surface.Height(), surface.CountPixels(kWhite));
}

TEST_F(PictureManagerTest, MetafileRecordedIntoAMetafileBecomesABitmap)
{
    const METAFILEPICT picture = MetafilePicture(MM_ANISOTROPIC);
    GlobalBlock block(&picture, sizeof picture);
    const OVObjectId id = PlacePicture(kKindMetafile, VRect(10, 10, 60, 110), block.Handle());

    HDC recording = ::CreateMetaFileA(nullptr);
    // The port has to let go of the surface before it can draw into the recording DC.
    port.EndDraw();
    port.BeginDraw(recording);
    port.SetDrawsIntoMetafile(true);
    // A metafile DC records calls and cannot answer questions about a device, so the port gets the
    // surface's DC for measuring.
    port.SetMeasureDC(surface.DC());
    EXPECT_TRUE(Draw(id));
    port.EndDraw();
    port.SetDrawsIntoMetafile(false);
    // Closing ends the recording DC, so the port must have finished with it by now.
    HMETAFILE exported = ::CloseMetaFile(recording);
    ASSERT_NE(nullptr, exported);
    port.BeginDraw(surface.DC());

    std::vector<WORD> functions;
    ::EnumMetaFile(nullptr, exported, CollectFunction, reinterpret_cast<LPARAM>(&functions));
    auto has = [&](WORD function) { return std::find(functions.begin(), functions.end(), function) != functions.end(); };
    // Either record will do, since both stretch a device-independent bitmap.
    EXPECT_TRUE(has(META_STRETCHDIB) || has(META_DIBSTRETCHBLT));
    // A rectangle record would mean that the picture's own records had been copied in, and a
    // mapping mode record would disturb the mapping of whoever plays the export.
    EXPECT_FALSE(has(META_RECTANGLE));
    EXPECT_FALSE(has(META_SETMAPMODE));

    ::PlayMetaFile(surface.DC(), exported);
    ::DeleteMetaFile(exported);
    ExpectHalves(RECT{10, 10, 110, 60});
}

TEST_F(PictureManagerTest, RenderedMetafileIsThePictureOnWhite)
{
    const METAFILEPICT picture = MetafilePicture(MM_ANISOTROPIC);
    GlobalBlock block(&picture, sizeof picture);
    // At 40 pixels wide the halves meet at 20, so the probes at x 5 and x 35 lie well inside the
    // red and the blue half.
    HBITMAP bitmap = PictureManager::RenderMetafileToBitmap(block.Get(), 40, 20, surface.DC());
    ASSERT_NE(nullptr, bitmap);
    BITMAP info = {};
    ::GetObjectA(bitmap, sizeof info, &info);
    EXPECT_EQ(40, info.bmWidth);
    EXPECT_EQ(20, info.bmHeight);
    HDC memory = ::CreateCompatibleDC(surface.DC());
    // The old bitmap is kept so it can be selected back: GDI does not delete a bitmap that is
    // still selected into a DC.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    EXPECT_EQ(kRed, ::GetPixel(memory, 5, 10));
    EXPECT_EQ(kBlue, ::GetPixel(memory, 35, 10));
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    ::DeleteObject(bitmap);
    // A width of zero gives no bitmap at all, so a caller has to expect null.
    EXPECT_EQ(nullptr, PictureManager::RenderMetafileToBitmap(block.Get(), 0, 20, surface.DC()));
    EXPECT_FALSE(PictureManager::PlayMetafilePicture(nullptr, VRect(0, 0, 10, 10), &port));
}

TEST_F(PictureManagerTest, BitmapIsStretchedNeverTiled)
{
    HBITMAP bitmap = ::CreateCompatibleBitmap(surface.DC(), 2, 2);
    HDC memory = ::CreateCompatibleDC(surface.DC());
    // A bitmap can be selected into only one DC at a time, so it is taken out of this one before
    // Draw is called.
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::SetPixel(memory, 0, 0, kRed);
    ::SetPixel(memory, 1, 0, kGreen);
    ::SetPixel(memory, 0, 1, kBlue);
    ::SetPixel(memory, 1, 1, kBlack);
    ::SelectObject(memory, old);
    ::DeleteDC(memory);
    // This kind stores the bitmap handle itself, not a global block, and the test keeps ownership
    // of it.
    const OVObjectId id = PlacePicture(kKindBitmap, VRect(10, 10, 50, 50), uint32_t(uintptr_t(bitmap)));
    for (int zoom : {100, 150}) {
        surface.Fill(kWhite);
        port.SetZoom(uint16_t(zoom));
        ASSERT_TRUE(Draw(id));
        // Each source pixel has to become one quarter of the target. At 150 percent the lines fall
        // at 15, 45 and 75, so each quarter is 30 pixels square, where tiling would repeat the 2
        // by 2 pattern instead.
        const int a = 10 * zoom / 100, m = 30 * zoom / 100, b = 50 * zoom / 100;
        EXPECT_TRUE(surface.AllPixels(RECT{a, a, m, m}, kRed)) << zoom;
        EXPECT_TRUE(surface.AllPixels(RECT{m, a, b, m}, kGreen)) << zoom;
        EXPECT_TRUE(surface.AllPixels(RECT{a, m, m, b}, kBlue)) << zoom;
        EXPECT_TRUE(surface.AllPixels(RECT{m, m, b, b}, kBlack)) << zoom;
        EXPECT_EQ(kWhite, surface.Pixel(b, b));
    }
    ::DeleteObject(bitmap);
}

TEST_F(PictureManagerTest, IconDoublesEachBitInThePenColourOnWhite)
{
    std::vector<uint8_t> bits(PictureManager::kIconBytes);
    // The two alternating byte values make a checkerboard, so a shift of one bit or one row turns
    // pixels wrong.
    for (int row = 0; row < 32; ++row)
        for (int column = 0; column < 4; ++column)
            bits[size_t(row * 4 + column)] = row % 2 ? 0x55 : 0xAA;
    bits[0] = 0xFF; // the first eight bits of the first row all set
    // The data is 0 because an icon takes its bits from the key field set next.
    const OVObjectId id = PlacePicture(kKindIcon, VRect(10, 10, 42, 42), 0);
    SetKeyField(id, kKeyPictureOrIcon, bits);
    // On green, the white of the clear bits shows as painted and not merely left over.
    surface.Fill(kGreen);
    port.SetPen(VColor::kRed, 3, 1);
    port.SetZoom(200);
    ASSERT_TRUE(Draw(id));
    int wrong = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // Two device pixels share one bit, and the leftmost pixel is the highest bit of its
            // byte. For x 2, y 2 this reads bit 6 of row 1's first byte, 0x55, which is set, so
            // red is expected.
            const int bx = x / 2, by = y / 2;
            const bool set = (bits[size_t(by * 4 + bx / 8)] >> (7 - bx % 8)) & 1;
            wrong += surface.Pixel(20 + x, 20 + y) != (set ? kRed : kWhite);
        }
    EXPECT_EQ(0, wrong);
    // The icon covers 64 pixels from 20, so x 84 and y 19 are the first pixels outside it.
    EXPECT_EQ(kGreen, surface.Pixel(84, 50));
    EXPECT_EQ(kGreen, surface.Pixel(50, 19));
    // The port's background and text colours are put back.
    EXPECT_NE(kRed, ::GetBkColor(surface.DC()));

    // A field shorter than an icon draws nothing.
    surface.Fill(kGreen);
    // One byte fewer than the 128 of a full icon. This object and the next, which has no field at
    // all, both count as drawn.
    const OVObjectId shortIcon = PlacePicture(kKindIcon, VRect(10, 10, 42, 42), 0);
    SetKeyField(shortIcon, kKeyPictureOrIcon, std::vector<uint8_t>(127, 0xFF));
    EXPECT_TRUE(Draw(shortIcon));
    EXPECT_TRUE(Draw(PlacePicture(kKindIcon, VRect(10, 10, 42, 42), 0)));
    EXPECT_EQ(surface.Width() * surface.Height(), surface.CountPixels(kGreen));
}

TEST_F(PictureManagerTest, MacintoshPictureIsPlayedAtTheZoom)
{
    PictBytes pict = PictBytes::Version1(0, 0, 50, 50);
    pict.Op(0x31).Rect(10, 10, 20, 20).End();
    GlobalBlock block(pict.Data());
    const OVObjectId id = PlacePicture(kKindMacPicture, VRect(10, 10, 60, 60), block.Handle());
    port.SetZoom(200);
    ASSERT_TRUE(Draw(id));
    // The painted rectangle starts at (10 + 10) * 2 = 40 and is 20 pixels wide, hence the 400
    // black pixels below.
    EXPECT_TRUE(surface.AllPixels(RECT{40, 40, 60, 60}, kBlack));
    EXPECT_EQ(400, surface.CountPixels(kBlack));
}

TEST_F(PictureManagerTest, DibIsStretchedOverTheRectangle)
{
    const std::vector<uint8_t> dib = TwoByTwoDib();
    GlobalBlock block(dib);
    const OVObjectId id = PlacePicture(kKindDib, VRect(10, 10, 50, 50), block.Handle());
    ASSERT_TRUE(Draw(id));
    // Red and green are the second row in memory, and come out on top because the bitmap is stored
    // bottom-up.
    EXPECT_TRUE(surface.AllPixels(RECT{10, 10, 30, 30}, kRed));
    EXPECT_TRUE(surface.AllPixels(RECT{30, 10, 50, 30}, kGreen));
    EXPECT_TRUE(surface.AllPixels(RECT{10, 30, 30, 50}, kBlue));
    EXPECT_TRUE(surface.AllPixels(RECT{30, 30, 50, 50}, kBlack));
    EXPECT_EQ(kWhite, surface.Pixel(50, 50));
}

TEST_F(PictureManagerTest, DamagedDibsAreNotDrawn)
{
    const std::vector<uint8_t> good = TwoByTwoDib();
    // Works on a copy, so each damaged block differs from the good one in a single field. In the
    // header the width is at 4, the height at 8, the planes at 12, the bit count at 14 and the
    // compression at 16.
    auto with = [&](size_t offset, std::vector<uint8_t> value) {
        std::vector<uint8_t> bytes = good;
        std::copy(value.begin(), value.end(), bytes.begin() + long(offset));
        return bytes;
    };
    // 55 of the 56 bytes: the header is intact and the last row lacks its final byte.
    std::vector<uint8_t> truncated(good.begin(), good.end() - 1);
    const std::vector<std::vector<uint8_t>> damaged = {
        with(0, {0xF4, 0x01, 0, 0}),   // header larger than the block
        with(0, {20, 0, 0, 0}),        // header of no known size
        with(14, {3, 0}),              // 3 bits a pixel
        with(12, {2, 0}),              // two planes
        with(4, {0, 0, 0, 0}),         // no width
        with(8, {0, 0, 0, 0}),         // no rows
        with(4, {0xFF, 0xFF, 0xFF, 0x7F}), // wider than any block
        with(16, {3, 0, 0, 0}),        // bit fields on 24 bits
        with(16, {1, 0, 0, 0}),        // run-length without a size
        truncated,
        {40, 0},
    };
    for (size_t i = 0; i < damaged.size(); ++i) {
        StoredDibLayout layout;
        EXPECT_FALSE(StoredDibLayout::Measure(damaged[i].data(), uint32_t(damaged[i].size()), &layout)) << i;
        GlobalBlock block(damaged[i]);
        EXPECT_FALSE(Draw(PlacePicture(kKindDib, VRect(10, 10, 50, 50), block.Handle()))) << i;
    }
    EXPECT_EQ(surface.Width() * surface.Height(), surface.CountPixels(kWhite));

    // An 8-bit map that names more colours than it can index.
    std::vector<uint8_t> indexed(sizeof(BITMAPINFOHEADER) + 1024 + 8, 0);
    // 256 colours of four bytes take 1024 bytes, and two rows of two pixels, each padded to four
    // bytes, take the last 8.
    BITMAPINFOHEADER header = {sizeof(BITMAPINFOHEADER), 2, 2, 1, 8, BI_RGB, 0, 0, 0, 256, 0};
    std::memcpy(indexed.data(), &header, sizeof header);
    StoredDibLayout layout;
    EXPECT_TRUE(StoredDibLayout::Measure(indexed.data(), uint32_t(indexed.size()), &layout));
    EXPECT_EQ(sizeof(BITMAPINFOHEADER) + 1024, layout.bitsOffset);
    header.biClrUsed = 257;
    std::memcpy(indexed.data(), &header, sizeof header);
    EXPECT_FALSE(StoredDibLayout::Measure(indexed.data(), uint32_t(indexed.size()), &layout));
    // Zero colours used stands for the full 256, so the block needs its whole length again and one
    // byte less is refused.
    header.biClrUsed = 0;
    std::memcpy(indexed.data(), &header, sizeof header);
    EXPECT_FALSE(StoredDibLayout::Measure(indexed.data(), uint32_t(indexed.size() - 1), &layout));

    // The old core header: three bytes a colour.
    std::vector<uint8_t> core(12 + 6 + 8, 0);
    const BITMAPCOREHEADER coreHeader = {12, 2, 2, 1, 1};
    std::memcpy(core.data(), &coreHeader, sizeof coreHeader);
    EXPECT_TRUE(StoredDibLayout::Measure(core.data(), uint32_t(core.size()), &layout));
    // Two colours of three bytes follow the 12-byte header: 12 + 6 = 18. A row of two one-bit
    // pixels is padded to four bytes, so two rows take 8.
    EXPECT_EQ(18u, layout.bitsOffset);
    EXPECT_EQ(8u, layout.bitsSize);

    // Random headers: measured or refused, never past the block.
    std::mt19937 random(25);
    // The fixed seed gives the same headers on each run, so a failure can be repeated.
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> bytes = good;
        for (int i = 0; i < 3; ++i)
            bytes[random() % sizeof(BITMAPINFOHEADER)] = uint8_t(random());
        if (StoredDibLayout::Measure(bytes.data(), uint32_t(bytes.size()), &layout)) {
            // Added in 64 bits, since an offset and a size near the 32-bit limit could wrap to a
            // small sum and pass.
            EXPECT_LE(uint64_t(layout.bitsOffset) + layout.bitsSize, bytes.size());
        }
    }
}
