// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/control_model.hpp"

#include <QImage>
#include <QString>
#include <span>

namespace window {

// Every ladder's symbols, the tenth-order reference drawing included.
std::span<const SymbolSpec> drawingSymbols();

// The prototype-value labels beside the symbols; all in the window's default font.
std::span<const ControlSpec> drawingLabels();

// The symbol's picture control: exactly as large as its bitmap.
TwipsRect symbolRect(const SymbolSpec& spec);

// The Qt resource path of the symbol's bitmap.
QString symbolResource(Symbol symbol);

// The symbol's bitmap, black on white; a null image if it cannot be read.
QImage symbolBitmap(Symbol symbol);

} // namespace window
