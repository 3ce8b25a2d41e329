// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "window/control_model.hpp"

#include <QColor>

namespace window {

QColor systemColour(SystemColour colour);

} // namespace window
