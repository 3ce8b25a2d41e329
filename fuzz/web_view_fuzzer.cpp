// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary texts to the condition boxes of the web page's response view
// (web/response_view.hpp), for a design the calculator accepted (any order and form, a cutoff and a
// termination of 1 or more, up to the largest double) and any choice of series, pairs and
// re-tuning, the choice lists' places drawn also from outside them. The rules: a box whose text is
// refused says why, and then nothing is computed (no table, no file); with every box accepted and
// the design within the engine's ranges, the three tables are there and no figure in them reads nan
// or inf; the JSON the page parses holds no raw control character; a save gives a file exactly when
// there are figures (Touchstone may refuse a reflection that vanishes); and nothing throws. The
// toroid choice and the tolerance boxes are fed too: a refused tolerance box asks for no run and
// shows no yield, and a step of a run gives JSON without raw control characters. Any violation
// traps, so libFuzzer keeps the input.

#include "response/tolerance_text.hpp"
#include "web/response_view.hpp"
#include "web/tolerance_view.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void violation(std::string_view rule, std::string_view detail) {
    std::fprintf(stderr, "web_view_fuzzer: %.*s [%.*s]\n", static_cast<int>(rule.size()),
                 rule.data(), static_cast<int>(detail.size()), detail.data());
    __builtin_trap();
}

double designNumber(FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 3)) {
    case 0:
        return data.ConsumeFloatingPointInRange(1.0, 1e6); // within the engine's ranges
    case 1:
        return data.ConsumeFloatingPointInRange(1.0, std::numeric_limits<double>::max());
    case 2:
        return 1.0;
    default:
        return 1e6;
    }
}

bool hasControlCharacter(std::string_view json) {
    for (const char c : json) {
        if (static_cast<unsigned char>(c) < 0x20) {
            return true;
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    const int order = data.ConsumeIntegralInRange(2, 9);
    const calc::LadderForm form = data.ConsumeBool() ? calc::LadderForm::Pi : calc::LadderForm::T;
    const calc::DesignInputs inputs{designNumber(data), designNumber(data)};
    web::ConditionTexts conditions;
    conditions.capacitorSeries = data.ConsumeIntegralInRange(-3, 8);
    conditions.inductorSeries = data.ConsumeIntegralInRange(-3, 8);
    conditions.parallelPairs = data.ConsumeBool();
    conditions.retune = data.ConsumeBool();
    conditions.operating = data.ConsumeRandomLengthString(32);
    conditions.power = data.ConsumeRandomLengthString(32);
    conditions.inductorQ = data.ConsumeRandomLengthString(32);
    conditions.capacitorQ = data.ConsumeRandomLengthString(32);
    const std::vector<response::CoreChoice> cores = response::coreChoices();
    const auto core = data.ConsumeIntegralInRange<std::size_t>(0, cores.size());
    conditions.core = core < cores.size() ? cores[core].key : data.ConsumeRandomLengthString(8);
    conditions.monteCarlo = data.ConsumeBool();
    conditions.distribution = data.ConsumeIntegralInRange(-1, 2);
    for (std::string* box :
         {&conditions.capacitorTolerance, &conditions.inductorTolerance, &conditions.trials,
          &conditions.seed, &conditions.min2f0, &conditions.min3f0, &conditions.minReturnLoss}) {
        *box = data.ConsumeRandomLengthString(24);
    }

    const web::ViewTexts view = web::viewTexts(order, form, inputs, conditions);
    bool anyRefused = false;
    for (const std::string& error : view.fieldErrors) {
        anyRefused = anyRefused || !error.empty();
    }
    if (anyRefused == view.accepted) {
        violation("a refused box and an accepted view", view.title);
    }
    if (!view.accepted && !view.tables.empty()) {
        violation("figures computed from a refused box", view.title);
    }
    if (view.accepted && view.status.empty() != (view.tables.size() == 3)) {
        violation("tables without a reason for their absence", view.status);
    }
    for (const web::TextTable& table : view.tables) {
        for (const auto& row : table.rows) {
            for (const std::string& cell : row) {
                if (cell.find("nan") != std::string::npos ||
                    cell.find("inf") != std::string::npos) {
                    violation("a figure that is no number", cell);
                }
            }
        }
    }
    const std::string json = web::responseViewJson(order, form, inputs, conditions);
    if (hasControlCharacter(json)) {
        violation("a raw control character in the view's JSON", json.substr(0, 200));
    }
    const web::ToleranceRead tolerance = web::readTolerance(conditions);
    bool toleranceRefused = false;
    for (const std::string& error : tolerance.errors) {
        toleranceRefused = toleranceRefused || !error.empty();
    }
    if (toleranceRefused == tolerance.asked.has_value()) {
        violation("a refused tolerance box and a run asked for", conditions.trials);
    }
    if (toleranceRefused && json.find("\"yieldTable\"") != std::string::npos) {
        violation("a yield from a refused tolerance box", conditions.trials);
    }
    if (conditions.monteCarlo) {
        const std::string step = web::monteCarloStepJson(order, form, inputs, conditions);
        if (hasControlCharacter(step) || step.empty()) {
            violation("a step of the run that is no JSON", step.substr(0, 200));
        }
    }
    const auto kind = static_cast<web::SaveKind>(data.ConsumeIntegralInRange(0, 3));
    const std::string file = web::saveJson(order, form, inputs, conditions, kind);
    if (hasControlCharacter(file)) {
        violation("a raw control character in a save's JSON", file.substr(0, 200));
    }
    // Touchstone's decibels alone may refuse a figure: a reflection that vanishes exactly.
    const bool refused = file.rfind("{\"error\"", 0) == 0;
    const bool touchstoneRefusal =
        kind == web::SaveKind::Touchstone && file.find("Touchstone") != std::string::npos;
    if (view.tables.empty() ? !refused : refused && !touchstoneRefusal) {
        violation("a file without figures, or no file with them", file.substr(0, 200));
    }
    return 0;
}
