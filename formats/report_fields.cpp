// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/report_fields.hpp"

#include "formats/ladder_names.hpp"

#include <array>
#include <cmath>

namespace formats {
namespace {

using filter::HarmonicAttenuation;
using filter::PartRating;
using filter::ResponsePoint;

// A Q of 0 means lossless: the report says there is no such Q rather than a Q of 0.
ReportValue quality(double q) {
    return q > 0 ? ReportValue(q) : Missing{};
}

ReportValue builtOnly(const ReportSubject& subject, ReportValue value) {
    return subject.request.build.capacitorSeries ? value : Absent{};
}

template <typename T> ReportValue ifPresent(const std::optional<T>& source, double T::*member) {
    return source ? figure((*source).*member) : Absent{};
}

template <typename T>
ReportValue ifPresent(const std::optional<T>& source, std::optional<double> T::*member) {
    return source ? figure((*source).*member) : Absent{};
}

ReportValue ifPresent(const std::optional<double>& source) {
    return source ? figure(*source) : Absent{};
}

// A figure that is always present, finite for whatever the engine computed.
std::optional<double> always(double value) {
    return value;
}

using Subject = ReportSubject;
using filter::PassbandMatch;

// A Butterworth report has no family field, as every report had before the other families came.
ReportValue familyField(const filter::LadderDesign& design) {
    return design.family == filter::Family::Butterworth ? ReportValue(Absent{})
                                                        : ReportValue(familyName(design.family));
}

// clang-format off
constexpr std::array<ReportColumn<Subject>, 19> kDesignFields{{
    {"", "family", "family", "", [](const Subject& s) { return familyField(s.analysis.design); }},
    {"", "order", "order", "", [](const Subject& s) { return ReportValue(s.analysis.design.order); }},
    {"", "form", "form", "", [](const Subject& s) { return ReportValue(formName(s.analysis.design.form)); }},
    {"", "cutoff_mhz", "cutoff_mhz", "", [](const Subject& s) { return ReportValue(s.analysis.design.cutoffMHz); }},
    {"", "resistance_ohm", "resistance_ohm", "", [](const Subject& s) { return ReportValue(s.analysis.design.resistance); }},
    {"", "arithmetic", "arithmetic", "", [](const Subject& s) { return ReportValue(arithmeticName(s.analysis.design.arithmetic)); }},
    {"build", "series", "series", "", [](const Subject& s) {
        const auto series = s.request.build.capacitorSeries;
        return series ? ReportValue(filter::seriesName(*series)) : Absent{}; }},
    {"build", "inductors", "inductors", "", [](const Subject& s) {
        return builtOnly(s, std::string_view(s.request.build.inductorSeries ? "series" : "wound")); }},
    {"build", "pairs", "pairs", "", [](const Subject& s) { return builtOnly(s, s.request.build.parallelPairs); }},
    {"build", "retune", "retune", "", [](const Subject& s) { return builtOnly(s, s.request.build.retuneInductors); }},
    {"losses", "q_inductor", "q_inductor", "", [](const Subject& s) { return quality(s.request.losses.inductorQ); }},
    {"losses", "q_capacitor", "q_capacitor", "", [](const Subject& s) { return quality(s.request.losses.capacitorQ); }},
    {"", "half_power_mhz", "half_power_mhz", "", [](const Subject& s) { return figure(s.analysis.halfPowerMHz); }},
    {"", "operating_mhz", "operating_mhz", "", [](const Subject& s) { return ifPresent(s.request.operatingMHz); }},
    {"", "power_w", "power_w", "", [](const Subject& s) { return ifPresent(s.request.powerW); }},
    {"passband", "worst_return_loss_db", "passband_worst_return_loss_db", "", [](const Subject& s) {
        return ifPresent(s.analysis.passband, &PassbandMatch::worstReturnLossDb); }},
    {"passband", "worst_vswr", "passband_worst_vswr", "", [](const Subject& s) {
        return ifPresent(s.analysis.passband, &PassbandMatch::worstVswr); }},
    {"passband", "at_mhz", "passband_worst_at_mhz", "", [](const Subject& s) {
        return ifPresent(s.analysis.passband, &PassbandMatch::atMHz); }},
    {"", "insertion_loss_db", "insertion_loss_db", "", [](const Subject& s) { return ifPresent(s.analysis.insertionLossDb); }},
}};

// The designed columns always, the arm only where an arm may hold two elements (not in a
// Butterworth ladder, whose reports keep the columns they always had); the parts as built after
// them.
constexpr std::array<ReportColumn<ElementRow>, 9> kElementColumns{{
    {"", "name", "name", "", [](const ElementRow& r) { return ReportValue(std::string_view(r.element.name)); }},
    {"", "arm", "arm", "", [](const ElementRow& r) { return ReportValue(r.element.arm); }},
    {"", "kind", "kind", "", [](const ElementRow& r) { return ReportValue(kindName(r.element.kind)); }},
    {"", "placement", "placement", "", [](const ElementRow& r) { return ReportValue(placementName(r.element.placement)); }},
    {"", "value", "value", "", [](const ElementRow& r) { return ReportValue(r.element.value); }},
    {"", "built", "built", "", [](const ElementRow& r) { return ReportValue(r.built->builtValue); }},
    {"", "standard", "standard", "", [](const ElementRow& r) {
        return r.built->standard ? ReportValue(r.built->builtValue) : Missing{}; }},
    {"", "pair", "pair_first", "pair_second", [](const ElementRow& r) {
        const auto& pair = r.built->pair;
        return pair ? ReportValue(NumberPair{pair->first, pair->second}) : Absent{}; }},
    {"", "retuned", "retuned", "", [](const ElementRow& r) { return ReportValue(r.built->retuned); }},
}};
constexpr std::size_t kArmColumn = 1;
constexpr std::size_t kDesignedElementColumns = 5;

constexpr std::array<ResponseColumn, 6> kResponseColumns{{
    {"mhz", [](const ResponsePoint& p) { return always(p.frequencyMHz); }},
    {"s21_db", [](const ResponsePoint& p) { return always(p.s21Db()); }},
    {"s21_deg", [](const ResponsePoint& p) { return always(p.s21Degrees()); }},
    {"s11_db", [](const ResponsePoint& p) { return p.s11Db(); }},
    {"vswr", [](const ResponsePoint& p) { return always(p.vswr()); }},
    {"delay_ns", [](const ResponsePoint& p) { return always(p.groupDelayNs); }},
}};

constexpr std::array<ReportColumn<HarmonicAttenuation>, 4> kHarmonicColumns{{
    {"", "multiple", "multiple", "", [](const HarmonicAttenuation& h) { return ReportValue(h.multiple); }},
    {"", "mhz", "mhz", "", [](const HarmonicAttenuation& h) { return figure(h.frequencyMHz); }},
    {"", "attenuation_db", "attenuation_db", "", [](const HarmonicAttenuation& h) { return figure(h.attenuationDb); }},
    {"", "below_carrier_db", "below_carrier_db", "", [](const HarmonicAttenuation& h) { return figure(h.belowCarrierDb); }},
}};

constexpr std::array<ReportColumn<PartRating>, 8> kRatingColumns{{
    {"", "name", "name", "", [](const PartRating& r) { return ReportValue(std::string_view(r.name)); }},
    {"", "v_rms", "v_rms", "", [](const PartRating& r) { return figure(r.worst.vRms); }},
    {"", "v_peak", "v_peak", "", [](const PartRating& r) { return figure(r.worst.vPeak); }},
    {"", "i_rms", "i_rms", "", [](const PartRating& r) { return figure(r.worst.iRms); }},
    {"at_operating", "v_rms", "v_rms_at_operating", "", [](const PartRating& r) { return figure(r.atOperating.vRms); }},
    {"at_operating", "v_peak", "v_peak_at_operating", "", [](const PartRating& r) { return figure(r.atOperating.vPeak); }},
    {"at_operating", "i_rms", "i_rms_at_operating", "", [](const PartRating& r) { return figure(r.atOperating.iRms); }},
    {"at_operating", "dissipated_w", "dissipated_w_at_operating", "", [](const PartRating& r) { return figure(r.dissipatedW); }},
}};
// clang-format on

} // namespace

ReportValue figure(std::optional<double> value) {
    if (!value || !std::isfinite(*value)) {
        return Missing{};
    }
    return *value;
}

std::span<const ReportColumn<ReportSubject>> designFields() {
    return kDesignFields;
}

std::vector<ReportColumn<ElementRow>> elementColumns(const filter::Analysis& analysis) {
    const bool arms = analysis.design.family != filter::Family::Butterworth;
    const std::size_t count = analysis.built ? kElementColumns.size() : kDesignedElementColumns;
    std::vector<ReportColumn<ElementRow>> columns;
    for (std::size_t k = 0; k < count; ++k) {
        if (k != kArmColumn || arms) {
            columns.push_back(kElementColumns[k]);
        }
    }
    return columns;
}

std::span<const ResponseColumn> responseColumns() {
    return kResponseColumns;
}

std::span<const ReportColumn<HarmonicAttenuation>> harmonicColumns() {
    return kHarmonicColumns;
}

std::span<const ReportColumn<PartRating>> ratingColumns() {
    return kRatingColumns;
}

std::vector<ElementRow> elementRows(const filter::Analysis& analysis) {
    std::vector<ElementRow> rows;
    const auto& elements = analysis.design.elements;
    rows.reserve(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        const bool built = analysis.built && i < analysis.built->parts.size();
        rows.push_back({elements[i], built ? &analysis.built->parts[i] : nullptr});
    }
    return rows;
}

} // namespace formats
