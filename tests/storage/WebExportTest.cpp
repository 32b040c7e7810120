// The web export read back from the pages it writes: the page texts of one
// drawing, with and without the hierarchy frame; the numbering of drawing
// and notecard pages; the image map's areas; titles, notecards and links
// from the document escaped or left unlinked; names that would lead outside
// the folder; failures reported as failures; the folder questions.
#include <gtest/gtest.h>

#include "framework/AfxProfile.h"
#include "model/OVDataKey.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVLinkRecord.h"
#include "model/OVWebSite.h"
#include "model/VDBAccess.h"
#include "storage/BuildStyledText.h"
#include "storage/OVWebExport.h"
#include "storage/OVWebPage.h"
#include "storage/WebOpts.h"
#include "symbols/OVLinePointBlock.h"
#include "symbols/OVObjectKind.h"
#include "support/MessageBoxRecorder.h"
#include "support/TempFolder.h"

#include <windows.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// Lets a unique_ptr end a document through OnCloseDocument instead of delete, so a reset in these
// tests is a close.
struct DocumentCloser {
    void operator()(OVDocument* document) const { document->OnCloseDocument(); }
};
using DocumentPtr = std::unique_ptr<OVDocument, DocumentCloser>;

// Reads in binary mode, so line ends arrive as the \r\n that was written and the expected texts
// can spell them out. A file that cannot be opened gives an empty string.
std::string FileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool Exists(const std::string& path) { return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The names in a folder.
std::set<std::string> Names(const std::string& folder)
{
    // A set, so comparisons do not depend on the order in which the file system lists names. A
    // folder that is missing and one that is empty both give an empty set.
    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE find = ::FindFirstFileA((folder + "\\*").c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (std::strcmp(found.cFileName, ".") && std::strcmp(found.cFileName, ".."))
            names.insert(found.cFileName);
    } while (::FindNextFileA(find, &found));
    ::FindClose(find);
    return names;
}

// A test fills a new document in memory, adjusts options_, runs Export into a folder below a
// temporary one and reads the written files back with Page and Names. Message boxes go to
// recorder_, which also supplies the queued answers. Rectangles are top, left, bottom, right,
// while area coordinates on a page run left, top, right, bottom.
class WebExportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousProfile_ = AfxProfile::FileName();
        AfxProfile::SetFileName(folder_.File("Orvanta.ini"));
        document_.reset(OVDocument::CreateObject());
        document_->SetAutoDelete(false);
        ASSERT_TRUE(document_->OnNewDocument());
        top_ = document_->GetTopDrawing();
        // Named but not created, so the first export into it meets no existing folder and asks
        // nothing.
        options_.exportFolder = folder_.File("Plan.web");
        // Pictures: a small file for each, the drawing's area at the asked scale.
        previousWriter_ = SetWebPictureWriter([this](OVDrawing& drawing, const WebPictureRequest& request,
                                                     WebPictureResult& result) {
            // Noted before failPictures_ is looked at, so a refused picture still counts as tried.
            pictures_.push_back(request.path);
            if (failPictures_)
                return false;
            std::ofstream(request.path, std::ios::binary) << "picture of " << drawing.GetNumber();
            // Answering with the asked scale and an area that starts at 0, 0 keeps the page's
            // coordinates easy to work out: at 100 percent they equal the object's own.
            result.scalePercent = request.scalePercent;
            result.bounds = VRect(0, 0, 2000, 2000);
            return true;
        });
    }
    void TearDown() override
    {
        // The installed writer holds a pointer to this fixture, so it must be taken out before the
        // fixture goes.
        SetWebPictureWriter(previousWriter_);
        document_.reset();
        AfxProfile::SetFileName(previousProfile_);
    }

    OVObjectId Add(int32_t drawing, int32_t kind, VRect bounds)
    {
        OVDrawing* d = document_->GetDrawing(drawing);
        const OVObjectId id = d->NewObject(kind);
        d->GetObject(id)->bounds = bounds;
        return id;
    }
    // Stores bytes in the object's own fields record, under the field the document maps the key
    // to. A failed assertion marks the test as failed but returns from this helper alone, so the
    // calling test runs on.
    void SetKey(int32_t drawing, OVObjectId id, int key, const void* data, uint32_t size)
    {
        const uint32_t record = document_->GetDrawing(drawing)->GetObject(id)->fieldsRecord;
        ASSERT_TRUE(document_->GetFieldsDatabase()->SetField(record, uint32_t(document_->GetDataKeyField(key)), data,
                                                            size));
    }
    void SetNote(int32_t drawing, OVObjectId id, const std::string& text)
    {
        // A notecard is stored as a styled text block, not as plain characters, so the text is
        // converted before SetKey stores it.
        std::vector<uint8_t> block;
        ASSERT_TRUE(BuildStyledText(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()), nullptr, 0,
                                    kStyledLeft, true, kStyledTop, &block));
        SetKey(drawing, id, kKeyNoteCard, block.data(), uint32_t(block.size()));
    }
    void SetLink(int32_t drawing, OVObjectId id, uint8_t kind, const char* address, int32_t target = 0)
    {
        OVLinkRecord link{};
        link.ownerDrawing = drawing;
        link.targetDrawing = target;
        link.symbol = int32_t(id);
        // Copies at most one byte less than the field holds; the record was zeroed above, so the
        // address stays terminated and a longer one is cut.
        std::strncpy(link.address, address, sizeof link.address - 1);
        link.kind = kind;
        uint8_t bytes[OVLinkRecord::kStoredSize];
        link.Write(bytes);
        SetKey(drawing, id, kKeyOffPageConectors, bytes, sizeof bytes);
    }
    // Makes a drawing and hangs it below a symbol. The link is kept on both sides, the drawing
    // naming its parent drawing and symbol and the symbol naming the drawing, so the two must be
    // set together. A null title leaves the title as NewDrawing made it.
    int32_t AddLower(int32_t drawing, OVObjectId symbol, const char* title = nullptr)
    {
        const int32_t lower = document_->NewDrawing(0, 0, false);
        OVDrawing* d = document_->GetDrawing(lower);
        d->stored.parentDrawing = drawing;
        d->stored.parentSymbol = symbol;
        document_->GetDrawing(drawing)->GetObject(symbol)->lowerDrawing = lower;
        if (title)
            document_->GetDrawing(lower)->SetTitle(title);
        return lower;
    }
    // Uses the export folder as it stands at the call, so after a test changes the folder this
    // reads from the new one.
    std::string Page(const std::string& name) { return FileText(options_.exportFolder + "\\" + name); }
    WebExportResult Export() { return ExportWebFiles(*document_, options_); }

    TempFolder folder_;
    std::string previousProfile_;
    DocumentPtr document_;
    // A drawing number belongs to its document, so tests that replace document_ read this again.
    int32_t top_ = 0;
    WebOpts options_;
    WebPictureWriter previousWriter_;
    std::vector<std::string> pictures_;
    bool failPictures_ = false;
    MessageBoxRecorder recorder_;
};

