// Documents of the older single-stream format with the 140-byte header,
// built by hand: what each part of the file becomes in the document (the
// built-in, icon and custom shapes that the old type codes name by
// position, the colour codes, the font table and its directory), and
// damaged files (cut short, counts and offsets out of range, looping chains)
// refused with "Read Error" and no document.
#include "storage/FlatFileFixture.h"

#include "model/OVDataKey.h"
#include "support/Flat140File.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"

#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using flat140::Object;
using flatfile::DocumentPtr;
using flatfile::FileBytes;

// Some captureless lambdas in the edge case table below call Top and ExpectStacking, so those
// helpers have to stay callable without a fixture object.
class Flat140FileTest : public flatfile::FlatFileTest {};

// Two symbols with texts joined by a line, a text, an oval and a symbol of
// an icon shape.
flat140::File SampleFile()
{
    // Index 2 is the drawing that opens as the document's top one, and index 0 holds the elements
    // that custom shapes are made of. A drawing appended to a default file therefore gets index 3,
    // the number that links from symbols and other drawings use.
    flat140::File file;
    flat140::Drawing& chart = file.drawings[2];
    chart.title = "Chart";
    // The numbers after the type code are top, left, bottom and right, and an object's id is its
    // position counted from 1.
    chart.objects.push_back(Object(5, 10, 10, 50, 110));  // 1 a built-in shape
    chart.objects.back().data = flat140::TextRecord("Start", "1", "Card");
    chart.objects.back().Set8(22, 1);
    chart.objects.push_back(Object(6, 100, 10, 140, 110));  // 2 another
    chart.objects.push_back(Object(2, 200, 200, 220, 260));  // 3 text
    chart.objects.back().data = flat140::TextRecord("Yes");
    chart.objects.push_back(Object(30, 300, 10, 340, 110));  // 4 an icon shape
    // Points are given as v, h: the line leaves the middle of the first symbol's bottom edge at
    // 50, 60 and meets the middle of the second one's top edge at 100, 60. Lines are numbered
    // after all the drawing's objects, so with four of them this one becomes object 5.
    chart.AddLine(1, 2, {{50, 60}, {80, 60}, {100, 60}});
    return file;
}

// Asks both header readers, since a file with the 140-byte header can also pass for the 48-byte
// format. Only the verdict matters here, so the output arguments are null.
bool HeaderAccepts(const std::vector<uint8_t>& bytes)
{
    return OVDocument::ReadFlat48Header(bytes.data(), uint32_t(bytes.size()), nullptr, nullptr) != 0 ||
           OVDocument::ReadFlat140Header(bytes.data(), uint32_t(bytes.size()), nullptr) != 0;
}

