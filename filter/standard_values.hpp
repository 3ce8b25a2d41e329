// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "filter/ladder_design.hpp"

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace filter {

// The preferred-number series of IEC 60063.
enum class ESeries { E6, E12, E24, E48, E96, E192 };

// "E6" … "E192".
std::string_view seriesName(ESeries series);
// The series of a name as seriesName writes it (also lower-case "e24"); nullopt otherwise.
std::optional<ESeries> seriesFromName(std::string_view name);

// The series' values in one decade, from 1.0 up to below 10, in ascending order, exactly as the
// standard tables list them.
std::span<const double> seriesValues(ESeries series);

// Of two neighbours lower < upper, the one nearer to `value` on a logarithmic scale. A value
// exactly at their geometric mean (value^2 = lower * upper, compared without rounding) goes to
// the upper one, as a decimal half rounds up.
double nearerOnLogScale(double value, double lower, double upper);

// The value of the series (in any decade) nearest to `value` on a logarithmic scale, by
// nearerOnLogScale between its neighbours. Throws std::invalid_argument unless `value` is positive
// and finite.
double nearestStandardValue(double value, ESeries series);

// The tolerance IEC 60063 associates with a series, as a fraction: E6 0.2 … E192 0.005.
double seriesTolerance(ESeries series);

// Two values of a series whose parallel sum (capacitors add) comes nearest to `value` on a
// logarithmic scale; first >= second >= first times the series' tolerance (a smaller correction
// would be lost in the larger part's tolerance). Of equally near pairs, the one with the larger
// first value. Throws std::invalid_argument unless `value` is positive and finite.
struct ParallelPair {
    double first;
    double second;

    double total() const { return first + second; }
};
ParallelPair nearestParallelPair(double value, ESeries series);

// How a ladder is built from parts one can buy.
//
// parallelPairs needs a capacitor series; a capacitor becomes a pair only where the pair comes
// nearer its value than the nearest single part.
//
// Every capacitor and every inductor of the ladder is a part, a trap's as much as any other: a
// trap capacitor takes a standard value (or a pair) as the others do, a trap inductor is wound
// or taken from the series with the others.
//
// retuneInductors acts when capacitors are snapped and inductors are wound (no inductor series):
// every wound inductor, a trap's too, is moved, each within half to twice its design value, to
// minimise over 40 frequencies log-spaced from half the cutoff to twice it the squared
// differences to the design of |S21|^2 and of |S11|, and for a ladder with traps the shifts of
// their resonances (the notches) from the design's (detail::retuneMeasure has the weights). The
// search is Levenberg-Marquardt on the logarithms of the values, from the design's values, with
// fixed damping rules and at most 100 steps: deterministic.
struct BuildOptions {
    std::optional<ESeries> capacitorSeries; // unset: capacitors as computed
    std::optional<ESeries> inductorSeries;  // unset: inductors wound to value
    bool parallelPairs = false;             // each capacitor as two series values in parallel
    bool retuneInductors = false; // re-tune wound inductors after the capacitors are snapped

    bool changesAnything() const { return capacitorSeries || inductorSeries; }
};

// One part of an as-built ladder.
struct BuiltPart {
    std::string name;
    double designValue;               // henry or farad, as computed
    double builtValue;                // henry or farad, as built
    std::optional<ParallelPair> pair; // when a capacitor is built as two in parallel
    bool standard;                    // builtValue comes from a series (or a pair of its values)
    bool retuned;                     // a wound inductor re-tuned after the capacitors were snapped
};

struct BuiltLadder {
    LadderDesign ladder;          // the design with every value replaced by its built value
    std::vector<BuiltPart> parts; // in ladder order
};

// The ladder as built with the given options. Deterministic: the same design and options always
// give the same values.
BuiltLadder buildLadder(const LadderDesign& design, const BuildOptions& options);

} // namespace filter
