/*
 * Look-ups walk the entries in the order they were added, then go on to the base map. An entry
 * fills one of three handlers, so each look-up skips entries whose own handler is empty.
 */
#include "framework/MessageMap.h"

#include "framework/CCmdUI.h"

MessageMap& MessageMap::AddCommand(UINT first, UINT last, CommandHandler handler)
{
    Entry entry;
    entry.first = first;
    entry.last = last;
    entry.command = std::move(handler);
    entries_.push_back(std::move(entry));
    return *this;
}

bool MessageMap::DispatchCommand(CCmdTarget& target, UINT id) const
{
    // The handler runs last in the condition, and only for a matching id. If it answers false, the
    // search goes on to later entries and base maps.
    for (const MessageMap* map = this; map; map = map->base_)
        for (const Entry& entry : map->entries_)
            if (entry.command && id >= entry.first && id <= entry.last && entry.command(target, id))
                return true;
    return false;
}

// Calls nothing, so it is true even for a handler that would decline the command.
bool MessageMap::HasCommandHandler(UINT id) const
{
    for (const MessageMap* map = this; map; map = map->base_)
        for (const Entry& entry : map->entries_)
            if (entry.command && id >= entry.first && id <= entry.last)
                return true;
    return false;
}

bool MessageMap::DispatchUpdate(CCmdTarget& target, CCmdUI& ui) const
{
    for (const MessageMap* map = this; map; map = map->base_)
        for (const Entry& entry : map->entries_)
            if (entry.update && ui.m_nID >= entry.first && ui.m_nID <= entry.last) {
                // An update handler cannot decline: the first match ends the search.
                entry.update(target, ui);
                return true;
            }
    return false;
}

bool MessageMap::DispatchMessage(CCmdTarget& target, UINT message, WPARAM wParam, LPARAM lParam,
                                 LRESULT& result) const
{
    // On a false return `result` is left untouched.
    for (const MessageMap* map = this; map; map = map->base_)
        for (const Entry& entry : map->entries_)
            if (entry.message && message == entry.first) {
                result = entry.message(target, wParam, lParam);
                return true;
            }
    return false;
}
