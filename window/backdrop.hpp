// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <span>
#include <string_view>
#include <vector>

class QPainter;

namespace window {

// A label of the layout tables as the form paints it: its caption on its own opaque patch.
struct PaintedCaption {
    std::string_view name;
    QRect rect;
    QString text;
    QFont font;
    QColor background;
    QColor foreground;
};

// What the form paints itself beneath its boxes and buttons: the background picture, the symbols
// of the circuit drawings and every label's caption, in the order the layout stacks them. None of
// them takes input, so they need no widgets: as 173 child widgets each would be created, shown,
// given an accessible interface and clipped against its neighbours for a handful of pixels.
class Backdrop {
  public:
    Backdrop();

    // Paints what lies in `exposed` (form coordinates).
    void paint(QPainter& painter, const QRect& exposed) const;

    std::span<const PaintedCaption> captions() const { return captions_; }

  private:
    struct PaintedSymbol {
        QRect rect;
        const QPixmap* picture;
    };

    QPixmap background_;
    QPixmap capacitor_;
    QPixmap inductor_;
    std::vector<PaintedSymbol> symbols_;
    std::vector<PaintedCaption> captions_;
};

} // namespace window
