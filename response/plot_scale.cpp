// SPDX-License-Identifier: GPL-3.0-or-later
#include "response/plot_scale.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace response {
namespace {

// Room for a frequency label and the space around it, in pixels.
constexpr double kLabelPixels = 56;
// A relative tolerance, so that a value a rounding error off a grid line still counts as on it.
constexpr double kSlack = 1e-9;

// Works in decades, log10 of MHz, so zoom and pan arithmetic is linear in screen position. For
// example, 1 to 30 MHz becomes 0 to 1.477.
Span decades(double fromMHz, double toMHz) {
    return {std::log10(fromMHz), std::log10(toMHz)};
}

// Labels the lines that are not labelled yet, from the lowest up, wherever a label keeps
// `room` pixels from every label already placed.
void labelWhereThereIsRoom(std::vector<FrequencyLine>& lines, const LogAxis& axis, double room) {
    for (FrequencyLine& candidate : lines) {
        if (candidate.labelled) {
            continue;
        }
        const double x = axis.x(candidate.frequencyMHz);
        // Lines labelled earlier in this same pass count too, so of two crowded candidates the
        // lower one keeps its label. The candidate itself is still unlabelled, so it never blocks
        // itself.
        candidate.labelled = std::none_of(lines.begin(), lines.end(), [&](const FrequencyLine& l) {
            return l.labelled && std::abs(axis.x(l.frequencyMHz) - x) < room;
        });
    }
}

std::vector<FrequencyLine> decadeLines(double fromMHz, double toMHz) {
    std::vector<FrequencyLine> lines;
    // Runs from the decade at or below fromMHz to the one at or above toMHz, and the test below
    // drops what lies outside. For 3 to 30 MHz, decades 0, 1 and 2 are tried, and 3…9, 10, 20 and
    // 30 are kept.
    for (int decade = static_cast<int>(std::floor(std::log10(fromMHz)));
         decade <= static_cast<int>(std::ceil(std::log10(toMHz))); ++decade) {
        for (int multiple = 1; multiple <= 9; ++multiple) {
            const double frequency = multiple * std::pow(10.0, decade);
            // kSlack lets a multiple that an end lands on count as inside, even when pow leaves it
            // a rounding error off.
            if (frequency >= fromMHz * (1 - kSlack) && frequency <= toMHz * (1 + kSlack)) {
                // The 1, 2 and 5 lines start labelled. labelWhereThereIsRoom later adds labels to
                // the others where there is space.
                const bool major = multiple == 1 || multiple == 2 || multiple == 5;
                lines.push_back({frequency, major, major});
            }
        }
    }
    return lines;
}

// A span scaled about `anchor`, which keeps its place within it.
Span scaled(Span view, double anchor, double size) {
    // Gives the anchor's place as a share of the view: 0 at low, 1 at high, and the middle for a
    // view of zero width. Keeping that share holds the anchor's screen position. For view 0…2,
    // anchor 0.5 and size 1, the share is 0.25 and the result is 0.25…1.25.
    const double share = view.size() > 0 ? (anchor - view.low) / view.size() : 0.5;
    const double low = anchor - share * size;
    return {low, low + size};
}

// Moved back inside `full`, and no wider than it.
Span inside(Span view, Span full) {
    // A view at least as wide as full becomes full. A narrower view is shifted back inside, never
    // trimmed, so its size is kept.
    if (view.size() >= full.size()) {
        return full;
    }
    if (view.low < full.low) {
        return {full.low, full.low + view.size()};
    }
    if (view.high > full.high) {
        return {full.high - view.size(), full.high};
    }
    return view;
}

Span zoomSpan(Span view, Span full, double anchor, double factor, double narrowest) {
    // The new size is the view divided by factor, capped at full and floored at narrowest, or at
    // full if full is narrower still. For example, 1.5 decades with factor 1.25 gives 1.2 decades.
    const double size =
        std::clamp(view.size() / factor, std::min(narrowest, full.size()), full.size());
    // The anchor is pulled into the view first, so its share stays within 0…1.
    return inside(scaled(view, std::clamp(anchor, view.low, view.high), size), full);
}

Span panSpan(Span view, Span full, double shift) {
    return inside({view.low + shift, view.high + shift}, full);
}

// Converts back from decades to MHz; the decibel spans are returned unchanged.
PlotView withDecades(PlotView view, Span span) {
    view.fromMHz = std::pow(10.0, span.low);
    view.toMHz = std::pow(10.0, span.high);
    return view;
}

// Returns a writable reference, so a zoom or pan changes only the chosen panel's decibels.
Span& levelOf(PlotView& view, PlotPanel panel) {
    return panel == PlotPanel::Transmission ? view.transmissionDb : view.returnLossDb;
}

const Span& levelOf(const PlotView& view, PlotPanel panel) {
    return panel == PlotPanel::Transmission ? view.transmissionDb : view.returnLossDb;
}

} // namespace

double LogAxis::x(double frequencyMHz) const {
    // A ratio of natural logs gives the same share as log10. For 1 to 100 MHz over 400 px from 0,
    // 10 MHz lands at 200. It needs fromMHz > 0 and toMHz ≠ fromMHz.
    return left + width * std::log(frequencyMHz / fromMHz) / std::log(toMHz / fromMHz);
}

double LogAxis::frequencyAt(double xPixel) const {
    // The inverse of x, so frequencyAt(x(f)) gives back f up to rounding.
    return fromMHz * std::pow(toMHz / fromMHz, (xPixel - left) / width);
}