const std::string kHead = std::string("<HTML>\r\n<! HTML auto-generated by Linqo from Dornaly Software - ") +
                          kWebSiteAddress +
                          ">\r\n<HEAD>\r\n<META HTTP-EQUIV=\"Content-Type\"CONTENT=\"text/html; charset=windows-1252\">\r\n"
                          "<META NAME=\"Generator\" CONTENT=\"Linqo by Dornaly Software\">\r\n";
const std::string kCredit = std::string("<P>\r\nThis site was made by <A HREF=\"") + kWebSiteAddress +
                            "\" target=\"_top\">Orvanta&reg;</A></P>\r\n";

} // namespace

TEST_F(WebExportTest, OneDrawingWithoutFrames)
{
    // Without the frame there is no contents page, and the top drawing's page itself takes the
    // name index.htm.
    options_.hierarchyFrame = 0;
    document_->GetDrawing(top_)->SetTitle("Plan");
    ASSERT_EQ(kWebExportDone, Export());
    EXPECT_EQ((std::set<std::string>{"index.htm", "Dwg1.JPG"}), Names(options_.exportFolder));
    EXPECT_EQ(kHead + "<TITLE>Plan</TITLE>\r\n</HEAD>\r\n<BODY bgcolor=FFFFFF>\r\n<P>\r\n<CENTER> <H3>Plan</H3> </CENTER></P>\r\n"
                      "<HR><BR>\r\n<P>\r\n<CENTER><TABLE BORDER=2 CELLPADDING=15><TR><TD><P ALIGN=\"CENTER\"><CENTER>\r\n"
                      "<IMG SRC=\"Dwg1.JPG\" border=0>\r\n</CENTER></P>\r\n</TD></TR></TABLE></CENTER></P>\r\n<HR><BR>\r\n" +
                  kCredit + "</BODY>\r\n</HTML>\r\n",
              Page("index.htm"));
    EXPECT_EQ(0u, recorder_.Count());
}

