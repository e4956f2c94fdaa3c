// Pictures of the add-on's dialogs: a dialog as a person would see it, drawn as SVG from its items'
// current state and its user items' last paints.
#pragma once

#include "DG/DG.hpp"

#include <filesystem>
#include <string>

namespace nordlint::host {

struct SvgOptions {
    // Pixels per dialog unit. The icons come at the resolution that serves it: 96 dpi at 1,
    // 192 dpi at 2.
    double scale = 1.0;
    bool dark = false;
};

// The picture is the dialog's resource size under a title bar: every item at its resource
// rectangle with its text, state and enabled look, the icons as embedded PNG images and the user
// items as they last painted themselves. A disabled item is greyed; a user item shows its own
// disabled look. Each item is a group with the id "item-N" and its tooltip as a title.
std::string DialogSvg(const DG::Dialog& dialog, const SvgOptions& options);

// False with `error` saying why when the file cannot be written or the scale is not within
// 0.25..16.
bool WriteDialogSvg(const DG::Dialog& dialog, const SvgOptions& options, const std::filesystem::path& path,
                    std::string& error);

constexpr short SvgTitleBarHeight = 24;

// Text is drawn as the host draws its dialogs: in its UI font, Arial, at its small-font size,
// 8 pt at 96 dpi rounded to whole pixels. Liberation Sans and Arimo, open fonts with Arial's
// metrics, follow it, so that a picture shown where only they are installed wraps and clips where
// the host would; Helvetica is close to them, and a sans-serif of other widths is the last resort.
constexpr const char* SvgFontFamily = "Arial, Liberation Sans, Arimo, Helvetica, sans-serif";
constexpr double SvgFontSize = 11.0;

} // namespace nordlint::host
