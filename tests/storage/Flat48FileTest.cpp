// Documents of the older single-stream format with the 48-byte header,
// built by hand: what each part of the file becomes in the document, and
// damaged files (cut short, counts and offsets out of range, looping chains)
// refused with "Read Error" and no document.
#include "storage/FlatFileFixture.h"

#include "model/OVDataKey.h"
#include "support/Flat48File.h"
#include "symbols/OVBoundText.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using flat48::Object;
using flatfile::DocumentPtr;
using flatfile::FileBytes;

// Each test builds a flat48::File in memory, has the fixture write it to path_ and opens it
// through OVDocument::OnOpenDocument, so the whole reading path runs. SampleFile supplies the
// ordinary document. DamageSample adds to it the shapes, group, picture and second drawing that
// the cut and out-of-range tests need, while the looping-chain test damages the plain sample.
// EdgeCase entries start from a default file instead and pair one change with the checks on the
// resulting document.
class Flat48FileTest : public flatfile::FlatFileTest {};

// Two symbols with texts joined by a line, a round rectangle, an oval and
// a text bound to the line's end.
flat48::File SampleFile()
{
    // A default file already has three drawings: index 0 holds the elements of custom shapes, 1 is
    // the master page and 2 is the drawing that opens on top.
    flat48::File file;
    flat48::Drawing& chart = file.drawings[2];
    chart.title = "Chart";
    // The coordinates run top, left, bottom, right, so this symbol is 40 high and 100 wide.
    // Objects are numbered from 1 in the order they are added, and lines, links and groups refer
    // to them by that number.
    chart.objects.push_back(Object(4, 10, 10, 50, 110));  // 1 rectangle
    chart.objects.back().data = flat48::TextRecord("Start", "1", "Card", "Title");
    chart.objects.push_back(Object(5, 100, 10, 140, 110));  // 2 round rectangle
    // Offset 98 of the object record carries the corner rounding, which the test reads back as
    // cornerRounding 12.
    chart.objects.back().Set16(98, 12);
    chart.objects.push_back(Object(1, 200, 200, 220, 260));  // 3 text
    chart.objects.back().data = flat48::TextRecord("Yes");
    chart.objects.push_back(Object(6, 300, 10, 340, 110));  // 4 oval
    // Points are given as vertical, then horizontal: the line leaves the middle of symbol 1's
    // bottom edge at (50, 60) and meets symbol 2's top edge at (100, 60). The last argument is the
    // number of the text bound to it.
    chart.AddLine(1, 2, {{50, 60}, {80, 60}, {100, 60}}, 3);
    return file;
}