TEST_F(WebExportTest, OneDrawingWithFrames)
{
    document_->SetTitle("Plan.ov2");
    ASSERT_EQ(kWebExportDone, Export());
    // Now index.htm holds the frameset, and the drawing's page moves to Dwg1.htm.
    EXPECT_EQ((std::set<std::string>{"index.htm", "frame.htm", "Dwg1.htm", "Dwg1.JPG"}), Names(options_.exportFolder));
    const std::string frameset = Page("index.htm");
    // One level: 20 x 1 + 170 = 190 columns. The contents table checked below is 20 narrower, 170.
    EXPECT_NE(std::string::npos,
              frameset.find("<FRAMESET COLS=190,*>\r\n<FRAME SRC=\"frame.htm\" NAME=\"toc\" SCROLLING=AUTO>\r\n"
                            "<FRAME SRC=\"Dwg1.htm\" NAME=\"dwginfo\" SCROLLING=AUTO>\r\n</FRAMESET>\r\n"))
        << frameset;
    const std::string contents = Page("frame.htm");
    EXPECT_NE(std::string::npos, contents.find("<H3>Plan.ov2</H3>")) << contents;
    EXPECT_NE(std::string::npos, contents.find("WIDTH=170>")) << contents;
    EXPECT_NE(std::string::npos, contents.find("<TR><TD COLSPAN=2><P ALIGN=\"LEFT\"><A HREF=\"Dwg1.htm\" target=\"dwginfo\">"
                                               "Top Level Drawing</A></P></TD></TR>\r\n"))
        << contents;
}

