// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/tolerance_fields.hpp"

#include <array>

namespace formats {
namespace {

using filter::FigureSpread;
using filter::LimitYield;
using filter::MonteCarlo;
using filter::PartSensitivity;
using filter::WoundInductor;
using filter::WoundLadder;

// The harmonics a report names, 2 f0 to 5 f0 (Input::HighestHarmonic's range).
constexpr std::array<std::string_view, 4> kHarmonicFigures{
    "attenuation_2f0_db", "attenuation_3f0_db", "attenuation_4f0_db", "attenuation_5f0_db"};

// Any value other than Gaussian, not just Uniform, is written as "uniform".
std::string_view spreadName(filter::Spread spread) {
    return spread == filter::Spread::Gaussian ? "gaussian" : "uniform";
}

// ReturnLoss leaves the switch and takes the return after it, as does any value outside the three
// cases, so every input gets a name.
std::string_view specName(filter::SpecFigure figure) {
    switch (figure) {
    case filter::SpecFigure::SecondHarmonic:
        return "attenuation_2f0_db";
    case filter::SpecFigure::ThirdHarmonic:
        return "attenuation_3f0_db";
    case filter::SpecFigure::ReturnLoss:
        break;
    }
    return "passband_worst_return_loss_db";
}

// The warnings' names joined. The text lives until the next call on this thread: the writers
// take each value before they ask for the next.
std::string_view warningsText(const WoundLadder& wound) {
    // Each of these helpers has its own buffer, so coreText and warningsText can be read in the
    // same row without overwriting each other; only a second call to the same helper on this
    // thread does that.
    thread_local std::string text;
    text.clear();
    // No warnings give an empty text. Two warnings, NotOneLayer then WireTooThin, give
    // "not_one_layer;wire_too_thin" with no separator at either end.
    for (const filter::WindingWarning warning : wound.warnings) {
        if (!text.empty()) {
            text += ';';
        }
        text += windingWarningName(warning);
    }
    return text;
}

// The catalogue name, "T-50-2"; lives until the next call on this thread, as warningsText's.
std::string_view coreText(const WoundLadder& wound) {
    // Assigning replaces the previous name; a view returned by an earlier call then reads the new
    // name.
    thread_local std::string text;
    text = filter::coreName(wound.core);
    return text;
}

// k counts from 2 f0, so k = 0 is the second harmonic. A part with entries only up to 3 f0 has
// size 2, and its 4 f0 and 5 f0 columns are Absent rather than read past the end.
ReportValue harmonicAt(const PartSensitivity& part, std::size_t k) {
    return k < part.harmonicAttenuationDb.size() ? figure(part.harmonicAttenuationDb[k])
                                                 : ReportValue(Absent{});
}

// One helper serves both yield columns through a member pointer: &YieldEstimate::share or
// &YieldEstimate::standardError picks the field. A run without a yield gives Absent for either.
ReportValue yieldField(const MonteCarlo& run, double filter::YieldEstimate::*member) {
    return run.yield ? figure((*run.yield).*member) : ReportValue(Absent{});
}

// Tolerances are kept as fractions and reported in percent: 0.05 becomes 5.
double pct(double relative) {
    return relative * 100;
}

// clang-format off
constexpr std::array<ReportColumn<WoundLadder>, 4> kCoreFields{{
    {"core", "name", "core", "", [](const WoundLadder& w) { return ReportValue(coreText(w)); }},
    {"core", "mix", "core_mix", "", [](const WoundLadder& w) { return ReportValue(w.core.mix); }},
    {"core", "chosen_by_size", "core_chosen_by_size", "", [](const WoundLadder& w) { return ReportValue(w.chosenBySize); }},
    {"core", "warnings", "core_warnings", "", [](const WoundLadder& w) { return ReportValue(warningsText(w)); }},
}};

// Each column gives a group, a field name, the two run together (group "yield" and field
// "standard_error" give "yield_standard_error") and an empty fourth text, then reads its cell from
// the row. Here the group is empty, so the joined name is the field name itself.
constexpr std::array<ReportColumn<WoundInductor>, 10> kWindingColumns{{
    {"", "name", "name", "", [](const WoundInductor& w) { return ReportValue(std::string_view(w.name)); }},
    {"", "target_uh", "target_uh", "", [](const WoundInductor& w) { return figure(w.targetMicrohenry); }},
    {"", "turns", "turns", "", [](const WoundInductor& w) { return ReportValue(w.plan.turns); }},
    {"", "wound_uh", "wound_uh", "", [](const WoundInductor& w) { return figure(w.plan.woundInductanceMicrohenry); }},
    {"", "awg", "awg", "", [](const WoundInductor& w) { return ReportValue(w.plan.wire.awg); }},
    {"", "wire_mm", "wire_mm", "", [](const WoundInductor& w) { return figure(w.plan.wire.bareDiameterMm); }},
    {"", "one_layer_turns", "one_layer_turns", "", [](const WoundInductor& w) { return ReportValue(w.plan.singleLayerLimit); }},
    {"", "one_layer", "one_layer", "", [](const WoundInductor& w) { return ReportValue(w.plan.fitsSingleLayer()); }},
    {"", "cut_length_mm", "cut_length_mm", "", [](const WoundInductor& w) { return figure(w.plan.cutLengthMm); }},
    {"", "current_a", "current_a", "", [](const WoundInductor& w) { return figure(w.rmsCurrentAmpere); }},
}};

// The first five fields describe the run's conditions and are always present. The four "yield"
// fields are Absent when the run has no yield. The last two report the library constants
// kLowestBandDb and kHighestReturnLossDb, the same for every run.
constexpr std::array<ReportColumn<MonteCarlo>, 11> kMonteCarloFields{{
    {"", "capacitor_tolerance_pct", "capacitor_tolerance_pct", "", [](const MonteCarlo& m) { return figure(pct(m.capacitorTolerance)); }},
    {"", "inductor_tolerance_pct", "inductor_tolerance_pct", "", [](const MonteCarlo& m) { return figure(pct(m.inductorTolerance)); }},
    {"", "distribution", "distribution", "", [](const MonteCarlo& m) { return ReportValue(spreadName(m.spread)); }},
    {"", "trials", "trials", "", [](const MonteCarlo& m) { return ReportValue(m.trials); }},
    // A seed is up to 2^64 - 1: its decimal text, which no double would keep.
    {"", "seed", "seed", "", [](const MonteCarlo& m) {
        // The seed's text goes through a per-thread buffer like coreText's. The returned view
        // stays valid only until this column is read again on the same thread.
        thread_local std::string text;
        text = std::to_string(m.seed);
        return ReportValue(std::string_view(text)); }},
    {"yield", "share", "yield", "", [](const MonteCarlo& m) { return yieldField(m, &filter::YieldEstimate::share); }},
    {"yield", "standard_error", "yield_standard_error", "", [](const MonteCarlo& m) {
        // The standard error comes from the same optional estimate as the share, so the two are
        // present or Absent together.
        return yieldField(m, &filter::YieldEstimate::standardError); }},
    {"yield", "passed", "yield_passed", "", [](const MonteCarlo& m) {
        // passed is written as an int, and only when a yield exists.
        return m.yield ? ReportValue(static_cast<int>(m.yield->passed)) : Absent{}; }},
    {"yield", "nominal_meets_spec", "nominal_meets_spec", "", [](const MonteCarlo& m) {
        // nominalMeetsSpec is a plain field of the run, but it is reported only when there is a
        // yield, since it is read against the same limits.
        return m.yield ? ReportValue(m.nominalMeetsSpec) : Absent{}; }},
    {"", "lowest_band_db", "lowest_band_db", "", [](const MonteCarlo&) { return ReportValue(filter::kLowestBandDb); }},
    {"", "highest_return_loss_db", "highest_return_loss_db", "", [](const MonteCarlo&) {
        // The lambda ignores its row: the value does not depend on the run.
        return ReportValue(filter::kHighestReturnLossDb); }},
}};

// A row's figure is one of the names given in spreadRows, and its five cells run from the lowest
// through the 5th percentile, median and 95th percentile to the highest value over the trials.
constexpr std::array<ReportColumn<SpreadRow>, 6> kSpreadColumns{{
    {"", "figure", "figure", "", [](const SpreadRow& r) { return ReportValue(r.figure); }},
    {"", "lowest", "lowest", "", [](const SpreadRow& r) { return figure(r.spread.lowest); }},
    {"", "p5", "p5", "", [](const SpreadRow& r) { return figure(r.spread.p5); }},
    {"", "median", "median", "", [](const SpreadRow& r) { return figure(r.spread.median); }},
    {"", "p95", "p95", "", [](const SpreadRow& r) { return figure(r.spread.p95); }},
    {"", "highest", "highest", "", [](const SpreadRow& r) { return figure(r.spread.highest); }},
}};

// A BandRow holds a reference to the run and one sweep index. Each column reads frequenciesMHz and
// every percentile array of s21Db and returnLossDb at that same index, so each of those arrays
// must be at least as long as the sweep.
constexpr std::array<ReportColumn<BandRow>, 11> kBandColumns{{
    {"", "mhz", "mhz", "", [](const BandRow& r) { return figure(r.run.frequenciesMHz[r.index]); }},
    {"s21_db", "lowest", "s21_db_lowest", "", [](const BandRow& r) { return figure(r.run.s21Db.lowest[r.index]); }},
    {"s21_db", "p5", "s21_db_p5", "", [](const BandRow& r) { return figure(r.run.s21Db.p5[r.index]); }},
    {"s21_db", "median", "s21_db_median", "", [](const BandRow& r) { return figure(r.run.s21Db.median[r.index]); }},
    {"s21_db", "p95", "s21_db_p95", "", [](const BandRow& r) { return figure(r.run.s21Db.p95[r.index]); }},
    {"s21_db", "highest", "s21_db_highest", "", [](const BandRow& r) { return figure(r.run.s21Db.highest[r.index]); }},
    {"return_loss_db", "lowest", "return_loss_db_lowest", "", [](const BandRow& r) { return figure(r.run.returnLossDb.lowest[r.index]); }},
    {"return_loss_db", "p5", "return_loss_db_p5", "", [](const BandRow& r) { return figure(r.run.returnLossDb.p5[r.index]); }},
    {"return_loss_db", "median", "return_loss_db_median", "", [](const BandRow& r) { return figure(r.run.returnLossDb.median[r.index]); }},
    {"return_loss_db", "p95", "return_loss_db_p95", "", [](const BandRow& r) { return figure(r.run.returnLossDb.p95[r.index]); }},
    {"return_loss_db", "highest", "return_loss_db_highest", "", [](const BandRow& r) { return figure(r.run.returnLossDb.highest[r.index]); }},
}};

// Sensitivities are changes per +1 % of one part. The four harmonic columns always appear, and
// harmonicAt fills the ones a part lacks with Absent.
constexpr std::array<ReportColumn<PartSensitivity>, 7> kSensitivityColumns{{
    {"", "name", "name", "", [](const PartSensitivity& p) { return ReportValue(std::string_view(p.name)); }},
    {"per_percent", "half_power_mhz", "half_power_mhz_per_pct", "", [](const PartSensitivity& p) { return figure(p.halfPowerMHz); }},
    {"per_percent", "passband_worst_return_loss_db", "passband_worst_return_loss_db_per_pct", "", [](const PartSensitivity& p) {
        // A part with no return-loss sensitivity gets Absent instead of a number.
        return p.worstReturnLossDb ? figure(p.worstReturnLossDb) : Absent{}; }},
    {"per_percent", "attenuation_2f0_db", "attenuation_2f0_db_per_pct", "", [](const PartSensitivity& p) { return harmonicAt(p, 0); }},
    {"per_percent", "attenuation_3f0_db", "attenuation_3f0_db_per_pct", "", [](const PartSensitivity& p) { return harmonicAt(p, 1); }},
    {"per_percent", "attenuation_4f0_db", "attenuation_4f0_db_per_pct", "", [](const PartSensitivity& p) { return harmonicAt(p, 2); }},
    {"per_percent", "attenuation_5f0_db", "attenuation_5f0_db_per_pct", "", [](const PartSensitivity& p) { return harmonicAt(p, 3); }},
}};

// specName gives each limit the same machine name its figure has in the spread rows, so the two
// tables can be joined on it.
constexpr std::array<ReportColumn<LimitYield>, 5> kLimitColumns{{
    {"", "figure", "figure", "", [](const LimitYield& l) { return ReportValue(specName(l.figure)); }},
    {"", "least_db", "least_db", "", [](const LimitYield& l) { return figure(l.limitDb); }},
    {"", "yield", "yield", "", [](const LimitYield& l) { return figure(l.estimate.share); }},
    {"", "standard_error", "standard_error", "", [](const LimitYield& l) { return figure(l.estimate.standardError); }},
    {"", "passed", "passed", "", [](const LimitYield& l) { return ReportValue(static_cast<int>(l.estimate.passed)); }},
}};
// clang-format on

} // namespace

// Like specName, NoCurrent and any value outside the enum fall through to the last return.
std::string_view windingWarningName(filter::WindingWarning warning) {
    switch (warning) {
    case filter::WindingWarning::OutsideMixRange:
        return "outside_mix_range";
    case filter::WindingWarning::NoCoreFits:
        return "no_core_fits";
    case filter::WindingWarning::NotOneLayer:
        return "not_one_layer";
    case filter::WindingWarning::WireTooThin:
        return "wire_too_thin";
    case filter::WindingWarning::NoCurrent:
        break;
    }
    return "no_current";
}

// Each accessor returns a span over a static array, so the span stays valid for the whole program
// and needs no copy.
std::span<const ReportColumn<WoundLadder>> coreFields() {
    return kCoreFields;
}

std::span<const ReportColumn<WoundInductor>> windingColumns() {
    return kWindingColumns;
}

std::span<const ReportColumn<MonteCarlo>> monteCarloFields() {
    return kMonteCarloFields;
}

// Rows come in a fixed order: half-power frequency, then worst passband return loss, each only if
// the run has it, then one row per harmonic from 2 f0.
std::vector<SpreadRow> spreadRows(const MonteCarlo& run) {
    std::vector<SpreadRow> rows;
    if (run.halfPowerMHz) {
        rows.push_back({"half_power_mhz", *run.halfPowerMHz});
    }
    if (run.worstReturnLossDb) {
        rows.push_back({"passband_worst_return_loss_db", *run.worstReturnLossDb});
    }
    // The loop stops at the shorter of the run's harmonics and the four known names. A run with
    // six harmonics therefore gets rows for 2 f0 to 5 f0 only.
    for (std::size_t k = 0; k < run.harmonicAttenuationDb.size() && k < kHarmonicFigures.size();
         ++k) {
        rows.push_back({kHarmonicFigures[k], run.harmonicAttenuationDb[k]});
    }
    return rows;
}

std::span<const ReportColumn<SpreadRow>> spreadColumns() {
    return kSpreadColumns;
}

// Each row refers to `run`, so the vector must not outlive it. A run with an empty sweep gives no
// rows.
std::vector<BandRow> bandRows(const MonteCarlo& run) {
    std::vector<BandRow> rows;
    rows.reserve(run.frequenciesMHz.size());
    for (std::size_t i = 0; i < run.frequenciesMHz.size(); ++i) {
        rows.push_back({run, i});
    }
    return rows;
}

std::span<const ReportColumn<BandRow>> bandColumns() {
    return kBandColumns;
}

std::span<const ReportColumn<PartSensitivity>> sensitivityColumns() {
    return kSensitivityColumns;
}

std::span<const ReportColumn<LimitYield>> limitColumns() {
    return kLimitColumns;
}

} // namespace formats