TEST_F(Flat48FileTest, ASampleOpensUntitledAndModifiedWithItsObjectsLinesAndTexts)
{
    // OpenUntitled also checks that the document is modified and has no path name, and that the
    // file on disk keeps its bytes.
    DocumentPtr document = OpenUntitled(SampleFile());
    ASSERT_TRUE(document);

    OVDrawing* top = Top(*document);
    ASSERT_TRUE(top);
    EXPECT_EQ("Chart", top->GetTitle());
    ASSERT_TRUE(document->GetDrawing(document->GetMasterPageDrawing()));
    EXPECT_NE(document->GetTopDrawing(), document->GetMasterPageDrawing());

    const OVObjectRecord* rectangle = top->GetObject(1);
    ASSERT_TRUE(rectangle);
    EXPECT_EQ(kKindRectangle, rectangle->kind);
    EXPECT_FALSE(Field(*document, *rectangle, kKeySymbolText).empty());
    EXPECT_FALSE(Field(*document, *rectangle, kKeyNoteCard).empty());
    const std::vector<uint8_t> title = Field(*document, *rectangle, kKeyNoteCardTitle);
    // The stored title keeps its terminating zero, so the expected string is built with an
    // explicit length: five letters and the zero make 6.
    EXPECT_EQ(std::string("Title", 6), std::string(title.begin(), title.end()));
    EXPECT_EQ(12u, Field(*document, *rectangle, kKeySymbolNumber).size());

    const OVObjectRecord* round = top->GetObject(2);
    ASSERT_TRUE(round);
    EXPECT_EQ(kKindRoundRect, round->kind);
    EXPECT_EQ(12, round->cornerRounding);
    const OVObjectRecord* text = top->GetObject(3);
    ASSERT_TRUE(text);
    EXPECT_EQ(kKindText, text->kind);
    // Grown by 1 on every side, then placed at the line's end.
    EXPECT_EQ(22, text->bounds.bottom - text->bounds.top);
    // The file's text is 20 high and 60 wide (200 to 220, 200 to 260); one more on each side gives
    // 22 and 62.
    EXPECT_EQ(62, text->bounds.right - text->bounds.left);
    EXPECT_EQ(kKindOval, top->GetObject(4)->kind);

    // The line is the fifth object, connected from the first symbol to the
    // second, its points stored twice, the text bound to it.
    const OVObjectRecord* line = top->GetObject(5);
    ASSERT_TRUE(line);
    EXPECT_EQ(kKindConnectingLine, line->kind);
    OVLinePointBlock points;
    ASSERT_TRUE(OVLinePointBlock::ReadField(*document, line->fieldsRecord,
                                            document->GetDataKeyField(kKeyLinePathInfo), &points));
    ASSERT_EQ(3, points.Count());
    // Index 1 is the middle of the three points, (80, 60) in the file, so its vertical value is
    // 80.
    EXPECT_EQ(80, points.points[1].v);
    EXPECT_EQ(Field(*document, *line, kKeyLinePathInfo), Field(*document, *line, kKeyLinePts));
    EXPECT_EQ(30u, Field(*document, *line, kKeyLinePathInfo).size());
    EXPECT_FALSE(Field(*document, *line, kKeySymConnInfo).empty());
    // A connection is recorded on both sides: the line has a field for its symbols, and the symbol
    // has one for its lines.
    EXPECT_FALSE(Field(*document, *top->GetObject(1), kKeyLineConnInfo).empty());
    OVBoundTextInfo bound;
    const std::vector<uint8_t> boundBytes = Field(*document, *text, kKeyBoundTxtInfo);
    ASSERT_TRUE(OVBoundTextInfo::Read(boundBytes.data(), uint32_t(boundBytes.size()), &bound));
    // The bound text refers to the line by its object number in the document, 5, because the line
    // is numbered after the four objects of the file.
    EXPECT_EQ(5, bound.line);
    EXPECT_EQ(1, bound.fromEnd);
}

// One variation of the format: build alters a default file before it is written, and check
// inspects the document opened from it. An ASSERT that fails inside check leaves only that
// function, so the later cases still run.
struct EdgeCase {
    const char* name;
    std::function<void(flat48::File&)> build;
    std::function<void(OVDocument&)> check;
};

