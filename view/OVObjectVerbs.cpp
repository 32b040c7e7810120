/*
 * Keeps one static finder that looks up an embedded object's menu interface, and turns OLE's wide
 * type names into ANSI text; until a finder is installed, every lookup gives null.
 */
#include "view/OVObjectVerbs.h"

#include <windows.h>

#include <utility>
#include <vector>

namespace {
OVObjectVerbs::Finder& InstalledFinder()
{
    static OVObjectVerbs::Finder finder;
    return finder;
}
} // namespace

OVObjectVerbs::Finder OVObjectVerbs::SetFinder(Finder finder)
{
    return std::exchange(InstalledFinder(), std::move(finder));
}

OVObjectVerbs* OVObjectVerbs::Find(OVChartWindow& view, OVObjectId object)
{
    return InstalledFinder() ? InstalledFinder()(view, object) : nullptr;
}

std::string OVObjectVerbs::NarrowName(const wchar_t* name, size_t limit)
{
    if (!name)
        return "";
    const int wide = int(std::min(wcslen(name), limit));
    if (wide == 0)
        return "";
    // This call only measures. The explicit length leaves out the terminator, so `bytes` is
    // exactly the text's size; `limit` caps wide characters, not bytes.
    const int bytes = ::WideCharToMultiByte(CP_ACP, 0, name, wide, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0)
        return "";
    std::vector<char> text(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, name, wide, text.data(), bytes, nullptr, nullptr);
    return std::string(text.data(), text.size());
}
