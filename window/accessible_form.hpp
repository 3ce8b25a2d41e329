// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace window {

// Lets screen readers find the captions Form1 paints itself: they appear as static texts among
// the form's accessible children, as the label controls they replace did, each with its text
// and place. Their interfaces are built only when an assistive technology first asks for them.
// Installing more than once has no further effect.
void installAccessibleForm();

} // namespace window