TEST_F(Flat140FileTest, ASampleOpensUntitledAndModifiedWithItsObjectsLinesAndTexts)
{
    DocumentPtr document = OpenUntitled(SampleFile());
    ASSERT_TRUE(document);

    OVDrawing* top = Top(*document);
    ASSERT_TRUE(top);
    EXPECT_EQ("Chart", top->GetTitle());
    ASSERT_TRUE(document->GetDrawing(document->GetMasterPageDrawing()));
    EXPECT_NE(document->GetTopDrawing(), document->GetMasterPageDrawing());
    // The 38 built-in shapes, the 24 icon shapes and the 48 of the library.
    EXPECT_EQ(110u, document->GetShapeArray()->GetCount());

    const OVObjectRecord* first = top->GetObject(1);
    ASSERT_TRUE(first);
    // A shape's kind is 256 plus its position in the shape array. Old type 5 names position 2,
    // giving 258, and old type 6 names position 3, giving 259.
    EXPECT_EQ(258, first->kind);
    EXPECT_EQ(document->GetShapeArray()->GetShapeAt(2), first->kind);
    // Field returns the stored bytes, not decoded text, so these checks show that the text and the
    // card arrived but not what they say.
    EXPECT_FALSE(Field(*document, *first, kKeySymbolText).empty());
    EXPECT_FALSE(Field(*document, *first, kKeyNoteCard).empty());
    EXPECT_EQ(12u, Field(*document, *first, kKeySymbolNumber).size());
    EXPECT_EQ(259, top->GetObject(2)->kind);
    const OVObjectRecord* text = top->GetObject(3);
    ASSERT_TRUE(text);
    EXPECT_EQ(kKindText, text->kind);
    // Grown by 1 on every side.
    EXPECT_EQ(VRect(199, 199, 221, 261), text->bounds);

    // The line is the fifth object, connected from the first symbol to the
    // second, its points stored twice, its end with an arrowhead.
    const OVObjectRecord* line = top->GetObject(5);
    ASSERT_TRUE(line);
    EXPECT_EQ(kKindConnectingLine, line->kind);
    OVLinePointBlock points;
    ASSERT_TRUE(OVLinePointBlock::ReadField(*document, line->fieldsRecord,
                                            document->GetDataKeyField(kKeyLinePathInfo), &points));
    ASSERT_EQ(3, points.Count());
    EXPECT_EQ(80, points.points[1].v);
    EXPECT_EQ(0, points.points[1].flags);
    EXPECT_EQ(Field(*document, *line, kKeyLinePathInfo), Field(*document, *line, kKeyLinePts));
    // A connection is recorded at both ends: the line holds data about its symbols, and the symbol
    // holds data about its lines. Code that changes one side has to keep the other in step.
    EXPECT_FALSE(Field(*document, *line, kKeySymConnInfo).empty());
    EXPECT_FALSE(Field(*document, *top->GetObject(1), kKeyLineConnInfo).empty());
    EXPECT_EQ(1, line->beginLineEnd);
    EXPECT_EQ(4, line->endLineEnd);
    EXPECT_EQ(1, line->penWidth);
}

TEST_F(Flat140FileTest, IconShapesFollowTheBuiltInShapesAndOldType30IsShape304RaisedBy36)
{
    // The file is kept in a variable because its icon bytes are compared with the document's at
    // the end of the test.
    flat140::File file = SampleFile();
    DocumentPtr document = Open(file);
    ASSERT_TRUE(document);
    OVShapeArray* shapes = document->GetShapeArray();
    const OVObjectRecord* symbol = Top(*document)->GetObject(4);
    ASSERT_TRUE(symbol);
    // Icon codes start at 21, so 30 is the tenth icon. The 38 built-in shapes come first, which
    // puts it at position 48, and 256 + 48 = 304.
    EXPECT_EQ(304, symbol->kind);
    // Only the top edge moves, 300 - 36 = 264; the bottom and both sides stay as the file has
    // them.
    EXPECT_EQ(VRect(264, 10, 340, 110), symbol->bounds);
    EXPECT_EQ(304, shapes->GetShapeAt(48));

    // Old type 30 is the tenth icon: its bits are the file's tenth icon.
    OVDrawing* design = shapes->GetShapeDrawing(304);
    ASSERT_TRUE(design);
    EXPECT_EQ("Icon 10", design->GetTitle());
    EXPECT_EQ(VRect(0, 0, 108, 108), design->stored.designRect);
    ASSERT_EQ(4, design->objects.Count());
    const OVObjectRecord* icon = design->GetObject(design->objects.First());
    ASSERT_EQ(kKindIcon, icon->kind);
    // The 32 by 32 icon sits at the top of the 108 wide design, centred across it: (108 - 32) / 2
    // = 38, and 38 + 32 = 70.
    EXPECT_EQ(VRect(0, 38, 32, 70), icon->bounds);
    EXPECT_EQ(0x31u, icon->elementFlags);
    const std::vector<uint8_t> bits = Field(*document, *icon, kKeyPictureOrIcon);
    // Each icon takes 128 bytes, so the tenth one fills bytes 1152 to 1279 and has to arrive
    // unchanged.
    EXPECT_EQ(std::vector<uint8_t>(file.icons.begin() + 9 * 128, file.icons.begin() + 10 * 128), bits);
    const OVObjectRecord* number = design->GetObject(design->objects.Last());
    EXPECT_EQ(kKindFieldPlaceholder, number->kind);
    EXPECT_EQ(document->GetDataKeyField(kKeySymbolNumber), number->fieldId);
    EXPECT_EQ(0x1Bu, number->elementFlags);
}

