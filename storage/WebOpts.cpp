/*
 * Keeps one document's web export options: sets their defaults, edits the custom HTML, clamps
 * sizes and turns the record into bytes and back. Write and Read walk the same fields in the same
 * order with nothing between them to name a field, so both must change together, and kVersion
 * tells layouts apart. Read fills a separate record and assigns it over this one only when every
 * field was read, so a failed read leaves the options as they were.
 */
#include "storage/WebOpts.h"

#include "foundation/VStream.h"
#include "model/OVWebSite.h"
#include "storage/StoredStream.h"

#include <algorithm>
#include <cctype>
#include <cstring>

// Indexed by Insertion, so the order must follow the enum.
const char* const WebOpts::kInsertionNames[kInsertionCount] = {
    "Before Title",   "After Title",     "Before Parent Link", "After Parent Link",
    "Before Notes",   "After Notes",     "Before Web Link",    "After Web Link",
    "Before Drawing", "After Drawing",   "End Of Document"};

const char WebOpts::kFrameBefore[] = "<CENTER><TABLE BORDER=2 CELLPADDING=15><TR><TD>";
const char WebOpts::kFrameAfter[] = "</TD></TR></TABLE></CENTER>";

namespace {

bool WriteString(VStream& stream, const std::string& text)
{
    // The limit is tested before the cast to 16 bits, so the stored length is never a truncated
    // one.
    if (text.size() > WebOpts::kLongestString || !stream.WriteShort(uint16_t(text.size())))
        return false;
    return text.empty() || stream.Write(text.data(), uint32_t(text.size())) == text.size();
}

bool WriteColor(VStream& stream, const VColor& color)
{
    return stream.WriteByte(uint8_t(color.kind)) && stream.WriteShort(color.red) && stream.WriteShort(color.green) &&
           stream.WriteShort(color.blue);
}

// Bounded reads: each false when the bytes left are too few.
bool ReadShort(StoredReader& reader, int32_t& value)
{
    uint8_t bytes[2];
    if (!reader.Bytes(bytes, 2))
        return false;
    // Low byte first: 0x34, 0x12 gives 0x1234. The result lies between 0 and 65535 and is never
    // negative.
    value = int32_t(bytes[0] | (bytes[1] << 8));
    return true;
}

bool ReadByte(StoredReader& reader, int32_t& value)
{
    uint8_t byte = 0;
    if (!reader.Bytes(&byte, 1))
        return false;
    value = byte;
    return true;
}

bool ReadFourBytes(StoredReader& reader, int32_t& value)
{
    uint8_t bytes[4];
    if (!reader.Bytes(bytes, 4))
        return false;
    // Each byte is made unsigned before its shift, because a top byte of 0x80 or more would reach
    // the sign bit of an int. Four bytes of 0xFF give -1.
    value = int32_t(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
    return true;
}

bool ReadString(StoredReader& reader, std::string& text)
{
    int32_t length = 0;
    // The length is held against Left() first, because the characters are then copied through the
    // bare pointer from Here(), which checks nothing. Copying does not move the stream, so Skip
    // follows.
    if (!ReadShort(reader, length) || uint32_t(length) > WebOpts::kLongestString || uint32_t(length) > reader.Left())
        return false;
    text.assign(reinterpret_cast<const char*>(reader.Here()), size_t(length));
    return reader.Skip(uint32_t(length));
}

bool ReadColor(StoredReader& reader, VColor& color)
{
    int32_t kind = 0, red = 0, green = 0, blue = 0;
    if (!ReadByte(reader, kind) || !ReadShort(reader, red) || !ReadShort(reader, green) || !ReadShort(reader, blue))
        return false;
    color = VColor(uint16_t(kind), uint16_t(red), uint16_t(green), uint16_t(blue));
    return true;
}

bool EndsWithNoCase(const std::string& text, const std::string& end)
{
    if (text.size() < end.size())
        return false;
    // Compares from the start of the tail. The casts are needed because tolower is undefined for
    // negative char values other than EOF.
    for (size_t i = 0; i < end.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[text.size() - end.size() + i])) !=
            std::tolower(static_cast<unsigned char>(end[i])))
            return false;
    return true;
}

} // namespace

