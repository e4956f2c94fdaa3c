// Every text in the pictures of the add-on's palette and update dialog fits the place it is drawn
// in, measured with the real metrics of Liberation Sans (the open font with the metrics of the
// host's UI font, which the pictures ask for) at the pictures' font size: a label that the host
// would show whole is never clipped in a picture, and one that the host would clip is listed.
#include "tests/host/PaletteHost.hpp"
#include "tests/host/PictureStates.hpp"
#include "tests/host/XmlCheck.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef NORDLINT_HAVE_FREETYPE
#include <ft2build.h>
#include FT_FREETYPE_H
#endif
#ifdef NORDLINT_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

namespace nordlint::host::testing {
namespace {

#ifdef NORDLINT_HAVE_FREETYPE

// Code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<char32_t> CodePoints(const std::string& text) {
    std::vector<char32_t> out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80             ? 0
                          : (c & 0xE0) == 0xC0 ? 1
                          : (c & 0xF0) == 0xE0 ? 2
                          : (c & 0xF8) == 0xF0 ? 3
                                               : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= text.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

// The font file of Liberation Sans in the weight asked for: through fontconfig where it is built
// in, and where it is not, or finds another family, at the places Debian installs it.
std::string LiberationSansFile(bool bold) {
#ifdef NORDLINT_HAVE_FONTCONFIG
    // A configuration of its own, destroyed after use: the process keeps nothing of fontconfig's.
    if (FcConfig* config = FcInitLoadConfigAndFonts()) {
        std::string found;
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(
            bold ? "Liberation Sans:style=Bold" : "Liberation Sans:style=Regular"));
        FcConfigSubstitute(config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(config, pattern, &result);
        FcChar8* family = nullptr;
        FcChar8* file = nullptr;
        if (match != nullptr && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch &&
            FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch &&
            std::string(reinterpret_cast<const char*>(family)) == "Liberation Sans")
            found = reinterpret_cast<const char*>(file);
        if (match != nullptr)
            FcPatternDestroy(match);
        FcPatternDestroy(pattern);
        FcConfigDestroy(config);
        if (!found.empty())
            return found;
    }
#endif
    const char* const name = bold ? "LiberationSans-Bold.ttf" : "LiberationSans-Regular.ttf";
    for (const char* folder :
         {"/usr/share/fonts/truetype/liberation2/", "/usr/share/fonts/truetype/liberation/"}) {
        std::error_code ec;
        if (std::filesystem::exists(std::string(folder) + name, ec))
            return std::string(folder) + name;
    }
    return {};
}

// One face of the font: advance widths in the font's own units, scaled to the size, with the
// pairs of its kerning table.
class Face {
public:
    ~Face() {
        if (face != nullptr)
            FT_Done_Face(face);
        if (library != nullptr)
            FT_Done_FreeType(library);
    }

    bool Open(const std::string& file, std::string& error) {
        if (FT_Init_FreeType(&library) != 0) {
            error = "FreeType does not start";
            return false;
        }
        if (FT_New_Face(library, file.c_str(), 0, &face) != 0) {
            error = "FreeType cannot read " + file;
            return false;
        }
        return true;
    }

    // The width of `text` at `size` pixels per em; false with `error` naming a character the
    // font has no glyph for.
    bool Width(const std::string& text, double size, double& width, std::string& error) const {
        long units = 0;
        FT_UInt previous = 0;
        for (char32_t cp : CodePoints(text)) {
            const FT_UInt glyph = FT_Get_Char_Index(face, cp);
            if (glyph == 0) {
                error = "no glyph for U+" + std::to_string(static_cast<unsigned long>(cp)) + " in \"" + text +
                        "\"";
                return false;
            }
            if (previous != 0 && FT_HAS_KERNING(face)) {
                FT_Vector kern{0, 0};
                if (FT_Get_Kerning(face, previous, glyph, FT_KERNING_UNSCALED, &kern) == 0)
                    units += kern.x;
            }
            if (FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) != 0) {
                error = "FreeType cannot load a glyph of \"" + text + "\"";
                return false;
            }
            units += face->glyph->advance.x;
            previous = glyph;
        }
        width = static_cast<double>(units) * size / face->units_per_EM;
        return true;
    }

