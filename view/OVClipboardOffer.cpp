#include "view/OVClipboardOffer.h"

#include "foundation/VComPtr.h"
#include "framework/CCmdUI.h"

#include <ole2.h>

#include <utility>
#include <vector>

namespace {

// The answers for one content of the clipboard, on the one user-interface
// thread.
struct Answers {
    DWORD sequence = 0;
    uint32_t readInPass = 0;
    std::vector<std::pair<UINT, bool>> formats;
    int canCreate = -1; // not asked yet
};

Answers& Kept()
{
    static Answers answers;
    return answers;
}

// The answers for the clipboard as it is. A clipboard never changed since
// the session began has the number 0.
Answers& Current()
{
    Answers& kept = Kept();
    const uint32_t pass = CCmdUI::CurrentUpdatePass();
    if (pass != 0 && kept.readInPass == pass)
        return kept;
    const DWORD sequence = ::GetClipboardSequenceNumber();
    if (sequence != kept.sequence) {
        kept.sequence = sequence;
        kept.formats.clear();
        kept.canCreate = -1;
    }
    kept.readInPass = pass;
    return kept;
}

bool AskCanCreate()
{
    VComPtr<IDataObject> data;
    return SUCCEEDED(::OleGetClipboard(data.Put())) && data && ::OleQueryCreateFromData(data.Get()) == S_OK;
}

} // namespace

bool OVClipboardOffer::HasFormat(UINT format)
{
    Answers& answers = Current();
    for (const auto& [kept, available] : answers.formats)
        if (kept == format)
            return available;
    const bool available = ::IsClipboardFormatAvailable(format) != FALSE;
    answers.formats.emplace_back(format, available);
    return available;
}

bool OVClipboardOffer::CanCreateObject()
{
    Answers& answers = Current();
    if (answers.canCreate < 0)
        answers.canCreate = AskCanCreate() ? 1 : 0;
    return answers.canCreate != 0;
}