TEST_F(Flat140FileTest, AShapeRecordBecomesTheCustomShapeThatItsTypeCodeNames)
{
    flat140::File file;
    flat140::Drawing& library = file.drawings[0];
    // Type codes mean something else inside a shape: here 4 and 6 become a plain rectangle and a
    // plain oval, while 6 on a chart names the built-in shape 259.
    library.objects.push_back(Object(4, 0, 0, 40, 100));  // a rectangle inside a shape
    library.objects.push_back(Object(6, 10, 10, 30, 90));  // an oval
    // Offset 24 of an object record holds its fill colour, which the check on the rectangle's red
    // and green reads back.
    library.objects[0].Set32(24, flat140::kRed);
    std::array<uint8_t, 44> shape = flat140::ShapeRecord("Decision", 1, 2);
    flat140::Put16(shape.data() + 0, 5);
    flat140::Put16(shape.data() + 2, 5);
    flat140::Put16(shape.data() + 4, 35);
    flat140::Put16(shape.data() + 6, 95);
    // With this byte at 1 the design gains a symbol number field after its text, so two elements
    // make four objects. The looping shape in the last test leaves the byte alone and ends up with
    // three.
    shape[14] = 1;
    flat140::Put16(shape.data() + 8, 20);
    flat140::Put16(shape.data() + 10, 50);
    file.shapes.push_back(shape);
    // A shape without elements still takes its place in the array, so the code after the first
    // shape's finds it.
    file.shapes.push_back(flat140::ShapeRecord("Second", 0, 0));
    // Custom shapes are named from code 45 on, in the order of their records: 45 is the first and
    // 46 the second.
    file.drawings[2].objects.push_back(Object(45, 10, 10, 50, 110));
    file.drawings[2].objects.push_back(Object(46, 100, 10, 150, 110));

    DocumentPtr document = Open(file);
    ASSERT_TRUE(document);
    OVShapeArray* shapes = document->GetShapeArray();
    // Positions count from 1, and the custom shapes follow 38 built-in and 24 icon shapes: 38 + 24
    // + 1 = 63.
    const int32_t id = shapes->GetShapeAt(63);
    EXPECT_EQ(id, Top(*document)->GetObject(1)->kind);
    EXPECT_EQ(shapes->GetShapeAt(64), Top(*document)->GetObject(2)->kind);
    OVDrawing* design = shapes->GetShapeDrawing(id);
    ASSERT_TRUE(design);
    EXPECT_EQ("Decision", design->GetTitle());
    ASSERT_EQ(4, design->objects.Count());
    const OVObjectRecord* rectangle = design->GetObject(design->objects.First());
    EXPECT_EQ(kKindRectangle, rectangle->kind);
    EXPECT_EQ(0xFFFF, rectangle->fillColor.red);
    EXPECT_EQ(0, rectangle->fillColor.green);
    EXPECT_EQ(kKindOval, design->GetObject(design->objects.Next(design->objects.First()))->kind);
    // The rectangle encloses the oval, so the design's area equals the rectangle's own bounds.
    EXPECT_EQ(VRect(0, 0, 40, 100), design->stored.designRect);
    const OVObjectRecord* number = design->GetObject(design->objects.Last());
    EXPECT_EQ(kKindFieldPlaceholder, number->kind);
    EXPECT_EQ(document->GetDataKeyField(kKeySymbolNumber), number->fieldId);
    // The field is 16 high and centred on the point 20, 50 that was put at bytes 8 and 10: (12 +
    // 28) / 2 = 20 and (0 + 100) / 2 = 50.
    EXPECT_EQ(VRect(12, 0, 28, 100), number->bounds);
    EXPECT_EQ(0x10u, number->elementFlags);
}

// One row of the table: build alters a fresh default file, and check looks at the document opened
// from it.
struct EdgeCase {
    const char* name;
    std::function<void(flat140::File&)> build;
    // Runs only once the document is known to exist. A failed ASSERT in here leaves just this
    // function, so the remaining cases still run.
    std::function<void(OVDocument&)> check;
};

