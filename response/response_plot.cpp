// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/response_plot.hpp"

#include "response/measured_text.hpp"
#include "response/number_format.hpp"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace response {
namespace {

// The typographic minus sign, used instead of a hyphen in labels and the readout.
const QString kMinus = QStringLiteral("−");

// The passband in detail: 0 to −3 dB with a little room, so that neither line sits on the frame.
constexpr Span kDetailDb{-3.25, 0.25};
// With kDetailDb this puts grid lines at −3, −2.5 … 0.
constexpr double kDetailStepDb = 0.5;
// Below this width the plot keeps all of it for |S21| and the return loss.
constexpr double kDetailFromWidth = 600;
// Points along the detail's frequency axis.
constexpr int kDetailPoints = 200;
// One notch of the wheel, and one press of + or −.
constexpr double kWheelZoom = 1.25;
// − divides by this factor, so + followed by − gives back the same size unless a limit clipped the
// zoom.
constexpr double kKeyZoom = 1.5;
// Ctrl+arrow moves the view by a tenth of what it shows.
constexpr double kKeyPan = 0.1;

// These rectangles are recomputed from the area, the font and the content each time they are
// needed, so painting and pointer handling always agree.
struct Panels {
    QRectF transmission;
    QRectF returnLoss;
    QRectF detail; // empty where the width leaves no room for it
    QRectF legend;
};

QSizeF legendSize(const QFontMetricsF& metrics, const PlotContent& content) {
    // The width is the line sample, the widest label and 22 px. The height is one row per curve,
    // one for the band, and 8 px. Two curves at a font height of 16 give 2 × 18 + 8 = 44.
    const double sample = 28;
    const double row = metrics.height() + 2;
    double textWidth = 0;
    for (const PlotCurve& curve : content.curves) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(curve.label));
    }
    const std::size_t rows = content.curves.size() + (content.band ? 1 : 0);
    if (content.band) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(content.band->label));
    }
    return {sample + textWidth + 22, row * static_cast<double>(rows) + 8};
}

// |S21| above the return loss, sharing the frequency axis, |S21| with the larger share of the
// height; to their right, where there is room, the passband in detail over the legend.
Panels panelsIn(const QRectF& area, const QFontMetricsF& metrics, const PlotContent& content) {
    const double line = metrics.height();
    // Leaves room on the left for a label as wide as −000.0, plus 12 px.
    const double left =
        area.left() + metrics.horizontalAdvance(kMinus + QStringLiteral("000.0")) + 12;
    const double title = line + 6;
    const double axisLabels = 2 * line + 10;
    const double gap = 8;
    // Takes what is left after two titles, the frequency labels and the gap, never less than 40
    // px. |S21| gets 60 % of it and the return loss the rest.
    const double usable = std::max(40.0, area.height() - 2 * title - axisLabels - gap);
    const double upper = std::round(usable * 0.6);
    const QSizeF legend = legendSize(metrics, content);

    Panels panels;
    double right = area.right() - 16;
    // The column is 28 % of the width, widened to fit the legend but never past 40 %. At 800 px
    // that is 224 px, or up to 320 px for a wide legend.
    if (area.width() >= kDetailFromWidth) {
        const double column =
            std::min(std::max(area.width() * 0.28, legend.width() + 8), area.width() * 0.4);
        const double columnLeft = area.right() - column;
        const double detailLeft =
            columnLeft + metrics.horizontalAdvance(kMinus + QStringLiteral("0.0")) + 12;
        // The detail is as tall as |S21| less the room for its own axis labels, never under 20 px.
        panels.detail = QRectF(detailLeft, area.top() + title, right - detailLeft,
                               std::max(20.0, upper - axisLabels));
        // The main panels end 8 px left of the column.
        right = columnLeft - 8;
    }
    panels.transmission = QRectF(left, area.top() + title, right - left, upper);
    panels.returnLoss =
        QRectF(left, panels.transmission.bottom() + gap + title, right - left, usable - upper);
    // Under the detail, level with the return loss; otherwise in the lower left of |S21|, where
    // every curve is still near 0 dB.
    const QPointF legendAt =
        panels.detail.isEmpty()
            ? QPointF(panels.transmission.left() + 8,
                      panels.transmission.bottom() - 8 - legend.height())
            : QPointF(std::max(area.right() - 8 - legend.width(), panels.transmission.right() + 8),
                      panels.returnLoss.top());
    panels.legend = QRectF(legendAt, legend);
    return panels;
}

LogAxis frequencyAxis(const PlotView& view, const QRectF& panel) {
    return {view.fromMHz, view.toMHz, panel.left(), panel.width()};
}

// range.high is passed as topDb, so larger decibel values sit higher.
DbAxis levelAxis(Span range, double step, const QRectF& panel) {
    return {range.high, range.low, step, panel.top(), panel.height()};
}

// Grid lines far enough apart for their labels.
DbAxis levelAxis(Span range, const QRectF& panel, const QFontMetricsF& metrics) {
    // Keeps at least two text lines between decibel grid lines, so the labels do not overlap.
    return levelAxis(range, gridStep(range.size(), panel.height(), 2 * metrics.height()), panel);
}

