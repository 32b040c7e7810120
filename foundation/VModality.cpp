/*
 * Links a modality into one of its window's lists in priority order and takes it out again. The
 * message and draw hooks decline by default. Install sets the owner and Remove clears it, so a
 * non-null owner marks an installed modality and a repeated Remove does nothing.
 */
#include "foundation/VModality.h"

VModality::~VModality()
{
    if (BeginDestructorRelease())
        VModality::Release();
}

void VModality::Release()
{
    if (!IsReleaseUnderWay())
        Abort();
    VObject::Release();
}

void VModality::Abort()
{
    Remove();
}

void VModality::End()
{
    Remove();
}

void VModality::Remove()
{
    if (owner_)
        owner_->ModalityList(listKind_).Remove(this);
    owner_ = nullptr;
}

bool VModality::Install(VModalityHost* window, int16_t listKind, uint16_t priority)
{
    // A modality sits in at most one list at a time.
    if (owner_)
        return false;
    if (!window)
        return false;
    owner_ = window;
    priority_ = priority;
    listKind_ = listKind == VModalityHost::kMessageList ? VModalityHost::kMessageList : VModalityHost::kOtherList;
    VModalityList& list = window->ModalityList(listKind_);
    VModality* member = list.Head();
    // Equal priorities keep their install order: 5 put into 9, 5, 3 stops at 3 and lands after the
    // older 5.
    while (member && !(member->priority_ < priority_))
        member = member->next_;
    if (member)
        list.InsertBefore(this, member);
    else
        list.InsertAfter(this, nullptr);
    return true;
}

bool VModality::HandleMessage(const VMessage&)
{
    return false;
}

bool VModality::DrawBehind(imgPort*, const VRect&)
{
    return false;
}

bool VModality::Draw(imgPort*, const VRect&)
{
    return false;
}
