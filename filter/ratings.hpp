// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/ladder_design.hpp"
#include "filter/network.hpp"

#include <string>
#include <vector>

namespace filter {

// What one element must stand: RMS and peak voltage across it and RMS current through it.
struct ElementStress {
    double vRms;
    double vPeak;
    double iRms;
};

struct PartRating {
    std::string name;
    ElementStress worst;       // the largest of each figure from 0 to the operating frequency
    ElementStress atOperating; // at the operating frequency
    // Power its loss resistance turns into heat at the operating frequency (constant Q: I^2 times
    // omega L / Q or 1 / (omega C Q)); 0 for a lossless part.
    double dissipatedW = 0;
};

// Ratings of every element, in ladder order, each part of a trap on its own (the two parts of a
// parallel LC share its voltage and split its current, those of a series LC share its current and
// split its voltage; near the trap's resonance each carries far more than the arm), when the source
// (its own resistance equal to the termination) makes `powerW` available, that is an open-circuit
// voltage of 2 sqrt(P R) RMS. Far below the cutoff every shunt capacitor sees sqrt(P R) and every
// series inductor carries sqrt(P / R). The worst figures come from 512 even steps from 0 to the
// operating frequency with every interior peak refined by golden-section search; peak voltage is
// sqrt 2 times RMS (a sine). Throws std::invalid_argument for a power outside Input::PowerW or an
// operating frequency outside Input::OperatingMHz (input_ranges.hpp), and std::range_error where
// a ladder made by hand is so extreme that a rating would not be a finite double.
std::vector<PartRating> rateParts(const LadderDesign& ladder, double powerW, double operatingMHz,
                                  const Losses& losses = {});

} // namespace filter
