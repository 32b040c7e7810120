/*
 * Checks the text attribute record by itself and then the GDI fonts made from it. The first tests
 * set fields, copy them under a mask and translate justification words to list positions and
 * names. The later ones call CreateFontHandle, first with no font manager and then with one that a
 * fixture creates and destroys around each test. That manager is shared by the whole program, so a
 * test that left it behind would upset the one that expects none.
 */
#include <gtest/gtest.h>

#include "resources/resource.h"
#include "support/TempFolder.h"
#include "text/FontManager.h"
#include "text/OVTextAttr.h"

#include <cstring>
#include <string>

namespace {

OVTextAttr Attr(int32_t font, int32_t size, uint32_t style, uint16_t justification, VColor color,
                int16_t background)
{
    OVTextAttr attr;
    attr.font = font;
    attr.size = size;
    attr.style = style;
    attr.justification = justification;
    attr.color = color;
    attr.background = background;
    return attr;
}

// Compares every byte, so a change outside the named fields is noticed too. This works because the
// records start out fully zeroed.
bool Same(const OVTextAttr& a, const OVTextAttr& b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Cleared first, so a handle that cannot be read gives an empty description instead of leftover
// stack contents.
LOGFONTA Describe(HFONT font)
{
    LOGFONTA description;
    std::memset(&description, 0, sizeof description);
    GetObjectA(font, sizeof description, &description);
    return description;
}

// The face the font really selects into a device context.
std::string SelectedFace(HFONT font)
{
    HDC dc = CreateCompatibleDC(nullptr);
    // The old font has to go back before the context is deleted, and a font must not be deleted
    // while it is selected. Restoring it here lets the caller delete its font afterwards.
    HGDIOBJ old = SelectObject(dc, font);
    char face[LF_FACESIZE] = "";
    GetTextFaceA(dc, sizeof face, face);
    SelectObject(dc, old);
    DeleteDC(dc);
    return face;
}

} // namespace

TEST(TextAttr, NewRecordIsZeroAndLaidOutAsStored)
{
    OVTextAttr attr;
    // A fresh record must be 24 zero bytes, so neither the defaults nor the layout of the fields
    // can shift unnoticed.
    const unsigned char zero[24] = {};
    EXPECT_EQ(0, std::memcmp(&attr, zero, sizeof zero));
    attr.SetWindowsColor(RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(0x1200, attr.color.red);
    EXPECT_EQ(RGB(0x12, 0x34, 0x56), attr.WindowsColor());
    // All bits set is the value for no colour. It changes the kind instead of being split into
    // three channels.
    attr.SetWindowsColor(COLORREF(-1));
    EXPECT_EQ(VColor::kNone, attr.color.kind);
}

TEST(TextAttr, ApplyCopiesOnlyTheMaskedFields)
{
    const VColor red(0, 0xFF00, 0, 0);
    const VColor blue(0, 0, 0, 0xFF00);
    // The style is 1 + 8 = 9, bold and struck out, and the source's is 2 + 4 = 6. No mask bit
    // covers strikeout, so copying all styles gives 6 + 8 = 14.
    const OVTextAttr destination = Attr(3, 10, OVTextAttr::kBold | OVTextAttr::kStrikeout, 0x11, red, 0);
    const OVTextAttr source = Attr(7, 24, OVTextAttr::kItalic | OVTextAttr::kUnderline, 0x44, blue, 1);

    struct Case { const char* what; OVTextAttrMask mask; OVTextAttr expected; };
    const Case cases[] = {
        {"nothing", 0, destination},
        {"font", kTextAttrFont, Attr(7, 10, 9, 0x11, red, 0)},
        {"size", kTextAttrSize, Attr(3, 24, 9, 0x11, red, 0)},
        {"horizontal", kTextAttrHorizontalJustify, Attr(3, 10, 9, 0x14, red, 0)},
        {"vertical", kTextAttrVerticalJustify, Attr(3, 10, 9, 0x41, red, 0)},
        {"both justifications", kTextAttrJustify, Attr(3, 10, 9, 0x44, red, 0)},
        {"colour", kTextAttrColor, Attr(3, 10, 9, 0x11, blue, 0)},
        {"background", kTextAttrBackground, Attr(3, 10, 9, 0x11, red, 1)},
        {"bold off", kTextAttrBold, Attr(3, 10, 8, 0x11, red, 0)},
        {"italic on", kTextAttrItalic, Attr(3, 10, 11, 0x11, red, 0)},
        {"underline on", kTextAttrUnderline, Attr(3, 10, 13, 0x11, red, 0)},
        {"all styles keep strikeout", kTextAttrStyle, Attr(3, 10, 14, 0x11, red, 0)},
        {"everything", kTextAttrAll, Attr(7, 24, 14, 0x44, blue, 1)},
    };
    for (const Case& c : cases) {
        OVTextAttr result = destination;
        ApplyTextAttr(&result, source, c.mask);
        EXPECT_TRUE(Same(c.expected, result)) << c.what << ": font " << result.font << " size " << result.size
                                              << " style " << result.style << " justification "
                                              << result.justification;
    }
}

TEST(TextAttr, HorizontalChangeKeepsVerticalBitsAndClearsTheRest)
{
    // Only 0x20 of the old word is a vertical bit worth keeping. With the new horizontal 0x02 that
    // makes 0x22, while 0x80 and the high byte are dropped.
    OVTextAttr object = Attr(1, 12, 0, 0x0FA1, VColor(), 0); // stray high bits
    ApplyTextAttr(&object, Attr(0, 0, 0, 0x02, VColor(), 0), kTextAttrHorizontalJustify);
    EXPECT_EQ(0x22, object.justification);
    // The other way round, the horizontal 0x04 is kept and joined with the new 0x10.
    object.justification = 0x0F14;
    ApplyTextAttr(&object, Attr(0, 0, 0, 0x10, VColor(), 0), kTextAttrVerticalJustify);
    EXPECT_EQ(0x14, object.justification);
}

TEST(TextAttr, JustificationIndexAndNames)
{
    const char* names[12] = {"Top Left", "Top Center", "Top Right", "Top Full",
                             "Center Left", "Center Center", "Center Right", "Center Full",
                             "Bottom Left", "Bottom Center", "Bottom Right", "Bottom Full"};
    for (int index = 0; index < 12; ++index) {
        // The index is four times the vertical row plus the horizontal column. Index 7 is row 1,
        // column 3, and so 0x20 + 0x08 = 0x28.
        const uint16_t word = JustificationFromIndex(index);
        EXPECT_EQ(index, JustificationIndex(word)) << index;
        // Emptied on every pass, so a name that fails to load cannot pass on the text of the one
        // before.
        char text[64] = "";
        LoadStringA(GetModuleHandleA(nullptr), UINT(JustificationNameId(index)), text, sizeof text);
        EXPECT_STREQ(names[index], text);
    }
    EXPECT_EQ(0x11, JustificationFromIndex(0));
    EXPECT_EQ(0x28, JustificationFromIndex(7));
    EXPECT_EQ(0x44, JustificationFromIndex(10));
    // Past the last index the word is 0, which has no index of its own. Going back, a word needs
    // exactly one bit of each kind and no stray bit such as 0x80, or the result is -1.
    EXPECT_EQ(0, JustificationFromIndex(12));
    EXPECT_EQ(-1, JustificationIndex(0x13)) << "two horizontals";
    EXPECT_EQ(-1, JustificationIndex(0x01)) << "no vertical";
    EXPECT_EQ(-1, JustificationIndex(0x91));
}

TEST(CreateFontHandle, WithoutAManagerEverythingIsTheSystemFont)
{
    ASSERT_EQ(nullptr, GetFontManager());
    // A stock object belongs to the system, so these handles are compared but not deleted.
    HFONT system = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(system, CreateFontHandle(0, 0, 12, 0));
    EXPECT_EQ(system, CreateFontHandle(0, 0, 10, 0)) << "no font 1 to fall back on";
    EXPECT_EQ(system, CreateFontHandle(5, OVTextAttr::kBold, 18, 90));
}

// The folder is a member, so it outlives the manager: TearDown runs before the fixture's members
// are destroyed.
class CreateFontHandleWithFonts : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(CreateFontManager(GetModuleHandleA(nullptr), m_folder.File("fonts.ini").c_str()));
    }
    void TearDown() override { DestroyFontManager(); }

