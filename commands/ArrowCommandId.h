// The Lines menu ids of the line paths and the begin, inside and end
// arrowheads, and the values they give.
#pragma once

#include <cstdint>

struct ArrowCommandId {
    // Which setting an id changes.
    enum Setting : int16_t { kPath = 0, kBegin = 1, kInside = 2, kEnd = 3 };

    static constexpr int32_t kPathFirst = 32092;   // "Path 1" to "Path 12"
    static constexpr int32_t kPathLast = 32103;
    static constexpr int32_t kBeginFirst = 32774;  // 24 begin arrowheads
    static constexpr int32_t kInsideFirst = 32798; // 1, then 4 to 12
    static constexpr int32_t kEndFirst = 32808;    // 24 end arrowheads
    static constexpr int32_t kEndLast = 32831;

    static bool IsPath(int32_t id) { return id >= kPathFirst && id <= kPathLast; }
    static bool IsArrow(int32_t id) { return id >= kBeginFirst && id <= kEndLast; }

    // The setting and value of a path or arrow id; false for other ids.
    static bool Decode(int32_t id, Setting* setting, int16_t* value)
    {
        if (IsPath(id)) {
            *setting = kPath;
            *value = int16_t(id - (kPathFirst - 1));
        } else if (id >= kBeginFirst && id < kInsideFirst) {
            *setting = kBegin;
            *value = int16_t(id - (kBeginFirst - 1));
        } else if (id == kInsideFirst) {
            *setting = kInside;
            *value = 1;
        } else if (id > kInsideFirst && id < kEndFirst) {
            *setting = kInside;
            *value = int16_t(id - 32795);
        } else if (id >= kEndFirst && id <= kEndLast) {
            *setting = kEnd;
            *value = int16_t(id - (kEndFirst - 1));
        } else {
            return false;
        }
        return true;
    }
};
