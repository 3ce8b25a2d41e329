// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/ladder_design.hpp"

#include <optional>
#include <vector>

namespace filter {

// What picks one ladder of a family besides its order, form, cutoff and termination. For a
// Chebyshev or elliptic ladder the cutoff is the ripple edge and the ripple is required; an
// elliptic ladder takes its stopband in one of three ways:
//  - zerosMHz: its finite transmission zeros, (order - 1) / 2 of them;
//  - stopbandEdgeMHz: the Cauer ladder whose equiripple stopband starts there (with
//    stopbandAttenuationDb too, that ladder must reach it, else the design is refused);
//  - stopbandAttenuationDb alone: the Cauer ladder with the lowest stopband edge that reaches it.
struct FamilySpec {
    Family family = Family::Butterworth;
    std::optional<double> rippleDb;
    std::vector<double> zerosMHz;
    std::optional<double> stopbandEdgeMHz;
    std::optional<double> stopbandAttenuationDb;
};

// The ladder of a family. Butterworth: designLadder (orders 2 … 9, the arithmetic as asked).
// Chebyshev and elliptic: odd orders 3 … 9 in exact arithmetic, through the prototypes of
// prototype.hpp and scalePrototype. Throws std::invalid_argument with a message for people when
// the parameters do not fit the family (a ripple for Butterworth, no ripple for the others, the wrong
// number of zeros, a stopband at or below the ripple edge, an attenuation the order cannot reach),
// or for a value outside its range in input_ranges.hpp.
LadderDesign designFamilyLadder(int order, LadderForm form, double cutoffMHz, double resistance,
                                const FamilySpec& spec, Arithmetic arithmetic = Arithmetic::Window);

// The number of physical parts (inductors and capacitors) of a family's ladder of an order:
// an elliptic ladder has a trap partner in every other arm.
int familyPartCount(Family family, int order);

} // namespace filter
