// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string_view>

namespace layout {

// A rectangle in twips (1/1440 inch), relative to Form1's client area.
struct TwipsRect {
    int left;
    int top;
    int width;
    int height;
};

// The numbered user-interface colours the layout refers to; system_colours.cpp gives their values.
enum class SystemColour {
    WindowBackground = 5,
    WindowText = 8,
    ActiveBorder = 10,
    HighlightText = 14,
    ButtonFace = 15,
    ButtonText = 18,
    InactiveCaptionText = 19,
};

// Text is drawn in fixed colours too, not the desktop's: the backgrounds above are fixed, so a
// dark desktop scheme would otherwise put light text on them.
inline constexpr SystemColour kTextBoxText = SystemColour::WindowText;
inline constexpr SystemColour kLabelText = SystemColour::ButtonText;

// A control's font: the window's default font, or the named Japanese face at a point size.
struct FontSpec {
    double points;
    bool bold;

    constexpr bool isWindowDefault() const { return points == 0; }
    constexpr bool operator==(const FontSpec&) const = default;
};

inline constexpr FontSpec kWindowFont{0, false};

// What the window's default font is in the named face, and the face of the warning boxes.
inline constexpr FontSpec kWindowDefaultFace{8.25, false};
inline constexpr FontSpec kMessageFont{9, false};

// The sizes of the named face that the layout uses, in points as the layout gives them.
inline constexpr FontSpec k11pt{11.25, false};
inline constexpr FontSpec k12pt{12, false};
inline constexpr FontSpec k14pt{14.25, false};
inline constexpr FontSpec k14ptBold{14.25, true};
inline constexpr FontSpec k18ptBold{18, true};

enum class ControlKind { TextBox, Label, Button };

// One control of the window. An empty background means the usual one for its kind: button face
// for labels (labels are opaque), window background for text boxes, the style's own for buttons.
struct ControlSpec {
    std::string_view name;
    ControlKind kind;
    TwipsRect rect;
    std::string_view caption;
    FontSpec font;
    std::optional<SystemColour> background;
};

inline constexpr std::optional<SystemColour> kKindDefault{};

enum class Symbol { Capacitor, Inductor };

// A symbol picture of a circuit drawing, placed by its top-left corner; it is exactly as large
// as its bitmap.
struct SymbolSpec {
    std::string_view name;
    Symbol symbol;
    int left;
    int top;
};

} // namespace layout
