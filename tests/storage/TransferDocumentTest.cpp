// The transfer document: one drawing's selection (or all of it) copied into a
// scratch document under the same drawing number and object ids, the
// selection moved to the origin, lower levels brought along, and user field
// values kept with their fields.
#include <gtest/gtest.h>

#include "foundation/VCommandCenter.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVFieldType.h"
#include "model/VDBAccess.h"
#include "symbols/OVLineConnection.h"
#include "symbols/OVObjectKind.h"
#include "symbols/SymbolManagerInstall.h"

#include <cstring>
#include <memory>

namespace {

// Keeps a source document built in memory and the transfer document last made from it. A test
// places objects in the source's root drawing, calls Transfer and compares the two. VRect takes
// top, left, bottom, right.
class TransferDocumentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallSymbolManagers();
        GetCommandCenter().Init();
        // Built directly, so the steps that prepare it and give it a fields database are run here.
        // If either fails, the assertion ends SetUp and the test body does not run, but TearDown
        // still does.
        source = std::make_unique<OVDocument>(false);
        ASSERT_TRUE(source->PrepareDocument(true) && source->CreateFieldsDatabase());
        source->GetDefaults()->askDrawingTitle = 0;
    }
    void TearDown() override
    {
        GetCommandCenter().Init();
        transfer.reset();
        source.reset();
        // The hooks are set through a static function and would outlast this fixture, so empty
        // ones replace them once both documents are gone.
        OVDocument::SetSymbolManagerHooks(OVDocument::SymbolManagerHooks());
    }
    OVDrawing* Top() const { return source->GetDrawing(source->GetRootDrawing()); }
    OVObjectId Place(int32_t kind, VRect rect, bool selected)
    {
        const OVObjectId id = Top()->NewObject(kind);
        Top()->GetObject(id)->bounds = rect;
        Top()->SelectObject(selected, id);
        return id;
    }
    bool Transfer(bool allObjects)
    {
        // The argument is evaluated first, so the new document is made before the last one is
        // destroyed. Drawing pointers taken from the last one must not be used afterwards.
        transfer.reset(source->CreateTransferDocument(source->GetRootDrawing(), allObjects, true));
        return transfer != nullptr;
    }
    OVDrawing* TransferTop() const { return transfer->GetDrawing(transfer->GetTopDrawing()); }

    std::unique_ptr<OVDocument> source, transfer;
};

TEST_F(TransferDocumentTest, TheSelectionArrivesAtTheOriginUnderTheSameIdsAndNumber)
{
    const OVObjectId a = Place(kKindRectangle, VRect(300, 120, 340, 200), true);
    const OVObjectId b = Place(kKindOval, VRect(400, 250, 450, 330), true);
    const OVObjectId left = Place(kKindOval, VRect(10, 10, 40, 40), false);
    // Not selected itself; being joined to a and b below is what brings it into the transfer.
    const OVObjectId line = Place(kKindConnectingLine, VRect(320, 200, 321, 250), false);
    ASSERT_TRUE(Top()->ConnectLine(line, a, Top()->GetObject(a)->bounds, b, Top()->GetObject(b)->bounds));

    ASSERT_TRUE(Transfer(false));
    EXPECT_EQ(transfer->GetTopDrawing(), source->GetRootDrawing());
    EXPECT_EQ(transfer->GetMasterPageDrawing(), 0);
    OVDrawing* top = TransferTop();
    ASSERT_TRUE(top);
    ASSERT_TRUE(top->GetObject(a));
    // The selection's top left corner, 300 down and 120 across, becomes 0, 0. The same shift takes
    // b from 400, 250 to 100, 130, so the distance between the two stays.
    EXPECT_EQ(top->GetObject(a)->bounds, VRect(0, 0, 40, 80));
    EXPECT_EQ(top->GetObject(b)->bounds, VRect(100, 130, 150, 210));
    EXPECT_TRUE(top->GetObject(line)) << "the line between two selected symbols comes along";
    EXPECT_FALSE(top->GetObject(left)) << "not selected";
    EXPECT_FALSE(transfer->IsModified());

    ASSERT_TRUE(Transfer(true));
    // Fetched through TransferTop again, since top belonged to the document that the second
    // Transfer replaced.
    EXPECT_EQ(TransferTop()->GetObject(left)->bounds, VRect(10, 10, 40, 40)) << "all objects keep their places";
}

TEST_F(TransferDocumentTest, ALowerLevelComesAlongUnderItsOwnNumber)
{
    const OVObjectId symbol = Place(kKindRectangle, VRect(50, 50, 90, 130), true);
    const int32_t lower = source->NewDrawing(source->GetRootDrawing(), symbol, false);
    ASSERT_NE(lower, 0);
    Top()->GetObject(symbol)->lowerDrawing = lower;
    OVDrawing* below = source->GetDrawing(lower);
    const OVObjectId inside = below->NewObject(kKindOval);
    // Neither selected nor at the origin, yet expected unchanged in the copy: the selection and
    // the shift apply to the top drawing.
    below->GetObject(inside)->bounds = VRect(5, 5, 25, 45);

    ASSERT_TRUE(Transfer(false));
    EXPECT_EQ(TransferTop()->GetObject(symbol)->lowerDrawing, lower);
    OVDrawing* copied = transfer->GetDrawing(lower);
    ASSERT_TRUE(copied);
    ASSERT_TRUE(copied->GetObject(inside));
    EXPECT_EQ(copied->GetObject(inside)->bounds, VRect(5, 5, 25, 45)) << "a lower level is copied whole";
}

TEST_F(TransferDocumentTest, UserFieldValuesStayWithTheirFields)
{
    // A field deleted before the one in use: the transfer document's copy
    // of the second field gets another id than the source's.
    VDBAccess* fields = source->GetFieldsDatabase();
    const uint32_t gone = fields->NewField();
    fields->SetFieldType(gone, kFieldText);
    fields->SetFieldName(gone, "Gone");
    const uint32_t cost = fields->NewField();
    fields->SetFieldType(cost, kFieldNumber);
    fields->SetFieldName(cost, "Cost");
    ASSERT_TRUE(fields->DeleteField(gone));
    const OVObjectId symbol = Place(kKindRectangle, VRect(50, 50, 90, 130), true);
    const uint8_t value[12] = {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 42};
    ASSERT_TRUE(fields->SetField(Top()->GetObject(symbol)->fieldsRecord, cost, value, 12));

    ASSERT_TRUE(Transfer(false));
    VDBAccess* copiedFields = transfer->GetFieldsDatabase();
    // Looked up by name, because the source's id does not hold in the copy; 0 would mean no such
    // field.
    const uint32_t copiedCost = copiedFields->FindFieldByName("Cost");
    ASSERT_NE(copiedCost, 0u);
    uint8_t back[12] = {};
    EXPECT_EQ(copiedFields->GetField(TransferTop()->GetObject(symbol)->fieldsRecord, copiedCost, back, 12), 12u);
    EXPECT_EQ(std::memcmp(back, value, 12), 0);

}

TEST_F(TransferDocumentTest, AMissingDrawingGivesNoDocument)
{
    // The source has just its root drawing, so 999 names nothing. The call is made directly, as
    // there should be no document for the fixture to own.
    EXPECT_EQ(source->CreateTransferDocument(999, false, true), nullptr);
}

} // namespace
