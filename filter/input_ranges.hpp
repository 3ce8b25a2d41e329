// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace filter {

// Every number a user can hand the engine, and the one range each may take. The engine refuses
// a value outside with std::invalid_argument; the command line (exit 1), the response window's
// boxes and the fuzzer read this same table, so no front end accepts what the engine refuses.
//
// The bounds are chosen twice over: wide enough for anything a radio amateur could build or
// measure, and narrow enough that every figure the engine derives stays a finite, meaningful
// double. The widest spread they allow is a ninth-order ladder at 1 MHz evaluated at 10^7 MHz:
// |S21| of about 10^-63 and a VSWR of about 10^126, far from both ends of the double range, and
// no element value leaves the normal doubles (5e-20 F … 0.33 H).
enum class Input {
    CutoffMHz,
    ResistanceOhm,
    ResponseMHz,
    SweepMHz,
    SweepPoints,
    OperatingMHz,
    HighestHarmonic,
    PowerW,
    Quality,
    RippleDb,
    ReturnLossDb,
    AttenuationDb,
    ZeroMultiple,
    BandEdgeMHz,
    TolerancePercent,
    Trials,
    SpecDb,
    Count
};

// Both ends are accepted.
struct InputRange {
    Input input;
    double least;
    double greatest;
    std::string_view unit; // as the engine's messages write it; empty for a pure number

    // False for NaN as well.
    constexpr bool contains(double value) const { return value >= least && value <= greatest; }
};

// clang-format off
inline constexpr std::array<InputRange, static_cast<std::size_t>(Input::Count)> kInputRanges{{
    // From the calculator window's own limit ("１ＭＨｚ以上再入力") to 1 THz, above the highest
    // amateur allocation (241–250 GHz, ITU Radio Regulations, Article 5).
    {Input::CutoffMHz,       1,    1e6,    "MHz"},
    // From the window's own limit to 1 Mohm, far above any feed point or matching network
    // (an end-fed half-wave antenna shows a few kohm).
    {Input::ResistanceOhm,   1,    1e6,    "ohm"},
    // Any frequency at which a response is evaluated: 0 (the ladder is a through line) up to ten
    // times the largest cutoff, where the default sweep and the harmonics end.
    {Input::ResponseMHz,     0,    1e7,    "MHz"},
    // The ends of a sweep: from 1 kHz, three decades below the lowest cutoff and below every
    // amateur band (the lowest, 2200 m, starts at 135.7 kHz), to the top of ResponseMHz.
    {Input::SweepMHz,        1e-3, 1e7,    "MHz"},
    // Both ends and up to 100001 points: a report of a few tens of MB, computed in well under a
    // second.
    {Input::SweepPoints,     2,    100001, ""},
    // A transmitter's frequency: the range of the sweep's lower end up to the largest cutoff, so
    // that its fifth harmonic stays within ResponseMHz.
    {Input::OperatingMHz,    1e-3, 1e6,    "MHz"},
    // The harmonics reported: the second up to the fifth.
    {Input::HighestHarmonic, 2,    5,      ""},
    // From 1 µW (a signal generator) to 100 kW, beyond any amateur licence (1.5 kW PEP at most).
    {Input::PowerW,          1e-6, 1e5,    "W"},
    // Constant Q of the inductors or capacitors: from 1 (a loss resistance as large as the
    // reactance, more resistor than reactance) to 10^6 (above a quartz crystal's). No Q at all
    // means lossless.
    {Input::Quality,         1,    1e6,    ""},
    // Passband ripple of a Chebyshev or elliptic ladder: the prototypes' own limits
    // (kPrototypeLimits in prototype.hpp), return losses of about 46 dB down to 3 dB.
    {Input::RippleDb,        1e-4, 3,      "dB"},
    // The least return loss asked in a passband: within the ripples above (3.1 dB is a ripple of
    // 2.92 dB, 46 dB one of 1.09e-4 dB; rippleFromReturnLossDb).
    {Input::ReturnLossDb,    3.1,  46,     "dB"},
    // An attenuation asked of a stopband or of a harmonic below the carrier: from 10 dB to
    // 150 dB, past what any layout keeps (stray coupling around a filter ends near 100 dB).
    {Input::AttenuationDb,   10,   150,    "dB"},
    // A transmission zero placed at a multiple of the operating frequency: above the carrier
    // (the prototypes take zeros from 1.01 times their edge) up to the tenth harmonic.
    {Input::ZeroMultiple,    1.1,  10,     ""},
    // An operating band's edges: the cutoff's lowest (a ripple edge sits at the band's top) up to
    // a tenth of its highest, so that a cutoff above the band stays within CutoffMHz.
    {Input::BandEdgeMHz,     1,    1e5,    "MHz"},
    // A part's tolerance, ±%: from exact parts to ±50 %, beyond E6's ±20 % and any core's AL
    // spread; a wider spread is no longer the part it is sold as.
    {Input::TolerancePercent, 0,   50,     "%"},
    // Monte Carlo trials: ten give a median and rough percentiles; 10^5 pin a yield of 50 % to
    // ±0.16 % (its standard error) and take a minute or so on an order-9 ladder.
    {Input::Trials,          10,   1e5,    ""},
    // A limit a built filter must meet, attenuation or return loss: 0 dB up to 200 dB, beyond
    // what any bench can measure.
    {Input::SpecDb,          0,    200,    "dB"},
}};
// clang-format on

constexpr const InputRange& inputRange(Input input) {
    return kInputRanges[static_cast<std::size_t>(input)];
}

// The table is indexed by its enum, and the ranges fit inside one another as the comments say.
static_assert([] {
    for (std::size_t k = 0; k < kInputRanges.size(); ++k) {
        if (static_cast<std::size_t>(kInputRanges[k].input) != k) {
            return false;
        }
    }
    return true;
}());
static_assert(inputRange(Input::CutoffMHz).greatest * 10 <= inputRange(Input::ResponseMHz).greatest,
              "the default sweep ends at ten times the cutoff");
static_assert(inputRange(Input::CutoffMHz).least / 10 >= inputRange(Input::SweepMHz).least,
              "the default sweep starts at a tenth of the cutoff");
static_assert(inputRange(Input::SweepMHz).greatest <= inputRange(Input::ResponseMHz).greatest);
static_assert(inputRange(Input::OperatingMHz).greatest *
                      inputRange(Input::HighestHarmonic).greatest <=
                  inputRange(Input::ResponseMHz).greatest,
              "every harmonic of an operating frequency can be evaluated");

// Throws std::invalid_argument naming `what`, the range and the value, unless the range contains
// the value.
void requireInRange(Input input, double value, std::string_view what);

} // namespace filter