Span levelOf(const PlotView& view, PlotPanel panel) {
    return panel == PlotPanel::Transmission ? view.transmissionDb : view.returnLossDb;
}

// The detail's frequency axis: from 0 Hz to a round value a little past the highest frequency
// at which a curve first leaves the detail downwards, with its grid step.
struct DetailAxis {
    LinearAxis frequency;
    double stepMHz;
};

DetailAxis detailAxis(const PlotContent& content, const QRectF& panel) {
    // For each curve, the first point below the detail's floor marks where it leaves. The largest
    // such frequency over all curves sets the edge.
    double edge = 0;
    for (const PlotCurve& curve : content.curves) {
        for (const filter::ResponsePoint& point : curve.points) {
            if (point.s21Db() < kDetailDb.low) {
                edge = std::max(edge, point.frequencyMHz);
                break;
            }
        }
    }
    // Uses the sweep's end when no curve leaves, then adds 10 %. For example, an edge of 7.3
    // becomes 8.03; over 300 px that gives step 2 and an axis of 0 … 10.
    edge = (edge > 0 ? edge : content.toMHz) * 1.1;
    const double step = gridStep(edge, panel.width(), 40);
    return {{0, std::ceil(edge / step) * step, panel.left(), panel.width()}, step};
}

// Values that are the same view but for rounding in the decades they were computed through.
bool sameView(const PlotView& a, const PlotView& b) {
    // Frequencies are compared relative to their size and decibels absolutely, since the
    // frequencies have passed through log10 and pow.
    const auto near = [](double x, double y) { return std::abs(x - y) <= 1e-9 * std::abs(y); };
    const auto nearDb = [](Span x, Span y) {
        return std::abs(x.low - y.low) <= 1e-9 && std::abs(x.high - y.high) <= 1e-9;
    };
    return near(a.fromMHz, b.fromMHz) && near(a.toMHz, b.toMHz) &&
           nearDb(a.transmissionDb, b.transmissionDb) && nearDb(a.returnLossDb, b.returnLossDb);
}

// A grid value with as many decimals as its step needs, trailing zeros dropped: −120, −0.5.
QString dbLabel(double db, double step) {
    // Sets the decimals from the step's power of ten: step 10 gives 0 decimals, 0.5 gives 1, and
    // 0.05 gives 2.
    const int decimals = std::max(0, static_cast<int>(-std::floor(std::log10(step) + 1e-9)));
    // Formats the magnitude, so that the sign can be the typographic minus added below.
    QString digits = QString::number(std::abs(db), 'f', decimals);
    if (digits.contains(QLatin1Char('.'))) {
        while (digits.endsWith(QLatin1Char('0'))) {
            digits.chop(1);
        }
        if (digits.endsWith(QLatin1Char('.'))) {
            digits.chop(1);
        }
    }
    // A negative value that rounds to 0 is written without a sign, so no −0 appears.
    return db < 0 && digits != QStringLiteral("0") ? kMinus + digits : digits;
}

