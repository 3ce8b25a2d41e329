// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/prototype.hpp"

#include "filter/checks.hpp"
#include "numbers/number_writing.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace filter {
namespace detail {
namespace {

constexpr const PrototypeLimits& kLimits = kPrototypeLimits;

ArmPlacement placementOf(bool seriesInTForm, PrototypeForm form) {
    return seriesInTForm == (form == PrototypeForm::T) ? ArmPlacement::Series : ArmPlacement::Shunt;
}

} // namespace

std::string numberText(double value) {
    std::array<char, 32> buffer{};
    const auto result = numbers::writeNumber(buffer.data(), buffer.data() + buffer.size(), value);
    return {buffer.data(), result.ptr};
}

void requireOrder(int order) {
    if (order < kLimits.lowestOrder || order > kLimits.highestOrder || order % 2 == 0) {
        throw std::invalid_argument(
            "the order must be odd, from " + std::to_string(kLimits.lowestOrder) + " to " +
            std::to_string(kLimits.highestOrder) + ", not " + std::to_string(order));
    }
}

void requireRipple(double rippleDb) {
    if (!(rippleDb >= kLimits.leastRippleDb && rippleDb <= kLimits.mostRippleDb)) {
        throw std::invalid_argument(
            "the passband ripple must be from " + numberText(kLimits.leastRippleDb) + " to " +
            numberText(kLimits.mostRippleDb) + " dB, not " + numberText(rippleDb));
    }
}

void requireStopbandEdge(double stopbandEdge) {
    if (!(stopbandEdge >= kLimits.leastStopbandEdge &&
          stopbandEdge <= kLimits.greatestStopbandEdge)) {
        throw std::invalid_argument("the stopband edge must be from " +
                                    numberText(kLimits.leastStopbandEdge) + " to " +
                                    numberText(kLimits.greatestStopbandEdge) +
                                    " times the passband edge, not " + numberText(stopbandEdge));
    }
}

void requireStopbandMinimum(double rippleDb, double stopbandMinimumDb) {
    if (!(stopbandMinimumDb > rippleDb && stopbandMinimumDb <= kLimits.mostStopbandMinimumDb)) {
        throw std::invalid_argument("the stopband attenuation must exceed the ripple (" +
                                    numberText(rippleDb) + " dB) and be at most " +
                                    numberText(kLimits.mostStopbandMinimumDb) + " dB, not " +
                                    numberText(stopbandMinimumDb));
    }
}

void requireZeros(int order, std::span<const double> zeros) {
    const std::size_t expected = static_cast<std::size_t>((order - 1) / 2);
    if (zeros.size() != expected) {
        throw std::invalid_argument("order " + std::to_string(order) + " takes " +
                                    std::to_string(expected) + " finite transmission zeros, not " +
                                    std::to_string(zeros.size()));
    }
    for (double w : zeros) {
        if (!(w >= kLimits.leastZero && w <= kLimits.greatestZero)) {
            throw std::invalid_argument("a transmission zero must lie from " +
                                        numberText(kLimits.leastZero) + " to " +
                                        numberText(kLimits.greatestZero) +
                                        " times the passband edge, not " + numberText(w));
        }
    }
}

std::vector<PrototypeArm> armsOf(const SeriesFirstLadder& ladder, PrototypeForm form) {
    std::vector<PrototypeArm> arms;
    for (std::size_t i = 0; i < ladder.seriesInductors.size(); ++i) {
        arms.push_back(
            {placementOf(true, form), static_cast<double>(ladder.seriesInductors[i]), 0.0});
        if (i < ladder.traps.size()) {
            const SeriesTrap& trap = ladder.traps[i];
            arms.push_back({placementOf(false, form), static_cast<double>(trap.capacitance),
                            static_cast<double>(trap.inductance)});
        }
    }
    return arms;
}

std::vector<PrototypeArm> armsOf(const std::vector<double>& values, PrototypeForm form) {
    std::vector<PrototypeArm> arms;
    for (std::size_t i = 0; i < values.size(); ++i) {
        arms.push_back({placementOf(i % 2 == 0, form), values[i], 0.0});
    }
    return arms;
}

// -10 log10(1 - 10^(-x/10)): the loss of the power share that a loss of x dB leaves, as from
// |S11|^2 + |S21|^2 = 1. Each branch keeps the digits of the smaller of the two shares.
double complementDb(double lossDb) {
    const double exponent = -lossDb * std::numbers::ln10 / 10;
    const double share = std::exp(exponent);
    const double complement = share < 0.5 ? std::log1p(-share) : std::log(-std::expm1(exponent));
    return -10 / std::numbers::ln10 * complement;
}

} // namespace detail

double rippleFromReturnLossDb(double returnLossDb) {
    if (!(returnLossDb > 0 && std::isfinite(returnLossDb))) {
        throw std::invalid_argument("a return loss must be a positive number of dB, not " +
                                    detail::numberText(returnLossDb));
    }
    return detail::complementDb(returnLossDb);
}

double returnLossFromRippleDb(double rippleDb) {
    if (!(rippleDb > 0 && std::isfinite(rippleDb))) {
        throw std::invalid_argument("a ripple must be a positive number of dB, not " +
                                    detail::numberText(rippleDb));
    }
    return detail::complementDb(rippleDb);
}

} // namespace filter