TEST_F(Flat48FileTest, EdgeCasesOfTheFormatReadAsTheFileSays)
{
    const std::vector<EdgeCase> cases = {
        {"the related product's files have no custom shapes",
         [](flat48::File& file) {
             file.signature = "NPXD";
             file.drawings[2].objects.push_back(Object(205, 10, 10, 50, 50));
         },
         [](OVDocument& document) {
             // Type 205 has a built-in kind to fall back on, 262. The next case uses the same type
             // with a shape record and gets a custom shape instead.
             EXPECT_EQ(262, Top(document)->GetObject(1)->kind);
             EXPECT_EQ(0u, document.GetShapeArray()->GetCount());
         }},
        {"a shape record becomes a custom shape with its elements, text and number, and backs its old type",
         [](flat48::File& file) {
             flat48::Drawing& library = file.drawings[0];
             library.objects.push_back(Object(4, 0, 0, 40, 100));
             library.objects.push_back(Object(6, 10, 10, 30, 90));
             std::array<uint8_t, 212> shape{};
             // The name is stored as a length byte followed by its characters, 8 for "Decision",
             // with no terminator counted.
             shape[48] = 8;
             std::memcpy(shape.data() + 49, "Decision", 8);
             // This is the old type the shape stands for. It has to equal the type of the object
             // added to the top drawing below, or that object would not take the custom shape.
             flat48::Put16(shape.data() + 136, 205);
             flat48::Put16(shape.data() + 120, 1);
             flat48::Put16(shape.data() + 122, 2);
             shape[116] = 1;
             flat48::Put16(shape.data() + 78, 5);
             flat48::Put16(shape.data() + 80, 5);
             flat48::Put16(shape.data() + 82, 35);
             flat48::Put16(shape.data() + 84, 95);
             shape[114] = 1;
             flat48::Put16(shape.data() + 110, 20);
             flat48::Put16(shape.data() + 112, 50);
             file.shapes.push_back(shape);
             file.drawings[2].objects.push_back(Object(205, 10, 10, 50, 110));
         },
         [](OVDocument& document) {
             OVShapeArray* shapes = document.GetShapeArray();
             ASSERT_EQ(1u, shapes->GetCount());
             // Shapes are counted from 1. The id returned here, and not the file's 205, is what
             // the object's kind must hold.
             const int32_t id = shapes->GetShapeAt(1);
             EXPECT_EQ(id, Top(document)->GetObject(1)->kind);
             OVDrawing* design = shapes->GetShapeDrawing(id);
             ASSERT_TRUE(design);
             EXPECT_EQ("Decision", design->GetTitle());
             // Two elements come from the library drawing, and the shape's text and its number add
             // one object each.
             EXPECT_EQ(4, design->objects.Count());
             // The design rectangle encloses both elements; the oval at (10, 10, 30, 90) lies
             // inside the rectangle, so the rectangle's bounds decide it.
             EXPECT_EQ(VRect(0, 0, 40, 100), design->stored.designRect);
             const OVObjectRecord* number = design->GetObject(design->objects.Last());
             EXPECT_EQ(kKindFieldPlaceholder, number->kind);
             EXPECT_EQ(document.GetDataKeyField(kKeySymbolNumber), number->fieldId);
             // The number is centred on the point stored at offsets 110 and 112, (20, 50): 12 to
             // 28 has its middle at 20, and 0 to 100 at 50.
             EXPECT_EQ(VRect(12, 0, 28, 100), number->bounds);
         }},
        {"a chain ending before the master page still gives a white master page of at least a letter page",
         [](flat48::File& file) {
             file.drawings.emplace_back(400, 300);
             // Offset 142 links a drawing to the next one in the chain. Here it leads from drawing
             // 2 to 1 and not to the drawing just added at index 3.
             file.drawings[2].Set16(142, 1);
             file.drawings[1] = flat48::Drawing(100, 100);
             // The master page gets a blue background, a rectangle and a size below a letter page,
             // so the checks can tell whether any of these were carried over.
             flat48::PutRgb(file.drawings[1].r.data() + 102, 0, 0, 0xFFFF);
             file.drawings[1].objects.push_back(Object(4, 10, 10, 50, 50));
         },
         [](OVDocument& document) {
             OVDrawing* master = document.GetDrawing(document.GetMasterPageDrawing());
             ASSERT_TRUE(master);
             EXPECT_GE(master->GetSize().v, 792);
             EXPECT_GE(master->GetSize().h, 612);
             EXPECT_EQ(0xFFFF, master->stored.background.blue);
             // Red is the telling component: blue is 0xFFFF in the file's colour as well as in
             // white, but red is 0 in the file.
             EXPECT_EQ(0xFFFF, master->stored.background.red);
             EXPECT_EQ(0, master->objects.Count());
         }},
        {"no drawings besides the master page: its record becomes the top drawing and a new master page is made",
         [](flat48::File& file) {
             // Dropping the last of the three default drawings leaves only the shape library and
             // the master page.
             file.drawings.pop_back();
             file.drawings[1] = flat48::Drawing(100, 100);
         },
         [](OVDocument& document) {
             OVDrawing* top = Top(document);
             ASSERT_TRUE(top);
             // The record says 100 by 100, but the drawing made from it opens at 792 high and 612
             // wide.
             EXPECT_EQ(VPoint(792, 612), top->GetSize());
             ASSERT_NE(0, document.GetMasterPageDrawing());
             EXPECT_NE(document.GetTopDrawing(), document.GetMasterPageDrawing());
         }},
        {"a line of one point is dropped",
         [](flat48::File& file) {
             flat48::Drawing& chart = file.drawings[2];
             chart.objects.push_back(Object(4, 10, 10, 50, 50));
             chart.objects.push_back(Object(4, 100, 10, 150, 50));
             // The line is dropped without refusing the file, so just the two rectangles remain to
             // be counted.
             chart.AddLine(1, 2, {{50, 30}});
         },
         [](OVDocument& document) { EXPECT_EQ(2, Top(document)->objects.Count()); }},
        {"a 3-pixel-wide picture becomes a bitmap with 4-byte rows",
         [](flat48::File& file) {
             Object picture(20, 10, 10, 12, 13);
             picture.Set8(32, 10);
             std::vector<uint8_t> data(16, 0);
             std::memcpy(data.data(), "PCPX", 4);
             flat48::Put16(data.data() + 6, 3);
             flat48::Put16(data.data() + 8, 2);
             // The pixels start at 1040, after the 16-byte header and 1024 further bytes. The
             // width is at offset 6 and the height at 8, so six bytes make two rows of three.
             data.resize(1040, 0);
             for (uint8_t pixel : {1, 2, 3, 4, 5, 6})
                 data.push_back(pixel);
             picture.data = data;
             file.drawings[2].objects.push_back(picture);
         },
         [](OVDocument& document) {
             const OVObjectRecord* picture = Top(document)->GetObject(1);
             ASSERT_EQ(kKindDib, picture->kind);
             // The record keeps the picture as a global memory handle stored in an integer, so it
             // is cast back before use.
             HGLOBAL block = reinterpret_cast<HGLOBAL>(uintptr_t(picture->pictureData));
             ASSERT_TRUE(block);
             // The block is a 40-byte bitmap header, 256 colours of 4 bytes and the pixels. Each
             // 3-byte row is padded to 4, and two rows make 8.
             ASSERT_EQ(40u + 1024 + 8, ::GlobalSize(block));
             const auto* bytes = static_cast<const uint8_t*>(::GlobalLock(block));
             const uint8_t* bits = bytes + 40 + 1024;
             // Bottom-up: the file's second row first.
             EXPECT_EQ(std::vector<uint8_t>({4, 5, 6, 0, 1, 2, 3, 0}), std::vector<uint8_t>(bits, bits + 8));
             ::GlobalUnlock(block);
         }},
        {"a picture whose pixels pass its data keeps no picture",
         [](flat48::File& file) {
             Object picture(20, 10, 10, 12, 13);
             picture.Set8(32, 10);
             // The data ends where the pixels would start, while the header claims 32767 by 32767,
             // over a thousand million bytes. The object must survive with no picture, and the
             // file must still open.
             std::vector<uint8_t> data(1040, 0);
             std::memcpy(data.data(), "PCPX", 4);
             flat48::Put16(data.data() + 6, 0x7FFF);
             flat48::Put16(data.data() + 8, 0x7FFF);
             picture.data = data;
             file.drawings[2].objects.push_back(picture);
         },
         [](OVDocument& document) { EXPECT_EQ(0u, Top(document)->GetObject(1)->pictureData); }},
        {"an empty first drawing opens at its stored size",
         [](flat48::File& file) { file.drawings[2] = flat48::Drawing(1000, 800); },
         [](OVDocument& document) {
             EXPECT_EQ(VPoint(1000, 800), Top(document)->GetSize());
             EXPECT_EQ(0, Top(document)->objects.Count());
         }},
        {"the stacking order follows the file's links",
         [](flat48::File& file) {
             flat48::Drawing& chart = file.drawings[2];
             // With linkInOrder off, the links set here by hand are the ones that count. Offset 76
             // names the object below and 78 the one above, with 0 for none: 2 leads to 3, 3 to 1,
             // and 1 ends the chain.
             chart.linkInOrder = false;
             for (int k = 0; k < 3; ++k)
                 chart.objects.push_back(Object(4, 10, 10, 50, 50));
             // 2, 3, 1
             chart.objects[1].Set16(76, 0).Set16(78, 3);
             chart.objects[2].Set16(76, 2).Set16(78, 1);
             chart.objects[0].Set16(76, 3).Set16(78, 0);
             // The drawing holds both ends of the chain as well: the bottom object at offset 22
             // and the top one at 24.
             chart.Set16(22, 2).Set16(24, 1);
         },
         [](OVDocument& document) { ExpectStacking(*Top(document), {2, 3, 1}); }},
        {"a zero inside a font name keeps the characters before it",
         [](flat48::File& file) {
             // The explicit length 8 keeps the zero and the two letters after it; without it the
             // string would end at "Arial" and the case would test nothing.
             file.fonts.push_back({7, std::string("Arial\0xx", 8)});
             file.drawings[2].objects.push_back(Object(4, 10, 10, 50, 50));
             // The preferences select the file's font 7, which the rectangle then takes, having no
             // text record of its own.
             flat48::Put16(file.preferences.data() + 38, 7);
         },
         [](OVDocument& document) {
             FontManager* fonts = GetFontManager();
             ASSERT_TRUE(fonts);
             const int32_t font = Top(document)->GetObject(1)->fontNumber;
             EXPECT_EQ(fonts->MatchFontName("Arial", 0), font);
             // If the name matched nothing and both sides gave 0, the comparison above would still
             // hold, so 0 is ruled out separately.
             EXPECT_NE(0, font);
         }},
    };
    // Every case starts from a fresh default file, so no change leaks into the next one.
    for (const EdgeCase& edge : cases) {
        SCOPED_TRACE(edge.name);
        flat48::File file;
        edge.build(file);
        DocumentPtr document = Open(file);
        ASSERT_TRUE(document);
        edge.check(*document);
    }
}

