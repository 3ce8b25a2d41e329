#pragma once

#include "calc/result_plan.hpp"

#include <QString>

namespace window {

class Form1;

// Gives the input boxes, result boxes and buttons of a built Form1 the Japanese names (and
// descriptions) a screen reader speaks, made from the captions, units and result plans the
// window already has. Only accessibility properties are set: labels, pictures and everything on
// screen stay as they are.
void nameControlsForScreenReaders(Form1& form);

// The name of one result box, e.g. "5次 T形 L1 インダクタンス (µH)"; a box that stands for two
// mirrored elements names both ("3次 T形 L1とL3 …").
QString resultBoxAccessibleName(int order, const calc::ResultSlot& slot);

} // namespace window
