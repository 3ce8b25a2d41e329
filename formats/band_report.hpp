// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/band_design.hpp"

#include <string>

namespace formats {

// Why a family's best candidate fails, for people: "2nd harmonic 4.31 dB short (45.69 of 50 dBc)"
// for each requirement it misses, joined by "; ". Empty when it meets them all.
std::string bandShortfall(const filter::FamilyCandidate& candidate,
                          const filter::BandRequirements& requirements);

// The comparison as aligned text: the band and requirements, one line per family (its smallest
// order, cutoff or ripple edge, ripple, the harmonics below the carrier, the worst return loss in
// band, the margins and the part count), then the recommendation or, when nothing meets, what
// fails and by how much.
std::string bandTable(const filter::BandComparison& comparison);

// The comparison as JSON members: "band", "requirements", "candidates" (one object per family)
// and "recommended" (the family's name, or null). `design` is the JSON report of the recommended
// design (json_report.hpp), added as the member "design" when not empty.
std::string bandJson(const filter::BandComparison& comparison, const std::string& design);

} // namespace formats
