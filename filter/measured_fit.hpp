// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A measured filter beside its design: the measured -3 dB point and the differences at the
// frequencies that matter, then the ladder's element values fitted to the measurement, so that a
// builder sees which part is off and by how much.

#include "filter/analysis.hpp"

#include <complex>
#include <optional>
#include <string>
#include <vector>

namespace filter {

// One measured frequency, in the design's reference resistance (a file measured in another is
// renormalised first).
struct MeasuredPoint {
    double frequencyMHz;
    std::complex<double> s11;
    std::complex<double> s21; // zero for a one-port
};

struct Measurement {
    std::vector<MeasuredPoint> points; // strictly ascending frequencies
    bool twoPort = true;               // false: S11 only
};

// The measured |S21| beside the analysed ladder's (as built when a series was chosen, with its
// losses) at one frequency.
struct MeasuredDifference {
    std::string label; // "f0", "fc", "2f0" … "5f0"
    double frequencyMHz;
    std::optional<double> measuredDb; // unset: outside the measured span, or a one-port
    double designDb;                  // 20 log10 |S21| of the analysed ladder
    // measured - design; negative: the measurement passes less (attenuates more).
    std::optional<double> differenceDb() const {
        return measuredDb ? std::optional(*measuredDb - designDb) : std::nullopt;
    }
};

struct MeasuredComparison {
    // Where the measured |S21|^2 first falls through one half, from the lowest measured frequency
    // at which it lies above; interpolated linearly in dB over log frequency. Unset for a
    // one-port, or when the measurement never passes half power or never falls through it.
    std::optional<double> halfPowerMHz;
    std::vector<MeasuredDifference> differences; // f0 (when given), fc, then each harmonic
};

MeasuredComparison compareMeasured(const Analysis& analysis, const AnalysisRequest& request,
                                   const Measurement& measurement);

// One part's value as the fit estimates it.
struct FittedPart {
    std::string name; // "L3"
    ElementKind kind;
    double builtValue; // henry or farad: what the ladder was built with (the analysed value)
    double fittedValue;
    bool atLimit; // the fit stopped at half or twice the built value
    double deviation() const { return fittedValue / builtValue - 1; } // +0.08 for "+8 %"
    // An inductor wound on a toroid: the whole turns by which its winding is off, from the turns
    // the fitted value takes on the core (100 · √(L / AL)) less the turns wound, rounded half away
    // from zero; positive: turns too many. Unset when not wound or less than half a turn off.
    std::optional<int> turnsOff;
    std::string core; // the core it is wound on, "T-50-2"; empty when not wound
};

enum class FitVerdict {
    Trusted,
    OnePort,      // no S21: nothing to fit
    TooFewPoints, // fewer measured frequencies in the fitted band than kFitLeastPoints
    PoorResidual, // the best fit still misses the measurement by more than kFitTrustedResidual
    AtLimit,      // a part needed more than half or twice its value: not that ladder
};

// The fitted band: from a quarter of the ladder's cutoff to two and a half times it, where every
// part's value moves the response (below, a ladder passes nearly everything; far above, the
// measurement sinks into an analyser's noise floor).
inline constexpr double kFitLowestShareOfCutoff = 0.25;
inline constexpr double kFitHighestShareOfCutoff = 2.5;
// Ten measured frequencies in the band at the least, and never fewer than two per part.
inline constexpr int kFitLeastPoints = 10;
// The root mean square of the residuals (real and imaginary parts of S21 and S11) up to which the
// fit is trusted: an error vector of 0.02 is about 0.2 dB of |S21| near 0 dB, or a reflection
// 34 dB down, what a calibrated NanoVNA repeats from sweep to sweep.
inline constexpr double kFitTrustedResidual = 0.02;

struct MeasuredFit {
    FitVerdict verdict = FitVerdict::Trusted;
    int pointsInBand = 0;
    std::vector<FittedPart> parts; // in ladder order; empty for a one-port or too few points
    double residualBefore = 0;     // RMS of the residuals with the built values
    double residualAfter = 0;      // RMS of the residuals with the fitted values
    // The part whose fitted value differs most from its built value, relatively.
    std::optional<std::size_t> mostOff;
};

// Fits every element value of the analysed ladder to the measurement: at each measured frequency
// within the fitted band the complex differences of S21 and of S11, the request's losses kept.
// Magnitudes alone would not do: a lossless two-port has |S11| = |S22|, so |S21| and |S11| cannot
// tell a ladder from its mirror image, nor from others with the same |S21| whose reflection has
// its zeros elsewhere; the phase of a calibrated analyser's S11 can. The search is the re-tune's
// Levenberg-Marquardt on the logarithms of the values, from the built values, each kept within half
// to twice its built value; deterministic.
MeasuredFit fitMeasured(const Analysis& analysis, const AnalysisRequest& request,
                        const Measurement& measurement);

} // namespace filter
