// The states in which the picture tests look at the add-on's palette, each as what a person does
// after the add-on started: the pictures' contents and the fit of their texts are checked in the
// same states.
#pragma once

#include "tests/host/PaletteHost.hpp"

#include <string>

namespace nordlint::host::testing {

struct PictureState {
    const char* name;
    std::string lines;
    bool dark;
};

inline const PictureState kNoProjectState{"no project", "menu 32501\n", false};
inline const PictureState kCartographicState{"Prague in cartographic north",
                                             std::string(kPrague) + "menu 32501\n", false};
inline const PictureState kTrueNorthState{"Prague in true north",
                                          std::string(kPrague) + "menu 32501\nclick trueNorthCheck\n", false};
inline const PictureState kOutsideState{
    "a site outside the area", std::string(kPrague) + "place lat=48.0 lon=11.0\nmenu 32501\n", false};
inline const PictureState kDragState{"a compass drag in progress",
                                     std::string(kPrague) + "menu 32501\nmouse down 32 2\nmouse move 10 10\n",
                                     false};
inline const PictureState kDarkState{"the dark theme", std::string(kPrague) + "host dark on\nmenu 32501\n",
                                     true};

} // namespace nordlint::host::testing