    TempFolder m_folder;
};

TEST_F(CreateFontHandleWithFonts, FillsTheLogicalFontFromTheAttributes)
{
    FontManager* manager = GetFontManager();
    const int32_t times = manager->FindFontByName("Times New Roman");
    // Zero means that the name was not found. Going on with it would test the fallback font
    // instead.
    ASSERT_NE(0, times);

    HFONT font = CreateFontHandle(times, OVTextAttr::kBold | OVTextAttr::kUnderline | OVTextAttr::kStrikeout, 18, 90);
    LOGFONTA description = Describe(font);
    EXPECT_STREQ("Times New Roman", description.lfFaceName);
    // A negative height asks GDI for the height of the characters and not of the whole cell. The
    // escapement is in tenths of a degree, so 90 becomes 900.
    EXPECT_EQ(-18, description.lfHeight);
    EXPECT_EQ(900, description.lfEscapement);
    EXPECT_EQ(FW_BOLD, description.lfWeight);
    EXPECT_EQ(0, description.lfItalic);
    EXPECT_EQ(1, description.lfUnderline);
    EXPECT_EQ(1, description.lfStrikeOut);
    EXPECT_EQ(DEFAULT_CHARSET, description.lfCharSet);
    EXPECT_EQ(DRAFT_QUALITY, description.lfQuality);
    // The description only repeats what was asked for. The face selected into a device context
    // shows what GDI really chose.
    EXPECT_EQ("Times New Roman", SelectedFace(font));
    DeleteObject(font);

    font = CreateFontHandle(times, OVTextAttr::kItalic, 10, 270);
    description = Describe(font);
    EXPECT_EQ(FW_NORMAL, description.lfWeight);
    EXPECT_EQ(1, description.lfItalic);
    EXPECT_EQ(2700, description.lfEscapement);
    DeleteObject(font);
}