WebOpts::WebOpts() { SetDefaultHtml(); }

void WebOpts::SetDefaultHtml()
{
    background = linkColor = visitedColor = activeColor = VColor(VColor::kNone, 0, 0, 0);
    backgroundImage.clear();
    pageExtension = 0;
    // Every slot is emptied before four of them get text, so earlier custom HTML is dropped and
    // the frame tags added below start from unset drawing slots.
    for (auto& text : customHtml)
        text.reset();
    customHtml[kBeforeTitle] = "<CENTER> <H3>";
    customHtml[kAfterTitle] = "</H3> </CENTER>";
    customHtml[kBeforeParentLink] = "Back To: ";
    customHtml[kEndOfDocument] = std::string("This site was made by <A HREF=\"") + kWebSiteAddress +
                                 "\" target=\"_top\">Orvanta&reg;</A>";
    topLevelName = "index";
    linkFrameName.clear();
    drawingPrefix = "Dwg";
    objectPrefix = "Obj";
    selectedOnly = 0;
    // Passing each flag's present value back keeps its meaning but turns any nonzero number, such
    // as a 2 read from a stream, into 1.
    SetLinkBack(linkBack != 0);
    SetFrameAroundPicture(frameAroundPicture != 0);
}

void WebOpts::SetFrameAroundPicture(bool on)
{
    frameAroundPicture = on ? 1 : 0;
    const std::pair<Insertion, const char*> tags[] = {{kBeforeDrawing, kFrameBefore}, {kAfterDrawing, kFrameAfter}};
    for (const auto& [slot, tag] : tags) {
        std::optional<std::string>& text = customHtml[slot];
        if (on) {
            // An unset slot takes the tag; a set one gets it appended only when it is absent, so
            // turning the frame on twice leaves one copy, and existing text stays in front. The
            // search minds case.
            if (!text)
                text = tag;
            else if (FindInString(*text, tag, false, false) < 0)
                *text += tag;
        } else if (text) {
            // Called for its cutting alone. The slot stays set afterwards, perhaps to an empty
            // string, and text around the tag is kept.
            FindInString(*text, tag, true, false);
        }
    }
}

void WebOpts::HoldSizes()
{
    // The same field is a percent in mode 1 and a width in mode 2, so the mode picks the range: 5
    // becomes 10 in both, but 1000 becomes 800 only in mode 1. Other modes leave the sizes alone,
    // so the default 0 survives.
    if (scalingMode == 1) {
        scalePercent = std::clamp(scalePercent, kLeastPercent, kMostPercent);
    } else if (scalingMode == 2) {
        scalePercent = std::clamp(scalePercent, kLeastFit, kMostFit);
        fitHeight = std::clamp(fitHeight, kLeastFit, kMostFit);
    }
}

bool WebOpts::Write(VStream& stream) const
{
    bool good = stream.WriteShort(kVersion) && WriteString(stream, exportFolder) &&
                stream.WriteShort(uint16_t(graphicFormat)) && stream.WriteByte(uint8_t(hierarchyFrame)) &&
                stream.WriteByte(uint8_t(masterItems)) && stream.WriteByte(uint8_t(noDrawingBackground)) &&
                stream.WriteByte(uint8_t(usedAreaOnly)) && stream.WriteShort(uint16_t(scalingMode)) &&
                stream.WriteLong(uint32_t(scalePercent)) && stream.WriteLong(uint32_t(fitHeight)) &&
                stream.WriteByte(uint8_t(horizontalBreaks)) && stream.WriteByte(uint8_t(linkBack)) &&
                stream.WriteByte(uint8_t(frameAroundPicture)) && stream.WriteByte(uint8_t(pageExtension)) &&
                stream.WriteByte(uint8_t(selectedOnly)) && stream.WriteByte(uint8_t(advanced)) &&
                WriteColor(stream, background) && WriteString(stream, backgroundImage) &&
                WriteColor(stream, linkColor) && WriteColor(stream, visitedColor) && WriteColor(stream, activeColor) &&
                WriteString(stream, topLevelName) && WriteString(stream, linkFrameName) &&
                WriteString(stream, drawingPrefix) && WriteString(stream, objectPrefix);
    // An unset slot is written as an empty string, so the stream does not keep the difference
    // between the two. Testing `good` first stops the writing after a failure.
    for (const auto& text : customHtml)
        good = good && WriteString(stream, text ? *text : std::string());
    return good;
}

