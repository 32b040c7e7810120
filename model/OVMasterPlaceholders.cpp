/*
 * Replaces the placeholders in a master-page text and draws the result. ExpandMasterPlaceholders
 * collects the matches by calling GetMasterPlaceholder repeatedly from the end of the text, gets a
 * string for each from MasterPlaceholderText, and turns them into a list of editor commands.
 * RestyleStoredText runs that list on a copy of the block in a memory stream, and the outcome is
 * read back and drawn. The document's placing page, count and drawing must be set beforehand,
 * since the strings are taken from them.
 */
#include "model/OVMasterPlaceholders.h"

#include "foundation/VMemoryHandle.h"
#include "framework/Clock.h"
#include "model/OVDocument.h"
#include "model/OVDrawing.h"
#include "model/OVMasterPage.h"
#include "text/OVStyledText.h"
#include "text/TEEditModality.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// The order must match OVMasterPlaceholder: the position found here is the number
// MasterPlaceholderText switches on.
constexpr const char* kPlaceholders[kPlaceholderCount] = {
    "<Page No.>", "<End No.>", "<Drawing Title>", "<Doc Name>", "<Cr Date/Time>", "<Mod Date/Time>", "<Prt Date/Time>",
};

// Where a styled-text block keeps its text.
constexpr uint32_t kTextLengthOffset = 8;
constexpr uint32_t kTextOffset = 12;
// The editor's text begins with a paragraph mark: offsets are one up.
constexpr int32_t kEditorOffset = 1;
constexpr int16_t kDefaultTabInterval = 36;
constexpr uint32_t kStreamSpare = 256;