TEST_F(Flat140FileTest, EdgeCasesOfTheFormatReadAsTheFileSays)
{
    const std::vector<EdgeCase> cases = {
        {"the related product's files get the 12 standard shapes and no icon or custom shapes",
         [](flat140::File& file) {
             file.signature = "NPXD";
             file.shapes.push_back(flat140::ShapeRecord("Ignored", 0, 0));
             // Code 15 is the last of the 12 standard shapes: 15 - 3 = 12, and 256 + 12 = 268.
             // Code 45 below would name the custom shape, but as that record is not loaded the
             // object falls back to a rectangle.
             file.drawings[2].objects.push_back(Object(15, 10, 10, 50, 50));
             file.drawings[2].objects.push_back(Object(45, 10, 10, 50, 50));
         },
         [](OVDocument& document) {
             EXPECT_EQ(12u, document.GetShapeArray()->GetCount());
             EXPECT_EQ(268, Top(document)->GetObject(1)->kind);
             EXPECT_EQ(document.GetShapeArray()->GetShapeAt(12), 268);
             EXPECT_EQ(kKindRectangle, Top(document)->GetObject(2)->kind);
         }},
        {"old type codes 0, 1 and 16 give object kind 0",
         [](flat140::File& file) {
             for (uint8_t type : {0, 1, 16})
                 file.drawings[2].objects.push_back(Object(type, 10, 10, 50, 50));
         },
         [](OVDocument& document) {
             // Such objects are neither dropped nor turned into rectangles: they keep their ids,
             // so links by number stay right.
             for (OVObjectId id : {1, 2, 3})
                 EXPECT_EQ(0, Top(document)->GetObject(id)->kind) << id;
         }},
        {"codes outside the tables become rectangles, codes 101 to 124 name the further built-in shapes",
         [](flat140::File& file) {
             // These are the edges of the ranges. Codes 101 to 124 give positions 15 to 38 (code -
             // 86), and codes 21 to 44 give the icons at 39 to 62 (code + 18). The 48 custom
             // shapes use 45 to 92, so 93 is the first code past them.
             for (uint8_t type : {93, 200, 101, 124, 21, 44, 17, 3})
                 file.drawings[2].objects.push_back(Object(type, 10, 10, 50, 50));
         },
         [](OVDocument& document) {
             // In the order of the codes in build; the two lists have to change together.
             const int32_t kinds[] = {kKindRectangle, kKindRectangle, 271, 294, 295, 318, kKindPolygon, kKindLine};
             for (OVObjectId id = 1; id <= 8; ++id)
                 EXPECT_EQ(kinds[id - 1], Top(document)->GetObject(id)->kind) << id;
         }},
        {"a chain ending before a drawing leaves it without objects",
         [](flat140::File& file) {
             file.drawings.emplace_back(400, 300);
             file.drawings[3].objects.push_back(Object(5, 10, 10, 50, 50));
             // Offset 116 holds the index of the next drawing. With 1 there the chain stops after
             // drawing 2, so the symbol of drawing 3 is never read, although the drawing itself is
             // still created at its own size.
             file.drawings[2].Set16(116, 1);
         },
         [](OVDocument& document) {
             int32_t drawings = 0;
             // The document's drawings also include every shape's design, the master page and the
             // top drawing, so these are filtered out to leave the one that the chain missed.
             for (int32_t number = document.FirstDrawing(); number != 0; number = document.NextDrawing(number))
                 if (OVDrawing* drawing = document.GetDrawing(number))
                     if (!drawing->IsShapeDesign() && number != document.GetMasterPageDrawing() &&
                         number != document.GetTopDrawing()) {
                         EXPECT_EQ(VPoint(400, 300), drawing->GetSize());
                         EXPECT_EQ(0, drawing->objects.Count());
                         ++drawings;
                     }
             // Without this count the checks inside the loop would pass even if the drawing had
             // not been made at all.
             EXPECT_EQ(1, drawings);
             EXPECT_TRUE(document.GetDrawing(document.GetMasterPageDrawing()));
         }},
        {"no drawings: a top drawing and a master page are made",
         [](flat140::File& file) { file.drawings.pop_back(); },
         [](OVDocument& document) {
             ASSERT_TRUE(Top(document));
             EXPECT_EQ(0, Top(document)->objects.Count());
             ASSERT_NE(0, document.GetMasterPageDrawing());
             EXPECT_NE(document.GetTopDrawing(), document.GetMasterPageDrawing());
         }},
        {"an empty first drawing opens at its stored size",
         [](flat140::File& file) { file.drawings[2] = flat140::Drawing(1000, 800); },
         [](OVDocument& document) {
             EXPECT_EQ(VPoint(1000, 800), Top(document)->GetSize());
             EXPECT_EQ(0, Top(document)->objects.Count());
         }},
        {"a line of one point is dropped",
         [](flat140::File& file) {
             flat140::Drawing& chart = file.drawings[2];
             chart.objects.push_back(Object(5, 10, 10, 50, 50));
             chart.objects.push_back(Object(5, 100, 10, 150, 50));
             // Dropping the line is not a reason to refuse the file: both symbols stay, which
             // leaves two objects.
             chart.AddLine(1, 2, {{50, 30}});
         },
         [](OVDocument& document) { EXPECT_EQ(2, Top(document)->objects.Count()); }},
        {"a text at the edge of the coordinates grows only as far as they go",
         [](flat140::File& file) { file.drawings[2].objects.push_back(Object(2, 10, 10, 32767, 32767)); },
         [](OVDocument& document) { EXPECT_EQ(VRect(9, 9, 32767, 32767), Top(document)->GetObject(1)->bounds); }},
        {"colour codes name eight colours, any other code holds its own red, green and blue",
         [](flat140::File& file) {
             file.drawings[2].objects.push_back(Object(5, 10, 10, 50, 50));
             // Offset 24 is the fill and offset 18 the pen. Code 4 is green at half strength.
             // 0x336699FF is no named code, so its bytes from the top are blue 0x33, green 0x66
             // and red 0x99, each moved to the high half of a 16-bit component: 0x99 becomes
             // 0x9900. The lowest byte does not reach the colour.
             file.drawings[2].objects.back().Set32(24, 4).Set32(18, int32_t(0x336699FFu));
         },
         [](OVDocument& document) {
             const OVObjectRecord* symbol = Top(document)->GetObject(1);
             EXPECT_EQ(VColor(VColor::kColor, 0, 0x8000, 0), symbol->fillColor);
             EXPECT_EQ(VColor(VColor::kColor, 0x9900, 0x6600, 0x3300), symbol->penColor);
         }},
        {"a symbol with a lower-level drawing gets it and a black shadow",
         [](flat140::File& file) {
             file.drawings.emplace_back(500, 500);
             // The link is stored both ways: the lower drawing names its parent symbol at 110 and
             // parent drawing at 112, and the symbol names drawing 3 at its offset 56.
             file.drawings[3].Set16(110, 1).Set16(112, 2);
             file.drawings[2].objects.push_back(Object(5, 10, 10, 50, 50));
             file.drawings[2].objects.back().Set16(56, 3);
         },
         [](OVDocument& document) {
             const OVObjectRecord* symbol = Top(document)->GetObject(1);
             ASSERT_NE(0, symbol->lowerDrawing);
             OVDrawing* lower = document.GetDrawing(symbol->lowerDrawing);
             ASSERT_TRUE(lower);
             EXPECT_EQ(VPoint(500, 500), lower->GetSize());
             // File indexes are not document numbers, so index 2 is checked through the top
             // drawing's number.
             EXPECT_EQ(document.GetTopDrawing(), lower->stored.parentDrawing);
             EXPECT_EQ(1, lower->stored.parentSymbol);
             EXPECT_EQ(2, symbol->shadowStyle);
             EXPECT_EQ(VColor(VColor::kColor, 0, 0, 0), symbol->shadowColor);
         }},
        {"the stacking order follows the file's links",
         [](flat140::File& file) {
             flat140::Drawing& chart = file.drawings[2];
             // Turned off so that the file carries the links set by hand below. An object holds
             // the one before it at offset 60 and the one after it at 62, with 0 for none.
             chart.linkInOrder = false;
             for (int k = 0; k < 3; ++k)
                 chart.objects.push_back(Object(5, 10, 10, 50, 50));
             // 2, 3, 1
             chart.objects[1].Set16(60, 0).Set16(62, 3);
             chart.objects[2].Set16(60, 2).Set16(62, 1);
             chart.objects[0].Set16(60, 3).Set16(62, 0);
             // The drawing itself names the two ends of the chain: first object 2 at offset 22,
             // last object 1 at 24.
             chart.Set16(22, 2).Set16(24, 1);
         },
         [](OVDocument& document) { ExpectStacking(*Top(document), {2, 3, 1}); }},
        {"a picture keeps its Macintosh picture",
         [](flat140::File& file) {
             Object picture(20, 10, 10, 50, 50);
             picture.data = {0, 10, 0, 0, 0, 0, 0, 40, 0, 40, 0x11, 0x01, 0xFF};
             file.drawings[2].objects.push_back(picture);
         },
         [](OVDocument& document) {
             const OVObjectRecord* picture = Top(document)->GetObject(1);
             EXPECT_EQ(kKindMacPicture, picture->kind);
             // The record keeps the global memory handle as an integer, which is brought to
             // pointer width before it becomes a handle again.
             HGLOBAL block = reinterpret_cast<HGLOBAL>(uintptr_t(picture->pictureData));
             ASSERT_TRUE(block);
             EXPECT_EQ(13u, ::GlobalSize(block));
         }},
        {"a zero inside a font name keeps the characters before it",
         [](flat140::File& file) {
             // The length is passed because a string built from the literal alone would stop at
             // the zero: 5 letters, the zero and 2 more characters make 8.
             file.fonts.push_back({7, std::string("Arial\0xx", 8)});
             file.drawings[2].objects.push_back(Object(5, 10, 10, 50, 50));
             // Offset 34 of the preferences holds the font number that a symbol without text of
             // its own ends up with. It is a number of the file's table, here the entry for Arial.
             flat140::Put16(file.preferences.data() + 34, 7);
         },
         [](OVDocument& document) {
             FontManager* fonts = GetFontManager();
             ASSERT_TRUE(fonts);
             const int32_t font = Top(document)->GetObject(1)->fontNumber;
             // Document font numbers come from the font manager, so the expected one is looked up
             // by name. The check against 0 keeps the comparison from passing with 0 on both
             // sides.
             EXPECT_EQ(fonts->MatchFontName("Arial", 0), font);
             EXPECT_NE(0, font);
         }},
        {"a font table reached through a Windows-order directory reads its entries unreversed",
         [](flat140::File& file) {
             file.fontDirectory = true;
             // 300 is 0x012C and would read as 0x2C01, or 11265, with its bytes swapped, so a
             // reader using the wrong order would not find Arial under it.
             file.fonts = {{3, "Courier New"}, {300, "Arial"}};
             file.drawings[2].objects.push_back(Object(5, 10, 10, 50, 50));
             flat140::Put16(file.preferences.data() + 34, 300);
         },
         [](OVDocument& document) {
             FontManager* fonts = GetFontManager();
             ASSERT_TRUE(fonts);
             EXPECT_EQ(fonts->MatchFontName("Arial", 0), Top(document)->GetObject(1)->fontNumber);
         }},
        {"font numbers 0 to 2 that the table leaves out become 1",
         [](flat140::File& file) {
             file.fonts = {{5, "Arial"}};
             file.drawings[2].objects.push_back(Object(5, 10, 10, 50, 50));
             // 2 is the upper end of the range that falls back, and the table holds only font 5.
             flat140::Put16(file.preferences.data() + 34, 2);
         },
         [](OVDocument& document) { EXPECT_EQ(1, Top(document)->GetObject(1)->fontNumber); }},
    };
    for (const EdgeCase& edge : cases) {
        // The cases share one test, so the name in the trace is what tells which of them failed.
        SCOPED_TRACE(edge.name);
        flat140::File file;
        edge.build(file);
        DocumentPtr document = Open(file);
        ASSERT_TRUE(document);
        edge.check(*document);
    }
}

