#include "foundation/VModalityHost.h"

#include "foundation/VMessage.h"
#include "foundation/VModality.h"

namespace {

// Runs `call` on each member from the head, taking the next member only after
// the call: a member that left the list (it may even be gone) ends the walk.
template <typename Call>
bool WalkMembers(VModalityList& list, Call call)
{
    VModality* member = list.Head();
    while (member) {
        if (call(member))
            return true;
        if (!list.Contains(member))
            return false;
        member = member->Next();
    }
    return false;
}

} // namespace

VModalityHost::~VModalityHost()
{
    messageList_.DetachAll();
    otherList_.DetachAll();
}

bool VModalityHost::OfferToModalities(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!messageList_.Head())
        return false;
    VMessage record;
    record.window = WindowHandle();
    record.message = message;
    record.wParam = wParam;
    record.lParam = lParam;
    if (VMessage::IsMouseMessage(message)) {
        VPoint client(int16_t(HIWORD(lParam)), int16_t(LOWORD(lParam)));
        VPoint document = ConvertPoint(client, kClient, kDocument);
        record.lParam = LPARAM(MAKELONG(uint16_t(document.h), uint16_t(document.v)));
    }
    return WalkMembers(messageList_, [&](VModality* member) { return member->HandleMessage(record); });
}

void VModalityHost::DrawModalitiesBehind(imgPort* port, const VRect& update)
{
    WalkMembers(messageList_, [&](VModality* member) {
        member->DrawBehind(port, update);
        return false;
    });
}

void VModalityHost::DrawModalities(imgPort* port, const VRect& update)
{
    WalkMembers(messageList_, [&](VModality* member) {
        member->Draw(port, update);
        return false;
    });
}