TEST_F(CreateFontHandleWithFonts, FallsBackToFontOneAndDrawsSubstitutesAsTheirSubstitute)
{
    FontManager* manager = GetFontManager();
    // Font 0 at size 12 is the system font itself. At size 10 the same number goes to font 1
    // instead, and that handle is a created font to be deleted.
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), CreateFontHandle(0, 0, 12, 0));

    HFONT font = CreateFontHandle(0, 0, 10, 0);
    EXPECT_STREQ(manager->FontName(1), Describe(font).lfFaceName) << "font 0 at size 10 draws with font 1";
    DeleteObject(font);
    font = CreateFontHandle(manager->Count() + 5, 0, 10, 0);
    EXPECT_STREQ(manager->FontName(1), Describe(font).lfFaceName) << "an unknown number draws with font 1";
    DeleteObject(font);

    const int32_t courier = manager->FindFontByName("Courier New");
    ASSERT_NE(0, courier);
    // Registered as a virtual font with Courier New as its substitute. The name placed in the
    // logical font must already be the substitute's, so the choice is not left to GDI.
    const int32_t missing = manager->AddFont("Missing Face", kFontVirtual, courier);
    font = CreateFontHandle(missing, 0, 10, 0);
    EXPECT_STREQ("Courier New", Describe(font).lfFaceName);
    EXPECT_EQ("Courier New", SelectedFace(font));
    DeleteObject(font);
}