TEST_F(Flat140FileTest, AFileTheOtherReaderTookAndLeftIsReadIntoAFreshDocument)
{
    // The header also passes for the 48-byte format, whose reader makes a
    // top drawing and a master page from the icon bytes before its chain
    // comes back to the top drawing.
    flat140::File file = SampleFile();
    file.icons.fill(0);
    file.icons[89] = 2;   // its shape library's next record
    file.icons[235] = 2;  // its record 2's own index
    file.icons[377] = 2;  // and its next record: itself
    // The header is patched in the finished bytes, which is why they are written out directly
    // rather than by the file object.
    std::vector<uint8_t> bytes = file.Bytes();
    flat140::Put16(bytes.data() + 14, 1);
    flat140::Put16(bytes.data() + 16, 2);
    // If the 48-byte reader did not accept this header it would never start, and the test would
    // pass without trying the change of reader.
    ASSERT_NE(0, OVDocument::ReadFlat48Header(bytes.data(), uint32_t(bytes.size()), nullptr, nullptr));
    flatfile::WriteBytes(path_, bytes, bytes.size());

    DocumentPtr document = OpenPath();
    ASSERT_TRUE(document);
    EXPECT_EQ(304, Top(*document)->GetObject(4)->kind);
    EXPECT_EQ("Icon 10", document->GetShapeArray()->GetShapeName(304));
    // Shapes start at 257 and number 110, as in a document opened directly, so nothing of the
    // first reader's attempt is left among them.
    EXPECT_EQ(257, document->GetShapeArray()->GetShapeAt(1));
    EXPECT_EQ(110u, document->GetShapeArray()->GetCount());
    EXPECT_EQ("Chart", Top(*document)->GetTitle());
}

