// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/ladder_design.hpp"

#include <complex>
#include <optional>
#include <vector>

namespace filter {

// Constant-Q losses: each inductor gets a series resistance omega L / Q, each capacitor a series
// resistance 1 / (omega C Q), at every frequency. A Q of 0 means lossless; any other Q must lie in
// the range of Input::Quality (input_ranges.hpp).
struct Losses {
    double inductorQ = 0;
    double capacitorQ = 0;

    bool lossless() const { return inductorQ == 0 && capacitorQ == 0; }
};

// The ladder's response at one frequency, between its equal source and load resistances.
struct ResponsePoint {
    double frequencyMHz;
    std::complex<double> s21;
    std::complex<double> s11;
    std::complex<double> inputImpedance; // ohm, looking into the ladder with the load attached
    double groupDelayNs;                 // -d arg(S21) / d omega
    // 1 - |S11|^2: the share of the available power the ladder takes in (what it passes plus what
    // its losses absorb), summed along the ladder rather than subtracted, so it keeps its digits
    // deep in the stopband where |S11| rounds to 1.
    double acceptedPower;

    // The figures below are finite for every point respond() returns: it refuses to return one
    // whose figures a double cannot hold.
    double s21Db() const;      // 20 log10 |S21|
    double s21Degrees() const; // arg S21 in (-180, 180]
    // 20 log10 |S11|. S11 is carried through the recursion as v - i rather than formed as a
    // difference at the end, so a small reflection keeps its own digits down to about 1e-16 of
    // the elements' reactances. A reflection that vanishes exactly has no decibels and gives
    // nothing: the through line at 0 Hz, and now and then a ladder so far below its cutoff
    // that its reflection cancels to zero in the rounding.
    std::optional<double> s11Db() const;
    std::optional<double> returnLossDb() const; // -s11Db(), >= 0
    // (1 + |S11|) / (1 - |S11|), formed as (1 + |S11|)^2 / acceptedPower so that it stays finite
    // and exact where |S11| rounds to 1.
    double vswr() const;
};

// The response at one frequency in MHz, within the range of Input::ResponseMHz (at 0 the ladder is
// a through line). Throws std::invalid_argument for a frequency outside that range, a Q neither 0
// nor within Input::Quality, or a ladder that is no low-pass ladder (elements that break the rule
// of ladderArms, such as a capacitor alone in series or an inductor alone in shunt; a value not
// positive and finite; a resistance not positive and finite); the same holds for every function
// below. Throws std::range_error where the ladder's values are so extreme that a figure would not
// be a finite double (never for a design within the ranges of input_ranges.hpp). At a lossless
// trap's resonance S21 is exactly 0 and the group delay is that of the rest of the ladder (the
// phase jumps by 180 degrees there).
ResponsePoint respond(const LadderDesign& ladder, double frequencyMHz, const Losses& losses = {});

// `points` frequencies from `fromMHz` to `toMHz`, both included, evenly spaced on a logarithmic
// scale (0 < from < to, points >= 2; one point gives `fromMHz`). An interior point that falls on
// a power of ten, or on the start times a power of ten, is that value exactly (1:100:3 gives 1,
// 10, 100). Throws std::invalid_argument
// unless 0 < from <= to, both finite, and points >= 1.
std::vector<double> logSpacedMHz(double fromMHz, double toMHz, int points);

std::vector<ResponsePoint> sweep(const LadderDesign& ladder,
                                 const std::vector<double>& frequenciesMHz,
                                 const Losses& losses = {});

// The frequency at which |S21|^2 falls through one half (-3.0103 dB) at the top of the passband,
// to 1e-6 relative (in fact to about 1e-13). For a Butterworth ladder the lowest such frequency,
// searched upwards from 0. For a Chebyshev or elliptic ladder the first crossing above its
// passband edge (cutoffMHz), so that neither a passband ripple that losses push below half power
// nor the rise of the response between transmission zeros counts; when the response at the edge
// is already below half power (heavy losses, or an as-built ladder whose edge moved down) the
// highest crossing below the edge. The search steps through a grid of 64 points a decade from a
// thousandth of the cutoff and every trap's resonance before it bisects a bounded number of times.
// Nothing when |S21|^2 does not fall within a million times the cutoff, or when the bisections
// cannot pin it down (a crossing far below the grid).
std::optional<double> halfPowerFrequencyMHz(const LadderDesign& ladder, const Losses& losses = {});

// Attenuation (-S21 in dB, positive) at 2 … highest times an operating frequency, absolute and
// below the carrier; the operating
// frequency within Input::OperatingMHz, highest within Input::HighestHarmonic.
struct HarmonicAttenuation {
    int multiple;
    double frequencyMHz;
    double attenuationDb;
    // Below the carrier (dBc): the attenuation less the insertion loss at the operating frequency,
    // what rules on spurious emissions compare.
    double belowCarrierDb = 0;
};
std::vector<HarmonicAttenuation> harmonicAttenuation(const LadderDesign& ladder,
                                                     double operatingMHz, const Losses& losses = {},
                                                     int highest = 5);

// The worst match from 0 to an operating frequency (within Input::OperatingMHz), both included:
// 1,024 even steps, then every interior peak of |S11| refined by golden-section search. Of equal
// worsts, the lowest frequency. The return loss is missing only where no reflection is left at
// all.
struct PassbandMatch {
    std::optional<double> worstReturnLossDb;
    double worstVswr;
    double atMHz; // where the worst occurs
};
PassbandMatch passbandMatch(const LadderDesign& ladder, double operatingMHz,
                            const Losses& losses = {});

} // namespace filter
