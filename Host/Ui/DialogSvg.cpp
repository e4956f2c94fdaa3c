/*
 * Draws a dialog as one SVG document, from the state that DG::Driver reports rather than from the
 * screen. Render writes the clip paths first, then the window, the title bar and the items, each
 * item in a group that carries its id. The drawing methods append to one shared stream, so the
 * order of calls is the painting order, and text and user drawings refer to clip paths by ids that
 * Render has defined. WriteDialogSvg checks the scale and puts the finished text into a file.
 */
#include "Host/Ui/DialogSvg.hpp"

#include "Control/Driver.hpp"
#include "Control/MemoryControl.hpp"
#include "Host/System/FilePath.hpp"
#include "Host/System/NumberText.hpp"
#include "Host/System/SafeFile.hpp"
#include "RS/RS.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <locale>
#include <sstream>
#include <vector>

namespace nordlint::host {
namespace {

// The colours of one look. kLight and kDark fill it by position, so a field added or moved here
// must be added or moved in both.
struct Theme {
    const char* window;
    const char* frame;
    const char* titleBar;
    const char* titleText;
    const char* text;
    const char* field;
    const char* fieldBorder;
    const char* control;
    const char* controlBorder;
    const char* accent;
};

const Theme kLight{"#ececec", "#9a9a9a", "#dadada", "#202020", "#1d1d1d",
                   "#ffffff", "#8c8c8c", "#f7f7f7", "#a8a8a8", "#2f6fd0"};
const Theme kDark{"#323232", "#151515", "#262626", "#e8e8e8", "#e4e4e4",
                  "#1e1e1e", "#5c5c5c", "#3d3d3d", "#5c5c5c", "#4c8ae6"};

// Set on the item's whole group, so box, text and icon fade together.
constexpr double kDisabledOpacity = 0.45;
// What a popup's chevron and a title's close box take from the text beside them.
constexpr int kChevronSpace = 16;
constexpr int kCloseBoxSpace = 24;
constexpr double kPi = 3.14159265358979323846;

// Locale-free, at most three decimals, no trailing zeros.
std::string Num(double v) {
    // An infinity or NaN becomes 0, since neither is a number an SVG attribute can hold.
    return std::isfinite(v) ? FormatTrimmed(v, 3) : "0";
}

// Text for XML content and attribute values. Control characters XML cannot carry are left out.
std::string Xml(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        // Written as references because an XML reader turns a literal line break or tab in an
        // attribute into a space.
        case '\n':
            out += "&#10;";
            break;
        case '\t':
            out += "&#9;";
            break;
        default:
            // A carriage return ends here too and is dropped; the break leaves the switch, not the
            // loop.
            if (c < 0x20)
                break;
            // U+FFFE and U+FFFF (EF BF BE, EF BF BF) are not characters in XML either.
            if (c == 0xEF && i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE) {
                // Skips the two bytes that follow; the loop's own step passes the first. The mask
                // 0xFE above lets both BE and BF match.
                i += 2;
                break;
            }
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string Base64(const char* data, std::size_t size) {
    static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each group of three bytes begun: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((size + 2) / 3 * 4);
    for (std::size_t i = 0; i < size; i += 3) {
        // Three bytes make a 24-bit group, cut into four 6-bit digits. Bytes past the end leave
        // zero bits and their digits become "=": the single byte 0x4D gives 19 and 16, so "TQ==".
        // The casts to unsigned char keep a byte above 0x7F from spreading its sign over the
        // group.
        std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(data[i])) << 16;
        if (i + 1 < size)
            n |= static_cast<std::uint32_t>(static_cast<unsigned char>(data[i + 1])) << 8;
        if (i + 2 < size)
            n |= static_cast<unsigned char>(data[i + 2]);
        out += digits[(n >> 18) & 63];
        out += digits[(n >> 12) & 63];
        out += i + 1 < size ? digits[(n >> 6) & 63] : '=';
        out += i + 2 < size ? digits[n & 63] : '=';
    }
    return out;
}

// The alpha is left out here; Paint writes it as an attribute of its own.
std::string Rgb(const Gfx::Color& c) {
    return "rgb(" + std::to_string(c.GetRed()) + "," + std::to_string(c.GetGreen()) + "," +
           std::to_string(c.GetBlue()) + ")";
}

// fill="…" or stroke="…", with its opacity when the colour is not opaque.
std::string Paint(const char* what, const Gfx::Color& c) {
    std::string s = std::string(" ") + what + "=\"" + Rgb(c) + "\"";
    // An alpha of 128 gives 128 / 255, written as 0.502.
    if (c.GetAlpha() != 255)
        s += std::string(" ") + what + "-opacity=\"" + Num(c.GetAlpha() / 255.0) + "\"";
    return s;
}

// One rendering of one dialog. The stream is never emptied, so Render is meant for a single call
// on each Picture. The dialog is held by reference and must outlive it.
class Picture {
public:
    Picture(const DG::Dialog& dialog, const SvgOptions& options)
        : dialog(dialog), options(options), theme(options.dark ? kDark : kLight) {
        // Some integers go straight into the stream without Num; a global locale that groups
        // thousands would write 1200 as "1,200" and break the attribute.
        svg.imbue(std::locale::classic());
    }

