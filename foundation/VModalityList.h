// One ordered list of modalities of a window, linked through the members' own
// next and previous links.
#pragma once

#include <cstdint>

class VModality;

class VModalityList {
public:
    VModalityList() = default;
    VModalityList(const VModalityList&) = delete;
    VModalityList& operator=(const VModalityList&) = delete;

    VModality* Head() const { return head_; }
    VModality* Tail() const { return tail_; }
    uint32_t Count() const { return count_; }

    // Inserts `member` before `other`; at the front when `other` is null.
    void InsertBefore(VModality* member, VModality* other);
    // Inserts `member` after `other`; at the end when `other` is null.
    void InsertAfter(VModality* member, VModality* other);
    // Unlinks `member`; its links become null.
    void Remove(VModality* member);
    bool Contains(const VModality* member) const;
    // Empties the list, leaving every member without links and owner: the
    // window that holds the list is going away.
    void DetachAll();

private:
    VModality* head_ = nullptr;
    VModality* tail_ = nullptr;
    uint32_t count_ = 0;
};