TEST_F(WebExportTest, PagesAreNumberedBreadthFirstInStackingOrder)
{
    const OVObjectId a = Add(top_, kKindRectangle, VRect(10, 10, 50, 50));
    // Lies between the two symbols with lower levels. Notecard pages have a count of their own, so
    // this one is Obj1 and b's drawing is still Dwg3.
    const OVObjectId note = Add(top_, kKindRectangle, VRect(10, 60, 50, 100));
    const OVObjectId b = Add(top_, kKindRectangle, VRect(10, 110, 50, 150));
    AddLower(top_, a, "First");
    const int32_t second = AddLower(top_, b, "Second");
    SetNote(top_, note, "A note");
    const OVObjectId c = Add(second, kKindRectangle, VRect(10, 10, 50, 50));
    AddLower(second, c, "Third");
    ASSERT_EQ(kWebExportDone, Export());
    EXPECT_EQ((std::set<std::string>{"index.htm", "frame.htm", "Dwg1.htm", "Dwg2.htm", "Dwg3.htm", "Dwg4.htm", "Obj1.htm",
                                     "Dwg1.JPG", "Dwg2.JPG", "Dwg3.JPG", "Dwg4.JPG"}),
              Names(options_.exportFolder));
    EXPECT_NE(std::string::npos, Page("Dwg2.htm").find("<TITLE>First</TITLE>"));
    EXPECT_NE(std::string::npos, Page("Dwg3.htm").find("<TITLE>Second</TITLE>"));
    EXPECT_NE(std::string::npos, Page("Dwg4.htm").find("<TITLE>Third</TITLE>"));
    // The lower level links back to its parent; the notecard page too.
    EXPECT_NE(std::string::npos, Page("Dwg4.htm").find("<P>\r\nBack To: <A  HREF=\"Dwg3.htm\">Second</A>\r\n</P>\r\n"));
    EXPECT_NE(std::string::npos, Page("Obj1.htm").find("<A  HREF=\"Dwg1.htm\">Top Level Drawing</A>"));
    EXPECT_NE(std::string::npos, Page("Obj1.htm").find("<P>\r\nA note</P>\r\n"));
    const std::string top = Page("Dwg1.htm");
    // The note's rectangle 10, 60, 50, 100 becomes 60, 10, 100, 50: each pair turns from down,
    // across to across, down. Searching for the three lines as one string also checks their order.
    EXPECT_NE(std::string::npos, top.find("<AREA shape=rect coords=\"10, 10, 50, 50\"  HREF=\"Dwg2.htm\">\r\n"
                                          "<AREA shape=rect coords=\"60, 10, 100, 50\"  HREF=\"Obj1.htm\">\r\n"
                                          "<AREA shape=rect coords=\"110, 10, 150, 50\"  HREF=\"Dwg3.htm\">\r\n"))
        << top;
    // Three levels: 20 x 3 + 170 columns, the table 20 narrower.
    EXPECT_NE(std::string::npos, Page("index.htm").find("COLS=230,*"));
    const std::string contents = Page("frame.htm");
    EXPECT_NE(std::string::npos, contents.find("WIDTH=210>"));
    // The spacer cell spans one column less than the level, 2 for level 3. The top level's row has
    // no spacer.
    EXPECT_NE(std::string::npos,
              contents.find("<TR><TD COLSPAN=2><P ALIGN=\"RIGHT\"><LI> </LI></P></TD>\r\n\t<TD COLSPAN=2><P ALIGN=\"LEFT\">"
                            "<A HREF=\"Dwg4.htm\" target=\"dwginfo\">Third</A></P></TD></TR>\r\n"))
        << contents;
}

TEST_F(WebExportTest, ADeepHierarchyHoldsTheContentsFrameTo300)
{
    // Seven levels: 20 x 7 + 170 = 310 columns, held to 300; the contents
    // table is not held, 20 narrower than the unheld width.
    int32_t drawing = top_;
    // Each pass puts a symbol in the drawing the last pass made and hangs the next level below it.
    // With one drawing a level, level 7 ends up as page Dwg7.
    for (int level = 2; level <= 7; ++level) {
        const OVObjectId owner = Add(drawing, kKindRectangle, VRect(10, 10, 50, 50));
        drawing = AddLower(drawing, owner, ("Level " + std::to_string(level)).c_str());
    }
    ASSERT_EQ(kWebExportDone, Export());
    EXPECT_NE(std::string::npos, Page("index.htm").find("<FRAMESET COLS=300,*>\r\n"));
    const std::string contents = Page("frame.htm");
    EXPECT_NE(std::string::npos, contents.find("<TABLE CELLSPACING=0 BORDER=0 CELLPADDING=0 WIDTH=290>\r\n")) << contents;
    EXPECT_NE(std::string::npos,
              contents.find("<TR><TD COLSPAN=6><P ALIGN=\"RIGHT\"><LI> </LI></P></TD>\r\n\t<TD COLSPAN=2><P ALIGN=\"LEFT\">"
                            "<A HREF=\"Dwg7.htm\" target=\"dwginfo\">Level 7</A></P></TD></TR>\r\n"))
        << contents;
}