int16_t Clamp16(int32_t value)
{
    return int16_t(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

} // namespace

bool GetMasterPlaceholder(const void* block, uint32_t length, int32_t* start, int32_t* end, int32_t* index)
{
    if (!block || length < kTextOffset)
        return false;
    const auto* bytes = static_cast<const uint8_t*>(block);
    int32_t textLength = 0;
    std::memcpy(&textLength, bytes + kTextLengthOffset, sizeof textLength);
    // The stored length must fit behind the 12 bytes before the text: a block of 40 bytes can hold
    // 28 characters at most. The first check keeps the subtraction from wrapping below zero.
    if (textLength <= 0 || uint32_t(textLength) > length - kTextOffset)
        return false;
    const char* text = reinterpret_cast<const char*>(bytes + kTextOffset);

    int32_t from = textLength;
    // Each hit writes its place to *start, so passing the same variable again continues with the
    // placeholder before it.
    if (start && *start >= 0)
        from = std::min(*start, textLength);
    for (int32_t position = from - 1; position >= 0; --position) {
        if (text[position] != '<')
            continue;
        for (int32_t number = 0; number < kPlaceholderCount; ++number) {
            const int32_t size = int32_t(std::strlen(kPlaceholders[number]));
            // The length test comes first so that the comparison does not read past the text when
            // a '<' stands near its end.
            if (position + size <= textLength && std::memcmp(text + position, kPlaceholders[number], size) == 0) {
                if (start)
                    *start = position;
                if (end)
                    *end = position + size;
                if (index)
                    *index = number;
                return true;
            }
        }
    }
    return false;
}

std::string MasterPlaceholderText(OVDocument& document, int32_t index)
{
    const OVDocDefaults* defaults = document.GetDefaults();
    const int32_t page = document.GetPlacingPageNumber();
    const int32_t count = document.GetPlacingPageCount();
    OVDrawing* drawing = document.GetDrawing(document.GetPlacingDrawing());
    switch (index) {
    case kPlaceholderPageNumber:
        return std::to_string(page);
    case kPlaceholderEndNumber:
        // Not below the current page: page 5 with a count of 3 gives "5".
        return std::to_string(std::max(page, count));
    case kPlaceholderDrawingTitle: {
        if (!drawing)
            return "";
        std::string text = drawing->GetTitle();
        if (defaults && defaults->drawingTitleStyle != 0) {
            const std::vector<int32_t> path = document.PathToTop(drawing->GetNumber());
            // path[0] is the drawing itself, whose title is already in the text. Each ancestor
            // goes in front, so B under A gives A\B, and ancestors without a title are skipped.
            for (size_t i = 1; i < path.size(); ++i) {
                const std::string title = document.GetDrawing(path[i])->GetTitle();
                if (!title.empty())
                    text = title + "\\" + text;
            }
        }
        return text;
    }
    case kPlaceholderDocName:
        // The full path needs both a path and a nonzero style; otherwise the title is shown.
        if (!document.GetPathName().empty() && defaults && defaults->fileNameStyle != 0)
            return document.GetPathName();
        return document.GetTitle();
    case kPlaceholderCreated:
    case kPlaceholderModified:
        if (!drawing || !defaults)
            return "";
        return index == kPlaceholderCreated
                   ? FormatMasterDateTime(int16_t(defaults->createdDateFormat), std::time_t(document.GetHeader().created))
                   : FormatMasterDateTime(int16_t(defaults->modifiedDateFormat), std::time_t(document.GetHeader().saved));
    case kPlaceholderPrinted:
        if (!drawing || !defaults)
            return "";
        return FormatMasterDateTime(defaults->printedDateFormat, Clock::Now());
    default:
        return "";
    }
}

bool ExpandMasterPlaceholders(OVDocument& document, imgPort* port, const VRect& rect, const void* block,
                              uint32_t length)
{
    if (!port || !block || length == 0)
        return false;

    // The replacements, from the end of the text backwards, so that each
    // one leaves the places of those before it as they were.
    std::vector<std::string> replacements;
    std::vector<OVRestyleCommand> commands;
    // Height in the low word and width in the high word: 20 high and 135 wide gives 0x00870014.
    const uint32_t frame = uint32_t(uint16_t(rect.Height())) | (uint32_t(uint16_t(rect.Width())) << 16);
    commands.push_back({TEEditModality::kResizeFrameCommand, intptr_t(frame)});
    struct Found {
        int32_t start, end, index;
    };
    std::vector<Found> found;
    int32_t start = -1, end = 0, index = 0;
    while (GetMasterPlaceholder(block, length, &start, &end, &index)) {
        found.push_back({start, end, index});
        // Nothing can stand before offset 0, so the search is finished.
        if (start == 0)
            break;
    }
    replacements.reserve(found.size());
    // All strings are made before the first command is built, because the commands hold bare
    // pointers into them. The vector must stay unchanged until RestyleStoredText returns.
    for (const Found& place : found)
        replacements.push_back(MasterPlaceholderText(document, place.index));
    for (size_t i = 0; i < found.size(); ++i) {
        const Found& place = found[i];
        // For "Page <Page No.>" the placeholder runs from 5 to 15, so the editor selects 6 to 16
        // and deletes it. The end is then set back to 6, and the replacement goes in at that
        // point.
        commands.push_back({TEEditModality::kSetSelectionStartCommand, intptr_t(place.start + kEditorOffset)});
        commands.push_back({TEEditModality::kSetSelectionEndCommand, intptr_t(place.end + kEditorOffset)});
        commands.push_back({TEEditModality::kDeleteSelectionCommand, 0});
        commands.push_back({TEEditModality::kSetSelectionEndCommand, intptr_t(place.start + kEditorOffset)});
        if (!replacements[i].empty())
            commands.push_back({TEEditModality::kInsertStringCommand, intptr_t(replacements[i].c_str())});
    }
    commands.push_back({TEEditModality::kRelayoutCommand, 0});
    // The list is handed over without a count; this zero entry marks its end.
    commands.push_back({0, 0});

    VMemoryHandle stream;
    if (!stream.Init(length + kStreamSpare, true) || !stream.Open(VStream::kWrite) ||
        stream.Write(block, length) != length) {
        stream.Close();
        return false;
    }
    stream.Close();
    const OVDocDefaults* defaults = document.GetDefaults();
    const int16_t tabWidth = defaults ? Clamp16(defaults->tabInterval) : kDefaultTabInterval;
    // The answer is the size of the restyled text, which can differ from `length`; the buffer and
    // the read below go by it.
    const uint32_t size = RestyleStoredText(nullptr, port, &stream, tabWidth, commands.data());
    if (size == 0)
        return false;
    std::vector<uint8_t> expanded(size);
    if (!stream.Open(VStream::kRead) || stream.Read(expanded.data(), size) != size) {
        stream.Close();
        return false;
    }
    stream.Close();
    DrawStoredStyledText(port, rect, expanded.data(), size);
    return true;
}
