// Times what users wait for on a drawing of thousands of symbols: creating
// objects with the defaults, finding them, the filtered walks, restacking,
// selecting, reusing freed ids, reading stored ids back and deleting; then
// a drawing hierarchy walked across a branch and closed.
// Prints one line per step, `name value ms`, the name made from the step's
// words; lines starting with # say how much each step touched.
#include "model/OVDocument.h"
#include "model/OVDrawing.h"

#include <ole2.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

// Used when no count is given on the command line; the second half, with the lower-level drawings,
// creates half as many symbols.
constexpr int kObjects = 5000;

// Runs one step once and returns its milliseconds, which main adds up. The value that `run`
// returns goes on the # line, so a step that did less work than expected shows there rather than
// passing as a fast one.
double Time(const char* step, const std::function<long()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    const long result = run();
    // The clock is read before the name is built and printed, so neither counts towards the step.
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::string name;
    // Letters and digits are kept, a run of other characters becomes one underscore, and leading
    // ones are dropped: "walk up and down, filters 17 and 69, x10" gives
    // walk_up_and_down_filters_17_and_69_x10, the comma and the space together making one
    // underscore.
    for (const char* c = step; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    std::printf("%s %.2f ms\n# %s: %ld\n", name.c_str(), ms, step, result);
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    const int objects = argc > 1 ? std::atoi(argv[1]) : kObjects;
    ::OleInitialize(nullptr);
    double total = 0;
    {
        OVDocument document(false);
        if (!document.PrepareDocument(true) || !document.CreateFieldsDatabase()) {
            std::printf("the document could not be prepared\n");
            return 1;
        }
        OVDrawing* top = document.GetDrawing(document.GetRootDrawing());
        std::printf("# %d objects\n", objects);

        total += Time("create with the defaults", [&] {
            long made = 0;
            for (int i = 0; i < objects; ++i)
                made += top->NewObject(1) != 0;
            return made;
        });
        // Looks up ids 1 to `objects`, counting on a new drawing having numbered its objects from
        // 1 without gaps. With 5000 objects all found, the count is 50000.
        total += Time("find every id x10", [&] {
            long found = 0;
            for (int pass = 0; pass < 10; ++pass)
                for (OVObjectId id = 1; id <= objects; ++id)
                    found += top->GetObject(id) != nullptr;
            return found;
        });
        total += Time("walk up and down, filters 17 and 69, x10", [&] {
            long visited = 0;
            for (int pass = 0; pass < 10; ++pass) {
                for (OVObjectId id = top->FirstObject(kFilterAllListed); id; id = top->NextObject(id, kFilterAllListed))
                    ++visited;
                for (OVObjectId id = top->LastObject(kFilterEditableSelection); id;
                     id = top->PrevObject(id, kFilterEditableSelection))
                    ++visited;
            }
            return visited;
        });
        // The count is taken between the two calls, while the selection still stands; all three
        // passes are in the figure.
        total += Time("select all, count, deselect all", [&] {
            top->SelectAll(true);
            const long count = top->CountSelected();
            top->SelectAll(false);
            return count;
        });
        // Id 0 as the neighbour stands for the end of the list, so each object goes to one end and
        // later to the other.
        total += Time("send each to back, bring each to front", [&] {
            long moved = 0;
            for (OVObjectId id = 1; id <= objects; ++id)
                moved += top->objects.MoveAfter(id, 0);
            for (OVObjectId id = 1; id <= objects; ++id)
                moved += top->objects.MoveBefore(id, 0);
            return moved;
        });
        // The step of 7 spreads the deletions: 1, 8, 15 and so on to 4999, then with 5000 objects
        // it wraps to 6, 13, 20. The 1000 numbers do not repeat. Two creations for each deletion
        // make the drawing grow as freed ids are taken up.
        total += Time("delete one low id, create two, x1000", [&] {
            long made = 0;
            for (int i = 0; i < 1000; ++i) {
                top->DeleteObject(OVObjectId(1 + (i * 7) % objects));
                made += top->NewObject(1) != 0;
                made += top->NewObject(1) != 0;
            }
            return made;
        });
        // Asks for given ids in ascending order in a table apart from the drawing's own. The table
        // is local to the step, so its destruction is timed as well.
        total += Time("read back stored ids into a fresh table", [&] {
            OVObjectArray table;
            table.Init(&document);
            long made = 0;
            for (OVObjectId id = 1; id <= objects; ++id)
                made += table.AllocateId(id) != 0;
            return made;
        });
        // Starts again from the first object each time, as the id just deleted can't lead to the
        // next one. It also removes the extra objects made two steps earlier.
        total += Time("delete every object", [&] {
            long deleted = 0;
            for (OVObjectId id = top->FirstObject(kFilterEvery); id; id = top->FirstObject(kFilterEvery))
                deleted += top->DeleteObject(id);
            return deleted;
        });
    }
    {
        // A chart whose every symbol has a lower-level drawing.
        auto* document = new OVDocument(false);
        if (!document->PrepareDocument(true) || !document->CreateFieldsDatabase())
            return 1;
        document->GetDefaults()->askDrawingTitle = 0;
        const int32_t topNumber = document->GetRootDrawing();
        OVDrawing* top = document->GetDrawing(topNumber);
        const int drawings = objects / 2;
        // Each new symbol gets a drawing of its own directly below the top one, so the hierarchy
        // is wide and one level deep: 2500 drawings for 5000 objects. The symbol's record is
        // fetched after NewDrawing and then given the new number.
        total += Time("lower-level drawings under half as many", [&] {
            long made = 0;
            for (int i = 0; i < drawings; ++i) {
                const OVObjectId symbol = top->NewObject(1);
                const int32_t lower = document->NewDrawing(topNumber, symbol, false);
                top->GetObject(symbol)->lowerDrawing = lower;
                made += lower != 0;
            }
            return made;
        });
        total += Time("walk the branch of the top drawing x10", [&] {
            long visited = 0;
            for (int pass = 0; pass < 10; ++pass)
                visited += long(document->DrawingsInBranch(topNumber).size());
            return visited;
        });
        // This document is on the heap so that its destructor can be timed as a step. The 0
        // returned only meets the signature of `run`; `document` and `top` must not be used after
        // this.
        total += Time("close the document", [&] {
            delete document;
            return 0L;
        });
    }
    std::printf("total %.2f ms\n", total);
    ::OleUninitialize();
    return 0;
}
