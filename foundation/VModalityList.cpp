/*
 * Keeps modalities in a doubly linked list whose links sit in the members themselves, so inserting
 * allocates nothing and a member fits in one list at a time. A null neighbour means the front for
 * InsertBefore and the back for InsertAfter. Neither insert checks membership, so the member must
 * be unlinked beforehand.
 */
#include "foundation/VModalityList.h"

#include "foundation/VModality.h"

void VModalityList::InsertBefore(VModality* member, VModality* other)
{
    if (!member)
        return;
    if (!other)
        other = head_;
    if (!other) {
        InsertAfter(member, nullptr);
        return;
    }
    member->next_ = other;
    member->previous_ = other->previous_;
    if (other->previous_)
        other->previous_->next_ = member;
    else
        head_ = member;
    other->previous_ = member;
    ++count_;
}

void VModalityList::InsertAfter(VModality* member, VModality* other)
{
    if (!member)
        return;
    if (!other)
        other = tail_;
    member->previous_ = other;
    // Must be read before other->next_ is overwritten below.
    member->next_ = other ? other->next_ : nullptr;
    if (other) {
        if (other->next_)
            other->next_->previous_ = member;
        else
            tail_ = member;
        other->next_ = member;
    } else {
        head_ = tail_ = member;
    }
    ++count_;
}

void VModalityList::Remove(VModality* member)
{
    if (!member || !Contains(member))
        return;
    if (member->previous_)
        member->previous_->next_ = member->next_;
    else
        head_ = member->next_;
    if (member->next_)
        member->next_->previous_ = member->previous_;
    else
        tail_ = member->previous_;
    member->next_ = nullptr;
    member->previous_ = nullptr;
    --count_;
}

bool VModalityList::Contains(const VModality* member) const
{
    // Compares addresses only and never reads through member, so the question can be asked about
    // one already deleted.
    for (VModality* m = head_; m; m = m->next_)
        if (m == member)
            return true;
    return false;
}

void VModalityList::DetachAll()
{
    VModality* member = head_;
    while (member) {
        VModality* next = member->next_;
        member->next_ = nullptr;
        member->previous_ = nullptr;
        // With no owner, a later Remove by the modality leaves this list alone.
        member->owner_ = nullptr;
        member = next;
    }
    head_ = tail_ = nullptr;
    count_ = 0;
}
