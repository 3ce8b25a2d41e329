// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/result_plan.hpp"
#include "calc/window_operations.hpp"

#include <cstdint>
#include <optional>
#include <string_view>

namespace calc {

inline constexpr std::string_view kFrequencyInputBox = "Text1";
inline constexpr std::string_view kResistanceInputBox = "Text2";
inline constexpr std::string_view kFrequencyWarning = "１ＭＨｚ以上再入力";
inline constexpr std::string_view kResistanceWarning = "１Ω以上再入力";

// An accepted pair: cutoff frequency f in MHz and termination resistance R in ohm, both >= 1.
struct DesignInputs {
    double f;
    double R;
};

// The two converted input texts, or nullopt when they are not an accepted pair.
std::optional<DesignInputs> acceptInputs(std::string_view frequencyText,
                                         std::string_view resistanceText);

// Angular cutoff frequency in 10^6 rad/s. Formed as f / (1 / 6.28), not f * 6.28: the two differ
// in the last bit for some f, and that bit can show in a rounded result.
double omega(double f);

// The conversion of a whole-number slot: nearest integer, an exact half to the even neighbour,
// whatever the FPU rounding mode. Saturates at the int32 bounds (NaN gives the lowest), which
// accepted inputs never reach: their capacitances stay below 2 / 6.28 * 10^6.
std::int32_t wholeNumber(double value);

// A prototype value g scaled to a termination R (ohm) and an angular frequency omega (10^6 rad/s):
// µH for an inductor, pF for a capacitor, unrounded. The boxes and the ladder designs both use it,
// so their digits cannot drift apart.
double scaledPrototype(ElementKind kind, double g, double R, double omega);

// The value a slot shows, in µH or pF, before formatting; rounded half-to-even when `whole` is set.
double elementValue(const ResultSlot& slot, const DesignInputs& inputs, double omega);

// One click of a compute button: reads Text1 and Text2, then either shows both warnings in order
// or writes every slot's text in plan order, all values computed before the first write.
// Returns the accepted inputs, or nullopt when the run ended in the warnings.
std::optional<DesignInputs> CalculationRun(const ResultPlan& plan, WindowOperations& window);

} // namespace calc
