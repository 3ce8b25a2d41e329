// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/tolerance_view.hpp"

#include "formats/number_output.hpp"

#include <algorithm>
#include <cmath>
#include <exception>

namespace web {
namespace {

// Trials a step takes: a few tens of milliseconds of the page's one thread on an ordinary
// machine for a seventh-order ladder on the view's 401 points, so that typing stays smooth.
constexpr int kTrialsPerStep = 20;

// Nothing but blanks, as a window's trimming leaves nothing: ASCII ones and the ideographic space.
bool blank(std::string_view text) {
    // Strips leading blanks until none are left: the three-byte sequence or one of four ASCII
    // blanks. Any other byte means the text is not blank, and empty text counts as blank.
    while (!text.empty()) {
        if (text.starts_with("\xE3\x80\x80")) {
            text.remove_prefix(3);
        } else if (text.front() == ' ' || text.front() == '\t' || text.front() == '\n' ||
                   text.front() == '\r') {
            text.remove_prefix(1);
        } else {
            return false;
        }
    }
    return true;
}

// The boxes' texts in the order of response::ToleranceField.
std::array<const std::string*, response::ToleranceFieldCount>
boxTexts(const ConditionTexts& conditions) {
    // Index i here must be field i of response::kToleranceFields, or a box's text is read by
    // another box's rule.
    return {&conditions.capacitorTolerance,
            &conditions.inductorTolerance,
            &conditions.trials,
            &conditions.seed,
            &conditions.min2f0,
            &conditions.min3f0,
            &conditions.minReturnLoss};
}

// Besides the read, the numbers as typed (percent for the tolerances) are kept, so
// toleranceOptions can print them.
struct ReadBoxes {
    ToleranceRead read;
    std::array<std::optional<double>, response::ToleranceFieldCount> values{};
};

// As the desktop's panel reads its boxes (response/tolerance_panel.cpp).
ReadBoxes readBoxes(const ConditionTexts& conditions) {
    ReadBoxes out;
    filter::MonteCarloRequest asked;
    const auto texts = boxTexts(conditions);
    bool accepted = true;
    // A field with a range is numeric. The one without a range is read as a seed.
    for (std::size_t field = 0; field < response::kToleranceFields.size(); ++field) {
        const response::ToleranceFieldText& spec = response::kToleranceFields[field];
        std::string& error = out.read.errors[field];
        if (spec.range) {
            const ConditionNumber number =
                readConditionNumber(*texts[field], *spec.range, spec.example);
            error = number.error;
            out.values[field] = number.value;
            // Trials must also be whole: a text like 12.5 can pass the range and still gets the
            // whole-number message.
            if (error.empty() && field == response::Trials && number.value &&
                *number.value != std::floor(*number.value)) {
                error = response::kWholeNumberMessage;
            }
        } else if (!blank(*texts[field])) {
            if (const std::optional<std::uint64_t> seed = response::readSeed(*texts[field])) {
                asked.seed = *seed;
            } else {
                error = response::kSeedMessage;
            }
        }
        // Every box is read even after an error, so each gets its own message. Any error leaves
        // asked empty.
        accepted = accepted && error.empty();
    }
    if (!accepted) {
        return out;
    }
    // Percent to fraction: 5 becomes 0.05. An empty box stays empty.
    const auto fraction = [](std::optional<double> pct) {
        return pct ? std::optional<double>(*pct / 100) : std::nullopt;
    };
    asked.tolerances.capacitor = fraction(out.values[response::ToleranceC]);
    asked.tolerances.inductor = fraction(out.values[response::ToleranceL]);
    // 1 picks uniform; any other distribution value, Gaussian.
    asked.tolerances.spread =
        conditions.distribution == 1 ? filter::Spread::Uniform : filter::Spread::Gaussian;
    if (out.values[response::Trials]) {
        // Safe to cast only after the whole-number check. A blank box keeps the request's default
        // trials.
        asked.trials = static_cast<int>(*out.values[response::Trials]);
    }
    asked.spec.secondHarmonicDb = out.values[response::Min2f0];
    asked.spec.thirdHarmonicDb = out.values[response::Min3f0];
    asked.spec.returnLossDb = out.values[response::MinReturnLoss];
    out.read.asked = asked;
    return out;
}

// The one run the page has: for one set of conditions (its key), under way, ended or failed.
struct Held {
    std::string key;
    std::optional<filter::MonteCarloRun> run;
    std::optional<filter::MonteCarlo> result;
    std::string failure;
};

// A function-local static, so every caller shares the one run.
Held& held() {
    static Held run;
    return run;
}

void drop() {
    held() = Held{};
}

void start(const std::string& key, const filter::Analysis& analysis,
           const filter::AnalysisRequest& request, const filter::MonteCarloRequest& asked) {
    Held& run = held();
    // Cleared before the key is set, so no earlier result or failure survives under the new key.
    // If construction throws, run stays empty and only failure is kept.
    run = Held{};
    run.key = key;
    try {
        run.run.emplace(analysis, request, asked);
    } catch (const std::exception& error) {
        run.failure = error.what();
    }
}

} // namespace

ToleranceRead readTolerance(const ConditionTexts& conditions) {
    return readBoxes(conditions).read;
}

// Looks a field up by its object name; null when none has it.
const response::ToleranceFieldText* toleranceField(std::string_view name) {
    const auto found = std::find_if(
        response::kToleranceFields.begin(), response::kToleranceFields.end(),
        [name](const response::ToleranceFieldText& field) { return name == field.objectName; });
    return found == response::kToleranceFields.end() ? nullptr : &*found;
}

ToleranceView toleranceView(const std::string& key, const filter::Analysis& analysis,
                            const filter::AnalysisRequest& request,
                            const ConditionTexts& conditions) {
    ToleranceView view;
    view.on = conditions.monteCarlo;
    // Each path that shows no run drops the held one, so a later return to the same key starts
    // afresh.
    if (!view.on) {
        drop();
        return view;
    }
    const ToleranceRead read = readTolerance(conditions);
    if (!read.asked) {
        drop();
        view.summary = response::kToleranceRefused;
        return view;
    }
    if (read.asked->spec.any() && !request.operatingMHz) {
        drop();
        view.summary = response::kSpecNeedsOperating;
        return view;
    }
    Held& run = held();
    // Only a new key starts a run. Repeated calls with the same key keep its progress, so the key
    // must change whenever anything the run uses changes.
    if (run.key != key) {
        start(key, analysis, request, *read.asked);
    }
    if (run.result) {
        view.result = &*run.result;
        view.summary = response::yieldSummary(*run.result);
    } else if (!run.failure.empty() || !run.run) {
        view.summary = response::kToleranceFailed + run.failure;
    } else {
        view.running = true;
        view.done = run.run->trialsDone();
        view.total = run.run->trials();
        view.summary = response::kToleranceRunning;
    }
    return view;
}

const filter::MonteCarlo* heldResult(const std::string& key) {
    const Held& run = held();
    return run.key == key && run.result ? &*run.result : nullptr;
}

namespace {

// Takes the held run a step on; the state as {"running", "done", "total"}.
std::string stepJson(Held& run) {
    // Requires a run under way. step reports true once all trials are done. The result is then
    // taken, the run released, and done reported as total. An example answer is
    // {"running":true,"done":40,"total":1000}.
    const int total = run.run->trials();
    bool running = true;
    if (run.run->step(kTrialsPerStep)) {
        try {
            run.result = run.run->finish();
        } catch (const std::exception& error) {
            run.failure = error.what();
        }
        run.run.reset();
        running = false;
    }
    const int done = running ? run.run->trialsDone() : total;
    return std::string("{\"running\":") + (running ? "true" : "false") +
           ",\"done\":" + std::to_string(done) + ",\"total\":" + std::to_string(total) + "}";
}

} // namespace

std::optional<std::string> stepHeldRunJson(const std::string& key) {
    Held& run = held();
    // Empty when the key has changed or no run is under way, as after it finished.
    if (run.key != key || !run.run) {
        return std::nullopt;
    }
    return stepJson(run);
}

std::string stepToleranceJson(const std::string& key, const filter::Analysis& analysis,
                              const filter::AnalysisRequest& request,
                              const ConditionTexts& conditions) {
    // Reads the conditions first, which may start a run, and steps it only if it is running.
    const ToleranceView view = toleranceView(key, analysis, request, conditions);
    if (view.running) {
        return stepJson(held());
    }
    return std::string("{\"running\":false,\"done\":") + std::to_string(view.done) +
           ",\"total\":" + std::to_string(view.total) + "}";
}

std::vector<TextTable> toleranceTables(const filter::MonteCarlo& run) {
    const auto withId = [](std::string id, response::TableText table) {
        return TextTable{std::move(id), std::move(table.title), std::move(table.headers),
                         std::move(table.rows), std::move(table.note)};
    };
    // Each table gets an id beside its texts, the same TextTable form the response view's tables
    // use.
    return {withId("yieldTable", response::yieldTableText(run)),
            withId("spreadTable", response::spreadTableText(run)),
            withId("sensitivityTable", response::sensitivityTableText(run))};
}

std::string coreOptions(const ConditionTexts& conditions) {
    // Rejected core text adds no option. auto2 and auto6 both map to --core auto, the latter with
    // --mix 6, and any other value passes through.
    if (!response::coreRequest(conditions.core)) {
        return {};
    }
    if (conditions.core == "auto2") {
        return " --core auto";
    }
    if (conditions.core == "auto6") {
        return " --core auto --mix 6";
    }
    return " --core " + conditions.core;
}

std::string toleranceOptions(const ConditionTexts& conditions,
                             const filter::AnalysisRequest& request) {
    const ReadBoxes boxes = readBoxes(conditions);
    const std::optional<filter::MonteCarloRequest>& asked = boxes.read.asked;
    // The same checks as toleranceView, so options are printed only for a run the page would make.
    if (!conditions.monteCarlo || !asked || (asked->spec.any() && !request.operatingMHz)) {
        return {};
    }
    const auto option = [&](const char* name, response::ToleranceField field) {
        const std::optional<double>& value = boxes.values[field];
        return value ? std::string(" --") + name + " " + formats::shortestNumber(*value)
                     : std::string();
    };
    // Tolerances are printed in percent as typed, not as fractions, and blank boxes are left out.
    // Trials and seed are always printed, as the defaults when their boxes are blank.
    return option("tolerance-c", response::ToleranceC) +
           option("tolerance-l", response::ToleranceL) +
           (asked->tolerances.spread == filter::Spread::Uniform ? " --distribution uniform" : "") +
           " --trials " + std::to_string(asked->trials) + " --seed " + std::to_string(asked->seed) +
           option("min-2f0", response::Min2f0) + option("min-3f0", response::Min3f0) +
           option("min-return-loss", response::MinReturnLoss);
}

} // namespace web
