/*
 * Holds at most one link record in the making: its block stays locked from BeginPendingLink until
 * TakePendingLink unlocks it and passes it to the caller, or DiscardPendingLink frees it.
 */
#include "model/OVDocument.h"
#include "model/OVLinkRecord.h"

void* OVDocument::BeginPendingLink()
{
    // A second begin gets null and leaves the first untouched.
    if (m_pendingLink)
        return nullptr;
    const BlockHandle block = AllocBlock(OVLinkRecord::kStoredSize);
    void* address = block ? LockBlock(block) : nullptr;
    if (!address) {
        if (block)
            FreeBlock(block);
        return nullptr;
    }
    m_pendingLink = block;
    m_pendingLinkAddress = address;
    return address;
}

OVDocument::BlockHandle OVDocument::TakePendingLink()
{
    const BlockHandle block = m_pendingLink;
    if (block)
        UnlockBlock(block);
    m_pendingLink = 0;
    m_pendingLinkAddress = nullptr;
    return block;
}

void OVDocument::DiscardPendingLink()
{
    if (const BlockHandle block = TakePendingLink())
        FreeBlock(block);
}
