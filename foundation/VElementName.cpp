/*
 * Copies and compares element names held in fixed arrays of kElementNameLength characters; neither
 * function looks beyond that length, so a name without a terminator cannot lead it further.
 */
#include "foundation/VElementName.h"

namespace {

WCHAR FoldAsciiCase(WCHAR c)
{
    return (c >= L'a' && c <= L'z') ? WCHAR(c - L'a' + L'A') : c;
}

} // namespace

bool CopyElementName(WCHAR* destination, const WCHAR* source)
{
    std::size_t length = 0;
    while (source && length < kElementNameLength && source[length] != 0)
        ++length;
    bool fits = length < kElementNameLength;
    for (std::size_t i = 0; i < kElementNameLength; ++i)
        destination[i] = (fits && i < length) ? source[i] : 0;
    return fits;
}

bool CompareElementNames(const WCHAR* a, const WCHAR* b)
{
    if (!a || !b)
        return false;
    for (std::size_t i = 0; i < kElementNameLength; ++i) {
        if (FoldAsciiCase(a[i]) != FoldAsciiCase(b[i]))
            return false;
        // Tested after the comparison, so an end found here ends both names.
        if (a[i] == 0)
            return true;
    }
    return false;
}
