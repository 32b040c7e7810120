/*
 * Finds keys by bisection over indexes that start at 1, and uses the sign of the result to tell a
 * match from a place to insert.
 */
#include "foundation/VSortedList.h"

bool VSortedList::Init(VCompareProc compare, uint32_t elementSize, uint32_t capacity, uint32_t growBy)
{
    SetCompare(compare);
    return VList::Init(elementSize, capacity, growBy);
}

void VSortedList::SetCompare(VCompareProc compare)
{
    m_compare = compare;
}

int32_t VSortedList::Search(const void* key, uint32_t keySize)
{
    // Without a callback the answer is -1 as well, so InsertSorted asks for index 1.
    if (m_count == 0 || !m_compare)
        return -1;
    int32_t low = 1;
    int32_t high = int32_t(m_count);
    while (low <= high) {
        int32_t middle = (low + high) / 2;
        int16_t order = m_compare(key, keySize, ElementAt(uint32_t(middle)));
        if (order == 0)
            return middle;
        if (order < 0)
            high = middle - 1;
        else
            low = middle + 1;
    }
    // low can end one past the last element, so it is held at the count and compared again. With
    // 10, 20, 30, key 25 gives -3 and key 40 gives -4.
    int32_t nearest = low < int32_t(m_count) ? low : int32_t(m_count);
    if (nearest < 1)
        nearest = 1;
    int16_t order = m_compare(key, keySize, ElementAt(uint32_t(nearest)));
    if (order > 0)
        return -(nearest + 1);
    if (order < 0)
        return -nearest;
    return -1;
}

uint32_t VSortedList::InsertSorted(const void* key, uint32_t keySize)
{
    int32_t found = Search(key, keySize);
    return Insert(uint32_t(found < 0 ? -found : found));
}

uint32_t VSortedList::Find(const void* key, uint32_t keySize)
{
    int32_t found = Search(key, keySize);
    return found > 0 ? uint32_t(found) : 0;
}