// A file whose every block is needed: each cut ends inside something read.
// Besides the sample: a custom shape of two elements, a picture and a
// second drawing below the first symbol.
flat140::File DamageSample(bool withFonts, bool directory)
{
    flat140::File file = SampleFile();
    if (withFonts)
        file.fonts = {{3, "Arial"}, {9, "Times New Roman"}};
    file.fontDirectory = directory;
    flat140::Drawing& library = file.drawings[0];
    library.objects.push_back(Object(4, 0, 0, 40, 100));
    library.objects.push_back(Object(17, 10, 10, 30, 90));  // a polygon of two points
    library.objects[1].Set16(70, 1);
    // Each point is v, h and the number of the next one, counted from 1 with 0 at the end. The
    // polygon starts at point 1 through its offset 70 and goes on to point 2.
    library.points = {{10, 10, 2}, {30, 90, 0}};
    std::array<uint8_t, 44> shape = flat140::ShapeRecord("Step", 1, 2);
    shape[14] = 1;
    file.shapes.push_back(shape);

    flat140::Drawing& chart = file.drawings[2];
    // These two take ids 5 and 6, which moves the sample's line from object 5 to object 7.
    chart.objects.push_back(Object(45, 400, 10, 450, 110));  // 5 the custom shape
    Object picture(20, 500, 10, 540, 50);                    // 6 a picture
    picture.data.assign(40, 1);
    chart.objects.push_back(picture);
    chart.objects[0].Set16(56, 3);

    file.drawings.emplace_back(500, 500);
    file.drawings[3].Set16(110, 1).Set16(112, 2);
    file.drawings[3].objects.push_back(Object(5, 10, 10, 50, 50));
    file.drawings[3].objects.back().data = flat140::TextRecord("Last");
    return file;
}