double LinearAxis::x(double value) const {
    return left + width * (value - from) / (to - from);
}

double LinearAxis::valueAt(double xPixel) const {
    return from + (to - from) * (xPixel - left) / width;
}

double DbAxis::y(double db) const {
    // topDb maps to top and bottomDb to top + height, so larger decibel values sit higher on
    // screen.
    return top + height * (topDb - db) / (topDb - bottomDb);
}

double DbAxis::dbAt(double yPixel) const {
    return topDb - (topDb - bottomDb) * (yPixel - top) / height;
}

double gridStep(double span, double pixels, double minimumPixels) {
    // The smallest step that still leaves minimumPixels between lines is span per pixel times
    // minimumPixels. For example, 60 dB over 200 px at 32 px gives 9.6, which is then rounded up
    // to 10.
    const double least = std::abs(span) * minimumPixels / std::max(pixels, 1.0);
    // A zero span, NaN or infinity would break the logarithm below, so 1 is returned instead.
    if (!(least > 0) || !std::isfinite(least)) {
        return 1;
    }
    const double power = std::pow(10.0, std::floor(std::log10(least)));
    for (const double multiple : {1.0, 2.0, 5.0}) {
        if (multiple * power >= least * (1 - kSlack)) {
            return multiple * power;
        }
    }
    // When least lies above five times its power of ten, the next power is the step; 9.6 gives 10.
    return 10 * power;
}

std::vector<double> gridValues(double low, double high, double step) {
    std::vector<double> values;
    // These are the indexes of the first and last multiple, widened by kSlack. For −3.25 … 0.25 at
    // step 0.5 they are −6 … 0, which gives −3, −2.5 … 0.
    const double first = std::ceil(low / step - kSlack);
    const double last = std::floor(high / step + kSlack);
    // Each value is index × step rather than a running sum, so rounding errors do not add up.
    for (double multiple = first; multiple <= last; ++multiple) {
        values.push_back(multiple * step);
    }
    return values;
}

std::vector<FrequencyLine> frequencyGrid(double fromMHz, double toMHz, double pixels) {
    const LogAxis axis{fromMHz, toMHz, 0, pixels};
    std::vector<FrequencyLine> lines = decadeLines(fromMHz, toMHz);
    // Three or more decade lines mean the range is wide enough for the 1…9 pattern and its sparse
    // labels.
    if (lines.size() >= 3) {
        labelWhereThereIsRoom(lines, axis, kLabelPixels);
        return lines;
    }
    // Over a few percent the logarithmic axis is nearly even: round values, evenly spaced.
    lines.clear();
    // Evenly spaced labels ask for 24 px more than the decade labels' room.
    const double step = gridStep(toMHz - fromMHz, pixels, kLabelPixels + 24);
    for (const double frequency : gridValues(fromMHz, toMHz, step)) {
        lines.push_back({frequency, true, true});
    }
    return lines;
}

Span fittedTransmission(double lowestDb, double highestDb) {
    // The top is never below 0 dB. The depth is at least 1 dB, so a flat curve still gets a range
    // and a step.
    const double top = std::max(highestDb, 0.0);
    const double depth = std::max(top - lowestDb, 1.0);
    // Uses a step of about a twelfth of the depth. For example, lowest −47 and highest −0.1 give
    // top 0, depth 47, step 5, and a range of −50 … 0.
    const double step = gridStep(depth, 12, 1);
    return {std::floor(lowestDb / step + kSlack) * step, std::ceil(top / step - kSlack) * step};
}

Span returnLossRange() {
    return {0, 60};
}

PlotView zoomView(const PlotView& view, const PlotView& full, PlotPanel panel, double anchorMHz,
                  double anchorDb, double factor, ZoomAxes axes) {
    PlotView zoomed = view;
    // A Level zoom keeps the frequency range; a Frequency zoom, below, keeps the decibels.
    if (axes != ZoomAxes::Level) {
        // Zooms in decades about log10 of the anchor, so the point under the pointer keeps its
        // place on the logarithmic axis.
        zoomed = withDecades(zoomed, zoomSpan(decades(view.fromMHz, view.toMHz),
                                              decades(full.fromMHz, full.toMHz),
                                              std::log10(anchorMHz), factor, kNarrowestDecades));
    }
    if (axes != ZoomAxes::Frequency) {
        levelOf(zoomed, panel) =
            zoomSpan(levelOf(view, panel), levelOf(full, panel), anchorDb, factor, kNarrowestDb);
    }
    return zoomed;
}

PlotView panView(const PlotView& view, const PlotView& full, PlotPanel panel, double decadesBy,
                 double db) {
    // Moves the frequency and the chosen panel's decibels; the other panel's span stays as it was
    // in view.
    PlotView moved = withDecades(view, panSpan(decades(view.fromMHz, view.toMHz),
                                               decades(full.fromMHz, full.toMHz), decadesBy));
    levelOf(moved, panel) = panSpan(levelOf(view, panel), levelOf(full, panel), db);
    return moved;
}

PlotView keptInside(const PlotView& view, const PlotView& full) {
    // Fits each span on its own; a span wider than its new full range becomes that full range.
    PlotView kept = withDecades(
        view, inside(decades(view.fromMHz, view.toMHz), decades(full.fromMHz, full.toMHz)));
    kept.transmissionDb = inside(view.transmissionDb, full.transmissionDb);
    kept.returnLossDb = inside(view.returnLossDb, full.returnLossDb);
    return kept;
}

} // namespace response
