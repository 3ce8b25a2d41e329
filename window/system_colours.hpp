#pragma once

#include "window/control_model.hpp"

#include <QColor>

namespace window {

QColor systemColour(SystemColour colour);

} // namespace window
