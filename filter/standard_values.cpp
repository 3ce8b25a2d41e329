// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/standard_values.hpp"

#include "filter/portable_math.hpp"
#include "filter/retune.hpp"

#include <array>
#include <cmath>
#include <cstddef>
#include <limits>
#include <stdexcept>
#include <vector>

namespace filter {
namespace {

// One decade of each series as IEC 60063 lists it. E48 and E96 are 10^(i/N) rounded to three
// figures; so is E192 but for 9.20, where the rounding would give 9.19. E6 to E24 keep the
// historic values (2.7 … 9.1) that differ from the rounding.
// clang-format off
constexpr std::array<double, 6> kE6{{
    1.0, 1.5, 2.2, 3.3, 4.7, 6.8,
}};

constexpr std::array<double, 12> kE12{{
    1.0, 1.2, 1.5, 1.8, 2.2, 2.7, 3.3, 3.9, 4.7, 5.6, 6.8, 8.2,
}};

constexpr std::array<double, 24> kE24{{
    1.0, 1.1, 1.2, 1.3, 1.5, 1.6, 1.8, 2.0, 2.2, 2.4, 2.7, 3.0,
    3.3, 3.6, 3.9, 4.3, 4.7, 5.1, 5.6, 6.2, 6.8, 7.5, 8.2, 9.1,
}};

constexpr std::array<double, 48> kE48{{
    1.00, 1.05, 1.10, 1.15, 1.21, 1.27, 1.33, 1.40, 1.47, 1.54, 1.62, 1.69,
    1.78, 1.87, 1.96, 2.05, 2.15, 2.26, 2.37, 2.49, 2.61, 2.74, 2.87, 3.01,
    3.16, 3.32, 3.48, 3.65, 3.83, 4.02, 4.22, 4.42, 4.64, 4.87, 5.11, 5.36,
    5.62, 5.90, 6.19, 6.49, 6.81, 7.15, 7.50, 7.87, 8.25, 8.66, 9.09, 9.53,
}};

constexpr std::array<double, 96> kE96{{
    1.00, 1.02, 1.05, 1.07, 1.10, 1.13, 1.15, 1.18, 1.21, 1.24, 1.27, 1.30,
    1.33, 1.37, 1.40, 1.43, 1.47, 1.50, 1.54, 1.58, 1.62, 1.65, 1.69, 1.74,
    1.78, 1.82, 1.87, 1.91, 1.96, 2.00, 2.05, 2.10, 2.15, 2.21, 2.26, 2.32,
    2.37, 2.43, 2.49, 2.55, 2.61, 2.67, 2.74, 2.80, 2.87, 2.94, 3.01, 3.09,
    3.16, 3.24, 3.32, 3.40, 3.48, 3.57, 3.65, 3.74, 3.83, 3.92, 4.02, 4.12,
    4.22, 4.32, 4.42, 4.53, 4.64, 4.75, 4.87, 4.99, 5.11, 5.23, 5.36, 5.49,
    5.62, 5.76, 5.90, 6.04, 6.19, 6.34, 6.49, 6.65, 6.81, 6.98, 7.15, 7.32,
    7.50, 7.68, 7.87, 8.06, 8.25, 8.45, 8.66, 8.87, 9.09, 9.31, 9.53, 9.76,
}};

constexpr std::array<double, 192> kE192{{
    1.00, 1.01, 1.02, 1.04, 1.05, 1.06, 1.07, 1.09, 1.10, 1.11, 1.13, 1.14,
    1.15, 1.17, 1.18, 1.20, 1.21, 1.23, 1.24, 1.26, 1.27, 1.29, 1.30, 1.32,
    1.33, 1.35, 1.37, 1.38, 1.40, 1.42, 1.43, 1.45, 1.47, 1.49, 1.50, 1.52,
    1.54, 1.56, 1.58, 1.60, 1.62, 1.64, 1.65, 1.67, 1.69, 1.72, 1.74, 1.76,
    1.78, 1.80, 1.82, 1.84, 1.87, 1.89, 1.91, 1.93, 1.96, 1.98, 2.00, 2.03,
    2.05, 2.08, 2.10, 2.13, 2.15, 2.18, 2.21, 2.23, 2.26, 2.29, 2.32, 2.34,
    2.37, 2.40, 2.43, 2.46, 2.49, 2.52, 2.55, 2.58, 2.61, 2.64, 2.67, 2.71,
    2.74, 2.77, 2.80, 2.84, 2.87, 2.91, 2.94, 2.98, 3.01, 3.05, 3.09, 3.12,
    3.16, 3.20, 3.24, 3.28, 3.32, 3.36, 3.40, 3.44, 3.48, 3.52, 3.57, 3.61,
    3.65, 3.70, 3.74, 3.79, 3.83, 3.88, 3.92, 3.97, 4.02, 4.07, 4.12, 4.17,
    4.22, 4.27, 4.32, 4.37, 4.42, 4.48, 4.53, 4.59, 4.64, 4.70, 4.75, 4.81,
    4.87, 4.93, 4.99, 5.05, 5.11, 5.17, 5.23, 5.30, 5.36, 5.42, 5.49, 5.56,
    5.62, 5.69, 5.76, 5.83, 5.90, 5.97, 6.04, 6.12, 6.19, 6.26, 6.34, 6.42,
    6.49, 6.57, 6.65, 6.73, 6.81, 6.90, 6.98, 7.06, 7.15, 7.23, 7.32, 7.41,
    7.50, 7.59, 7.68, 7.77, 7.87, 7.96, 8.06, 8.16, 8.25, 8.35, 8.45, 8.56,
    8.66, 8.76, 8.87, 8.98, 9.09, 9.20, 9.31, 9.42, 9.53, 9.65, 9.76, 9.88,
}};
// clang-format on

struct SeriesEntry {
    ESeries series;
    std::string_view name;
    std::string_view lowerCaseName;
    std::span<const double> values;
    double tolerance; // the tolerance IEC 60063 names for the series, as a fraction
};

// Tolerances: IEC 60063:2015, the series' associated tolerances (E6 20 %, E12 10 %, E24 5 %,
// E48 2 %, E96 1 %, E192 0.5 %).
constexpr std::array<SeriesEntry, 6> kSeries{{
    {ESeries::E6, "E6", "e6", kE6, 0.20},
    {ESeries::E12, "E12", "e12", kE12, 0.10},
    {ESeries::E24, "E24", "e24", kE24, 0.05},
    {ESeries::E48, "E48", "e48", kE48, 0.02},
    {ESeries::E96, "E96", "e96", kE96, 0.01},
    {ESeries::E192, "E192", "e192", kE192, 0.005},
}};

const SeriesEntry& entryOf(ESeries series) {
    for (const SeriesEntry& entry : kSeries) {
        if (entry.series == series) {
            return entry;
        }
    }
    throw std::invalid_argument("no such series");
}

// Powers of ten up to 10^22 are exact doubles.
constexpr std::array<double, 23> kPowersOfTen = [] {
    std::array<double, 23> powers{};
    double power = 1;
    for (double& p : powers) {
        p = power;
        power *= 10;
    }
    return powers;
}();

// A table value in the decade 10^decade. Within 10^-22 … 10^22 one exact power of ten and one
// rounding give it, so a value differs from its decimal (4.7e-12) by at most a last bit.
double inDecade(double mantissa, int decade) {
    const auto magnitude = static_cast<std::size_t>(decade < 0 ? -decade : decade);
    if (magnitude < kPowersOfTen.size()) {
        return decade < 0 ? mantissa / kPowersOfTen[magnitude] : mantissa * kPowersOfTen[magnitude];
    }
    return mantissa * portable::exp10(decade);
}

void requirePositive(double value) {
    if (!std::isfinite(value) || value <= 0) {
        throw std::invalid_argument("a standard value is sought for a positive finite number");
    }
}

// The largest series value <= x and the smallest >= x, in whatever decade they lie.
struct Neighbours {
    double lower;
    double upper;
};

Neighbours neighboursOf(double x, ESeries series) {
    // The decade from log10 may be off by one at a boundary, so the decades either side are
    // searched too, and the next decade's 1.0 closes the top.
    const int decade = static_cast<int>(std::floor(std::log10(x)));
    Neighbours found{0.0, std::numeric_limits<double>::infinity()};
    const auto consider = [&](double value) {
        if (value <= x && value > found.lower) {
            found.lower = value;
        }
        if (value >= x && value < found.upper) {
            found.upper = value;
        }
    };
    for (int d = decade - 1; d <= decade + 1; ++d) {
        for (const double mantissa : seriesValues(series)) {
            consider(inDecade(mantissa, d));
        }
    }
    consider(inDecade(1.0, decade + 2));
    return found;
}

// How far apart two values are on a logarithmic scale.
double logDistance(double a, double b) {
    return std::fabs(portable::log(a / b));
}

} // namespace

std::string_view seriesName(ESeries series) {
    return entryOf(series).name;
}

double seriesTolerance(ESeries series) {
    return entryOf(series).tolerance;
}

std::optional<ESeries> seriesFromName(std::string_view name) {
    for (const SeriesEntry& entry : kSeries) {
        if (name == entry.name || name == entry.lowerCaseName) {
            return entry.series;
        }
    }
    return std::nullopt;
}

std::span<const double> seriesValues(ESeries series) {
    return entryOf(series).values;
}

double nearerOnLogScale(double value, double lower, double upper) {
    // value lies above the geometric mean exactly when value^2 > lower * upper. All three are
    // scaled by the same power of two (exact) so neither square under- nor overflows, and the
    // products are compared with their rounding errors recovered by fma.
    int exponent = 0;
    std::frexp(value, &exponent);
    const double v = std::ldexp(value, -exponent);
    const double a = std::ldexp(lower, -exponent);
    const double b = std::ldexp(upper, -exponent);
    const double square = v * v;
    const double product = a * b;
    const double excess = (square - product) + (std::fma(v, v, -square) - std::fma(a, b, -product));
    return excess >= 0 ? upper : lower;
}

double nearestStandardValue(double value, ESeries series) {
    requirePositive(value);
    const Neighbours around = neighboursOf(value, series);
    if (around.lower == value) {
        return value;
    }
    return nearerOnLogScale(value, around.lower, around.upper);
}

ParallelPair nearestParallelPair(double value, ESeries series) {
    requirePositive(value);
    // A correction smaller than the larger part's tolerance is lost in it: no pair uses one.
    const double smallestShare = seriesTolerance(series);
    std::optional<ParallelPair> best;
    double bestDistance = std::numeric_limits<double>::infinity();
    const auto consider = [&](double first, double second) {
        const double distance = logDistance(first + second, value);
        if (distance < bestDistance) {
            bestDistance = distance;
            best = ParallelPair{first, second};
        }
    };
    // The larger part lies between a third of the value and its upper neighbour; from the top
    // down, so of equally near pairs the one with the larger first part is kept. That span holds
    // at most a decade and a half of the series, so the bound on the steps is never reached.
    const int mostCandidates = 2 * static_cast<int>(seriesValues(series).size()) + 2;
    double first = neighboursOf(value, series).upper;
    for (int candidate = 0; candidate < mostCandidates && first >= value / 3; ++candidate) {
        const double smallest = neighboursOf(first * smallestShare, series).upper;
        const double remainder = value - first;
        if (remainder <= smallest) {
            consider(first, smallest);
        } else if (remainder >= first) {
            consider(first, first);
        } else {
            const Neighbours around = neighboursOf(remainder, series);
            consider(first, std::max(around.lower, smallest));
            consider(first, around.upper);
        }
        first = neighboursOf(std::nextafter(first, 0.0), series).lower;
    }
    return *best;
}

BuiltLadder buildLadder(const LadderDesign& design, const BuildOptions& options) {
    BuiltLadder built{design, {}};
    built.parts.reserve(design.elements.size());
    for (LadderElement& element : built.ladder.elements) {
        BuiltPart part{element.name, element.value, element.value, std::nullopt, false, false};
        const bool capacitor = element.kind == ElementKind::Capacitor;
        const std::optional<ESeries> series =
            capacitor ? options.capacitorSeries : options.inductorSeries;
        if (series) {
            part.builtValue = nearestStandardValue(element.value, *series);
            part.standard = true;
            if (capacitor && options.parallelPairs) {
                // A pair only where it comes nearer than one part does.
                const ParallelPair pair = nearestParallelPair(element.value, *series);
                if (logDistance(pair.total(), element.value) <
                    logDistance(part.builtValue, element.value)) {
                    part.builtValue = pair.total();
                    part.pair = pair;
                }
            }
        }
        element.value = part.builtValue;
        built.parts.push_back(std::move(part));
    }
    // Only wound inductors can follow snapped capacitors.
    if (options.retuneInductors && options.capacitorSeries && !options.inductorSeries) {
        std::vector<std::size_t> wound;
        for (std::size_t k = 0; k < built.parts.size(); ++k) {
            if (design.elements[k].kind == ElementKind::Inductor) {
                wound.push_back(k);
            }
        }
        detail::retune(design, built.ladder, wound);
        for (const std::size_t k : wound) {
            built.parts[k].builtValue = built.ladder.elements[k].value;
            built.parts[k].retuned = true;
        }
    }
    return built;
}

} // namespace filter