// A file whose every block is needed: each cut ends inside something read.
// Besides the sample: a custom shape of two elements with its text and
// number, a group, a picture of pixels and a second drawing below the
// first symbol.
flat48::File DamageSample(bool withFonts)
{
    flat48::File file = SampleFile();
    if (withFonts)
        file.fonts = {{3, "Arial"}, {9, "Times New Roman"}};
    flat48::Drawing& library = file.drawings[0];
    library.objects.push_back(Object(4, 0, 0, 40, 100));
    library.objects.push_back(Object(6, 10, 10, 30, 90));
    std::array<uint8_t, 212> shape{};
    shape[48] = 4;
    std::memcpy(shape.data() + 49, "Step", 4);
    flat48::Put16(shape.data() + 136, 205);
    flat48::Put16(shape.data() + 120, 1);
    flat48::Put16(shape.data() + 122, 2);
    shape[116] = 1;
    shape[114] = 1;
    flat48::Put16(shape.data() + 110, 20);
    flat48::Put16(shape.data() + 112, 50);
    file.shapes.push_back(shape);

    flat48::Drawing& chart = file.drawings[2];
    chart.objects.push_back(Object(205, 400, 10, 450, 110));  // 5 the custom shape
    Object group(17, 100, 10, 340, 110);                      // 6 the round rectangle and the oval
    // The group's data is a 0, its own rectangle, and then each member's number followed by that
    // member's rectangle. The group's 100, 10, 340, 110 is the union of objects 2 and 4.
    for (int16_t value : {0, 100, 10, 340, 110, 2, 100, 10, 140, 110, 4, 300, 10, 340, 110})
        flat48::Append16(group.data, value);
    chart.objects.push_back(group);
    Object picture(20, 500, 10, 502, 13);  // 7 a 3 x 2 picture
    picture.Set8(32, 10);
    picture.data.assign(16, 0);
    std::memcpy(picture.data.data(), "PCPX", 4);
    flat48::Put16(picture.data.data() + 6, 3);
    flat48::Put16(picture.data.data() + 8, 2);
    // 16 + 1024 + 6 bytes is exactly what a 3 by 2 picture needs, so a cut within it always loses
    // something the reader wants.
    picture.data.resize(1046, 7);
    chart.objects.push_back(picture);
    // Symbol 1 names drawing 3 as its lower drawing, the chain link at offset 142 leads there too,
    // and offsets 136 and 138 of drawing 3 point back to symbol 1 and drawing 2. The three must
    // agree.
    chart.objects[0].Set16(72, 3);
    chart.Set16(142, 3);

    file.drawings.emplace_back(500, 500);
    file.drawings[3].Set16(136, 1).Set16(138, 2);
    file.drawings[3].objects.push_back(Object(4, 10, 10, 50, 50));
    file.drawings[3].objects.back().data = flat48::TextRecord("Last");
    return file;
}

