// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/response_plot.hpp"

#include "response/number_format.hpp"
#include "response/plot_scale.hpp"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <limits>

namespace response {
namespace {

const QString kMinus = QStringLiteral("−");

struct Panels {
    QRectF transmission;
    QRectF returnLoss;
};

// Both panels share the frequency axis; |S21| gets the larger share of the height.
Panels panelsIn(const QRectF& area, const QFontMetricsF& metrics) {
    const double line = metrics.height();
    const double left =
        area.left() + metrics.horizontalAdvance(kMinus + QStringLiteral("160")) + 12;
    const double right = area.right() - 16;
    const double title = line + 6;
    const double axisLabels = 2 * line + 10;
    const double gap = 8;
    const double usable = std::max(40.0, area.height() - 2 * title - axisLabels - gap);
    const double upper = std::round(usable * 0.6);
    const QRectF transmission(left, area.top() + title, right - left, upper);
    const QRectF returnLoss(left, transmission.bottom() + gap + title, right - left,
                            usable - upper);
    return {transmission, returnLoss};
}

LogAxis frequencyAxis(const PlotContent& content, const QRectF& panel) {
    return {content.fromMHz, content.toMHz, panel.left(), panel.width()};
}

DbAxis placed(DbAxis axis, const QRectF& panel) {
    axis.top = panel.top();
    axis.height = panel.height();
    return axis;
}

double lowestTransmissionDb(const PlotContent& content) {
    double lowest = 0;
    for (const PlotCurve& curve : content.curves) {
        for (const filter::ResponsePoint& point : curve.points) {
            const double db = point.s21Db();
            if (std::isfinite(db)) {
                lowest = std::min(lowest, db);
            }
        }
    }
    return lowest;
}

QString dbLabel(double db) {
    const QString digits = QString::number(std::abs(db), 'f', 0);
    return db < 0 ? kMinus + digits : digits;
}

QColor faded(QColor colour, int alpha) {
    colour.setAlpha(alpha);
    return colour;
}

// A value far outside the panel is drawn just beyond its edge: the clip hides it, and no
// coordinate grows so large that a path or an SVG file carries absurd numbers.
double clampedY(const DbAxis& axis, double db) {
    const double margin = 4;
    if (std::isnan(db)) {
        return axis.top + axis.height + margin;
    }
    return std::clamp(axis.y(db), axis.top - margin, axis.top + axis.height + margin);
}

void drawPanelGrid(QPainter& painter, const QRectF& panel, const DbAxis& axis,
                   const LogAxis& frequency, const QString& title, const QPalette& palette) {
    const QColor text = palette.color(QPalette::Text);
    const QFontMetricsF metrics(painter.font());
    painter.setPen(text);
    painter.drawText(QPointF(panel.left(), panel.top() - metrics.descent() - 3), title);

    for (const FrequencyLine& line : frequencyGrid(frequency.fromMHz, frequency.toMHz)) {
        painter.setPen(QPen(faded(text, line.major ? 60 : 25), 1));
        const double x = frequency.x(line.frequencyMHz);
        painter.drawLine(QPointF(x, panel.top()), QPointF(x, panel.bottom()));
    }
    for (double db = axis.bottomDb; db <= axis.topDb + 1e-9; db += axis.stepDb) {
        const double y = axis.y(db);
        painter.setPen(QPen(faded(text, 60), 1));
        painter.drawLine(QPointF(panel.left(), y), QPointF(panel.right(), y));
        painter.setPen(text);
        const QString label = dbLabel(db);
        painter.drawText(QRectF(panel.left() - 60, y - metrics.height() / 2, 54, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, label);
    }
    painter.setPen(QPen(faded(text, 150), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(panel);
}

void drawFrequencyLabels(QPainter& painter, const QRectF& panel, const LogAxis& frequency,
                         const QPalette& palette) {
    const QFontMetricsF metrics(painter.font());
    painter.setPen(palette.color(QPalette::Text));
    for (const FrequencyLine& line : frequencyGrid(frequency.fromMHz, frequency.toMHz)) {
        if (line.major) {
            const double x = frequency.x(line.frequencyMHz);
            painter.drawText(QRectF(x - 40, panel.bottom() + 3, 80, metrics.height()),
                             Qt::AlignHCenter | Qt::AlignTop, compactNumber(line.frequencyMHz, 3));
        }
    }
    painter.drawText(QRectF(panel.left(), panel.bottom() + 5 + metrics.height(), panel.width(),
                            metrics.height()),
                     Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("周波数 (MHz)"));
}

void drawMarkers(QPainter& painter, const Panels& panels, const PlotContent& content,
                 const LogAxis& frequency, const QPalette& palette) {
    const QColor colour = faded(palette.color(QPalette::Text), 170);
    const QFontMetricsF metrics(painter.font());
    // Neighbouring harmonics are close on a logarithmic axis: labels alternate between two rows.
    bool lowerRow = false;
    for (const PlotMarker& marker : content.markers) {
        if (marker.frequencyMHz < content.fromMHz || marker.frequencyMHz > content.toMHz) {
            continue;
        }
        const double x = frequency.x(marker.frequencyMHz);
        painter.setPen(QPen(colour, 1, Qt::DashLine));
        for (const QRectF& panel : {panels.transmission, panels.returnLoss}) {
            painter.drawLine(QPointF(x, panel.top()), QPointF(x, panel.bottom()));
        }
        painter.setPen(colour);
        const double row = lowerRow ? metrics.height() : 0;
        painter.drawText(QPointF(x + 3, panels.transmission.top() + metrics.ascent() + 2 + row),
                         marker.label);
        lowerRow = !lowerRow;
    }
}

QPainterPath curvePath(const std::vector<filter::ResponsePoint>& points, const LogAxis& frequency,
                       const DbAxis& axis, double (*valueOf)(const filter::ResponsePoint&)) {
    QPainterPath path;
    bool first = true;
    for (const filter::ResponsePoint& point : points) {
        const QPointF at(frequency.x(point.frequencyMHz), clampedY(axis, valueOf(point)));
        if (first) {
            path.moveTo(at);
            first = false;
        } else {
            path.lineTo(at);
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

void drawCurves(QPainter& painter, const Panels& panels, const PlotContent& content,
                const LogAxis& frequency, const DbAxis& transmission, const DbAxis& returnLoss) {
    painter.setBrush(Qt::NoBrush);
    for (const PlotCurve& curve : content.curves) {
        painter.setPen(QPen(curve.colour, 2, curve.style, Qt::FlatCap, Qt::RoundJoin));
        painter.save();
        painter.setClipRect(panels.transmission);
        painter.drawPath(curvePath(curve.points, frequency, transmission, transmissionOf));
        painter.setClipRect(panels.returnLoss);
        painter.drawPath(curvePath(curve.points, frequency, returnLoss, returnLossOf));
        painter.restore();
    }
}

// In the lower-left corner of the |S21| panel, where every curve is still near 0 dB.
void drawLegend(QPainter& painter, const QRectF& panel, const PlotContent& content,
                const QPalette& palette) {
    if (content.curves.empty()) {
        return;
    }
    const QFontMetricsF metrics(painter.font());
    const double sample = 28;
    const double row = metrics.height() + 2;
    double textWidth = 0;
    for (const PlotCurve& curve : content.curves) {
        textWidth = std::max(textWidth, metrics.horizontalAdvance(curve.label));
    }
    const QRectF box(panel.left() + 8,
                     panel.bottom() - 8 - row * static_cast<double>(content.curves.size()) - 8,
                     sample + textWidth + 22, row * static_cast<double>(content.curves.size()) + 8);
    painter.setPen(QPen(faded(palette.color(QPalette::Text), 120), 1));
    painter.setBrush(palette.color(QPalette::Base));
    painter.drawRect(box);
    double y = box.top() + 4 + row / 2;
    for (const PlotCurve& curve : content.curves) {
        painter.setPen(QPen(curve.colour, 2, curve.style, Qt::FlatCap));
        painter.drawLine(QPointF(box.left() + 6, y), QPointF(box.left() + 6 + sample, y));
        painter.setPen(palette.color(QPalette::Text));
        painter.drawText(QRectF(box.left() + 12 + sample, y - row / 2, textWidth + 4, row),
                         Qt::AlignLeft | Qt::AlignVCenter, curve.label);
        y += row;
    }
}

void drawPointer(QPainter& painter, const Panels& panels, const PlotContent& content,
                 const LogAxis& frequency, const DbAxis& transmission, const DbAxis& returnLoss,
                 double pointerMHz, const QPalette& palette) {
    const double x = frequency.x(pointerMHz);
    painter.setPen(QPen(palette.color(QPalette::Highlight), 1));
    for (const QRectF& panel : {panels.transmission, panels.returnLoss}) {
        painter.drawLine(QPointF(x, panel.top()), QPointF(x, panel.bottom()));
    }
    for (const PlotCurve& curve : content.curves) {
        const filter::ResponsePoint point = filter::respond(curve.ladder, pointerMHz, curve.losses);
        painter.setPen(QPen(curve.colour, 1.5));
        painter.setBrush(palette.color(QPalette::Base));
        const std::pair<const QRectF&, double> dots[] = {
            {panels.transmission, transmission.y(point.s21Db())},
            {panels.returnLoss, returnLoss.y(returnLossOf(point))}};
        for (const auto& [panel, y] : dots) {
            if (y >= panel.top() && y <= panel.bottom()) {
                painter.drawEllipse(QPointF(x, y), 3.5, 3.5);
            }
        }
    }
}

} // namespace

CurveStyle designCurveStyle() {
    return {QColor(0x3a, 0x86, 0xff), Qt::SolidLine};
}

CurveStyle builtCurveStyle() {
    return {QColor(0xe6, 0x6a, 0x00), Qt::DashLine};
}

CurveStyle lossyCurveStyle() {
    return {QColor(0x1f, 0xa3, 0x4a), Qt::DashDotLine};
}

void paintPlot(QPainter& painter, const QRectF& area, const PlotContent& content,
               const QPalette& palette, std::optional<double> pointerMHz) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(area, palette.color(QPalette::Base));

    const Panels panels = panelsIn(area, QFontMetricsF(painter.font()));
    const LogAxis frequency = frequencyAxis(content, panels.transmission);
    const DbAxis transmission =
        placed(transmissionAxis(lowestTransmissionDb(content)), panels.transmission);
    const DbAxis returnLoss = placed(returnLossAxis(), panels.returnLoss);

    drawPanelGrid(painter, panels.transmission, transmission, frequency,
                  QStringLiteral("|S21| (dB)"), palette);
    drawPanelGrid(painter, panels.returnLoss, returnLoss, frequency,
                  QStringLiteral("リターンロス (dB)"), palette);
    drawFrequencyLabels(painter, panels.returnLoss, frequency, palette);
    drawMarkers(painter, panels, content, frequency, palette);
    drawCurves(painter, panels, content, frequency, transmission, returnLoss);
    drawLegend(painter, panels.transmission, content, palette);
    if (pointerMHz) {
        drawPointer(painter, panels, content, frequency, transmission, returnLoss, *pointerMHz,
                    palette);
    }
    painter.restore();
}

QString readoutAt(const PlotContent& content, double frequencyMHz) {
    QStringList parts{QStringLiteral("%1 MHz").arg(compactNumber(frequencyMHz, 4))};
    for (const PlotCurve& curve : content.curves) {
        const filter::ResponsePoint point =
            filter::respond(curve.ladder, frequencyMHz, curve.losses);
        const double s21 = point.s21Db();
        parts << QStringLiteral("%1: |S21| %2 dB, リターンロス %3 dB")
                     .arg(curve.label,
                          s21 < 0 ? kMinus + fixedDecimals(-s21, 2) : fixedDecimals(s21, 2),
                          figureOrNone(point.returnLossDb(),
                                       [](double db) { return fixedDecimals(db, 1); }));
    }
    return parts.join(QStringLiteral("　"));
}

ResponsePlot::ResponsePlot(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ResponsePlot::setContent(PlotContent content) {
    content_ = std::move(content);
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

QSize ResponsePlot::sizeHint() const {
    return {680, 440};
}

QSize ResponsePlot::minimumSizeHint() const {
    return {420, 300};
}

void ResponsePlot::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    paintPlot(painter, rect(), content_, palette(), pointerMHz_);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void ResponsePlot::mouseMoveEvent(QMouseEvent* event) {
    const Panels panels = panelsIn(rect(), QFontMetricsF(font()));
    const double x = event->position().x();
    if (x < panels.transmission.left() || x > panels.transmission.right()) {
        setPointerFrequency(std::nullopt);
        return;
    }
    setPointerFrequency(frequencyAxis(content_, panels.transmission).frequencyAt(x));
}

void ResponsePlot::leaveEvent(QEvent* /*event*/) {
    if (!hasFocus()) {
        setPointerFrequency(std::nullopt);
    }
}

// Left and right move by a hundredth of a decade, Page Up and Down by a tenth; Home and End go to
// the ends; Escape hides the pointer.
void ResponsePlot::keyPressEvent(QKeyEvent* event) {
    const double start = pointerMHz_.value_or(std::sqrt(content_.fromMHz * content_.toMHz));
    auto stepped = [start](double decades) { return start * std::pow(10.0, decades); };
    switch (event->key()) {
    case Qt::Key_Left:
        setPointerFrequency(stepped(-0.01));
        break;
    case Qt::Key_Right:
        setPointerFrequency(stepped(0.01));
        break;
    case Qt::Key_PageDown:
        setPointerFrequency(stepped(-0.1));
        break;
    case Qt::Key_PageUp:
        setPointerFrequency(stepped(0.1));
        break;
    case Qt::Key_Home:
        setPointerFrequency(content_.fromMHz);
        break;
    case Qt::Key_End:
        setPointerFrequency(content_.toMHz);
        break;
    case Qt::Key_Escape:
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
    event->accept();
}

} // namespace response
