// A shown popup menu's items as text, for comparing with what is expected.
#pragma once

#include "framework/ModalSeam.h"

#include <windows.h>

#include <string>
#include <vector>

// Each item's text, with " (grey)" after a disabled one; "-" for a
// separator.
inline std::vector<std::string> ListedItems(const PopupMenuRequest& menu)
{
    std::vector<std::string> items;
    for (size_t i = 0; i < menu.items.size(); ++i) {
        const UINT state = i < menu.states.size() ? menu.states[i] : 0;
        if (state & MF_SEPARATOR) {
            items.push_back("-");
            continue;
        }
        std::string text = menu.items[i].second;
        if (state & MF_GRAYED)
            text += " (grey)";
        items.push_back(text);
    }
    return items;
}
