// The document's managers: one of each class in its slots, picked by kind,
// released once each with the document; and the kind-level question whether
// new symbols are numbered.
#include <gtest/gtest.h>

#include "SymbolTestSupport.h"
#include "symbols/CustSymbolManager.h"
#include "symbols/GroupSymbolManager.h"
#include "symbols/LineSymbolManager.h"
#include "symbols/MstPgSymbolManager.h"
#include "symbols/OleSymbolManager.h"
#include "symbols/PictureManager.h"

#include <map>
#include <set>
#include <string>

namespace {

// Checks how a document obtains, hands out and gives up its symbol managers. The fixture tests ask
// a prepared document for managers by kind and compare their classes with ExpectedClassFor. The
// later tests build their own documents, because they first install hooks that count releases or
// swap in another manager; hooks must be set before PrepareDocument, which makes the managers
// through them. Those hooks are shared by all documents, so each such test ends by putting empty
// ones back.
class SymbolManagerSetTest : public ::testing::Test, public SymbolFixture {
protected:
    // A fatal failure here keeps the test body from running, so no test touches a document that
    // could not be prepared.
    void SetUp() override { ASSERT_TRUE(prepared); }
};

// The narrow cases come first, because the 0 to 255 range near the end would swallow them. Kind 12
// stops at PictureManager, 26 falls through to SymbolManager, and both 256 and -1 reach
// CustSymbolManager.
const char* ExpectedClassFor(int32_t kind)
{
    if (kind == 2 || kind == 6 || kind == 7 || kind == 21)
        return "LineSymbolManager";
    if (kind == 11)
        return "OleSymbolManager";
    if (kind == 12 || kind == 13 || (kind >= 23 && kind <= 25))
        return "PictureManager";
    if (kind >= 14 && kind <= 20)
        return "MstPgSymbolManager";
    if (kind == 22)
        return "GroupSymbolManager";
    if (kind >= 0 && kind <= 255)
        return "SymbolManager";
    return "CustSymbolManager";
}

TEST_F(SymbolManagerSetTest, EveryKindGoesToItsClassOfManager)
{
    std::vector<int32_t> kinds;
    for (int32_t kind = 0; kind <= 30; ++kind)
        kinds.push_back(kind);
    for (int32_t kind : {255, 256, 300, 70000, -1, -256})
        kinds.push_back(kind);

    // Collects addresses, so a manager returned for several kinds counts once; seven at the end
    // means one object for each class name above.
    std::set<SymbolManager*> distinct;
    for (int32_t kind : kinds) {
        SCOPED_TRACE(kind);
        SymbolManager* manager = document->GetSymbolManager(kind);
        ASSERT_NE(manager, nullptr);
        EXPECT_STREQ(manager->RegisteredClassName(), ExpectedClassFor(kind));
        EXPECT_TRUE(manager->IsKindOf(SymbolManager::ClassName()));
        EXPECT_EQ(manager->GetDocument(), document.get());
        distinct.insert(manager);
    }
    EXPECT_EQ(distinct.size(), 7u);
    // The line kinds of both slots share one manager.
    EXPECT_EQ(document->GetSymbolManager(2), document->GetSymbolManager(21));
    // IsA matches the exact class, whereas IsKindOf in the loop also accepts a derived one.
    EXPECT_TRUE(document->GetSymbolManager(22)->IsA(GroupSymbolManager::ClassName()));
    EXPECT_FALSE(document->GetSymbolManager(22)->IsA(SymbolManager::ClassName()));
}

TEST_F(SymbolManagerSetTest, NewManagersAreOfTheirOwnClass)
{
    // New hands over an object that belongs to no document, so the test has to release it itself.
    SymbolManager* made = static_cast<SymbolManager*>(document->GetSymbolManager(300)->New());
    EXPECT_TRUE(made->IsA(CustSymbolManager::ClassName()));
    EXPECT_EQ(made->GetDocument(), nullptr); // bound only by AttachDocument
    EXPECT_EQ(made->ObjectSize(), sizeof(CustSymbolManager));
    made->Release();
}

// Counts releases by address. It lives outside the test body because the destroy hook is a lambda
// without captures.
std::map<SymbolManager*, int>& Releases()
{
    static std::map<SymbolManager*, int> releases;
    return releases;
}

TEST(SymbolManagerRelease, ClosingTheDocumentReleasesEachManagerOnce)
{
    OVDocument::SymbolManagerHooks hooks;
    hooks.make = MakeDocumentManagers;
    hooks.destroy = [](SymbolManager* manager) {
        ++Releases()[manager];
        ReleaseDocumentManager(manager);
    };
    hooks.showsSymbolNumber = ManagerShowsSymbolNumber;
    OVDocument::SetSymbolManagerHooks(hooks);
    Releases().clear();
    {
        // The inner block makes the document's destructor run before the counts are checked.
        OVDocument document(false);
        ASSERT_TRUE(document.PrepareDocument(true));
        // Preparing again makes a fresh set; the first goes once.
        SymbolManager* first = document.GetSymbolManager(1);
        ASSERT_TRUE(document.PrepareDocument(true));
        // The second preparation has already released the whole first set, while the document is
        // still open.
        EXPECT_EQ(Releases().size(), 7u);
        EXPECT_EQ(Releases()[first], 1);
        // Keys are addresses, which the allocator may hand out again, so counting for the second
        // set starts from an empty map.
        Releases().clear();
    }
    EXPECT_EQ(Releases().size(), 7u);
    for (const auto& [manager, count] : Releases())
        EXPECT_EQ(count, 1) << manager;
    OVDocument::SetSymbolManagerHooks(OVDocument::SymbolManagerHooks());
}

// A custom-shape manager that says its symbols show their number.
class NumberedShapeManager : public SymbolManager {
public:
    // Splits at 256, so in the test below kinds 300 and 301 are numbered and 1, 8 and 26 are not.
    bool ShowsSymbolNumberForKind(int32_t kind) override { return kind >= 256; }
};

TEST(SymbolManagerNumbering, NewSymbolsAreNumberedWhenTheirManagerShowsNumbers)
{
    OVDocument::SymbolManagerHooks hooks;
    hooks.make = [](OVDocument& document, SymbolManager* slots[kManagerSlotCount]) {
        if (!MakeDocumentManagers(document, slots))
            return false;
        // The standard manager already fills this slot, so it is released before the pointer is
        // overwritten; otherwise nothing would own it.
        slots[kCustomManagerSlot]->Release();
        slots[kCustomManagerSlot] = new NumberedShapeManager;
        // The replacement starts unbound, so it must be attached here, and a failed attachment
        // fails the hook.
        return slots[kCustomManagerSlot]->AttachDocument(&document);
    };
    hooks.destroy = ReleaseDocumentManager;
    hooks.showsSymbolNumber = ManagerShowsSymbolNumber;
    OVDocument::SetSymbolManagerHooks(hooks);
    {
        OVDocument document(false);
        // The fields database is needed as well, since a symbol's number is read back from its
        // fields record.
        ASSERT_TRUE(document.PrepareDocument(true) && document.CreateFieldsDatabase());
        document.GetDefaults()->numberNewSymbols = 1;
        OVDrawing* top = document.GetDrawing(document.GetRootDrawing());
        const uint32_t numberField = uint32_t(document.GetDataKeyField(kKeySymbolNumber));
        for (int32_t kind : {1, 8, 26, 300, 301}) {
            SCOPED_TRACE(kind);
            const OVObjectId id = top->NewObject(kind);
            // A length of zero means that no number was stored for the object.
            const uint32_t length = document.GetFieldsDatabase()->GetFieldLength(top->GetObject(id)->fieldsRecord,
                                                                                  numberField);
            EXPECT_EQ(length != 0, kind >= 256);
        }
        // Only 300 and 301 used up a number, 1 and 2, so the next is 3; the other three kinds must
        // not advance the counter.
        EXPECT_EQ(top->GetNextNumber().Number().ToInt(), 3);
    }
    OVDocument::SetSymbolManagerHooks(OVDocument::SymbolManagerHooks());
}

} // namespace