TEST_F(WebExportTest, AreasByShapeAndScale)
{
    options_.hierarchyFrame = 0;
    options_.scalingMode = 1;
    options_.scalePercent = 100;
    struct Case {
        int32_t kind;
        VRect bounds;
        const char* area;
    };
    // An oval with equal sides is a circle: 100 to 180 both ways has its centre at 140, 140 and
    // radius 40. The first oval is 60 high and 100 wide and gets its bounding rectangle, as the
    // round rectangle does.
    const Case cases[] = {
        {kKindOval, VRect(20, 10, 80, 110), "shape=rect coords=\"10, 20, 110, 80\""},
        {kKindOval, VRect(100, 100, 180, 180), "shape=circle coords=\"140, 140, 40\""},
        {kKindRoundRect, VRect(200, 10, 250, 60), "shape=rect coords=\"10, 200, 60, 250\""},
        // Beyond 327 points a 16-bit product of point and scale wraps.
        {kKindRectangle, VRect(400, 400, 450, 1000), "shape=rect coords=\"400, 400, 1000, 450\""},
    };
    for (const Case& c : cases) {
        const OVObjectId id = Add(top_, c.kind, c.bounds);
        // Each object gets a link for its area to lead to. The address is the same throughout,
        // leaving shape and coordinates to tell the areas apart.
        SetLink(top_, id, OVLinkRecord::kWeb, "http://example.com/");
    }
    ASSERT_EQ(kWebExportDone, Export());
    const std::string page = Page("index.htm");
    EXPECT_NE(std::string::npos, page.find("usemap=\"#map1\">\r\n<MAP NAME=\"map1\">\r\n"));
    for (const Case& c : cases)
        EXPECT_NE(std::string::npos, page.find(std::string("<AREA ") + c.area + "  HREF=\"http://example.com/\">\r\n"))
            << c.area << "\n" << page;
    // A point is given down, across and comes back across, down, so 700, 350 becomes 350, 700. At
    // 800 percent the product 700 x 800 = 560000 is far beyond 16 bits, and the result must still
    // be 5600.
    EXPECT_EQ(std::make_pair(int32_t(350), int32_t(700)), OVWebHtml::ScalePoint(VPoint(700, 350), VRect(), 100));
    EXPECT_EQ(std::make_pair(int32_t(2800), int32_t(5600)), OVWebHtml::ScalePoint(VPoint(700, 350), VRect(), 800));
}

TEST_F(WebExportTest, LinksByKindAndAddress)
{
    options_.hierarchyFrame = 0;
    struct Case {
        const char* address;
        const char* href; // null: no link
    };
    const Case cases[] = {
        {"www.example.com", "http://www.example.com"},
        {"ftp.example.com", "ftp://ftp.example.com"},
        {"https://example.com/a?b=1&c=2", "https://example.com/a?b=1&amp;c=2"},
        {"mailto:someone@example.com", "mailto:someone@example.com"},
        {"javascript:alert(1)", nullptr},
        {"JavaScript:alert(1)", nullptr},
        {"data:text/html,<b>x</b>", nullptr},
        {"file:///C:/secret.txt", nullptr},
        {"\" onmouseover=\"alert(1)", nullptr},
    };
    int folders = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        // A folder of its own for each case keeps the replace question from coming up and keeps
        // one case's Obj1.htm from being read for another.
        options_.exportFolder = folder_.File("Case" + std::to_string(++folders));
        document_.reset(OVDocument::CreateObject());
        document_->SetAutoDelete(false);
        ASSERT_TRUE(document_->OnNewDocument());
        top_ = document_->GetTopDrawing();
        const OVObjectId id = Add(top_, kKindRectangle, VRect(10, 10, 50, 50));
        SetLink(top_, id, OVLinkRecord::kWeb, c.address);
        SetNote(top_, id, "note");
        ASSERT_EQ(kWebExportDone, Export());
        // The symbol's own page shows its link.
        const std::string page = Page("Obj1.htm");
        // The visible text is the address as typed, escaped, whether or not a link surrounds it;
        // an added scheme shows up in the link alone.
        const std::string text = OVWebHtml::Escape(c.address);
        if (c.href)
            EXPECT_NE(std::string::npos, page.find(std::string("<A  HREF=\"") + c.href + "\">" + text + "</A>")) << page;
        else
            EXPECT_NE(std::string::npos, page.find("<P>\r\n" + text + "\r\n</P>")) << page;
        // A link to the script would end in alert(1) followed by the closing quote of the
        // attribute; the escaped text has no plain quote there.
        EXPECT_EQ(std::string::npos, page.find("alert(1)\"")) << page;
        EXPECT_EQ(std::string::npos, page.find("<b>x")) << page;
        // A program link gives neither an area nor a link.
    }
    options_.linkFrameName = "main";
    options_.exportFolder = folder_.File("Frame");
    document_.reset(OVDocument::CreateObject());
    document_->SetAutoDelete(false);
    ASSERT_TRUE(document_->OnNewDocument());
    top_ = document_->GetTopDrawing();
    // Without a notecard the area leads straight to the address. The frame name main is written
    // without quotes, unlike the name with a space and a quote in the next test.
    SetLink(top_, Add(top_, kKindRectangle, VRect(10, 10, 50, 50)), OVLinkRecord::kWeb, "www.example.com");
    SetLink(top_, Add(top_, kKindRectangle, VRect(60, 10, 90, 50)), OVLinkRecord::kProgram, "notepad.exe");
    ASSERT_EQ(kWebExportDone, Export());
    const std::string page = Page("index.htm");
    EXPECT_NE(std::string::npos, page.find("\"  HREF=\"http://www.example.com\" target=main>\r\n")) << page;
    EXPECT_EQ(std::string::npos, page.find("notepad")) << page;
}

