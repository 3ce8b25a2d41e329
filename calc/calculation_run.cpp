// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/calculation_run.hpp"

#include "calc/display_pattern.hpp"
#include "calc/number_text.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>

namespace calc {
std::optional<DesignInputs> acceptInputs(std::string_view frequencyText,
                                         std::string_view resistanceText) {
    const std::optional<double> f = textToNumber(frequencyText);
    const std::optional<double> R = textToNumber(resistanceText);
    // A number beyond the double range has no finite result, so it is refused like a small one.
    if (!f || !R || !(*f >= 1.0 && *R >= 1.0)) {
        return std::nullopt;
    }
    return DesignInputs{*f, *R};
}

std::int32_t wholeNumber(double value) {
    double rounded = std::round(value);
    if (std::fabs(value - std::trunc(value)) == 0.5) {
        rounded = 2.0 * std::round(value / 2.0);
    }
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (std::isnan(rounded) || rounded < lowest) {
        return std::numeric_limits<std::int32_t>::min();
    }
    if (rounded > highest) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(rounded);
}

double omega(double f) {
    const double q = 1.0 / 6.28;
    return f / q;
}

double scaledPrototype(ElementKind kind, double g, double R, double omega) {
    const double t = g / omega;
    return kind == ElementKind::Inductor ? t * R : (t / R) * 1000000.0;
}

double elementValue(const ResultSlot& slot, const DesignInputs& inputs, double omega) {
    const double value = scaledPrototype(slot.kind, slot.g, inputs.R, omega);
    return slot.whole ? wholeNumber(value) : value;
}

std::optional<DesignInputs> CalculationRun(const ResultPlan& plan, WindowOperations& window) {
    const std::string frequencyText = window.readText(kFrequencyInputBox);
    const std::string resistanceText = window.readText(kResistanceInputBox);
    const std::optional<DesignInputs> inputs = acceptInputs(frequencyText, resistanceText);
    if (!inputs) {
        window.showWarning(kFrequencyWarning);
        window.showWarning(kResistanceWarning);
        return std::nullopt;
    }

    const double w = omega(inputs->f);
    std::array<double, kMostSlots> values{};
    for (std::size_t i = 0; i < plan.resultSlots.size(); ++i) {
        values.at(i) = elementValue(plan.resultSlots[i], *inputs, w);
    }
    for (std::size_t i = 0; i < plan.resultSlots.size(); ++i) {
        const ResultSlot& slot = plan.resultSlots[i];
        window.writeText(slot.box, formatWithPattern(values[i], slot.pattern));
    }
    return inputs;
}

} // namespace calc
