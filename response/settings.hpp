// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "calc/calculation_run.hpp"
#include "filter/analysis.hpp"
#include "filter/input_ranges.hpp"

#include <QString>
#include <optional>

namespace response {

// One optional number typed into the window.
struct TypedNumber {
    std::optional<double> value; // unset: left empty, that is not given
    QString error;               // why the text is not accepted, in Japanese; empty when it is

    bool valid() const { return error.isEmpty(); }
};

// An empty box gives no value; anything else must be a number within the engine's range for
// `input` (filter/input_ranges.hpp), or the error says which: "数値を入力してください（例: 7.1）"
// for a text that is no number (with `example`, a typical value of that box), "0.001〜1e6 MHz
// の範囲で入力してください" for one outside. Full-width digits and point (７．１) read as their
// half-width forms and surrounding blanks are ignored; otherwise the text is read as the number
// readers of the program read it (numbers/): no group separators, no "inf" or "nan".
TypedNumber readNumberField(const QString& text, filter::Input input, const QString& example);

// The message for a number outside the engine's range for `input`, in Japanese, with the unit
// the window shows ("MHz", "W", "Ω", none for a Q).
QString rangeMessage(filter::Input input);

// What the user chose in the window besides the design itself.
struct Settings {
    std::optional<double> operatingMHz;
    std::optional<double> powerW;
    filter::BuildOptions build;
    filter::Losses losses;
    std::optional<filter::CoreRequest> winding; // inductors wound on a toroid
};

// Points of the plotted sweep from cutoff / 10 to 10 x cutoff: about 200 a decade, so that the
// curve is smooth at any window width and the notch of the return loss is not missed by much.
inline constexpr int kSweepPoints = 401;

// The analysis the window shows for one ladder of an order. The design uses the window's own
// arithmetic, so that its values agree with the boxes of the calculator digit for digit.
filter::AnalysisRequest analysisRequest(int order, calc::LadderForm form, calc::DesignInputs inputs,
                                        const Settings& settings);

// Why the window cannot analyse a design the calculator accepted (its cutoff or termination lies
// outside the engine's ranges), in Japanese; empty when it can.
QString designProblem(calc::DesignInputs inputs);

} // namespace response