TEST_F(WebExportTest, TextsFromTheDocumentAreShownAsText)
{
    options_.linkFrameName = "a b\"c";
    options_.backgroundImage = "my paper.gif";
    document_->GetDrawing(top_)->SetTitle("<b>&\"x");
    document_->SetTitle("<i>doc");
    const OVObjectId id = Add(top_, kKindRectangle, VRect(10, 10, 50, 50));
    // The one line end in this note, \r\n, comes out as two breaks on the page.
    SetNote(top_, id, "one<script>\r\ntwo");
    ASSERT_EQ(kWebExportDone, Export());
    const std::string top = Page("Dwg1.htm");
    // The same title goes into the page title, the heading, the notecard's link back and the
    // contents, and each place must escape it.
    EXPECT_NE(std::string::npos, top.find("<TITLE>&lt;b&gt;&amp;&quot;x</TITLE>")) << top;
    EXPECT_NE(std::string::npos, top.find("<H3>&lt;b&gt;&amp;&quot;x</H3>")) << top;
    EXPECT_NE(std::string::npos, top.find("<BODY bgcolor=FFFFFF Background=\"my paper.gif\">")) << top;
    EXPECT_NE(std::string::npos, top.find(" target=\"a b&quot;c\">")) << top;
    const std::string note = Page("Obj1.htm");
    EXPECT_NE(std::string::npos, note.find("one&lt;script&gt;<BR><BR>two")) << note;
    EXPECT_NE(std::string::npos, note.find("Back To: <A  HREF=\"Dwg1.htm\" target=\"a b&quot;c\">&lt;b&gt;&amp;&quot;x</A>"))
        << note;
    const std::string contents = Page("frame.htm");
    EXPECT_NE(std::string::npos, contents.find("<H3>&lt;i&gt;doc</H3>")) << contents;
    EXPECT_NE(std::string::npos, contents.find(">&lt;b&gt;&amp;&quot;x</A>")) << contents;
}

