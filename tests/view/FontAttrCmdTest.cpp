// The text attribute commands on a chart view's selection and on the
// document defaults, with undo and redo.
#include "FontAttrFixture.h"

#include "framework/ShellSeam.h"
#include "model/OVDocDefaults.h"
#include "shell/HelpTopics.h"
#include "symbols/MstPgSymbolManager.h"
#include "symbols/OVObjectKind.h"
#include "symbols/OVShapeArray.h"
#include "foundation/imgPort.h"
#include "text/DFontAttrCmd.h"
#include "text/TETextAttrCommands.h"
#include "view/OVCommandMakers.h"

#include <fstream>
#include <string>

namespace {

// A null view and a null attribute pointer are each refused, by the selection command and by the
// defaults command alike; the same arguments with both present are accepted.
TEST_F(FontAttrCommands, InitRefusesWhatIsNoChartView)
{
    ASSERT_TRUE(NewView());
    const OVTextAttr attr;
    FontAttrCmd font;
    EXPECT_FALSE(font.Init(nullptr, &attr, kTextAttrBold));
    EXPECT_FALSE(font.Init(view_, nullptr, kTextAttrBold));
    EXPECT_TRUE(font.Init(view_, &attr, kTextAttrBold));
    DFontAttrCmd defaults;
    EXPECT_FALSE(defaults.Init(nullptr, &attr, kTextAttrBold));
    EXPECT_FALSE(defaults.Init(view_, nullptr, kTextAttrBold));
    EXPECT_TRUE(defaults.Init(view_, &attr, kTextAttrBold));
}

// Two unlocked rectangles and one locked one are set bold together. The test takes the state
// before Do and after it, then holds Undo to the first and Redo to the second.
TEST_F(FontAttrCommands, BoldChangesBoldOnlySkipsLockedAndUndoesExactly)
{
    ASSERT_TRUE(NewView());
    const OVObjectId first = TextObject(kKindRectangle, VRect(20, 20, 120, 220), "first");
    const OVObjectId second = TextObject(kKindRectangle, VRect(20, 260, 120, 460), "second");
    const OVObjectId locked = TextObject(kKindRectangle, VRect(160, 20, 260, 220), "locked");
    ASSERT_TRUE(first && second && locked);
    // The flag is set straight on the record, so the object stays among the test's objects while
    // the command has to pass over it.
    Drawing()->GetObject(locked)->flags |= OVObjectRecord::kLocked;
    Drawing()->GetObject(second)->textStyle = OVTextAttr::kItalic;
    // An empty mask gives two things to see later: Do must set the bold bit in it, and Undo must
    // bring back exactly 0.
    Drawing()->GetObject(second)->attributeMask = 0;

    const OVTextAttr firstBefore = TextAttrOf(*Drawing()->GetObject(first));
    const OVTextAttr secondBefore = TextAttrOf(*Drawing()->GetObject(second));
    const OVTextAttr lockedBefore = TextAttrOf(*Drawing()->GetObject(locked));
    // The text's own runs are stored apart from the object record, so comparing record attributes
    // alone would miss a change left behind in them.
    const std::vector<uint8_t> textBefore = StoredBytes(first);
    const VRect boundsBefore = Drawing()->GetObject(first)->bounds;

    OVTextAttr bold;
    bold.style = OVTextAttr::kBold;
    bold.size = 99; // not under the mask: must not arrive
    auto* command = new FontAttrCmd;
    ASSERT_TRUE(command->Init(view_, &bold, kTextAttrBold));
    ASSERT_TRUE(Perform(command));
    // Three objects less the locked one leaves two entries.
    EXPECT_EQ(command->Entries().size(), 2u);

    // Starting from the old attributes and changing only the style makes the comparison catch any
    // other field that moved, such as a size of 99. Here italic must survive, giving italic plus
    // bold.
    OVTextAttr expected = secondBefore;
    expected.style = OVTextAttr::kItalic | OVTextAttr::kBold;
    EXPECT_TRUE(SameAttr(TextAttrOf(*Drawing()->GetObject(second)), expected));
    expected = firstBefore;
    expected.style |= OVTextAttr::kBold;
    EXPECT_TRUE(SameAttr(TextAttrOf(*Drawing()->GetObject(first)), expected));
    EXPECT_TRUE(SameAttr(TextAttrOf(*Drawing()->GetObject(locked)), lockedBefore));
    EXPECT_EQ(Drawing()->GetObject(second)->attributeMask & kTextAttrBold, kTextAttrBold);
    const std::vector<uint8_t> textAfter = StoredBytes(first);
    EXPECT_NE(textAfter, textBefore) << "the stored runs turned bold";

    ASSERT_TRUE(command->Undo(view_));
    EXPECT_TRUE(SameAttr(TextAttrOf(*Drawing()->GetObject(first)), firstBefore));
    EXPECT_TRUE(SameAttr(TextAttrOf(*Drawing()->GetObject(second)), secondBefore));
    EXPECT_EQ(Drawing()->GetObject(second)->attributeMask, 0u) << "the uniform mask came back";
    EXPECT_EQ(StoredBytes(first), textBefore);
    EXPECT_TRUE(Drawing()->GetObject(first)->bounds == boundsBefore);

    // The bytes are compared with the copy taken after Do, not merely checked for being bold, so
    // Redo may not arrive at a different encoding of the same look.
    ASSERT_TRUE(command->Redo(view_));
    EXPECT_EQ(StoredBytes(first), textAfter) << "redo puts back exactly what Do made";
    EXPECT_EQ(Drawing()->GetObject(first)->textStyle & OVTextAttr::kBold, int32_t(OVTextAttr::kBold));
    delete command;
}

// One object that can be restyled and one that cannot share a selection. Do must report failure
// and leave both as they were, whichever of them it reaches first.
TEST_F(FontAttrCommands, APassThatFailsPutsBackWhatItChanged)
{
    ASSERT_TRUE(NewView());
    const OVObjectId good = TextObject(kKindRectangle, VRect(20, 20, 120, 220), "good");
    const OVObjectId damaged = AddObject(kKindRectangle, VRect(20, 260, 120, 460));
    ASSERT_TRUE(good && damaged);
    // A text value that is no styled text: restyling it fails.
    const char junk[] = "not a block";
    VDBAccess* fields = Document()->GetFieldsDatabase();
    const uint32_t field = uint32_t(Document()->GetDataKeyField(kKeySymbolText));
    // The length leaves out the terminating zero, so 11 bytes are stored; the check at the end
    // compares the same 11.
    fields->SetField(Drawing()->GetObject(damaged)->fieldsRecord, field, junk, sizeof junk - 1);
    // An object made with AddObject is selected by hand here; without this the command would not
    // meet the damaged text and would have no reason to fail.
    Drawing()->SelectObject(true, damaged);
    const OVTextAttr goodBefore = TextAttrOf(*Drawing()->GetObject(good));
    const uint32_t maskBefore = Drawing()->GetObject(good)->attributeMask;
    const std::vector<uint8_t> textBefore = StoredBytes(good);

    OVTextAttr bold;
    bold.style = OVTextAttr::kBold;
    FontAttrCmd command;
    ASSERT_TRUE(command.Init(view_, &bold, kTextAttrBold));
    // Do is called directly because its result is what matters: false, with no call to Undo needed
    // before the checks below.
    EXPECT_FALSE(command.Do(view_));
    EXPECT_TRUE(SameAttr(TextAttrOf(*Drawing()->GetObject(good)), goodBefore));
    EXPECT_EQ(Drawing()->GetObject(good)->attributeMask, maskBefore);
    EXPECT_EQ(StoredBytes(good), textBefore);
    EXPECT_EQ(StoredBytes(damaged), std::vector<uint8_t>(junk, junk + sizeof junk - 1));
    // The record must not claim bold either, or it would disagree with the text that could not be
    // restyled.
    EXPECT_EQ(Drawing()->GetObject(damaged)->textStyle & OVTextAttr::kBold, 0);
}

// Three rectangles and a text object get a larger size at once. Scripted answers stand for the
// user, and the number of prompts shows whether an "all" answer silences the later ones.
TEST_F(FontAttrCommands, GrowingAsksPerSymbolAndHonoursResizeAllAndSkipAll)
{
    struct Case {
        const char* name;
        std::vector<int> answers;
        // Counts prompts, not rectangles: after an "all" answer the remaining rectangles are
        // settled without asking.
        int expectedAsks;
        std::vector<bool> grown; // per rectangle
    };
    // In the first case rectangle 0 is skipped, rectangle 1 gets "resize all" and rectangle 2 then
    // grows unasked, so two prompts yield false, true, true. The second case mirrors it, and the
    // third needs one answer for each rectangle.
    const Case cases[] = {
        {"resize all", {OVResizeSymbolDlg::kSkip, OVResizeSymbolDlg::kResizeAll}, 2, {false, true, true}},
        {"skip all", {OVResizeSymbolDlg::kResize, OVResizeSymbolDlg::kSkipAll}, 2, {true, false, false}},
        {"one by one", {OVResizeSymbolDlg::kResize, OVResizeSymbolDlg::kSkip, OVResizeSymbolDlg::kResize}, 3,
         {true, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(NewView());
        std::vector<OVObjectId> rects;
        // The rectangles stand side by side, each 40 high and 130 wide: left edges at 20, 170 and
        // 320. That is too low for the text at size 36, so each one raises the question of
        // growing.
        for (int i = 0; i < 3; ++i)
            rects.push_back(TextObject(kKindRectangle, VRect(20, int16_t(20 + 150 * i), 60, int16_t(150 + 150 * i)),
                                       "words that wrap"));
        // This object is part of the same change but must not add to the count of prompts.
        const OVObjectId text = TextObject(kKindText, VRect(100, 20, 120, 150), "a text object");
        for (OVObjectId id : rects)
            ASSERT_NE(id, 0);
        ASSERT_NE(text, 0);
        std::vector<VRect> before;
        for (OVObjectId id : rects)
            before.push_back(Drawing()->GetObject(id)->bounds);
        const VRect textBefore = Drawing()->GetObject(text)->bounds;

        OVTextAttr large;
        large.size = 36;
        auto* command = new FontAttrCmd;
        ASSERT_TRUE(command->Init(view_, &large, kTextAttrSize));
        {
            // The answers last only for this block. Undo and Redo run after it, with no scripted
            // answers in place.
            ResizeAnswers answers(c.answers);
            ASSERT_TRUE(Perform(command));
            EXPECT_EQ(answers.asked, c.expectedAsks);
        }
        for (size_t i = 0; i < rects.size(); ++i) {
            const VRect now = Drawing()->GetObject(rects[i])->bounds;
            // Growth shows in the bottom edge alone; the two checks below hold the top and the
            // right edge still, so a symbol gets taller but not wider.
            EXPECT_EQ(now.bottom > before[i].bottom, c.grown[i]) << "rectangle " << i;
            EXPECT_EQ(now.top, before[i].top);
            EXPECT_EQ(now.right, before[i].right);
        }
        EXPECT_GT(Drawing()->GetObject(text)->bounds.bottom, textBefore.bottom) << "text objects grow unasked";

        ASSERT_TRUE(command->Undo(view_));
        for (size_t i = 0; i < rects.size(); ++i)
            EXPECT_TRUE(Drawing()->GetObject(rects[i])->bounds == before[i]) << "rectangle " << i;
        EXPECT_TRUE(Drawing()->GetObject(text)->bounds == textBefore);
        ASSERT_TRUE(command->Redo(view_));
        EXPECT_GT(Drawing()->GetObject(text)->bounds.bottom, textBefore.bottom);
        EXPECT_EQ(Drawing()->GetObject(text)->fontSize, 36);
        delete command;
    }
}

// The item starts with bounds of 20 by 50 and must end up fitted to its text at the new size, with
// its top left corner unmoved.
TEST_F(FontAttrCommands, APageNumberItemIsItsTextPlusMargins)
{
    ASSERT_TRUE(NewView());
    const OVObjectId item = AddObject(kKindPageNumber, VRect(30, 40, 50, 90));
    ASSERT_NE(item, 0);
    Drawing()->SelectObject(true, item);
    OVTextAttr large;
    large.size = 24;
    auto* command = new FontAttrCmd;
    ASSERT_TRUE(command->Init(view_, &large, kTextAttrSize));
    ASSERT_TRUE(Perform(command));
    const OVObjectRecord* record = Drawing()->GetObject(item);
    EXPECT_EQ(record->fontSize, 24);
    const VRect& r = record->bounds;
    EXPECT_EQ(r.top, 30);
    EXPECT_EQ(r.left, 40);
    // Measured through a port of the view, as the item draws itself.
    imgPort* port = view_->AcquirePort();
    ASSERT_NE(port, nullptr);
    std::string shown;
    // The text is asked of the item's own manager, so the expected size follows what the item
    // really shows instead of a string fixed in the test.
    ASSERT_TRUE(dynamic_cast<MstPgSymbolManager*>(Drawing()->GetObjectManager(item))->GetFieldText(&shown, record->kind));
    const VPoint extent = port->MeasureTextWith(shown.c_str(), int(shown.size()), record->fontNumber, 24,
                                                record->textStyle, record->textColor);
    view_->ReleasePort(port);
    // Height and width both exceed the measured text by 14 in total: text measured 30 high, for
    // example, needs bounds 44 high.
    EXPECT_EQ(r.bottom - r.top, extent.v + 14);
    EXPECT_EQ(r.right - r.left, extent.h + 14);
    ASSERT_TRUE(command->Undo(view_));
    EXPECT_TRUE(Drawing()->GetObject(item)->bounds == VRect(30, 40, 50, 90));
    delete command;
}

// The change carries a size and an underline, but the mask names only the size. The underline must
// therefore stay out of the defaults through Do, Undo and Redo.
TEST_F(FontAttrCommands, DefaultsSwapWithUndoAndRedo)
{
    ASSERT_TRUE(NewView());
    OVDocDefaults* defaults = Document()->GetDefaults();
    const OVTextAttr before = defaults->GetTextAttr();
    OVTextAttr change;
    change.size = 31;
    change.style = OVTextAttr::kUnderline;
    auto* command = new DFontAttrCmd;
    ASSERT_TRUE(command->Init(view_, &change, kTextAttrSize));
    ASSERT_TRUE(command->Do(view_));
    OVTextAttr expected = before;
    expected.size = 31;
    EXPECT_TRUE(SameAttr(defaults->GetTextAttr(), expected)) << "only the size changed";
    ASSERT_TRUE(command->Undo(view_));
    EXPECT_TRUE(SameAttr(defaults->GetTextAttr(), before));
    ASSERT_TRUE(command->Redo(view_));
    EXPECT_TRUE(SameAttr(defaults->GetTextAttr(), expected));
    delete command;
}

// Looks up the maker for text attributes with and without a selection, and checks the type of
// command each one builds. The commands are never carried out.
TEST_F(FontAttrCommands, TheRouterMakesTheCommandsForItsTextAttributes)
{
    ASSERT_TRUE(NewView());
    OVCommandMakers::Reset();
    OVCommandRequest request;
    request.attributes.style = OVTextAttr::kBold;
    request.mask = kTextAttrBold;
    for (bool withSelection : {true, false}) {
        OVCommandMakers::Maker maker = OVCommandMakers::Get(OVCommandRange::kTextAttributes, withSelection);
        ASSERT_NE(maker, nullptr);
        VCommand* command = maker(view_, request);
        ASSERT_NE(command, nullptr);
        // The two casts together demand exactly one type in each round: the selection command when
        // something is selected, the defaults command when nothing is.
        EXPECT_EQ(dynamic_cast<FontAttrCmd*>(command) != nullptr, withSelection);
        EXPECT_EQ(dynamic_cast<DFontAttrCmd*>(command) != nullptr, !withSelection);
        // A made command belongs to the caller, who has to delete it.
        delete command;
    }
}

// What the user sees while the prompt is up can only be looked at from inside the prompt, so the
// callback records the scroll position and a pixel, and the checks follow once Do has returned.
TEST_F(FontAttrCommands, ThePromptShowsTheSymbolScrolledIntoViewAndOutlined)
{
    ASSERT_TRUE(NewView());
    // The small frame leaves the symbol out of sight at the start, so the command has to scroll to
    // show it.
    SizeFrame(320, 240);
    const VRect place(500, 300, 540, 430);
    const OVObjectId symbol = TextObject(kKindRectangle, place, "words that wrap");
    ASSERT_NE(symbol, 0);
    // Starting from the origin means that any other position seen during the prompt comes from the
    // command.
    view_->ScrollToDevicePoint(POINT{0, 0});
    OVTextAttr large;
    large.size = 36;
    FontAttrCmd command;
    ASSERT_TRUE(command.Init(view_, &large, kTextAttrSize));
    // Neither starting value can pass the checks below, so a callback that did not run would be
    // noticed.
    POINT scrolled = {-1, -1};
    COLORREF inside = CLR_INVALID;
    ResizeAnswers answers({OVResizeSymbolDlg::kSkip});
    answers.onAsk = [&] {
        scrolled = view_->GetScrollPosition();
        // A point inside the symbol, clear of its text: white, inverted.
        const POINT at = view_->DocumentToDevice(VPoint(int16_t(place.top + 3), int16_t(place.left + 3)));
        HDC dc = ::GetDC(view_->m_hWnd);
        // GetPixel wants window coordinates, while the converted point still counts from the
        // document's origin; taking off the scroll position bridges the two.
        inside = ::GetPixel(dc, at.x - scrolled.x, at.y - scrolled.y);
        ::ReleaseDC(view_->m_hWnd, dc);
    };
    ASSERT_TRUE(command.Do(view_));
    ASSERT_EQ(answers.asked, 1);
    // The symbol's corner is at 500 down and 300 across, so the point 485 down and 285 across must
    // land in the window's top left corner, leaving a margin of 15 around the symbol.
    const POINT corner = view_->DocumentToDevice(VPoint(int16_t(place.top - 15), int16_t(place.left - 15)));
    EXPECT_EQ(scrolled.x, corner.x);
    EXPECT_EQ(scrolled.y, corner.y);
    EXPECT_EQ(inside, RGB(0, 0, 0)) << "the symbol is outlined in inverting ink";
    EXPECT_TRUE(Drawing()->GetObject(symbol)->bounds == place) << "skipped";
}

// Drives a real prompt with posted messages: F1 must ask for help exactly once, and the prompt
// must still take its answer afterwards.
TEST_F(FontAttrCommands, F1InTheResizePromptOpensItsHelp)
{
    // The help file is created in the same folder as the module path set on the next line, so the
    // help lookup has a file to find.
    std::ofstream(folder.File("Orvanta.hlp")) << "help";
    SetHelpModulePath(folder.File("orvanta.exe"));
    std::vector<std::pair<UINT, ULONG_PTR>> calls;
    // Help requests are recorded and reported as successful, so no help window opens during the
    // test.
    auto previousHelp = ShellSeam::SetWinHelpHandler([&](HWND, const char*, UINT command, ULONG_PTR data) {
        calls.emplace_back(command, data);
        return TRUE;
    });
    // F1 as the system queues it for the prompt's focused button: the key,
    // then the request that the default window procedure makes WM_HELP.
    constexpr UINT kKeyF1Message = 0x004D;
    int asked = 0;
    auto previous = ModalSeam::SetLiveDialogHandler([&](HWND dialog, int templateId) {
        // Dialogs with another template are left alone and not counted.
        if (templateId != OVResizeSymbolDlg::kTemplateId)
            return;
        ++asked;
        HWND focus = ::GetFocus();
        // Keys go to the window with the focus, so the messages are aimed at the focused child, or
        // at the dialog itself if the focus lies elsewhere. They are posted, not sent, so the
        // dialog's own loop takes them in order, with the Resize click last to end the prompt
        // after F1.
        HWND target = focus && ::IsChild(dialog, focus) ? focus : dialog;
        ::PostMessageA(target, WM_KEYDOWN, VK_F1, 1);
        ::PostMessageA(target, kKeyF1Message, 0, 0);
        ::PostMessageA(target, WM_KEYUP, VK_F1, LPARAM(0xC0000001u));
        ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(OVResizeSymbolDlg::kResize, BN_CLICKED), 0);
    });
    ASSERT_TRUE(NewView());
    const OVObjectId symbol = TextObject(kKindRectangle, VRect(20, 20, 60, 150), "words that wrap");
    ASSERT_NE(symbol, 0);
    const VRect before = Drawing()->GetObject(symbol)->bounds;
    Command(TEAttrCommand::kLastSize); // the Size menu's largest
    // The handlers and the module path are put back before the checks, so a failing check cannot
    // leave them in place for later tests.
    ModalSeam::SetLiveDialogHandler(previous);
    ShellSeam::SetWinHelpHandler(previousHelp);
    SetHelpModulePath("");
    EXPECT_EQ(asked, 1);
    std::string keyword;
    // The expected call is tied to the prompt's own help topic: that topic must resolve to the
    // index, which is then the single request recorded, with data 0.
    ASSERT_EQ(UINT(HELP_INDEX), GetHelpTopic(OVResizeSymbolDlg::kHelpTopic, keyword));
    EXPECT_EQ(calls, (std::vector<std::pair<UINT, ULONG_PTR>>{{HELP_INDEX, 0}}));
    EXPECT_GT(Drawing()->GetObject(symbol)->bounds.bottom, before.bottom) << "the prompt still answers";
}

// A shape from the shape array must raise the same prompt as a rectangle, and growing it must
// enlarge the area its text is laid out in, not just its outer bounds.
TEST_F(FontAttrCommands, ACustomShapeIsAskedAboutAndSizedForItsTextElement)
{
    ASSERT_TRUE(NewView());
    OVShapeArray* shapes = Document()->GetShapeArray();
    ASSERT_TRUE(shapes && shapes->AddBuiltInShapes(OVShapeArray::kStandardShapes));
    const int32_t process = shapes->GetShapeAt(1);
    // Guards the premise of the test: the shape picked must have a kind in the custom range.
    ASSERT_GE(process, kKindFirstCustomShape);
    const int32_t field = Document()->GetDataKeyField(kKeySymbolText);
    for (int answer : {OVResizeSymbolDlg::kResize, OVResizeSymbolDlg::kSkip}) {
        SCOPED_TRACE(answer == OVResizeSymbolDlg::kResize ? "resize" : "skip");
        const VRect start(40, 40, 80, 190);
        const OVObjectId shape = TextObject(process, start, "words that wrap");
        ASSERT_NE(shape, 0);
        // The text area is asked of the shape's manager, since it need not match the shape's
        // bounds.
        VRect textBefore;
        ASSERT_TRUE(Drawing()->GetObjectManager(shape)->GetTextRect(Drawing()->GetNumber(), shape, field, &textBefore));
        OVTextAttr large;
        large.size = 36;
        FontAttrCmd command;
        ASSERT_TRUE(command.Init(view_, &large, kTextAttrSize));
        {
            ResizeAnswers answers({answer});
            ASSERT_TRUE(command.Do(view_));
            EXPECT_EQ(answers.asked, 1);
        }
        const VRect now = Drawing()->GetObject(shape)->bounds;
        VRect textNow;
        ASSERT_TRUE(Drawing()->GetObjectManager(shape)->GetTextRect(Drawing()->GetNumber(), shape, field, &textNow));
        if (answer == OVResizeSymbolDlg::kResize) {
            EXPECT_GT(now.bottom - now.top, start.bottom - start.top);
            EXPECT_GT(textNow.bottom - textNow.top, textBefore.bottom - textBefore.top)
                << "the text element grew with the shape";
        } else {
            EXPECT_TRUE(now == start);
        }
        // Undo runs after a skip as well, where the bounds must simply stay as they are.
        ASSERT_TRUE(command.Undo(view_));
        EXPECT_TRUE(Drawing()->GetObject(shape)->bounds == start);
        // Both rounds use the same view, so this shape must leave the selection; otherwise the
        // second round would cover two shapes and the count of one prompt could fail.
        Drawing()->SelectObject(false, shape);
    }
}

} // namespace