TEST_F(Flat140FileTest, TheDamageSampleOpensWhole)
{
    // The damage tests mean little unless the undamaged file opens, so its parts are checked here
    // with and without the font directory.
    for (bool directory : {false, true}) {
        DocumentPtr document = Open(DamageSample(true, directory));
        ASSERT_TRUE(document);
        OVDrawing* top = Top(*document);
        ASSERT_TRUE(top);
        // The sample's four objects, the custom symbol, the picture and the line.
        EXPECT_EQ(7, top->objects.Count());
        EXPECT_EQ(document->GetShapeArray()->GetShapeAt(63), top->GetObject(5)->kind);
        OVDrawing* design = document->GetShapeArray()->GetShapeDrawing(top->GetObject(5)->kind);
        ASSERT_TRUE(design);
        EXPECT_EQ(4, design->objects.Count());
        EXPECT_NE(0u, top->GetObject(6)->pictureData);
        const int32_t lower = top->GetObject(1)->lowerDrawing;
        ASSERT_NE(0, lower);
        EXPECT_EQ(1, document->GetDrawing(lower)->objects.Count());
    }
}

TEST_F(Flat140FileTest, AFileCutAtAnyByteIsRefusedWithAReadError)
{
    ExpectEveryCutRefused(DamageSample(false, false).Bytes(), 140);
}