TEST_F(WebExportTest, NamesLeadingOutsideTheFolderFallBack)
{
    const OVObjectId id = Add(top_, kKindRectangle, VRect(10, 10, 50, 50));
    AddLower(top_, id);
    SetNote(top_, Add(top_, kKindRectangle, VRect(60, 10, 90, 50)), "note");
    // Each name carries a path: a parent folder, a drive and a subfolder. They are replaced by
    // index, Dwg and Obj, and the export still succeeds.
    options_.topLevelName = "..\\x";
    options_.drawingPrefix = "C:\\x";
    options_.objectPrefix = "a\\b";
    ASSERT_EQ(kWebExportDone, Export());
    // The temporary folder holds the export folder and nothing else, so the name with the parent
    // path left no file beside it.
    EXPECT_EQ((std::set<std::string>{"Plan.web"}), Names(folder_.Path()));
    EXPECT_EQ((std::set<std::string>{"index.htm", "frame.htm", "Dwg1.htm", "Dwg2.htm", "Obj1.htm", "Dwg1.JPG", "Dwg2.JPG"}),
              Names(options_.exportFolder));
    EXPECT_FALSE(Exists("C:\\x1.htm"));
}

TEST_F(WebExportTest, AFailedPictureIsAFailedExportWithPagesWithoutIt)
{
    failPictures_ = true;
    const OVObjectId id = Add(top_, kKindRectangle, VRect(10, 10, 50, 50));
    AddLower(top_, id);
    // The first failed picture does not stop the run: both drawings are tried and their pages
    // written, and the result tells of the failure at the end.
    EXPECT_EQ(kWebExportFailed, Export());
    // Every picture was tried; no page points at a picture that is not there.
    EXPECT_EQ(2u, pictures_.size());
    EXPECT_EQ((std::set<std::string>{"index.htm", "frame.htm", "Dwg1.htm", "Dwg2.htm"}), Names(options_.exportFolder));
    EXPECT_EQ(std::string::npos, Page("Dwg1.htm").find("<IMG"));
}

TEST_F(WebExportTest, APageThatCannotBeMadeIsAFailedExport)
{
    ASSERT_TRUE(::CreateDirectoryA(options_.exportFolder.c_str(), nullptr));
    // A folder where the page would go.
    ASSERT_TRUE(::CreateDirectoryA((options_.exportFolder + "\\Dwg1.htm").c_str(), nullptr));
    // The export folder had to exist for Dwg1.htm to be blocked in it, so the export asks about
    // replacing files; this Yes lets it go on to the blocked page.
    recorder_.QueueAnswer(IDYES);
    EXPECT_EQ(kWebExportFailed, Export());
    EXPECT_TRUE(Exists(options_.exportFolder + "\\frame.htm"));
}

TEST_F(WebExportTest, TheFolderQuestions)
{
    // A folder there already: asked, and No ends the export silently.
    ASSERT_TRUE(::CreateDirectoryA(options_.exportFolder.c_str(), nullptr));
    recorder_.QueueAnswer(IDNO);
    // Refused stands for the user's No and is kept apart from Failed, which reports something that
    // went wrong.
    EXPECT_EQ(kWebExportRefused, Export());
    ASSERT_EQ(1u, recorder_.Count());
    EXPECT_EQ("Replace Files", recorder_.Requests()[0].caption);
    EXPECT_TRUE(Names(options_.exportFolder).empty());
    // The probe goes inside the folder and is gone afterwards.
    EXPECT_EQ((std::set<std::string>{"Plan.web"}), Names(folder_.Path()));
    recorder_.QueueAnswer(IDYES);
    EXPECT_EQ(kWebExportDone, Export());
    EXPECT_FALSE(Exists(options_.exportFolder + "\\~Ylanrod.XDP"));
    EXPECT_EQ((std::set<std::string>{"Plan.web"}), Names(folder_.Path()));

    // A file by the folder's name: asked whether to delete it.
    options_.exportFolder = folder_.File("File.web");
    // The temporary stream closes at the end of the statement, so the file is not held open when
    // the export has to delete it.
    std::ofstream(options_.exportFolder) << "x";
    recorder_.QueueAnswer(IDNO);
    EXPECT_EQ(kWebExportRefused, Export());
    EXPECT_EQ("Replace File", recorder_.Requests().back().caption);
    recorder_.QueueAnswer(IDYES);
    EXPECT_EQ(kWebExportDone, Export());
    EXPECT_TRUE(Exists(options_.exportFolder + "\\index.htm"));

    // An empty folder is a failure without a question.
    const size_t asked = recorder_.Count();
    options_.exportFolder.clear();
    EXPECT_EQ(kWebExportFailed, Export());
    EXPECT_EQ(asked, recorder_.Count());
}

