// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "layout/control_model.hpp"

#include <array>
#include <cstdint>

namespace layout {

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct SystemColourValue {
    SystemColour colour;
    Rgb rgb;
};

// The window was laid out against the standard light Windows palette, so every front end renders
// the numbered colours with those values on every platform rather than with the desktop theme's:
//   5  window background    #FFFFFF  text boxes
//   8  window text          #000000  the text in text boxes
//   10 active border        #B4B4B4  behind the two input captions
//   14 highlight text       #FFFFFF  the window itself
//   15 button face          #F0F0F0  every other label: a grey patch on the white window
//   18 button text          #000000  the captions of labels
//   19 inactive caption text #D8E4F8 result boxes: pale blue, so black digits stay easy to read
// clang-format off
inline constexpr std::array kSystemColours{
    SystemColourValue{SystemColour::WindowBackground,    {0xFF, 0xFF, 0xFF}},
    SystemColourValue{SystemColour::WindowText,          {0x00, 0x00, 0x00}},
    SystemColourValue{SystemColour::ActiveBorder,        {0xB4, 0xB4, 0xB4}},
    SystemColourValue{SystemColour::HighlightText,       {0xFF, 0xFF, 0xFF}},
    SystemColourValue{SystemColour::ButtonFace,          {0xF0, 0xF0, 0xF0}},
    SystemColourValue{SystemColour::ButtonText,          {0x00, 0x00, 0x00}},
    SystemColourValue{SystemColour::InactiveCaptionText, {0xD8, 0xE4, 0xF8}},
};
// clang-format on

constexpr Rgb systemColourValue(SystemColour colour) {
    for (const SystemColourValue& value : kSystemColours) {
        if (value.colour == colour) {
            return value.rgb;
        }
    }
    return {};
}

} // namespace layout
