// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/family_design.hpp"
#include "filter/network.hpp"

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace filter {

// The amateur bands of ITU Region 3 (Japan's), from the Table of Frequency Allocations of the ITU
// Radio Regulations, Article 5 (edition of 2020), the amateur service's allocations in Region 3,
// primary or secondary. 60 m is the worldwide secondary allocation of WRC-15 (5.133B). Bands below
// 1 MHz are left out: no cutoff below 1 MHz is accepted (Input::CutoffMHz).
struct BandPreset {
    std::string_view name;
    double lowMHz;
    double highMHz;
};
// clang-format off
inline constexpr std::array<BandPreset, 13> kBandPresets{{
    {"160m", 1.8,     2.0},
    {"80m",  3.5,     3.9},
    {"60m",  5.3515,  5.3665},
    {"40m",  7.0,     7.2},
    {"30m",  10.1,    10.15},
    {"20m",  14.0,    14.35},
    {"17m",  18.068,  18.168},
    {"15m",  21.0,    21.45},
    {"12m",  24.89,   24.99},
    {"10m",  28.0,    29.7},
    {"6m",   50.0,    54.0},
    {"2m",   144.0,   148.0},
    {"70cm", 430.0,   440.0},
}};
// clang-format on

// The preset of a name such as "40m" or "70CM" (case ignored), or nothing.
const BandPreset* findBandPreset(std::string_view name);

// What a transmitter's filter must do, and the defaults when nobody says:
//  - harmonicDbc: the 2nd and 3rd harmonics of the band's low edge at least 50 dB below the
//    carrier there. 47 CFR 97.307(d) asks 43 dB below 30 MHz of transmitters installed since
//    2003; builders aim at 40 to 50 dB and 50 dB leaves room for a real layout;
//  - returnLossDb: at least 20 dB (VSWR 1.22) across the band, the usual aim for a filter between a
//    transmitter and its antenna (what most transceivers' protection leaves alone).
// Both within their ranges in input_ranges.hpp (AttenuationDb, ReturnLossDb); the edges within
// BandEdgeMHz with the high edge above the low one and below twice it (no harmonic in band).
struct BandRequirements {
    double lowMHz = 0;
    double highMHz = 0;
    double harmonicDbc = 50;
    double returnLossDb = 20;
    double resistance = 50;
    LadderForm form = LadderForm::T;
};

// One family's answer: the smallest order (Butterworth 3 … 9, Chebyshev and elliptic 3, 5, 7, 9)
// that meets the requirements, or order 9 with `meets` false when none does. The choice per order:
//  - Butterworth: the lowest -3 dB cutoff that keeps the return loss at the band's top edge,
//    fc = fhigh (10^(RL/10) - 1)^(1/2n);
//  - Chebyshev: the ripple of the return loss asked, its ripple edge at the band's top edge;
//  - elliptic: the same ripple and edge, and the Cauer stopband from twice the low edge, so that
//    every harmonic is at least the stopband's minimum down.
// Margins are the figure less the requirement, in dB; negative fails. The figures come from the
// network (respond) of the lossless ladder: harmonics as |S21| at k flow below |S21| at flow, the
// worst return loss over the band by 256 steps with each dip refined by golden-section search.
struct FamilyCandidate {
    Family family = Family::Butterworth;
    int order = 0;
    bool meets = false;
    double cutoffMHz = 0;         // -3 dB point (Butterworth) or ripple edge
    double rippleDb = 0;          // 0 for Butterworth
    double stopbandEdgeMHz = 0;   // elliptic only
    double stopbandMinimumDb = 0; // elliptic only
    double secondHarmonicDbc = 0;
    double thirdHarmonicDbc = 0;
    double worstReturnLossDb = 0;
    double secondMarginDb = 0;
    double thirdMarginDb = 0;
    double returnLossMarginDb = 0;
    int parts = 0;
    LadderDesign design;
};

struct BandComparison {
    BandRequirements requirements;
    std::vector<FamilyCandidate> candidates; // Butterworth, Chebyshev, elliptic
    // The candidate of the lowest order that meets everything; of equal orders the one with fewer
    // parts, then Butterworth before Chebyshev before elliptic. Nothing when none meets.
    std::optional<std::size_t> recommended;
};

// Throws std::invalid_argument for requirements outside their ranges (see BandRequirements).
void requireBandRequirements(const BandRequirements& requirements);
BandComparison compareFamilies(const BandRequirements& requirements);

// The worst return loss between two frequencies (both included) as above; nothing where no
// reflection is left at all.
std::optional<double> worstReturnLossDb(const LadderDesign& ladder, double fromMHz, double toMHz,
                                        const Losses& losses = {});

// Where a ladder's return loss first falls below `returnLossDb`, searched upwards to `topMHz`:
// nothing when it holds from 0 to topMHz. cutoffNeededMHz is where the design's cutoff would have
// to be for the match to hold up to topMHz (the response scales with the cutoff);
// rippleTooLarge is set when the match fails inside the ladder's own passband (a Chebyshev or
// elliptic ripple larger than the requirement allows), which no cutoff mends.
struct MatchShortfall {
    double limitMHz;
    double cutoffNeededMHz;
    bool rippleTooLarge;
};
std::optional<MatchShortfall> matchShortfall(const LadderDesign& ladder, double topMHz,
                                             double returnLossDb, const Losses& losses = {});

} // namespace filter
