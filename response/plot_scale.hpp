// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace response {

// A logarithmic frequency axis mapped onto a span of pixels.
struct LogAxis {
    double fromMHz;
    double toMHz;
    double left;
    double width;

    double x(double frequencyMHz) const;
    double frequencyAt(double x) const;
};

// A linear axis mapped onto a span of pixels, from `from` at `left` to `to` at `left + width`.
struct LinearAxis {
    double from;
    double to;
    double left;
    double width;

    double x(double value) const;
    double valueAt(double x) const;
};

// A decibel axis mapped onto a span of pixels, `top` at the upper edge.
struct DbAxis {
    double topDb;
    double bottomDb;
    double stepDb; // between grid lines, which lie on its multiples
    double top;
    double height;

    double y(double db) const;
    double dbAt(double y) const;
};

// The step between grid lines: 1, 2 or 5 times a power of ten, the smallest that leaves at least
// `minimumPixels` between two lines when `span` is drawn over `pixels`.
double gridStep(double span, double pixels, double minimumPixels);

// The multiples of `step` from `low` to `high`, both included.
std::vector<double> gridValues(double low, double high, double step);

// Grid lines of a frequency axis drawn over `pixels`. Over a wide range: 1 … 9 times every
// power of ten inside it, the 1, 2 and 5 lines major and labelled, the others labelled where
// their label keeps clear of its neighbours'; over a range too narrow to hold three of them (a
// zoomed view): evenly spaced round values, every one major and labelled.
struct FrequencyLine {
    double frequencyMHz;
    bool major;
    bool labelled;
};
std::vector<FrequencyLine> frequencyGrid(double fromMHz, double toMHz, double pixels);

// A range of decibels, or of decades of frequency; low below high.
struct Span {
    double low;
    double high;

    double size() const { return high - low; }
    friend bool operator==(const Span&, const Span&) = default;
};

// The |S21| range that holds every value from `lowestDb` to `highestDb`: from 0 dB (or the
// highest value above it) down to the lowest, both rounded outwards to a round step of about a
// twelfth of the depth, so that the passband and the deepest point are both in view and no more.
Span fittedTransmission(double lowestDb, double highestDb);

// The return loss shown in full: 0 to 60 dB; a match better than that is off the top.
Span returnLossRange();

// What the plot shows: the frequency range, which its panels share, and each panel's decibels.
struct PlotView {
    double fromMHz;
    double toMHz;
    Span transmissionDb;
    Span returnLossDb;

    friend bool operator==(const PlotView&, const PlotView&) = default;
};

enum class PlotPanel { Transmission, ReturnLoss };
// What a zoom acts on: the frequency and the panel's decibels, or only one of them.
enum class ZoomAxes { Both, Frequency, Level };

// Narrowest views: a hundredth of a decade (2.3 %) of frequency, a tenth of a decibel.
inline constexpr double kNarrowestDecades = 0.01;
inline constexpr double kNarrowestDb = 0.1;

// `view` zoomed in by `factor` (below 1 zooms out) about a point that stays where it is on
// screen, kept inside `full`: never wider than it, never narrower than the narrowest views.
PlotView zoomView(const PlotView& view, const PlotView& full, PlotPanel panel, double anchorMHz,
                  double anchorDb, double factor, ZoomAxes axes);

// `view` moved by a number of decades and of decibels of the panel, kept inside `full`.
PlotView panView(const PlotView& view, const PlotView& full, PlotPanel panel, double decades,
                 double db);

// `view` moved and trimmed into `full`, for new data under a kept zoom.
PlotView keptInside(const PlotView& view, const PlotView& full);

} // namespace response
