// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/result_plan.hpp"

#include <QAccessible>
#include <QString>

namespace window {

class Form1;

// Gives the input boxes, result boxes and buttons of a built Form1 the Japanese names (and
// descriptions) a screen reader speaks, made from the captions, units and result plans the
// window already has. Only accessibility properties are set: everything on screen stays as it is.
void nameControlsForScreenReaders(Form1& form);

// Names a form's controls as soon as an assistive technology is active: at once if one already
// is, or the moment one starts. Most users have none, and making the 142 texts is most of what
// naming costs at start-up.
class ScreenReaderNaming final : public QAccessible::ActivationObserver {
  public:
    explicit ScreenReaderNaming(Form1& form);
    ~ScreenReaderNaming() override;
    ScreenReaderNaming(const ScreenReaderNaming&) = delete;
    ScreenReaderNaming& operator=(const ScreenReaderNaming&) = delete;

    void accessibilityActiveChanged(bool active) override;

  private:
    Form1& form_;
    bool named_ = false;
};

// The name of one result box, e.g. "5次 T形 L1 インダクタンス (µH)"; a box that stands for two
// mirrored elements names both ("3次 T形 L1とL3 …").
QString resultBoxAccessibleName(int order, const calc::ResultSlot& slot);

} // namespace window