    std::string Render();

private:
    void TitleBar(const DG::Driver::DialogInfo& info);
    void Item(const DG::Driver::ItemInfo& item);
    void Text(const DG::Driver::ItemInfo& item, double x, const std::string& text,
              const char* anchor = "start");
    void Box(const DG::Rect& r, const char* fill, const char* stroke, double radius);
    void IconImage(const DG::Driver::ItemInfo& item);
    void Drawing(const DG::Driver::ItemInfo& item);
    std::string TextColour(const DG::Driver::ItemInfo& item) const;

    const DG::Dialog& dialog;
    SvgOptions options;
    const Theme& theme;
    std::ostringstream svg;
};

// A colour set on the item wins over the theme's, in the dark look as well.
std::string Picture::TextColour(const DG::Driver::ItemInfo& item) const {
    return item.textColorSet ? Rgb(item.textColor) : std::string(theme.text);
}

namespace {

constexpr double kLineHeight = SvgFontSize * 1.3;
// A little above the average advance of the host's font in Czech text, so that a row breaks
// before it would run over.
constexpr double kAverageCharWidth = SvgFontSize * 0.56;

// Counts the characters of UTF-8 text by skipping continuation bytes (10xxxxxx): "Krč" has 4 bytes
// and counts 3. Counting bytes would make accented text seem wider and wrap it too early.
std::size_t CodePoints(const std::string& text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        n += (c & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// Words wrapped into lines that fit `width`, as a dialog manager wraps a static text taller
// than one line; a word longer than the line keeps a line of its own.
std::vector<std::string> Wrapped(const std::string& text, double width) {
    std::vector<std::string> lines;
    std::string line;
    std::size_t start = 0;
    // The end itself is included, so an empty text passes once and gives one empty line.
    while (start <= text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string word = text.substr(start, end - start);
        const std::string joined = line.empty() ? word : line + " " + word;
        // The width is an estimate from the number of characters, not a measurement. An empty line
        // takes its word whatever its length, so no empty row comes before a long word.
        if (!line.empty() && static_cast<double>(CodePoints(joined)) * kAverageCharWidth > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = joined;
        }
        start = end + 1;
    }
    // The last line is still open when the loop ends; pushing it here also means the result is
    // never empty, which Text relies on.
    lines.push_back(line);
    return lines;
}

} // namespace

// `x` is the point the anchor refers to: the left end of the text for "start", its centre for
// "middle". The height comes from the item's rectangle, and what runs over is cut by the clip path
// Render defined for the item.
void Picture::Text(const DG::Driver::ItemInfo& item, double x, const std::string& text, const char* anchor) {
    if (text.empty())
        return;
    // Only an item with room for two rows wraps. A text in a tall item that still fits one row is
    // centred like any other single row.
    const bool tall = item.rect.height >= 2 * kLineHeight;
    const std::vector<std::string> lines =
        tall ? Wrapped(text, item.rect.width - 2) : std::vector<std::string>{text};
    // One row sits in the middle of the item, for a font whose capitals are about 0.72 of its
    // size; wrapped rows start at the top.
    const double first = lines.size() == 1 ? item.rect.y + item.rect.height * 0.5 + SvgFontSize * 0.36
                                           : item.rect.y + SvgFontSize;
    svg << "<text x=\"" << Num(x) << "\" y=\"" << Num(first) << "\" fill=\"" << TextColour(item)
        << "\" text-anchor=\"" << anchor << "\" clip-path=\"url(#clip-" << item.id << ")\">";
    if (lines.size() == 1) {
        svg << Xml(text);
    } else {
        // Each row gives its own x and y; without them a tspan would continue where the row before
        // it ended.
        for (std::size_t i = 0; i < lines.size(); ++i)
            svg << "<tspan x=\"" << Num(x) << "\" y=\"" << Num(first + static_cast<double>(i) * kLineHeight)
                << "\">" << Xml(lines[i]) << "</tspan>";
    }
    svg << "</text>\n";
}

// A stroke one unit wide lies half on each side of its path, so the path is moved in by half a
// unit to keep the border inside the item: x 10 and width 20 give a path from 10.5 to 29.5 and a
// border covering 10 to 30. The width and height stop at 0, as SVG allows no negative ones.
void Picture::Box(const DG::Rect& r, const char* fill, const char* stroke, double radius) {
    svg << "<rect x=\"" << Num(r.x + 0.5) << "\" y=\"" << Num(r.y + 0.5) << "\" width=\""
        << Num(std::max(0, r.width - 1)) << "\" height=\"" << Num(std::max(0, r.height - 1)) << "\" rx=\""
        << Num(radius) << "\" fill=\"" << fill << "\" stroke=\"" << stroke << "\" stroke-width=\"1\"/>\n";
}

void Picture::IconImage(const DG::Driver::ItemInfo& item) {
    // Icon number 0 means the item has none, which is different from an icon that cannot be found.
    if (item.icon == 0)
        return;
    RS::IconImage image;
    // The icon is asked for at the picture's resolution, so that it stays sharp when enlarged:
    // scale 2 asks for 192 dpi.
    const auto dpi = static_cast<std::int32_t>(std::lround(96.0 * options.scale));
    if (!RSGetIconPNG(item.iconModule, item.icon, dpi, image) || image.dpi <= 0) {
        // A dashed red frame keeps a missing icon visible in the picture, and its class lets a
        // search find it. An image without a positive dpi comes here too, as the size below
        // divides by it.
        svg << "<rect class=\"missing-icon\" x=\"" << Num(item.rect.x + 0.5) << "\" y=\""
            << Num(item.rect.y + 0.5) << "\" width=\"" << Num(item.rect.width - 1) << "\" height=\""
            << Num(item.rect.height - 1)
            << "\" fill=\"none\" stroke=\"#d04040\" stroke-dasharray=\"2 2\"/>\n";
        return;
    }
    // Drawn for `dpi` pixels per 96 dialog units, centred in the item.
    const double w = image.width * 96.0 / image.dpi, h = image.height * 96.0 / image.dpi;
    // The size follows the dpi of the image received, which need not be the one asked for: 36
    // pixels at 192 dpi are 18 units wide, and in an item 24 wide they start 3 units in.
    const double x = item.rect.x + (item.rect.width - w) * 0.5,
                 y = item.rect.y + (item.rect.height - h) * 0.5;
    // The PNG is embedded in the document, so the picture needs no other file beside it.
    svg << "<image class=\"icon\" data-icon=\"" << item.icon << "\" data-dpi=\"" << image.dpi << "\" x=\""
        << Num(x) << "\" y=\"" << Num(y) << "\" width=\"" << Num(w) << "\" height=\"" << Num(h)
        << "\" xlink:href=\"data:image/png;base64," << Base64(image.png.data(), image.png.size()) << "\"/>\n";
}

// Replays the primitives recorded at the user item's last paint. Their coordinates start at the
// item's own corner, hence the translation. The clip path is taken in the translated coordinates
// too, so it must be the local one that starts at 0,0, not the one used for text.
void Picture::Drawing(const DG::Driver::ItemInfo& item) {
    using Kind = NewDisplay::Primitive::Kind;
    svg << "<g class=\"drawing\" transform=\"translate(" << item.rect.x << " " << item.rect.y
        << ")\" clip-path=\"url(#clip-local-" << item.id << ")\">\n";
    // In the recorded order, as later primitives cover earlier ones.
    for (const NewDisplay::Primitive& p : item.lastPaint) {
        switch (p.kind) {
        case Kind::Line:
            if (p.points.size() < 2)
                break;
            svg << "<line x1=\"" << Num(p.points[0].x) << "\" y1=\"" << Num(p.points[0].y) << "\" x2=\""
                << Num(p.points[1].x) << "\" y2=\"" << Num(p.points[1].y) << "\""
                << Paint("stroke", p.foreground) << " stroke-width=\"" << Num(p.lineWidth)
                << "\" stroke-linecap=\"round\"/>\n";
            break;
        // A polygon is filled with the background colour and gets no outline; lines and arcs are
        // stroked with the foreground.
        case Kind::Polygon: {
            svg << "<polygon points=\"";
            for (std::size_t i = 0; i < p.points.size(); ++i)
                svg << (i == 0 ? "" : " ") << Num(p.points[i].x) << "," << Num(p.points[i].y);
            svg << "\"" << Paint("fill", p.background) << "/>\n";
            break;
        }
        case Kind::Arc: {
            const double sweep = p.endAngle - p.startAngle;
            const double r = p.radius;
            // A full turn starts and ends at the same point, and SVG draws nothing for such an
            // arc, so it becomes a circle. The tolerance takes in rounding of the angles.
            if (std::fabs(sweep) >= 2.0 * kPi - 1e-9) {
                svg << "<circle cx=\"" << Num(p.centre.x) << "\" cy=\"" << Num(p.centre.y) << "\" r=\""
                    << Num(r) << "\" fill=\"none\"" << Paint("stroke", p.foreground) << " stroke-width=\""
                    << Num(p.lineWidth) << "\"/>\n";
                break;
            }
            // Angles run counter-clockwise from +x with y downwards: the point at a is
            // (cx + r cos a, cy - r sin a), and counter-clockwise is SVG's negative sweep.
            const double x0 = p.centre.x + r * std::cos(p.startAngle),
                         y0 = p.centre.y - r * std::sin(p.startAngle);
            const double x1 = p.centre.x + r * std::cos(p.endAngle),
                         y1 = p.centre.y - r * std::sin(p.endAngle);
            // The two flags after the rotation choose the longer arc and the direction. From 0 to
            // a quarter turn with radius 10 about (20, 20), the path runs from (30, 20) up to (20,
            // 10) with both flags 0.
            svg << "<path d=\"M " << Num(x0) << " " << Num(y0) << " A " << Num(r) << " " << Num(r) << " 0 "
                << (std::fabs(sweep) > kPi ? 1 : 0) << " " << (sweep > 0 ? 0 : 1) << " " << Num(x1) << " "
                << Num(y1) << "\" fill=\"none\"" << Paint("stroke", p.foreground) << " stroke-width=\""
                << Num(p.lineWidth) << "\"/>\n";
            break;
        }
        }
    }
    svg << "</g>\n";
}

// Draws one item in a group of its own, in client coordinates: Render has already moved the origin
// below the title bar.
void Picture::Item(const DG::Driver::ItemInfo& item) {
    using T = DG::ItemType;
    const DG::Rect& r = item.rect;
    // A user item draws its own disabled look; everything else is greyed by the dialog manager.
    const bool greyed = !item.enabled && item.type != T::UserItem;
    svg << "<g id=\"item-" << item.id << "\" class=\"item " << DG::Driver::TypeName(item.type)
        << (item.enabled ? "" : " disabled") << "\"";
    if (greyed)
        svg << " opacity=\"" << Num(kDisabledOpacity) << "\"";
    svg << ">\n";
    // A title element as the group's first child is what browsers show as a tooltip.
    if (!item.tooltip.empty())
        svg << "<title>" << Xml(item.tooltip) << "</title>\n";
    switch (item.type) {
    case T::LeftText:
        // A static text starts at its item's left edge, as the host draws it.
        Text(item, r.x, item.text);
        break;
    case T::RealEdit:
        Box(r, theme.field, theme.fieldBorder, 2);
        Text(item, r.x + 5, item.text);
        break;
    case T::CheckBox: {
        constexpr double side = 13;
        // The box keeps its size and is centred in the item's height: in an item 20 high it starts
        // 3.5 below the top.
        const double bx = r.x + 1.5, by = r.y + (r.height - side) * 0.5;
        svg << "<rect class=\"box\" x=\"" << Num(bx) << "\" y=\"" << Num(by) << "\" width=\"" << Num(side)
            << "\" height=\"" << Num(side) << "\" rx=\"2.5\" fill=\""
            << (item.checked ? theme.accent : theme.field) << "\" stroke=\""
            << (item.checked ? theme.accent : theme.fieldBorder) << "\"/>\n";
        // The tick's points are offsets within the box of 13 units, so a change of `side` needs
        // new ones.
        if (item.checked)
            svg << "<polyline class=\"tick\" points=\"" << Num(bx + 3) << "," << Num(by + 6.8) << " "
                << Num(bx + 5.6) << "," << Num(by + 9.5) << " " << Num(bx + 10.2) << "," << Num(by + 3.6)
                << "\" fill=\"none\" stroke=\"#ffffff\" stroke-width=\"1.8\" stroke-linecap=\"round\" "
                   "stroke-linejoin=\"round\"/>\n";
        Text(item, r.x + 20, item.text);
        break;
    }
    case T::PopUp: {
        Box(r, theme.control, theme.controlBorder, 3);
        // The selection counts from 1: 3 of 3 entries is entries[2]. With 0 or a number past the
        // end the popup shows no text.
        const bool any = item.selected >= 1 && static_cast<std::size_t>(item.selected) <= item.entries.size();
        Text(item, r.x + 6, any ? item.entries[static_cast<std::size_t>(item.selected - 1)] : std::string());
        // For a popup at x 10 and 100 wide, the chevron's centre is at 110 - 8 - 2 = 100 and its
        // arms reach from 96.5 to 103.5. The text is clipped at 94, so the two never overlap.
        const double cx = r.x + r.width - kChevronSpace * 0.5 - 2, cy = r.y + r.height * 0.5;
        svg << "<polyline class=\"chevron\" points=\"" << Num(cx - 3.5) << "," << Num(cy - 1.5) << " "
            << Num(cx) << "," << Num(cy + 2) << " " << Num(cx + 3.5) << "," << Num(cy - 1.5)
            << "\" fill=\"none\" stroke=\"" << theme.text << "\" stroke-width=\"1.3\"/>\n";
        break;
    }
    case T::IconButton:
        Box(r, theme.control, theme.controlBorder, 3);
        IconImage(item);
        break;
    case T::Icon:
        IconImage(item);
        break;
    case T::Button:
        Box(r, theme.control, theme.controlBorder, 4);
        // The anchor is the middle of the button, so the label is centred without its width being
        // known.
        Text(item, r.x + r.width * 0.5, item.text, "middle");
        break;
    case T::UserItem:
        Drawing(item);
        break;
    }
    svg << "</g>\n";
}

// Drawn in the coordinates of the whole picture, before the client group shifts the origin. The
// title has no item, so it has a clip path of its own.
void Picture::TitleBar(const DG::Driver::DialogInfo& info) {
    svg << "<g class=\"titlebar\">\n<rect x=\"0\" y=\"0\" width=\"" << info.width << "\" height=\""
        << SvgTitleBarHeight << "\" fill=\"" << theme.titleBar << "\"/>\n";
    svg << "<text x=\"8\" y=\"16\" fill=\"" << theme.titleText
        << "\" font-weight=\"bold\" clip-path=\"url(#clip-title)\">" << Xml(info.title) << "</text>\n";
    // The close box, centred in the title bar's last kCloseBoxSpace units.
    const double cx = info.width - kCloseBoxSpace * 0.5, cy = SvgTitleBarHeight * 0.5;
    svg << "<path class=\"closebox\" d=\"M " << Num(cx - 3.5) << " " << Num(cy - 3.5) << " L "
        << Num(cx + 3.5) << " " << Num(cy + 3.5) << " M " << Num(cx + 3.5) << " " << Num(cy - 3.5) << " L "
        << Num(cx - 3.5) << " " << Num(cy + 3.5) << "\" stroke=\"" << theme.titleText
        << "\" stroke-width=\"1.4\"/>\n</g>\n";
}

// Builds the document from one reading of the dialog and its items. The clip paths and the drawing
// both run over the same list, so the ids they share agree.
std::string Picture::Render() {
    const DG::Driver::DialogInfo info = DG::Driver::GetDialogInfo(dialog);
    const std::vector<DG::Driver::ItemInfo> items = DG::Driver::GetItems(dialog);
    // The dialog's height covers the client area alone; the title bar is added on top.
    const int height = info.height + SvgTitleBarHeight;
    // Only the outer width and height are scaled. The viewBox stays in dialog units, so the
    // drawing code needs no scale: a dialog 200 wide at scale 2 gives width 400 over a viewBox of
    // 200.
    svg << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\""
        << Num(info.width * options.scale) << "\" height=\"" << Num(height * options.scale)
        << "\" viewBox=\"0 0 " << info.width << " " << height << "\" class=\""
        << (info.kind == DG::DialogKind::Palette ? "palette" : "modal") << " "
        << (options.dark ? "dark" : "light") << "\" font-family=\"" << SvgFontFamily << "\" font-size=\""
        << Num(SvgFontSize) << "\">\n";
    svg << "<defs>\n";
    // A title runs up to the close box.
    svg << "<clipPath id=\"clip-title\"><rect x=\"0\" y=\"0\" width=\"" << info.width - kCloseBoxSpace
        << "\" height=\"" << SvgTitleBarHeight << "\"/></clipPath>\n";
    // Clip paths for the items are in client coordinates, because the elements that use them lie
    // inside the shifted client group.
    for (const auto& item : items) {
        const DG::Rect& r = item.rect;
        // A popup's text must end before its chevron, so its clip path is narrower than the item.
        const int textWidth = item.type == DG::ItemType::PopUp ? r.width - kChevronSpace : r.width;
        svg << "<clipPath id=\"clip-" << item.id << "\"><rect x=\"" << r.x << "\" y=\"" << r.y
            << "\" width=\"" << textWidth << "\" height=\"" << r.height << "\"/></clipPath>\n";
        if (item.type == DG::ItemType::UserItem)
            svg << "<clipPath id=\"clip-local-" << item.id << "\"><rect x=\"0\" y=\"0\" width=\"" << r.width
                << "\" height=\"" << r.height << "\"/></clipPath>\n";
    }
    svg << "</defs>\n";
    // The window comes first, as everything after it is painted on top. Its frame is moved in by
    // half a unit, as in Box.
    svg << "<rect class=\"window\" x=\"0.5\" y=\"0.5\" width=\"" << info.width - 1 << "\" height=\""
        << height - 1 << "\" fill=\"" << theme.window << "\" stroke=\"" << theme.frame << "\"/>\n";
    TitleBar(info);
    svg << "<g class=\"client\" transform=\"translate(0 " << SvgTitleBarHeight << ")\">\n";
    for (const auto& item : items)
        Item(item);
    svg << "</g>\n</svg>\n";
    return svg.str();
}

} // namespace

// The scale is used as given; its range is checked by WriteDialogSvg, so another caller has to
// pass a sensible one.
std::string DialogSvg(const DG::Dialog& dialog, const SvgOptions& options) {
    // The host's own work: its memory, whatever faults the add-on's allocations are under.
    GS::MemoryControl::HostScope hostMemory;
    return Picture(dialog, options).Render();
}

bool WriteDialogSvg(const DG::Dialog& dialog, const SvgOptions& options, const std::filesystem::path& path,
                    std::string& error) {
    // Written as a negation so that a NaN is refused as well. Both limits are allowed, and they
    // ask for icons at 24 and 1536 dpi.
    if (!(options.scale >= 0.25 && options.scale <= 16)) {
        error = "the scale must lie within 0.25..16";
        return false;
    }
    // The picture is complete in memory before the file is touched.
    const std::string text = DialogSvg(dialog, options);
    // As the project files are: beside the picture and moved over it, never through a link.
    return ReplaceFileAtomically(path, text, error);
}

} // namespace nordlint::host
