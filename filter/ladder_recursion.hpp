// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The chain-matrix recursion behind the response, the ratings and the re-tune; not part of the
// library's interface.

#include "filter/ladder_design.hpp"
#include "filter/network.hpp"

#include <complex>
#include <vector>

namespace filter::detail {

// One arm as the recursion sees it. Its immittance normalised to the termination (impedance / R
// in series, admittance * R in shunt) is omega * slope for an arm of one element: an inductor's
// impedance and a capacitor's admittance both grow in proportion to frequency, and a constant Q
// keeps it so (the loss resistance scales with frequency as the reactance does). A trap's is
// omega * slope / (1 + omega^2 * trapProduct), slope its primary element's (the series arm's
// inductor, the shunt arm's capacitor) and trapProduct = Z_L(omega) / (omega^2 Z_C(omega)), which
// is -L C when lossless: a parallel LC in series is omega L / (1 - omega^2 L C), a series LC in
// shunt omega C / (1 - omega^2 L C) (admittance).
struct Stage {
    bool series;
    bool trap; // its trapProduct is in PreparedLadder::trapProducts_, kept apart so that a
               // Butterworth ladder's stages stay as small as they were
    std::complex<double> slope;
};

// What the recursion carries from the load towards the source: v the voltage, i the current
// times R. A ladder without traps has them for a load voltage of 1. Through a trap the recursion
// multiplies both by the trap's 1 + omega^2 trapProduct, so that an arm at its resonance (an
// infinite immittance, a load voltage of 0) stays finite; then they belong to a load voltage
// equal to the product of those factors, on which ratios such as S11, or an element's phasor over
// v + i, do not depend.
struct LineState {
    std::complex<double> v{1.0, 0.0};
    std::complex<double> i{1.0, 0.0};
};

// Voltage across and current times R through one element, for the load voltage of the state
// elementPhasors returns.
struct ElementPhasors {
    std::complex<double> voltage;
    std::complex<double> currentTimesR;
};

class PreparedLadder {
  public:
    // Throws std::invalid_argument for elements that break the rule of ladderArms, a value that
    // is not positive and finite, or a Q that is negative or not a number.
    PreparedLadder(const LadderDesign& ladder, const Losses& losses);

    // Inline, so that the caller's loop chooses the recursion: a ladder without traps (every
    // Butterworth ladder) runs one that has none in it, as fast as before traps came.
    ResponsePoint respond(double frequencyMHz) const {
        return hasTraps_ ? respondWithTraps(frequencyMHz) : respondWithoutTraps(frequencyMHz);
    }

    // |S21|^2. Cheaper than a whole response point.
    double powerTransfer(double frequencyMHz) const;

    // The state at the source end, and each element's voltage and current on the way (in the
    // order of the ladder's elements), both for the same load voltage.
    LineState elementPhasors(double frequencyMHz, std::vector<ElementPhasors>& out) const;

    bool hasTraps() const { return hasTraps_; }
    double resistance() const { return resistance_; }
    double cutoffMHz() const { return cutoffMHz_; }

  private:
    ResponsePoint respondWithoutTraps(double frequencyMHz) const;
    ResponsePoint respondWithTraps(double frequencyMHz) const;
    LineState elementPhasorsWithTraps(double frequencyMHz, std::vector<ElementPhasors>& out) const;

    std::vector<Stage> stages_;                      // one per arm, in ladder order, source first
    std::vector<std::complex<double>> trapProducts_; // one per stage (0 without a trap), or none
    std::vector<LadderArm> arms_;                    // the elements of each stage
    std::size_t elementCount_;
    bool hasTraps_;
    double resistance_;
    double cutoffMHz_;
};

// Where f peaks on [a, b], by golden-section search assuming one peak there. A fixed number of
// steps shrinks the bracket below 1e-12 of its width, so the answer is deterministic.
template <typename F> double peakAbscissa(double a, double b, F f) {
    constexpr double kInverseRatio = 0.6180339887498949;
    constexpr int kSteps = 60;
    double x1 = b - kInverseRatio * (b - a);
    double x2 = a + kInverseRatio * (b - a);
    double f1 = f(x1);
    double f2 = f(x2);
    for (int step = 0; step < kSteps; ++step) {
        if (f1 >= f2) {
            b = x2;
            x2 = x1;
            f2 = f1;
            x1 = b - kInverseRatio * (b - a);
            f1 = f(x1);
        } else {
            a = x1;
            x1 = x2;
            f1 = f2;
            x2 = a + kInverseRatio * (b - a);
            f2 = f(x2);
        }
    }
    return f1 >= f2 ? x1 : x2;
}

// omega in rad/s of a frequency in MHz.
double radiansPerSecond(double frequencyMHz);

// Throws std::invalid_argument unless the frequency is a finite number >= 0.
void requireFrequency(double frequencyMHz);

} // namespace filter::detail
