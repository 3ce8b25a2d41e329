// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/ladder_drawing.hpp"

#include "formats/number_output.hpp"

#include <QPainter>
#include <QPainterPath>
#include <utility>

namespace response {
namespace {

// The drawing's grid, in pixels.
constexpr int kArmWidth = 96;
constexpr int kMargin = 40;
constexpr int kLineY = 46;
constexpr int kGroundY = 170;
constexpr int kHeight = 200;

QString valueText(const filter::LadderElement& element) {
    const bool inductor = element.kind == filter::ElementKind::Inductor;
    return QString::fromStdString(
        formats::withPrefix(element.value, inductor ? "H" : "F", 4, true));
}

QString label(const filter::LadderElement& element) {
    return QString::fromStdString(element.name) + QLatin1Char(' ') + valueText(element);
}

// An inductor's humps from a to b, horizontal or vertical.
void inductor(QPainter& p, QPointF a, QPointF b) {
    constexpr int kTurns = 4;
    const QPointF step = (b - a) / kTurns;
    QPainterPath path(a);
    const bool horizontal = a.y() == b.y();
    for (int k = 0; k < kTurns; ++k) {
        const QPointF from = a + step * k;
        const QPointF to = from + step;
        const QPointF bulge = horizontal ? QPointF(0, -9) : QPointF(9, 0);
        path.cubicTo(from + bulge, to + bulge, to);
    }
    p.drawPath(path);
}

// A capacitor's two plates between a and b (its leads included).
void capacitor(QPainter& p, QPointF a, QPointF b) {
    const QPointF middle = (a + b) / 2;
    const bool horizontal = a.y() == b.y();
    const QPointF gap = horizontal ? QPointF(3, 0) : QPointF(0, 3);
    const QPointF plate = horizontal ? QPointF(0, 10) : QPointF(12, 0);
    p.drawLine(a, middle - gap);
    p.drawLine(middle + gap, b);
    p.drawLine(middle - gap - plate, middle - gap + plate);
    p.drawLine(middle + gap - plate, middle + gap + plate);
}

void ground(QPainter& p, double x) {
    for (int k = 0; k < 3; ++k) {
        p.drawLine(QPointF(x - 10 + 3 * k, kGroundY + 4 * k),
                   QPointF(x + 10 - 3 * k, kGroundY + 4 * k));
    }
}

} // namespace

LadderDrawing::LadderDrawing(filter::LadderDesign design, QWidget* parent)
    : QWidget(parent), design_(std::move(design)) {
    setObjectName(QStringLiteral("ladderDrawing"));
    setAccessibleName(QStringLiteral("回路図"));
}

QSize LadderDrawing::sizeHint() const {
    return {2 * kMargin + kArmWidth * design_.order, kHeight};
}

void LadderDrawing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette().color(QPalette::WindowText), 1.4));
    const std::vector<filter::LadderArm> arms = filter::ladderArms(design_);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    p.setFont(small);
    double x = kMargin;
    p.drawText(QPointF(4, kLineY - 8), QStringLiteral("入力"));
    p.drawEllipse(QPointF(x - 6, kLineY), 3, 3);
    for (const filter::LadderArm& arm : arms) {
        const filter::LadderElement& primary = design_.elements[arm.primary];
        const double left = x;
        const double right = x + kArmWidth;
        const double middle = (left + right) / 2;
        if (arm.placement == filter::Placement::Series) {
            p.drawLine(QPointF(left, kLineY), QPointF(middle - 24, kLineY));
            inductor(p, QPointF(middle - 24, kLineY), QPointF(middle + 24, kLineY));
            p.drawLine(QPointF(middle + 24, kLineY), QPointF(right, kLineY));
            p.drawText(QRectF(left, kLineY + 8, kArmWidth, 16), Qt::AlignCenter, label(primary));
            if (arm.trap) {
                // The capacitor across the inductor, above it.
                const double top = kLineY - 30;
                p.drawLine(QPointF(middle - 30, kLineY), QPointF(middle - 30, top));
                p.drawLine(QPointF(middle + 30, kLineY), QPointF(middle + 30, top));
                capacitor(p, QPointF(middle - 30, top), QPointF(middle + 30, top));
                p.drawText(QRectF(left, top - 18, kArmWidth, 16), Qt::AlignCenter,
                           label(design_.elements[*arm.trap]));
            }
        } else {
            p.drawLine(QPointF(left, kLineY), QPointF(right, kLineY));
            p.drawEllipse(QPointF(middle, kLineY), 2.5, 2.5);
            double y = kLineY;
            if (arm.trap) {
                // The inductor from the line, then the capacitor to ground.
                const filter::LadderElement& partner = design_.elements[*arm.trap];
                p.drawLine(QPointF(middle, y), QPointF(middle, y + 12));
                inductor(p, QPointF(middle, y + 12), QPointF(middle, y + 56));
                p.drawText(QRectF(middle + 12, y + 24, kArmWidth, 16), Qt::AlignLeft,
                           label(partner));
                y += 56;
            }
            capacitor(p, QPointF(middle, y), QPointF(middle, kGroundY));
            p.drawText(QRectF(middle + 14, (y + kGroundY) / 2 - 8, kArmWidth, 16), Qt::AlignLeft,
                       label(primary));
            ground(p, middle);
        }
        x = right;
    }
    p.drawEllipse(QPointF(x + 6, kLineY), 3, 3);
    p.drawText(QPointF(x + 12, kLineY - 8), QStringLiteral("出力"));
}

} // namespace response