// Tells whether a flat reader would take these bytes as its own, judged by a nonzero result from
// either header reader. Damage can spoil the header itself; the fixture then does not insist on
// "Read Error", since neither flat reader claims the file.
bool EitherHeaderAccepts(const std::vector<uint8_t>& bytes)
{
    return OVDocument::ReadFlat48Header(bytes.data(), uint32_t(bytes.size()), nullptr, nullptr) != 0 ||
           OVDocument::ReadFlat140Header(bytes.data(), uint32_t(bytes.size()), nullptr) != 0;
}

// Shows that the undamaged sample is accepted and complete. Without this, refusals in the damage
// tests could come from the sample itself and prove nothing about the damage.
TEST_F(Flat48FileTest, TheDamageSampleOpensWhole)
{
    DocumentPtr document = Open(DamageSample(true));
    ASSERT_TRUE(document);
    OVDrawing* top = Top(*document);
    ASSERT_TRUE(top);
    // Seven objects are in the file's list, and the line comes after them as the eighth.
    EXPECT_EQ(8, top->objects.Count());
    EXPECT_EQ(kKindDib, top->GetObject(7)->kind);
    EXPECT_FALSE(Field(*document, *top->GetObject(6), kKeyGroupInfo).empty());
    EXPECT_EQ(document->GetShapeArray()->GetShapeAt(1), top->GetObject(5)->kind);
    const int32_t lower = top->GetObject(1)->lowerDrawing;
    ASSERT_NE(0, lower);
    EXPECT_EQ(1, document->GetDrawing(lower)->objects.Count());
}

