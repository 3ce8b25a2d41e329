// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/ladder_design.hpp"

#include <QWidget>

namespace response {

// A drawing of a ladder as a schematic: the line from the input on the left to the output on the
// right, series arms in it (an inductor, with its capacitor across it in a trap), shunt arms from
// it to ground (a capacitor, below its inductor in a trap), each part with its name and value.
class LadderDrawing final : public QWidget {
  public:
    explicit LadderDrawing(filter::LadderDesign design, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    filter::LadderDesign design_;
};

} // namespace response
