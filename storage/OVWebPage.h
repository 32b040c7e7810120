// One page of the web export and the writing of its HTML. Every text that
// comes from the document (titles, notecards, link names and addresses,
// file names) is escaped or checked here; custom HTML is the user's own
// markup and goes in as it is.
#pragma once

#include "foundation/VColor.h"
#include "foundation/VPoint.h"
#include "foundation/VRect.h"
#include "storage/WebOpts.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// An area of a page's image map, in picture pixels.
struct OVWebArea {
    enum Shape : int32_t { kRect = 0, kRoundRect = 1, kOval = 2, kPolygon = 3 };
    int32_t shape = kRect;
    std::vector<VPoint> points;
    std::string target; // a page file name or a checked web address
};

struct OVWebPage {
    std::optional<std::string> title;
    std::optional<std::string> notes;
    // The page symbol's own link: the link's text and where it leads (an
    // address not allowed as a link gives the text alone).
    std::optional<std::string> linkText;
    std::optional<std::string> linkHref;
    std::optional<std::string> picture;
    std::string pagePath;
    std::optional<std::string> linkFrame;
    std::optional<std::string> parentTitle;
    std::optional<std::string> parentPage;
    std::array<std::optional<std::string>, WebOpts::kInsertionCount> custom;
    bool horizontalBreaks = false;
    std::optional<VColor> background, link, visited, active;
    std::optional<std::string> backgroundImage;
    std::vector<OVWebArea> areas;
    int32_t drawing = 0; // drawing and symbol the page stands for; 0 and 0 the top page
    int32_t symbol = 0;
    int32_t scalePercent = 100;
    VRect pictureBounds;
};

namespace OVWebHtml {

// The comment line, the generator's name and the maker's address that
// every page begins with.
std::string HeadComment();
// & < > and " as entities.
std::string Escape(const std::string& text);
// Escaped, with every carriage return and every line feed as <BR>.
std::string Text(const std::string& text);
// An attribute value: as it is when it holds only letters, digits and
// -_. , else quoted and escaped.
std::string AttributeValue(const std::string& value);
// The HREF of a web address, or none when it is not one to link to:
// http://, https://, ftp:// and mailto: as they are, www. and ftp. with
// http:// or ftp:// put in front.
std::optional<std::string> WebAddressHref(const std::string& address);
// " HREF="target"" and " target=frame" when there is a frame, then ">".
std::string Href(const std::string& target, const std::optional<std::string>& frame);
// Six upper-case hexadecimal digits of the channels' high bytes.
std::string Color(const VColor& color);
// A point of a drawing in picture pixels (x, y): its distance from the
// picture's corner times the scale, in 32 bits.
std::pair<int32_t, int32_t> ScalePoint(VPoint point, const VRect& bounds, int32_t scalePercent);
// The MAP element of the areas that lead somewhere; "" when none does.
std::string ImageMap(const std::vector<OVWebArea>& areas, const VRect& bounds, int32_t scalePercent,
                     const char* name, const std::optional<std::string>& frame);
// The whole HTML of a page.
std::string Page(const OVWebPage& page);

} // namespace OVWebHtml
