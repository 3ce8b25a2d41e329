// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/network.hpp"
#include "response/plot_scale.hpp"

#include <QColor>
#include <QString>
#include <QWidget>
#include <optional>
#include <vector>

class QPainter;
class QPalette;

namespace response {

// One ladder's curves: |S21| in the upper panel, return loss in the lower, the same pen in both.
struct PlotCurve {
    QString label;
    QColor colour;
    Qt::PenStyle style;
    filter::LadderDesign ladder; // what the readout evaluates at the pointer
    filter::Losses losses;
    std::vector<filter::ResponsePoint> points;
    // A measured file's curve: `points` are the measurement and `ladder` is not used; figures
    // between its frequencies are interpolated, beyond them the nearest end's.
    bool measured = false;
};

// A curve's figures at one frequency: its ladder's, computed exactly there, or a measurement's,
// interpolated.
filter::ResponsePoint curvePointAt(const PlotCurve& curve, double frequencyMHz);

// A vertical line across both panels: the operating frequency and its harmonics.
struct PlotMarker {
    double frequencyMHz;
    QString label;
};

// The spread of a Monte Carlo run, shaded behind the curves: from its low to its high values of
// |S21| and return loss at each frequency.
struct PlotBand {
    QString label;
    std::vector<double> frequenciesMHz;
    std::vector<double> s21LowDb;
    std::vector<double> s21HighDb;
    std::vector<double> returnLossLowDb;
    std::vector<double> returnLossHighDb;
};

struct PlotContent {
    double fromMHz = 0.1;
    double toMHz = 10;
    std::vector<PlotCurve> curves;
    std::vector<PlotMarker> markers;
    std::optional<PlotBand> band;
};

// Curve colours that keep at least 3:1 contrast against both a white and a near-black
// background, told apart by dash pattern as well for readers who do not see the colours.
struct CurveStyle {
    QColor colour;
    Qt::PenStyle style;
};
CurveStyle designCurveStyle();
CurveStyle builtCurveStyle();
CurveStyle lossyCurveStyle();

// All of a content: its sweep, |S21| fitted to its curves, the return loss from 0 to 60 dB.
PlotView fullView(const PlotContent& content);

// Draws the whole plot into `area` with the palette's own background, text and grid colours:
// |S21| and the return loss over the range of `view`, and beside them, where the width allows,
// the passband in detail (0 to -3 dB, from 0 Hz to a little past where the curves reach -3 dB)
// with the legend under it. The widget, the PNG and the SVG are all drawn by this one function.
void paintPlot(QPainter& painter, const QRectF& area, const PlotContent& content,
               const PlotView& view, const QPalette& palette, std::optional<double> pointerMHz);

// The figures of every curve at one frequency, computed exactly there, on one line.
QString readoutAt(const PlotContent& content, double frequencyMHz);

// The plot on screen. The pointer (or the arrow keys, once it has the focus) picks a frequency;
// its figures appear in readoutChanged. The wheel zooms about the pointer (Shift: frequency
// only, Ctrl: decibels only), a drag moves the view, a double click shows everything again; from
// the keyboard + and − zoom about the pointer's frequency, Ctrl+arrows move, 0 shows everything.
class ResponsePlot final : public QWidget {
    Q_OBJECT

  public:
    explicit ResponsePlot(QWidget* parent = nullptr);

    void setContent(PlotContent content);
    const PlotContent& content() const { return content_; }
    std::optional<double> pointerFrequency() const { return pointerMHz_; }
    void setPointerFrequency(std::optional<double> frequencyMHz);
    QString readout() const;

    // What it shows now: the full view of its content unless zoomed or moved.
    PlotView view() const;
    bool zoomed() const { return zoom_.has_value(); }
    void showAll();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  Q_SIGNALS:
    void readoutChanged(const QString& text);
    void viewChanged(bool zoomed);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    // A drag that moves the view: where it started, and the view then.
    struct Drag {
        QPointF from;
        PlotView view;
        PlotPanel panel;
    };

    void setView(const PlotView& view);
    void zoomFromKeyboard(double factor);
    void panFromKeyboard(double decades, double db);
    void pointAt(QPointF position);

    PlotContent content_;
    std::optional<double> pointerMHz_;
    std::optional<PlotView> zoom_; // unset: the full view, which follows the content
    std::optional<Drag> drag_;
};

} // namespace response
