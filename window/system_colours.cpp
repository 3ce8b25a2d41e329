// SPDX-License-Identifier: GPL-3.0-or-later
#include "window/system_colours.hpp"

#include "layout/system_colours.hpp"

namespace window {

QColor systemColour(layout::SystemColour colour) {
    const layout::Rgb rgb = layout::systemColourValue(colour);
    return {rgb.red, rgb.green, rgb.blue};
}

} // namespace window