QColor faded(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// The Monte Carlo band: the as-built curve's orange, a quarter opaque, on light and dark alike.
QColor bandColour() {
    // Alpha 64 of 255. It is taken from builtCurveStyle, so changing that colour changes the band
    // too.
    return faded(builtCurveStyle().colour, 64);
}

// A value far outside the panel is drawn just beyond its edge: the clip hides it, and no
// coordinate grows so large that a path or an SVG file carries absurd numbers.
double clampedY(const DbAxis& axis, double db) {
    // Up to 4 px outside the panel is allowed. NaN, which has no place on the axis, goes just
    // below the bottom.
    const double margin = 4;
    if (std::isnan(db)) {
        return axis.top + axis.height + margin;
    }
    return std::clamp(axis.y(db), axis.top - margin, axis.top + axis.height + margin);
}

void drawTitle(QPainter& painter, const QRectF& panel, const QString& title,
               const QPalette& palette) {
    const QFontMetricsF metrics(painter.font());
    painter.setPen(palette.color(QPalette::Text));
    // Puts the baseline just above the panel, in the title room that panelsIn reserves.
    painter.drawText(QPointF(panel.left(), panel.top() - metrics.descent() - 3), title);
}

// Vertical grid lines at the given x positions; the major ones stronger.
void drawVerticalGrid(QPainter& painter, const QRectF& panel,
                      const std::vector<std::pair<double, bool>>& lines, const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    for (const auto& [x, major] : lines) {
        painter.setPen(QPen(faded(text, major ? 60 : 25), 1));
        painter.drawLine(QPointF(x, panel.top()), QPointF(x, panel.bottom()));
    }
}

// Horizontal grid lines on the multiples of the axis's step, labelled on the left; the frame.
void drawLevelGrid(QPainter& painter, const QRectF& panel, const DbAxis& axis,
                   const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    const QFontMetricsF metrics(painter.font());
    // The labels sit in a 64 px box that ends 6 px left of the panel, right-aligned and centred on
    // their line.
    for (const double db : gridValues(axis.bottomDb, axis.topDb, axis.stepDb)) {
        const double y = axis.y(db);
        painter.setPen(QPen(faded(text, 60), 1));
        painter.drawLine(QPointF(panel.left(), y), QPointF(panel.right(), y));
        painter.setPen(text);
        painter.drawText(QRectF(panel.left() - 70, y - metrics.height() / 2, 64, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, dbLabel(db, axis.stepDb));
    }
    // The frame is drawn after the lines, so it lies over those at the edges.
    painter.setPen(QPen(faded(text, 150), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(panel);
}

// drawFrequencyLabels calls frequencyGrid with the same arguments, so lines and labels match.
std::vector<std::pair<double, bool>> frequencyLines(const LogAxis& frequency) {
    std::vector<std::pair<double, bool>> lines;
    for (const FrequencyLine& line :
         frequencyGrid(frequency.fromMHz, frequency.toMHz, frequency.width)) {
        lines.emplace_back(frequency.x(line.frequencyMHz), line.major);
    }
    return lines;
}

void drawFrequencyLabels(QPainter& painter, const QRectF& panel, const LogAxis& frequency,
                         const QPalette& palette) {
    const QFontMetricsF metrics(painter.font());
    painter.setPen(palette.color(QPalette::Text));
    for (const FrequencyLine& line :
         frequencyGrid(frequency.fromMHz, frequency.toMHz, frequency.width)) {
        if (line.labelled) {
            const double x = frequency.x(line.frequencyMHz);
            // Each label is centred in an 80 px box just under the panel.
            painter.drawText(QRectF(x - 40, panel.bottom() + 3, 80, metrics.height()),
                             Qt::AlignHCenter | Qt::AlignTop, compactNumber(line.frequencyMHz, 6));
        }
    }
    painter.drawText(QRectF(panel.left(), panel.bottom() + 5 + metrics.height(), panel.width(),
                            metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("周波数 (MHz)"));
}

// A dashed line across the panels for each marker in range, labelled at the top of the first.
void drawMarkers(QPainter& painter, const std::vector<QRectF>& panels, const PlotContent& content,
                 double fromMHz, double toMHz, const std::function<double(double)>& xOf,
                 const QPalette& palette) {
    const QColor colour = faded(palette.color(QPalette::Text), 170);
    const QFontMetricsF metrics(painter.font());
    // Neighbouring harmonics are close on a logarithmic axis: labels alternate between two rows.
    bool lowerRow = false;
    // Only drawn markers switch the row; a skipped marker leaves it as it is.
    for (const PlotMarker& marker : content.markers) {
        if (marker.frequencyMHz < fromMHz || marker.frequencyMHz > toMHz) {
            continue;
        }
        const double x = xOf(marker.frequencyMHz);
        painter.setPen(QPen(colour, 1, Qt::DashLine));
        for (const QRectF& panel : panels) {
            painter.drawLine(QPointF(x, panel.top()), QPointF(x, panel.bottom()));
        }
        painter.setPen(colour);
        const double row = lowerRow ? metrics.height() : 0;
        // The first row starts 2 px below the top of the first panel, and every other label drops
        // one text line.
        painter.drawText(QPointF(x + 3, panels.front().top() + metrics.ascent() + 2 + row),
                         marker.label);
        lowerRow = !lowerRow;
    }
}

QPainterPath curvePath(const std::vector<QPointF>& points) {
    QPainterPath path;
    // An empty point list gives an empty path, which draws nothing.
    if (!points.empty()) {
        path.moveTo(points.front());
        for (std::size_t index = 1; index < points.size(); ++index) {
            path.lineTo(points[index]);
        }
    }
    return path;
}

double transmissionOf(const filter::ResponsePoint& point) {
    return point.s21Db();
}

// A reflection that vanishes has no decibels: its match is better than any the axis shows, so the
// curve runs along the top edge.
double returnLossOf(const filter::ResponsePoint& point) {
    return point.returnLossDb().value_or(std::numeric_limits<double>::infinity());
}

std::vector<QPointF> mainPoints(const PlotCurve& curve, const LogAxis& frequency,
                                const DbAxis& axis,
                                double (*valueOf)(const filter::ResponsePoint&)) {
    std::vector<QPointF> points;
    points.reserve(curve.points.size());
    for (const filter::ResponsePoint& point : curve.points) {
        points.emplace_back(frequency.x(point.frequencyMHz), clampedY(axis, valueOf(point)));
    }
    return points;
}

// The curve computed afresh along the detail's own frequency axis, from near 0 Hz.
std::vector<QPointF> detailPoints(const PlotCurve& curve, const LinearAxis& frequency,
                                  const DbAxis& axis) {
    std::vector<QPointF> points;
    points.reserve(kDetailPoints);
    // Starts at index 1, so the first point lies one two-hundredth of the axis above 0 Hz. Each
    // point comes from curvePointAt, not from the sweep's points.
    for (int index = 1; index <= kDetailPoints; ++index) {
        const double megahertz = frequency.to * index / kDetailPoints;
        const double db = curvePointAt(curve, megahertz).s21Db();
        points.emplace_back(frequency.x(megahertz), clampedY(axis, db));
    }
    return points;
}

void drawPath(QPainter& painter, const PlotCurve& curve, const QRectF& clip,
              const std::vector<QPointF>& points) {
    // save and restore keep this curve's pen and clip from leaking into later drawing.
    painter.save();
    painter.setPen(QPen(curve.colour, 2, curve.style, Qt::FlatCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // Clips to the panel, since clampedY lets points lie up to 4 px beyond it.
    painter.setClipRect(clip);
    painter.drawPath(curvePath(points));
    painter.restore();
}

void drawLegend(QPainter& painter, const QRectF& box, const PlotContent& content,
                const QPalette& palette) {
    // Without curves no box is drawn at all, not even for a band.
    if (content.curves.empty()) {
        return;
    }
    const QFontMetricsF metrics(painter.font());
    const double sample = 28;
    const double row = metrics.height() + 2;
    painter.setPen(QPen(faded(palette.color(QPalette::Text), 120), 1));
    painter.setBrush(palette.color(QPalette::Base));
    painter.drawRect(box);
    // The first row is centred 4 px below the top of the box. Rows use the same height as
    // legendSize.
    double y = box.top() + 4 + row / 2;
    for (const PlotCurve& curve : content.curves) {
        painter.setPen(QPen(curve.colour, 2, curve.style, Qt::FlatCap));
        painter.drawLine(QPointF(box.left() + 6, y), QPointF(box.left() + 6 + sample, y));
        painter.setPen(palette.color(QPalette::Text));
        painter.drawText(QRectF(box.left() + 12 + sample, y - row / 2, box.width(), row),
                         Qt::AlignLeft | Qt::AlignVCenter, curve.label);
        y += row;
    }
    // After the loop, y already points at the row below the last curve.
    if (content.band) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(bandColour());
        painter.drawRect(QRectF(box.left() + 6, y - row / 3, sample, 2 * row / 3));
        painter.setPen(palette.color(QPalette::Text));
        painter.drawText(QRectF(box.left() + 12 + sample, y - row / 2, box.width(), row),
                         Qt::AlignLeft | Qt::AlignVCenter, content.band->label);
    }
}

// The pointer's frequency across the panels that show it, with a dot on each curve.
void drawPointer(QPainter& painter, const PlotContent& content, double pointerMHz, double x,
                 const std::vector<std::pair<QRectF, DbAxis>>& panels, bool returnLossToo,
                 const QPalette& palette) {
    painter.setPen(QPen(palette.color(QPalette::Highlight), 1));
    for (const auto& [panel, axis] : panels) {
        painter.drawLine(QPointF(x, panel.top()), QPointF(x, panel.bottom()));
    }
    // Each curve is evaluated at the exact pointer frequency, not at the nearest point of its
    // sweep.
    for (const PlotCurve& curve : content.curves) {
        const filter::ResponsePoint point = curvePointAt(curve, pointerMHz);
        painter.setPen(QPen(curve.colour, 1.5));
        painter.setBrush(palette.color(QPalette::Base));
        for (std::size_t index = 0; index < panels.size(); ++index) {
            const auto& [panel, axis] = panels[index];
            // Only the second entry of the main pair shows return loss. The detail passes false,
            // so its single panel shows |S21|.
            const bool returnLoss = returnLossToo && index == 1;
            const double y = axis.y(returnLoss ? returnLossOf(point) : point.s21Db());
            // Nothing is clipped here, so a dot whose value lies off the panel is skipped.
            if (y >= panel.top() && y <= panel.bottom()) {
                painter.drawEllipse(QPointF(x, y), 3.5, 3.5);
            }
        }
    }
}

// The band as one filled shape: along its high edge, back along its low edge; in the as-built
// curve's colour, faint enough for the curves to stay readable over it.
void drawBand(QPainter& painter, const QRectF& clip, const LogAxis& frequency, const DbAxis& axis,
              const std::vector<double>& frequencies, const std::vector<double>& low,
              const std::vector<double>& high) {
    // Arrays of different lengths, or no frequencies at all, draw no band.
    if (frequencies.empty() || low.size() != frequencies.size() ||
        high.size() != frequencies.size()) {
        return;
    }
    QPolygonF shape;
    for (std::size_t i = 0; i < frequencies.size(); ++i) {
        shape << QPointF(frequency.x(frequencies[i]), clampedY(axis, high[i]));
    }
    // Goes back along the low edge so the outline closes without crossing itself. i-- > 0 visits
    // size−1 down to 0 without an unsigned wrap.
    for (std::size_t i = frequencies.size(); i-- > 0;) {
        shape << QPointF(frequency.x(frequencies[i]), clampedY(axis, low[i]));
    }
    painter.save();
    painter.setClipRect(clip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(bandColour());
    painter.drawPolygon(shape);
    painter.restore();
}

// |S21| and the return loss over the view's range.
void paintMainPanels(QPainter& painter, const Panels& panels, const PlotContent& content,
                     const PlotView& view, const QPalette& palette,
                     std::optional<double> pointerMHz) {
    const QFontMetricsF metrics(painter.font());
    const LogAxis frequency = frequencyAxis(view, panels.transmission);
    const DbAxis transmission = levelAxis(view.transmissionDb, panels.transmission, metrics);
    const DbAxis returnLoss = levelAxis(view.returnLossDb, panels.returnLoss, metrics);
    // Computed once and used by both panels, whose frequency axes are the same.
    const auto lines = frequencyLines(frequency);
    drawTitle(painter, panels.transmission, QStringLiteral("|S21| (dB)"), palette);
    drawTitle(painter, panels.returnLoss, QStringLiteral("リターンロス (dB)"), palette);
    for (const auto& [panel, axis] :
         {std::pair{panels.transmission, transmission}, std::pair{panels.returnLoss, returnLoss}}) {
        drawVerticalGrid(painter, panel, lines, palette);
        drawLevelGrid(painter, panel, axis, palette);
    }
    // Labels go under the return loss, the lower panel, only; |S21| shares its axis.
    drawFrequencyLabels(painter, panels.returnLoss, frequency, palette);
    drawMarkers(
        painter, {panels.transmission, panels.returnLoss}, content, view.fromMHz, view.toMHz,
        [&frequency](double megahertz) { return frequency.x(megahertz); }, palette);
    // The band is drawn before the curves, so the curves lie over it.
    if (content.band) {
        const PlotBand& band = *content.band;
        drawBand(painter, panels.transmission, frequency, transmission, band.frequenciesMHz,
                 band.s21LowDb, band.s21HighDb);
        drawBand(painter, panels.returnLoss, frequency, returnLoss, band.frequenciesMHz,
                 band.returnLossLowDb, band.returnLossHighDb);
    }
    for (const PlotCurve& curve : content.curves) {
        drawPath(painter, curve, panels.transmission,
                 mainPoints(curve, frequency, transmission, transmissionOf));
        drawPath(painter, curve, panels.returnLoss,
                 mainPoints(curve, frequency, returnLoss, returnLossOf));
    }
    // A pointer outside the zoomed range draws nothing on the main panels.
    if (pointerMHz && *pointerMHz >= view.fromMHz && *pointerMHz <= view.toMHz) {
        drawPointer(painter, content, *pointerMHz, frequency.x(*pointerMHz),
                    {{panels.transmission, transmission}, {panels.returnLoss, returnLoss}}, true,
                    palette);
    }
}

// The passband in detail: 0 to −3 dB on an even frequency axis from 0 Hz, so that the loss across
// a band reads directly.
void paintDetail(QPainter& painter, const QRectF& panel, const PlotContent& content,
                 const QPalette& palette, std::optional<double> pointerMHz) {
    const QFontMetricsF metrics(painter.font());
    const DetailAxis axis = detailAxis(content, panel);
    const LinearAxis& frequency = axis.frequency;
    const double step = axis.stepMHz;
    const DbAxis level = levelAxis(kDetailDb, kDetailStepDb, panel);
    std::vector<std::pair<double, bool>> lines;
    // Every detail line is major; unlike the main axis, this one is linear and evenly stepped.
    for (const double megahertz : gridValues(0, frequency.to, step)) {
        lines.emplace_back(frequency.x(megahertz), true);
    }
    drawTitle(painter, panel, QStringLiteral("通過域 |S21| (dB)"), palette);
    drawVerticalGrid(painter, panel, lines, palette);
    drawLevelGrid(painter, panel, level, palette);
    // The half-power line a little stronger: where the passband ends.
    painter.setPen(QPen(faded(palette.color(QPalette::Text), 140), 1, Qt::DashLine));
    // −3 dB always lies within kDetailDb, so this line is always inside the panel.
    painter.drawLine(QPointF(panel.left(), level.y(-3)), QPointF(panel.right(), level.y(-3)));

    painter.setPen(palette.color(QPalette::Text));
    for (const double megahertz : gridValues(0, frequency.to, step)) {
        const double x = frequency.x(megahertz);
        painter.drawText(QRectF(x - 30, panel.bottom() + 3, 60, metrics.height()),
                         Qt::AlignHCenter | Qt::AlignTop, compactNumber(megahertz, 6));
    }
    painter.drawText(QRectF(panel.left(), panel.bottom() + 5 + metrics.height(), panel.width(),
                            metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("周波数 (MHz)"));
    // The range starts at 0, so a marker below the sweep's start still shows in the detail.
    drawMarkers(
        painter, {panel}, content, 0, frequency.to,
        [&frequency](double megahertz) { return frequency.x(megahertz); }, palette);
    for (const PlotCurve& curve : content.curves) {
        drawPath(painter, curve, panel, detailPoints(curve, frequency, level));
    }
    // The detail axis starts at 0 Hz, so only its upper end is checked.
    if (pointerMHz && *pointerMHz <= frequency.to) {
        drawPointer(painter, content, *pointerMHz, frequency.x(*pointerMHz), {{panel, level}},
                    false, palette);
    }
}

} // namespace

filter::ResponsePoint curvePointAt(const PlotCurve& curve, double frequencyMHz) {
    // A computed curve is worked out afresh from its ladder and losses at any frequency. A
    // measured curve is read from its points.
    if (!curve.measured) {
        return filter::respond(curve.ladder, frequencyMHz, curve.losses);
    }
    return measuredPointAt(curve.points, frequencyMHz);
}

CurveStyle designCurveStyle() {
    return {QColor(0x3a, 0x86, 0xff), Qt::SolidLine};
}

CurveStyle builtCurveStyle() {
    return {QColor(0xe6, 0x6a, 0x00), Qt::DashLine};
}

CurveStyle lossyCurveStyle() {
    return {QColor(0x1f, 0xa3, 0x4a), Qt::DashDotLine};
}

PlotView fullView(const PlotContent& content) {
    // Infinite or NaN values are skipped. lowest starts at 0, so the fitted range never ends above
    // 0 dB.
    double lowest = 0;
    double highest = -std::numeric_limits<double>::infinity();
    for (const PlotCurve& curve : content.curves) {
        for (const filter::ResponsePoint& point : curve.points) {
            const double db = point.s21Db();
            if (std::isfinite(db)) {
                lowest = std::min(lowest, db);
                highest = std::max(highest, db);
            }
        }
    }
    return {content.fromMHz, content.toMHz, fittedTransmission(lowest, highest), returnLossRange()};
}

void paintPlot(QPainter& painter, const QRectF& area, const PlotContent& content,
               const PlotView& view, const QPalette& palette, std::optional<double> pointerMHz) {
    // save and restore return the caller's painter unchanged. The whole area is filled with Base,
    // which the opaque widget relies on.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, palette.color(QPalette::Base));
    // The layout follows the painter's font, which plotPng and plotSvg set before painting.
    const Panels panels = panelsIn(area, QFontMetricsF(painter.font()), content);
    paintMainPanels(painter, panels, content, view, palette, pointerMHz);
    if (!panels.detail.isEmpty()) {
        paintDetail(painter, panels.detail, content, palette, pointerMHz);
    }
    // The legend is drawn last, over the panels.
    drawLegend(painter, panels.legend, content, palette);
    painter.restore();
}

QString readoutAt(const PlotContent& content, double frequencyMHz) {
    // The frequency gets four digits and |S21| two decimals with the typographic minus. The return
    // loss gets one decimal, or noFigure when there is none.
    QStringList parts{QStringLiteral("%1 MHz").arg(compactNumber(frequencyMHz, 4))};
    for (const PlotCurve& curve : content.curves) {
        const filter::ResponsePoint point = curvePointAt(curve, frequencyMHz);
        const double s21 = point.s21Db();
        parts << QStringLiteral("%1: |S21| %2 dB, リターンロス %3 dB")
                     .arg(curve.label,
                          s21 < 0 ? kMinus + fixedDecimals(-s21, 2) : fixedDecimals(s21, 2),
                          figureOrNone(point.returnLossDb(),
                                       [](double db) { return fixedDecimals(db, 1); }));
    }
    // Parts are joined by an ideographic space.
    return parts.join(QStringLiteral("　"));
}

ResponsePlot::ResponsePlot(QWidget* parent) : QWidget(parent) {
    // Tracking delivers move events without a button held, so pointAt follows the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // paintPlot fills the whole rectangle, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// A new design starts from the full view; new conditions for the same design keep the zoom, so
// that E12 and E24 can be compared where the user is looking.
void ResponsePlot::setContent(PlotContent content) {
    // Compared before content_ is replaced, using exact equality of the sweep's ends.
    const bool sameSweep = content.fromMHz == content_.fromMHz && content.toMHz == content_.toMHz;
    content_ = std::move(content);
    // Without a stored zoom, nothing needs doing: view() follows the new content's full view by
    // itself.
    if (zoom_) {
        if (sameSweep) {
            setView(keptInside(*zoom_, fullView(content_)));
        } else {
            showAll();
        }
    }
    // Clamps a kept pointer into the new sweep.
    if (pointerMHz_) {
        pointerMHz_ = std::clamp(*pointerMHz_, content_.fromMHz, content_.toMHz);
    }
    Q_EMIT readoutChanged(readout());
    update();
}

void ResponsePlot::setPointerFrequency(std::optional<double> frequencyMHz) {
    if (frequencyMHz) {
        frequencyMHz = std::clamp(*frequencyMHz, content_.fromMHz, content_.toMHz);
    }
    // An unchanged frequency emits no signal and asks for no repaint.
    if (frequencyMHz == pointerMHz_) {
        return;
    }
    pointerMHz_ = frequencyMHz;
    Q_EMIT readoutChanged(readout());
    update();
}

QString ResponsePlot::readout() const {
    if (!pointerMHz_) {
        return QStringLiteral("グラフの上にポインタを置くか、グラフを選んで左右の矢印キーを押すと、"
                              "その周波数の値を表示します");
    }
    return readoutAt(content_, *pointerMHz_);
}

PlotView ResponsePlot::view() const {
    // Without a zoom, the full view is recomputed from the content on each call.
    return zoom_.value_or(fullView(content_));
}

void ResponsePlot::showAll() {
    setView(fullView(content_));
}

void ResponsePlot::setView(const PlotView& view) {
    const bool wasZoomed = zoomed();
    // A view equal to the full one up to rounding is stored as no zoom. Later content then falls
    // back to its own full view.
    if (sameView(view, fullView(content_))) {
        zoom_.reset();
    } else {
        zoom_ = view;
    }
    // The signal fires only when the zoomed state flips, not on every pan.
    if (wasZoomed != zoomed()) {
        Q_EMIT viewChanged(zoomed());
    }
    update();
}

QSize ResponsePlot::sizeHint() const {
    return {680, 440};
}

QSize ResponsePlot::minimumSizeHint() const {
    return {420, 300};
}

void ResponsePlot::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    paintPlot(painter, rect(), content_, view(), palette(), pointerMHz_);
    if (zoomed()) {
        // Over the right end of |S21|, on screen only: a state of the window, not of the data.
        const QRectF panel = panelsIn(rect(), QFontMetricsF(font()), content_).transmission;
        const QFontMetricsF metrics(font());
        painter.setPen(palette().color(QPalette::Highlight));
        painter.drawText(QRectF(panel.left(), panel.top() - metrics.height() - 4, panel.width(),
                                metrics.height()),
                         Qt::AlignRight | Qt::AlignBottom,
                         QStringLiteral("拡大表示中（ダブルクリックか 0 キーで全体表示）"));
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // Inset by half a pixel, so the 1 px line lands on pixels inside the widget.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

// The frequency under the pointer: on the main panels' axis within their width, on the detail's
// within it.
void ResponsePlot::pointAt(QPointF position) {
    const Panels panels = panelsIn(rect(), QFontMetricsF(font()), content_);
    // The detail is tested first, as its rectangle lies outside the main panels' width.
    if (panels.detail.contains(position)) {
        const LinearAxis detail = detailAxis(content_, panels.detail).frequency;
        // Anything left of the sweep's start counts as the start; setPointerFrequency clamps the
        // upper end.
        setPointerFrequency(std::max(detail.valueAt(position.x()), content_.fromMHz));
        return;
    }
    const double x = position.x();
    // The test covers x only, so any height within the main width sets the pointer.
    if (x < panels.transmission.left() || x > panels.transmission.right()) {
        setPointerFrequency(std::nullopt);
        return;
    }
    setPointerFrequency(frequencyAxis(view(), panels.transmission).frequencyAt(x));
}

namespace {

// The main panel under a point, if any.
std::optional<PlotPanel> panelAt(const Panels& panels, QPointF position) {
    // The detail is not considered, so dragging and the wheel work on the main panels only.
    if (panels.transmission.contains(position)) {
        return PlotPanel::Transmission;
    }
    if (panels.returnLoss.contains(position)) {
        return PlotPanel::ReturnLoss;
    }
    return std::nullopt;
}

const QRectF& rectOf(const Panels& panels, PlotPanel panel) {
    return panel == PlotPanel::Transmission ? panels.transmission : panels.returnLoss;
}

} // namespace

void ResponsePlot::mouseMoveEvent(QMouseEvent* event) {
    if (drag_ && (event->buttons() & Qt::LeftButton) != 0) {
        const Panels panels = panelsIn(rect(), QFontMetricsF(font()), content_);
        const QRectF& panel = rectOf(panels, drag_->panel);
        const QPointF moved = event->position() - drag_->from;
        // Dragging right by the full panel width moves back by the whole range shown, so the curve
        // follows the pointer. For example, 100 px right on a 400 px panel showing 2 decades gives
        // −0.5 decades.
        const double decades =
            -moved.x() / panel.width() * std::log10(drag_->view.toMHz / drag_->view.fromMHz);
        const double db = moved.y() / panel.height() * levelOf(drag_->view, drag_->panel).size();
        // Always pans from the view at the press, not the current one, so rounding does not pile
        // up over a long drag.
        setView(panView(drag_->view, fullView(content_), drag_->panel, decades, db));
    }
    // The pointer also moves while dragging, so the readout follows.
    pointAt(event->position());
}

void ResponsePlot::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const Panels panels = panelsIn(rect(), QFontMetricsF(font()), content_);
        if (const std::optional<PlotPanel> panel = panelAt(panels, event->position())) {
            // Keeps the press position, the view and the panel, which mouseMoveEvent pans from.
            drag_ = Drag{event->position(), view(), *panel};
            setCursor(Qt::ClosedHandCursor);
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void ResponsePlot::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && drag_) {
        drag_.reset();
        unsetCursor();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ResponsePlot::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        showAll();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

// About the point under the pointer, which stays where it is; Shift keeps the decibels, Ctrl
// the frequency.
void ResponsePlot::wheelEvent(QWheelEvent* event) {
    const QPoint delta = event->angleDelta();
    // A horizontal wheel is used when there is no vertical motion.
    const int eighths = delta.y() != 0 ? delta.y() : delta.x();
    const Panels panels = panelsIn(rect(), QFontMetricsF(font()), content_);
    const std::optional<PlotPanel> panel = panelAt(panels, event->position());
    if (!panel || eighths == 0) {
        event->ignore();
        return;
    }
    const PlotView current = view();
    const QRectF& area = rectOf(panels, *panel);
    const LogAxis frequency = frequencyAxis(current, area);
    // The step does not enter dbAt, so any value serves here.
    const DbAxis level = levelAxis(levelOf(current, *panel), 1, area);
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Shift zooms the frequency only and Ctrl the decibels only. If both are held, Shift wins.
    const ZoomAxes axes = (modifiers & Qt::ShiftModifier) != 0     ? ZoomAxes::Frequency
                          : (modifiers & Qt::ControlModifier) != 0 ? ZoomAxes::Level
                                                                   : ZoomAxes::Both;
    // 120 eighths of a degree make one notch of a common wheel.
    const double factor = std::pow(kWheelZoom, eighths / 120.0);
    setView(zoomView(current, fullView(content_), *panel,
                     frequency.frequencyAt(event->position().x()),
                     level.dbAt(event->position().y()), factor, axes));
    event->accept();
}

void ResponsePlot::leaveEvent(QEvent* /*event*/) {
    // With focus, the pointer stays for the arrow keys when the mouse leaves.
    if (!hasFocus()) {
        setPointerFrequency(std::nullopt);
    }
}

// About the pointer's frequency (the middle of the view without one) and the first curve's
// |S21| there, so that + pressed at f0 closes in on the curve at f0.
void ResponsePlot::zoomFromKeyboard(double factor) {
    const PlotView current = view();
    // The geometric mean is the middle of a logarithmic axis: for 1 to 100 MHz, it is 10.
    double anchor = std::sqrt(current.fromMHz * current.toMHz);
    if (pointerMHz_ && *pointerMHz_ >= current.fromMHz && *pointerMHz_ <= current.toMHz) {
        anchor = *pointerMHz_;
    }
    double db = (current.transmissionDb.low + current.transmissionDb.high) / 2;
    if (!content_.curves.empty()) {
        const PlotCurve& curve = content_.curves.front();
        // Clamped into the view, so the anchor lies within it and zoomSpan keeps its place.
        db = std::clamp(curvePointAt(curve, anchor).s21Db(), current.transmissionDb.low,
                        current.transmissionDb.high);
    }
    setView(zoomView(current, fullView(content_), PlotPanel::Transmission, anchor, db, factor,
                     ZoomAxes::Both));
}

void ResponsePlot::panFromKeyboard(double decades, double db) {
    const PlotView current = view();
    // Fractions of the current span become amounts: 0.1 of 2 decades is 0.2 decades.
    setView(panView(current, fullView(content_), PlotPanel::Transmission,
                    decades * std::log10(current.toMHz / current.fromMHz),
                    db * current.transmissionDb.size()));
}

// Left and right move the pointer by a hundredth of a decade, Page Up and Down by a tenth; Home
// and End go to the ends of the view; Escape hides the pointer. + and − zoom, 0 shows
// everything, Ctrl with an arrow moves the view.
void ResponsePlot::keyPressEvent(QKeyEvent* event) {
    const PlotView current = view();
    // Without a pointer, steps start from the middle of the view.
    const double start = pointerMHz_.value_or(std::sqrt(current.fromMHz * current.toMHz));
    // A hundredth of a decade is a factor of about 1.023, so each press moves the pointer by about
    // 2.3 %.
    auto stepped = [start](double decades) { return start * std::pow(10.0, decades); };
    const bool control = (event->modifiers() & Qt::ControlModifier) != 0;
    switch (event->key()) {
    case Qt::Key_Left:
        control ? panFromKeyboard(-kKeyPan, 0) : setPointerFrequency(stepped(-0.01));
        break;
    case Qt::Key_Right:
        control ? panFromKeyboard(kKeyPan, 0) : setPointerFrequency(stepped(0.01));
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
        if (!control) {
            // Plain Up and Down go to QWidget, so the parent can handle them.
            QWidget::keyPressEvent(event);
            return;
        }
        panFromKeyboard(0, event->key() == Qt::Key_Up ? kKeyPan : -kKeyPan);
        break;
    case Qt::Key_PageDown:
        setPointerFrequency(stepped(-0.1));
        break;
    case Qt::Key_PageUp:
        setPointerFrequency(stepped(0.1));
        break;
    case Qt::Key_Home:
        setPointerFrequency(current.fromMHz);
        break;
    case Qt::Key_End:
        setPointerFrequency(current.toMHz);
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomFromKeyboard(kKeyZoom);
        break;
    case Qt::Key_Minus:
        zoomFromKeyboard(1 / kKeyZoom);
        break;
    case Qt::Key_0:
        showAll();
        break;
    case Qt::Key_Escape:
        // Escape with no pointer is passed on, so a parent can still act on it.
        if (pointerMHz_) {
            setPointerFrequency(std::nullopt);
            break;
        }
        QWidget::keyPressEvent(event);
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Only handled keys reach this point; every other key returned above.
    event->accept();
}

} // namespace response