TEST_F(Flat140FileTest, CountsLengthsAndOffsetsOutOfRangeEndInARefusalOrAWholeDocument)
{
    for (bool directory : {false, true}) {
        std::vector<flat140::Field> fields;
        // Bytes also fills in the list of fields to be damaged, so their positions always belong
        // to this very layout.
        const std::vector<uint8_t> bytes = DamageSample(true, directory).Bytes(&fields);
        ExpectEachDamageRefusedOrWhole(bytes, fields, HeaderAccepts);
    }
}

TEST_F(Flat140FileTest, LoopingChainsAreRefused)
{
    // A reader that follows a loop would hang rather than fail, so the watchdog is set before any
    // file is opened and lasts until the test ends.
    Watchdog watchdog(60);
    const std::vector<std::pair<const char*, std::function<void(flat140::File&)>>> loops = {
        {"a drawing chain back to itself", [](flat140::File& file) { file.drawings[2].Set16(116, 2); }},
        {"a drawing chain that comes back",
         [](flat140::File& file) {
             file.drawings.emplace_back(100, 100);
             file.drawings[2].Set16(116, 3);
             file.drawings[3].Set16(116, 2);
         }},
        {"a point chain that loops", [](flat140::File& file) { file.drawings[2].points[2].next = 1; }},
        {"stacking links that loop",
         [](flat140::File& file) {
             flat140::Drawing& chart = file.drawings[2];
             chart.linkInOrder = false;
             // Object 1 leads to 2 and 2 back to 1, while the drawing names 4 as its last object,
             // which this walk never reaches.
             chart.objects[0].Set16(60, 0).Set16(62, 2);
             chart.objects[1].Set16(60, 1).Set16(62, 1);
             chart.Set16(22, 1).Set16(24, 4);
         }},
        {"stacking links that leave an object out",
         [](flat140::File& file) {
             flat140::Drawing& chart = file.drawings[2];
             chart.linkInOrder = false;
             // This chain is sound in itself, 1 to 2 and then the end, but objects 3 and 4 and the
             // line are not on it.
             chart.objects[0].Set16(60, 0).Set16(62, 2);
             chart.objects[1].Set16(60, 1).Set16(62, 0);
             chart.Set16(22, 1).Set16(24, 2);
         }},
        {"a line ending on a symbol that does not exist",
         [](flat140::File& file) { file.drawings[2].ends[1].symbol = 40; }},
        {"a drawing record out of place", [](flat140::File& file) { file.drawings[2].Set16(0, 3); }},
    };
    for (const auto& [name, damage] : loops) {
        // The damages count on the sample's contents: points[2] is the third point of its only
        // line, and ends[1] is one of that line's two ends. A change to the sample has to keep
        // these places.
        flat140::File file = SampleFile();
        damage(file);
        ASSERT_TRUE(file.Write(path_));
        ExpectRefused(name);
    }
}

TEST_F(Flat140FileTest, AShapesElementChainThatLoopsEndsWithoutHanging)
{
    Watchdog watchdog(60);
    flat140::File file = SampleFile();
    flat140::Drawing& library = file.drawings[0];
    library.linkInOrder = false;
    library.objects.push_back(Object(4, 0, 0, 40, 100));
    library.objects.push_back(Object(6, 10, 10, 30, 90));
    // Element 1 leads to 2 and 2 back to 1. In a drawing's stacking links the same loop refuses
    // the file; in a shape the walk stops at the first repeat and the document still opens.
    library.objects[0].Set16(62, 2);
    library.objects[1].Set16(62, 1);
    file.shapes.push_back(flat140::ShapeRecord("Loop", 1, 3));
    DocumentPtr document = Open(file);
    ASSERT_TRUE(document);
    // No object on the chart uses this shape, so it is found by its position, the first after the
    // built-in and icon shapes.
    OVDrawing* design = document->GetShapeArray()->GetShapeDrawing(document->GetShapeArray()->GetShapeAt(63));
    ASSERT_TRUE(design);
    // Each element once, then the text element.
    EXPECT_EQ(3, design->objects.Count());
}

} // namespace