    // How far the font reaches below the baseline at `size`, positive.
    double Descent(double size) const {
        return -static_cast<double>(face->descender) * size / face->units_per_EM;
    }

private:
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

#endif // NORDLINT_HAVE_FREETYPE

// A text the host clips as well: it does not fit its item even in the host's font. Each is listed
// with its measured width and the room it has, so that a change of either shows here.
struct KnownClip {
    std::string text;
    double width;     // measured, in dialog units
    double available; // from the text's start to the end of its place
};

// A view name of `n` characters of the widest letters of Czech names.
std::string WideName(int n) {
    std::string name;
    for (int i = 0; i < n; ++i)
        name += i % 2 == 0 ? "Ž" : "M";
    return name;
}

const KnownClip kKnownClips[] = {
    // The convergence line outside the area, in the full width of the palette.
    {"Meridiánová konvergence: mimo ČR a SR", 205.417, 188},
    // A view name is shortened by its count of characters, not by its width: 24 wide letters
    // overflow the label whatever the font.
    {"V zobrazení " + WideName(24) + ":", 255.401, 188},
    // Digits are as wide as capitals: a name of ordinary width, shortened, still loses its "…:".
    {"V zobrazení Oslunění – 21. června 1…:", 192.607, 188},
};

#ifdef NORDLINT_HAVE_FREETYPE
// The families a picture asks for before Liberation Sans, which it is measured in, must have the
// same metrics, or the picture would be drawn wider or narrower than measured.
bool MeasuredFontComesFirst(const std::string& families, std::string& why) {
    std::istringstream list(families);
    std::string family;
    while (std::getline(list, family, ',')) {
        family.erase(0, family.find_first_not_of(' '));
        if (family == "Liberation Sans")
            return true;
        if (family != "Arial" && family != "Arimo") {
            why = family + " comes before Liberation Sans in \"" + families + "\"";
            return false;
        }
    }
    why = "no Liberation Sans in \"" + families + "\"";
    return false;
}
#endif

struct MetricsCase {
    const char* name;
    std::string lines;              // what a person does after the add-on started; the last line renders
    std::vector<std::string> texts; // shown in this state, so that the state is the one meant
};

void PrintTo(const MetricsCase& c, std::ostream* os) {
    *os << c.name;
}

MetricsCase FromState(const PictureState& state, std::vector<std::string> texts) {
    return {state.name, state.lines, std::move(texts)};
}

const std::string kAnnounce = "manifest serve 200 \"{\\\"verze\\\": \\\"0.2\\\"}\"\nidle 15s\n";

const MetricsCase kCases[] = {
    FromState(kNoProjectState, {"Žádný otevřený projekt.", "Zobrazení otevři z Mapy pohledů."}),
    FromState(kCartographicState, {"Použít skutečný sever (82,18°)"}),
    FromState(kTrueNorthState, {"Meridiánová konvergence: 7,82°"}),
    FromState(kOutsideState, {"Meridiánová konvergence: mimo ČR a SR"}),
    FromState(kDragState, {"Použít skutečný sever (127,18°)"}),
    FromState(kDarkState, {"Verze 0.1 (beta)"}),
    {"a true north angle of three digits",
     std::string(kPrague) + "place north=130\nmenu 32501\n",
     {"Použít skutečný sever (122,18°)"}},
    {"a view name of 24 characters",
     std::string(kPrague) + OpenView("Půdorys 1. NP – varianta") + "menu 32501\n",
     {"V zobrazení Půdorys 1. NP – varianta:"}},
    {"a view name of 25 characters",
     std::string(kPrague) + OpenView("Oslunění – jižní fasáda 1") + "menu 32501\n",
     {"V zobrazení Oslunění – jižní fasáda…:"}},
    {"a view name of 24 wide letters",
     std::string(kPrague) + OpenView(WideName(24)) + "menu 32501\n",
     {"V zobrazení " + WideName(24) + ":"}},
    {"the situation view",
     std::string(kPrague) + OpenView("Situace – katastrální mapa") + "menu 32501\n",
     {"V zobrazení Situace – katastrální m…:"}},
    {"the sun-study view",
     std::string(kPrague) + OpenView("Oslunění – 21. června 15:00 – jižní fasáda") + "menu 32501\n",
     {"V zobrazení Oslunění – 21. června 1…:"}},
    {"a view with markup in its name",
     std::string(kPrague) + OpenView("<A & B> \"1\" 'x'") + "menu 32501\n",
     {"V zobrazení <A & B> \"1\" 'x':"}},
    {"the update dialog",
     std::string(kPrague) + kAnnounce,
     {"Doplněk přeinstalujte (nahraďte jeho soubor novým) a restartujte Archicad."}},
    {"the update dialog in the dark theme", "host dark on\n" + kAnnounce, {"Nepřipomínat do další verze"}},
};

class PictureMetricsTest : public PaletteHostTest, public ::testing::WithParamInterface<MetricsCase> {};

TEST_P(PictureMetricsTest, EveryTextFitsItsPlaceInTheHostsFont) {
#ifndef NORDLINT_HAVE_FREETYPE
    GTEST_SKIP() << "built without FreeType: the texts cannot be measured (scripts/setup.sh installs "
                    "libfreetype-dev)";
#else
    const std::string regular = LiberationSansFile(false), bold = LiberationSansFile(true);
    if (regular.empty() || bold.empty())
        GTEST_SKIP() << "Liberation Sans is not installed: the texts cannot be measured (scripts/setup.sh "
                        "installs fonts-liberation)";
    Face faces[2];
    std::string error;
    ASSERT_TRUE(faces[0].Open(regular, error)) << error;
    ASSERT_TRUE(faces[1].Open(bold, error)) << error;

    const MetricsCase& c = GetParam();
    ASSERT_EQ(Run(c.lines + "render picture.svg\n"), 0) << out.str() << err.str();
    std::ifstream file(folder / "picture.svg", std::ios::binary);
    std::ostringstream svg;
    svg << file.rdbuf();
    std::unique_ptr<XmlElement> root = XmlReader::Parse(svg.str(), error);
    ASSERT_TRUE(root) << error;
    ASSERT_TRUE(MeasuredFontComesFirst(root->Attribute("font-family"), error)) << error;
    const double size = std::atof(root->Attribute("font-size").c_str());
    ASSERT_GT(size, 0);
    const std::string shown = root->AllText();
    for (const std::string& t : c.texts)
        ASSERT_NE(shown.find(t + "\n"), std::string::npos) << t << " is not shown; the picture holds\n"
                                                           << shown;

    int measured = 0;
    for (const XmlElement* text : root->All("text")) {
        const std::string clip = text->Attribute("clip-path");
        ASSERT_EQ(clip.rfind("url(#", 0), 0u) << "a text with no place of its own: " << text->AllText();
        const XmlElement* place = root->FindById(clip.substr(5, clip.size() - 6));
        ASSERT_NE(place, nullptr) << clip;
        const XmlElement* rect = place->All("rect").at(0);
        const double left = std::atof(rect->Attribute("x").c_str());
        const double right = left + std::atof(rect->Attribute("width").c_str());
        const double bottom =
            std::atof(rect->Attribute("y").c_str()) + std::atof(rect->Attribute("height").c_str());
        const Face& face = faces[text->Attribute("font-weight") == "bold" ? 1 : 0];
        const std::string anchor = text->Attribute("text-anchor");
        // A wrapped text is one row per tspan, each placed on its own.
        std::vector<const XmlElement*> rows = text->All("tspan");
        const bool wrapped = !rows.empty();
        if (!wrapped)
            rows.push_back(text);
        for (const XmlElement* row : rows) {
            if (row->text.empty())
                continue;
            double width = 0;
            ASSERT_TRUE(face.Width(row->text, size, width, error)) << error;
            ++measured;
            const double x = std::atof(row->Attribute("x").c_str());
            const double start = anchor == "middle" ? x - width / 2 : anchor == "end" ? x - width : x;
            const double end = start + width;
            const bool fits = start >= left - 1e-9 && end <= right + 1e-9;
            const KnownClip* known = nullptr;
            for (const KnownClip& k : kKnownClips)
                if (row->text == k.text)
                    known = &k;
            if (fits) {
                EXPECT_EQ(known, nullptr) << "listed as clipped, but it fits: \"" << row->text << "\", "
                                          << width << " of " << right - start;
            } else if (known != nullptr) {
                EXPECT_NEAR(width, known->width, 0.001) << row->text;
                EXPECT_NEAR(right - start, known->available, 0.001) << row->text;
            } else {
                ADD_FAILURE() << "\"" << row->text << "\" is " << width << " wide from " << start
                              << ", its place ends at " << right << ": " << end - right << " is clipped";
            }
            if (wrapped) {
                const double y = std::atof(row->Attribute("y").c_str());
                EXPECT_LE(y + face.Descent(size), bottom)
                    << "row \"" << row->text << "\" falls below its item";
            }
        }
    }
    EXPECT_GT(measured, 0);
#endif
}

INSTANTIATE_TEST_SUITE_P(States, PictureMetricsTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MetricsCase>& info) {
                             std::string name;
                             for (char ch : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return name;
                         });

} // namespace
} // namespace nordlint::host::testing