bool WebOpts::Read(StoredReader& reader)
{
    WebOpts read;
    int32_t version = 0;
    if (!ReadShort(reader, version) || version != kVersion)
        return false;
    bool good = ReadString(reader, read.exportFolder) && ReadShort(reader, read.graphicFormat) &&
                ReadByte(reader, read.hierarchyFrame) && ReadByte(reader, read.masterItems) &&
                ReadByte(reader, read.noDrawingBackground) && ReadByte(reader, read.usedAreaOnly) &&
                ReadShort(reader, read.scalingMode) && ReadFourBytes(reader, read.scalePercent) &&
                ReadFourBytes(reader, read.fitHeight) && ReadByte(reader, read.horizontalBreaks) &&
                ReadByte(reader, read.linkBack) && ReadByte(reader, read.frameAroundPicture) &&
                ReadByte(reader, read.pageExtension) && ReadByte(reader, read.selectedOnly) &&
                ReadByte(reader, read.advanced) && ReadColor(reader, read.background) &&
                ReadString(reader, read.backgroundImage) && ReadColor(reader, read.linkColor) &&
                ReadColor(reader, read.visitedColor) && ReadColor(reader, read.activeColor) &&
                ReadString(reader, read.topLevelName) && ReadString(reader, read.linkFrameName) &&
                ReadString(reader, read.drawingPrefix) && ReadString(reader, read.objectPrefix);
    for (auto& text : read.customHtml) {
        std::string value;
        good = good && ReadString(reader, value);
        text = value;
    }
    if (!good)
        return false;
    // Reading proves only that the bytes are there, so the sizes are clamped before the record is
    // taken over.
    read.HoldSizes();
    *this = read;
    return true;
}

std::string WebOpts::DefaultFolder(const std::string& documentPath)
{
    std::string folder = documentPath;
    // "House.OV2" gives "House.web", while "House.txt" keeps its extension and gives
    // "House.txt.web".
    if (EndsWithNoCase(folder, ".ov2"))
        folder.resize(folder.size() - 4);
    return folder + ".web";
}

bool WebOpts::IsPlainFileName(const std::string& name)
{
    if (name.empty() || name[0] == '.')
        return false;
    // Without the cast, characters from 128 up would be negative where char is signed and be
    // refused as control characters. The test against 32 also stops a null character before
    // strchr, which would match it to the list's terminator.
    for (char c : name)
        if (static_cast<unsigned char>(c) < 32 || std::strchr("\\/:*?\"<>|", c))
            return false;
    return true;
}

int FindInString(std::string& string, const std::string& text, bool remove, bool ignoreCase)
{
    // An empty text would match at position 0, so it is reported as absent instead.
    if (text.empty())
        return -1;
    auto same = [ignoreCase](char a, char b) {
        return ignoreCase ? std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b))
                          : a == b;
    };
    const auto found = std::search(string.begin(), string.end(), text.begin(), text.end(), same);
    if (found == string.end())
        return -1;
    const int position = int(found - string.begin());
    if (!remove)
        return position;
    string.erase(size_t(position), text.size());
    // A fixed mark of success, not a position: cutting "d" from "abcd" returns 1, not 3. Callers
    // that remove can only test the sign.
    return 1;
}