TEST_F(WebExportTest, APolygonsAreaFollowsItsPointsOntoItsRectangle)
{
    options_.hierarchyFrame = 0;
    options_.scalingMode = 1;
    options_.scalePercent = 200;
    const OVObjectId id = Add(top_, kKindPolygon, VRect(100, 100, 200, 300));
    // Points stored for a rectangle half as wide: stretched onto the object's.
    OVLinePointBlock block;
    // The stored rectangle is 100 wide and the object's 200, both starting at 100, so distances
    // across double: 200 becomes 100 + 100 x 2 = 300, and 600 at 200 percent. The heights match,
    // so 200 down is scaled to 400 without stretching.
    block.bounds = VRect(100, 100, 200, 200);
    // Points too are given down, across; the third, 200, 100, therefore lands at 200, 400 on the
    // page, across first.
    block.points = {OVLinePoint(100, 100), OVLinePoint(200, 200), OVLinePoint(200, 100)};
    const std::vector<uint8_t> bytes = block.Bytes();
    SetKey(top_, id, kKeyLinePts, bytes.data(), uint32_t(bytes.size()));
    SetLink(top_, id, OVLinkRecord::kWeb, "www.example.com");
    ASSERT_EQ(kWebExportDone, Export());
    const std::string page = Page("index.htm");
    EXPECT_NE(std::string::npos,
              page.find("<AREA shape=poly coords=\"200, 200, 600, 400, 200, 400\"  HREF=\"http://www.example.com\">"))
        << page;
}

TEST_F(WebExportTest, ThePicturesAreTheDrawingsOwn)
{
    // An empty writer brings back the program's own, which makes a real picture. TearDown still
    // restores the one found in SetUp.
    SetWebPictureWriter({});
    options_.hierarchyFrame = 0;
    Add(top_, kKindRectangle, VRect(10, 10, 50, 50));
    ASSERT_EQ(kWebExportDone, Export());
    const std::string picture = Page("Dwg1.JPG");
    ASSERT_GE(picture.size(), 2u);
    // FF D8 is the marker a JPEG file begins with.
    EXPECT_EQ("\xFF\xD8", picture.substr(0, 2));
    EXPECT_NE(std::string::npos, Page("index.htm").find("<IMG SRC=\"Dwg1.JPG\" border=0>"));
    // A picture that cannot be written (a folder has its name) is a failed
    // export whose page shows no picture.
    options_.exportFolder = folder_.File("Blocked.web");
    ASSERT_TRUE(::CreateDirectoryA(options_.exportFolder.c_str(), nullptr));
    ASSERT_TRUE(::CreateDirectoryA((options_.exportFolder + "\\Dwg1.JPG").c_str(), nullptr));
    recorder_.QueueAnswer(IDYES);
    EXPECT_EQ(kWebExportFailed, Export());
    EXPECT_EQ(std::string::npos, Page("index.htm").find("<IMG")) << Page("index.htm");
    // Fitted into 10 x 10 pixels, a drawing reaching this far gives no picture.
    options_.exportFolder = folder_.File("Far.web");
    // In this mode scalePercent serves as the width to fit into, so both tens are pixels.
    options_.scalingMode = 2;
    options_.scalePercent = 10;
    options_.fitHeight = 10;
    // The drawing now reaches 3100 across; 10 pixels for that is about 0.3 percent, less than one
    // whole percent.
    Add(top_, kKindRectangle, VRect(10, 3000, 50, 3100));
    EXPECT_EQ(kWebExportFailed, Export());
    // The page is written all the same, with no picture file beside it.
    EXPECT_EQ((std::set<std::string>{"index.htm"}), Names(options_.exportFolder));
}
