// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QGridLayout;
class QLabel;
class QLineEdit;
class QWidget;

namespace response {

// The texts of a box that takes a typed number (UTF-8).
struct NumberBoxTexts {
    const char* objectName;
    const char* caption;
    const char* unit; // "" for a plain count
    const char* placeholder;
    const char* description; // its tooltip and accessible description
};

struct NumberBox {
    QLineEdit* edit;
    QLabel* message; // hidden until the box's text is refused; named after the box + "Message"
};

// Adds the caption, the box and its unit in `row` of `grid`, and the box's message under them in
// `row` + 1, all children of `parent`; the caption is the box's buddy and, with the unit, its
// accessible name.
NumberBox addNumberBox(QGridLayout& grid, QWidget& parent, int row, const NumberBoxTexts& texts);

} // namespace response