TEST_F(Flat48FileTest, AFileCutAtAnyByteIsRefusedWithAReadError)
{
    // Cuts begin at 48, just after the header, and go up to one byte short of the whole file; the
    // fixture stops at the first cut that fails.
    ExpectEveryCutRefused(DamageSample(false).Bytes(), 48);
}

TEST_F(Flat48FileTest, CountsLengthsAndOffsetsOutOfRangeEndInARefusalOrAWholeDocument)
{
    std::vector<flat48::Field> fields;
    // The writer reports the place, width and byte order of each field it marked, and the fixture
    // overwrites them one at a time in a copy of these bytes.
    const std::vector<uint8_t> bytes = DamageSample(true).Bytes(&fields);
    ExpectEachDamageRefusedOrWhole(bytes, fields, EitherHeaderAccepts);
}

TEST_F(Flat48FileTest, LoopingChainsAreRefused)
{
    // A reader that followed a loop would never return, so the watchdog is running before the
    // first file is opened.
    Watchdog watchdog(60);
    const std::vector<std::pair<const char*, std::function<void(flat48::File&)>>> loops = {
        {"a drawing chain back to itself",
         [](flat48::File& file) { file.drawings[2].Set16(142, 2); }},
        {"a drawing chain that comes back",
         [](flat48::File& file) {
             file.drawings.emplace_back(100, 100);
             file.drawings[2].Set16(142, 3);
             file.drawings[3].Set16(142, 2);
         }},
        {"a point chain that loops",
         [](flat48::File& file) { file.drawings[2].points[2].next = 1; }},
        {"stacking links that loop",
         [](flat48::File& file) {
             flat48::Drawing& chart = file.drawings[2];
             chart.linkInOrder = false;
             chart.objects[0].Set16(76, 0).Set16(78, 2);
             chart.objects[1].Set16(76, 1).Set16(78, 1);
             // Objects 1 and 2 lead to each other, so a walk from 1 never arrives at the declared
             // top object, 4.
             chart.Set16(22, 1).Set16(24, 4);
         }},
        {"stacking links that leave an object out",
         [](flat48::File& file) {
             flat48::Drawing& chart = file.drawings[2];
             chart.linkInOrder = false;
             chart.objects[0].Set16(76, 0).Set16(78, 2);
             chart.objects[1].Set16(76, 1).Set16(78, 0);
             // These links are consistent and end properly at 2, but they cover two of the
             // sample's four objects; the reader has to notice that 3 and 4 are missing.
             chart.Set16(22, 1).Set16(24, 2);
         }},
        {"a line ending on a symbol that does not exist",
         [](flat48::File& file) { file.drawings[2].ends[1].symbol = 40; }},
    };
    for (const auto& [name, damage] : loops) {
        flat48::File file = SampleFile();
        damage(file);
        // ExpectRefused opens whatever is at path_, so the damaged file has to be written first.
        ASSERT_TRUE(file.Write(path_));
        ExpectRefused(name);
    }
}

}  // namespace
