// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes as the two input texts to a run of every order and checks the call sequence
// and the shape of every written text. An input that begins with the byte 0xFF also describes an
// analysis (order, form, arithmetic, frequency, resistance, series, pairs, re-tune, Q, operating
// frequency, power, sweep), each number drawn from the whole range the program accepts, its ends
// and their neighbours included (filter/input_ranges.hpp, the one definition the command line and
// the window use too). Every figure of it must be a finite number, and the reports written from
// it must carry no nan or inf and no figure longer than its rule allows. Now and then one number
// is drawn from outside its range instead, and the engine must refuse it with
// std::invalid_argument. Any violation traps, so libFuzzer keeps the input; a search that does not
// end is caught by libFuzzer's time limit per input (scripts/fuzz.sh).

#include "calc/calculation_run.hpp"
#include "calc/number_text.hpp"
#include "calc/result_plan.hpp"
#include "calc/window_operations.hpp"
#include "filter/analysis.hpp"
#include "filter/band_design.hpp"
#include "filter/input_ranges.hpp"
#include "formats/csv_report.hpp"
#include "formats/json_report.hpp"
#include "formats/table_report.hpp"
#include "formats/touchstone_writer.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <fuzzer/FuzzedDataProvider.h>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Names the broken rule before trapping; the input itself is in the crash file libFuzzer writes.
[[noreturn]] void violation(int order, std::string_view rule, std::string_view detail) {
    std::fprintf(stderr, "calc_fuzzer: order %d: %.*s [%.*s]\n", order,
                 static_cast<int>(rule.size()), rule.data(), static_cast<int>(detail.size()),
                 detail.data());
    __builtin_trap();
}

enum class CallKind { Read, Write, Warning };

struct Call {
    CallKind kind;
    std::string box;
    std::string text;
};

class RecordingWindow final : public calc::WindowOperations {
  public:
    RecordingWindow(std::string_view frequency, std::string_view resistance)
        : frequency_(frequency), resistance_(resistance) {}

    std::string readText(std::string_view box) override {
        calls.push_back({CallKind::Read, std::string(box), {}});
        if (box == calc::kFrequencyInputBox) {
            return std::string(frequency_);
        }
        if (box == calc::kResistanceInputBox) {
            return std::string(resistance_);
        }
        // A run reads nothing but the two inputs; the sequence check below rejects this call.
        return {};
    }

    void writeText(std::string_view box, std::string_view text) override {
        calls.push_back({CallKind::Write, std::string(box), std::string(text)});
    }

    void showWarning(std::string_view text) override {
        calls.push_back({CallKind::Warning, {}, std::string(text)});
    }

    std::vector<Call> calls;

  private:
    std::string_view frequency_;
    std::string_view resistance_;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// How many "#" follow the point of a display pattern; nullopt for a text that is not a pattern.
std::optional<std::size_t> decimalsOf(std::string_view pattern) {
    const auto point = pattern.find('.');
    if (point == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view fraction = pattern.substr(point + 1);
    if (fraction.empty() || fraction.find_first_not_of('#') != std::string_view::npos) {
        return std::nullopt;
    }
    return fraction.size();
}

// [0-9]*\.[0-9]{0,decimals}
bool hasDisplayShape(std::string_view text, std::size_t decimals) {
    const auto point = text.find('.');
    if (point == std::string_view::npos) {
        return false;
    }
    const std::string_view integer = text.substr(0, point);
    const std::string_view fraction = text.substr(point + 1);
    for (const char c : integer) {
        if (!isDigit(c)) {
            return false;
        }
    }
    for (const char c : fraction) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return fraction.size() <= decimals;
}

bool readsAsAccepted(std::string_view text) {
    const std::optional<double> value = calc::textToNumber(text);
    return value && std::isfinite(*value) && *value >= 1.0;
}

void checkRun(const calc::ResultPlan& plan, std::string_view frequency,
              std::string_view resistance) {
    const auto require = [&plan](bool condition, std::string_view rule,
                                 std::string_view detail = {}) {
        if (!condition) {
            violation(plan.order, rule, detail);
        }
    };

    RecordingWindow window(frequency, resistance);
    calc::CalculationRun(plan, window);
    const std::vector<Call>& calls = window.calls;

    require(calls.size() >= 2, "fewer than two calls");
    require(calls[0].kind == CallKind::Read && calls[0].box == calc::kFrequencyInputBox,
            "first call is not the read of the frequency box", calls[0].box);
    require(calls[1].kind == CallKind::Read && calls[1].box == calc::kResistanceInputBox,
            "second call is not the read of the resistance box", calls[1].box);

    const bool accepted = readsAsAccepted(frequency) && readsAsAccepted(resistance);
    if (!accepted) {
        require(calls.size() == 4, "a refused pair does not make exactly two more calls");
        require(calls[2].kind == CallKind::Warning && calls[2].text == calc::kFrequencyWarning,
                "third call is not the frequency warning", calls[2].text);
        require(calls[3].kind == CallKind::Warning && calls[3].text == calc::kResistanceWarning,
                "fourth call is not the resistance warning", calls[3].text);
        return;
    }

    const std::optional<calc::DesignInputs> inputs = calc::acceptInputs(frequency, resistance);
    require(inputs.has_value(), "acceptInputs refuses a pair that converts to two numbers >= 1");
    const double omega = calc::omega(inputs->f);

    require(calls.size() == 2 + plan.resultSlots.size(), "not one call per slot after the reads");
    for (std::size_t i = 0; i < plan.resultSlots.size(); ++i) {
        const calc::ResultSlot& slot = plan.resultSlots[i];
        const Call& call = calls[2 + i];
        require(call.kind == CallKind::Write && call.box == slot.box,
                "call is not the write of the next slot's box", slot.box);
        const std::optional<std::size_t> patternDecimals = decimalsOf(slot.pattern);
        require(patternDecimals.has_value(), "slot pattern is not a display pattern", slot.pattern);
        // A whole-number slot shows no fraction digit.
        const std::size_t decimals = slot.whole ? 0 : *patternDecimals;
        require(hasDisplayShape(call.text, decimals), "written text out of shape", call.text);

        // The text reads back as the value to within half its last place (and the rounding of the
        // read-back itself, which matters only for values beyond 2^53).
        const double value = calc::elementValue(slot, *inputs, omega);
        const std::optional<double> shown = calc::textToNumber(call.text);
        require(shown.has_value(), "written text does not read back", call.text);
        const double halfPlace = 0.5 * std::pow(10.0, -static_cast<double>(decimals));
        require(std::fabs(*shown - value) <= halfPlace * (1.0 + 1e-9) + std::fabs(value) * 0x1p-52,
                "written text is not the slot's value rounded", call.text);
    }
}

constexpr std::uint8_t kAnalysisMarker = 0xFF;

using filter::Input;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// A value spread evenly on a logarithmic scale from lowest to highest.
double logUniform(FuzzedDataProvider& data, double lowest, double highest) {
    return lowest * std::pow(highest / lowest, data.ConsumeProbability<double>());
}

// A value of an input's whole range: often one of its ends or their inner neighbours, where
// faults live; otherwise spread evenly over it on a logarithmic scale.
double fromRange(FuzzedDataProvider& data, Input input) {
    const filter::InputRange& range = filter::inputRange(input);
    switch (data.ConsumeIntegralInRange(0, 7)) {
    case 0:
        return range.least;
    case 1:
        return range.greatest;
    case 2:
        return std::nextafter(range.least, kInfinity);
    case 3:
        return std::nextafter(range.greatest, -kInfinity);
    default:
        return std::clamp(logUniform(data, range.least, range.greatest), range.least,
                          range.greatest);
    }
}

// A value outside an input's range, as a hostile user types it: just outside either end, zeros
// of either sign, a subnormal, the largest double, NaN, infinities.
double outsideRange(FuzzedDataProvider& data, Input input) {
    const filter::InputRange& range = filter::inputRange(input);
    const double candidates[] = {std::nextafter(range.least, -kInfinity),
                                 std::nextafter(range.greatest, kInfinity),
                                 -0.0,
                                 -1.0,
                                 std::numeric_limits<double>::denorm_min(),
                                 1e-310,
                                 1e-300,
                                 std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::quiet_NaN(),
                                 kInfinity,
                                 -kInfinity};
    const double value =
        candidates[data.ConsumeIntegralInRange<std::size_t>(0, std::size(candidates) - 1)];
    return range.contains(value) ? std::nextafter(range.greatest, kInfinity) : value;
}

std::optional<filter::ESeries> seriesFrom(FuzzedDataProvider& data) {
    constexpr filter::ESeries kSeries[] = {filter::ESeries::E6,  filter::ESeries::E12,
                                           filter::ESeries::E24, filter::ESeries::E48,
                                           filter::ESeries::E96, filter::ESeries::E192};
    const int pick = data.ConsumeIntegralInRange(-1, 5);
    return pick < 0 ? std::nullopt : std::optional(kSeries[pick]);
}

// No Q (lossless) or one from the whole range of Q.
double qualityFrom(FuzzedDataProvider& data) {
    return data.ConsumeBool() ? 0.0 : fromRange(data, Input::Quality);
}

// Two ends within the sweep's range, the end above the start.
filter::Sweep sweepFrom(FuzzedDataProvider& data) {
    const filter::InputRange& ends = filter::inputRange(Input::SweepMHz);
    double from = fromRange(data, Input::SweepMHz);
    double to = fromRange(data, Input::SweepMHz);
    if (from == to) {
        // Apart by one double, within the range.
        if (from > ends.least) {
            from = std::nextafter(from, 0.0);
        } else {
            to = std::nextafter(to, kInfinity);
        }
    }
    const filter::InputRange& points = filter::inputRange(Input::SweepPoints);
    // Mostly short sweeps, so that the reports of many inputs are checked; both ends of the range
    // of points now and then.
    const int count = data.ConsumeBool()
                          ? static_cast<int>(data.ConsumeBool() ? points.least : points.greatest)
                          : data.ConsumeIntegralInRange(static_cast<int>(points.least), 401);
    return {std::min(from, to), std::max(from, to), count};
}

// Any request within the ranges the program accepts.
filter::AnalysisRequest requestFrom(FuzzedDataProvider& data) {
    filter::AnalysisRequest request;
    request.order = data.ConsumeIntegralInRange(calc::kLowestOrder, calc::kHighestOrder);
    request.form = data.ConsumeBool() ? calc::LadderForm::T : calc::LadderForm::Pi;
    request.arithmetic =
        data.ConsumeBool() ? filter::Arithmetic::Window : filter::Arithmetic::Exact;
    request.cutoffMHz = fromRange(data, Input::CutoffMHz);
    request.resistance = fromRange(data, Input::ResistanceOhm);
    request.build.capacitorSeries = seriesFrom(data);
    request.build.inductorSeries = seriesFrom(data);
    request.build.parallelPairs = data.ConsumeBool();
    request.build.retuneInductors = data.ConsumeBool();
    request.losses.inductorQ = qualityFrom(data);
    request.losses.capacitorQ = qualityFrom(data);
    if (data.ConsumeBool()) {
        request.operatingMHz = fromRange(data, Input::OperatingMHz);
    }
    if (data.ConsumeBool()) {
        request.powerW = fromRange(data, Input::PowerW);
    }
    if (data.ConsumeBool()) {
        request.sweep = sweepFrom(data);
    }
    return request;
}

// One number of a request moved outside its range; the engine must refuse the request.
filter::AnalysisRequest withOneNumberOutside(filter::AnalysisRequest request,
                                             FuzzedDataProvider& data) {
    switch (data.ConsumeIntegralInRange(0, 8)) {
    case 0:
        request.cutoffMHz = outsideRange(data, Input::CutoffMHz);
        break;
    case 1:
        request.resistance = outsideRange(data, Input::ResistanceOhm);
        break;
    case 2:
        request.operatingMHz = outsideRange(data, Input::OperatingMHz);
        break;
    case 3:
        request.powerW = outsideRange(data, Input::PowerW);
        break;
    case 4: {
        // A Q of 0 is no Q at all: lossless, and accepted.
        const double q = outsideRange(data, Input::Quality);
        request.losses.inductorQ = q == 0 ? -1.0 : q;
        break;
    }
    case 5: {
        const double q = outsideRange(data, Input::Quality);
        request.losses.capacitorQ = q == 0 ? -1.0 : q;
        break;
    }
    case 6:
        request.sweep = filter::Sweep{outsideRange(data, Input::SweepMHz), 1e3, 11};
        break;
    case 7:
        request.sweep = filter::Sweep{1, outsideRange(data, Input::SweepMHz), 11};
        break;
    default:
        request.sweep = filter::Sweep{1, 1e3, data.ConsumeBool() ? 1 : 100002};
        break;
    }
    return request;
}

[[noreturn]] void requestViolation(const filter::AnalysisRequest& request, std::string_view rule,
                                   std::string_view what = {}) {
    char detail[400];
    std::snprintf(detail, sizeof detail,
                  "f %.17g MHz, R %.17g ohm, Q %.17g/%.17g, operating %.17g, power %.17g: %.*s",
                  request.cutoffMHz, request.resistance, request.losses.inductorQ,
                  request.losses.capacitorQ, request.operatingMHz.value_or(-1),
                  request.powerW.value_or(-1), static_cast<int>(what.size()), what.data());
    violation(request.order, rule, detail);
}

// The longest figure of a report: a run of characters between separators that starts as a
// number does.
std::size_t longestFigure(std::string_view text) {
    constexpr std::string_view kSeparators = " \n,\":{}[]()";
    std::size_t longest = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of(kSeparators, start);
        end = end == std::string_view::npos ? text.size() : end;
        const std::string_view token = text.substr(start, end - start);
        const bool number = !token.empty() &&
                            (std::isdigit(static_cast<unsigned char>(token.front())) ||
                             token.front() == '-' || token.front() == '+' || token.front() == '.');
        if (number) {
            longest = std::max(longest, token.size());
        }
        start = end + 1;
    }
    return longest;
}

// A nan or inf written as a figure, in any spelling the number writers have.
bool hasNonFiniteWord(std::string_view text) {
    for (const std::string_view word : {"nan", "inf", "NaN", "Infinity"}) {
        for (std::size_t at = text.find(word); at != std::string_view::npos;
             at = text.find(word, at + 1)) {
            const bool letterBefore =
                at > 0 && std::isalpha(static_cast<unsigned char>(text[at - 1]));
            const std::size_t end = at + word.size();
            const bool letterAfter =
                end < text.size() && std::isalpha(static_cast<unsigned char>(text[end]));
            if (!letterBefore && !letterAfter) {
                return true;
            }
        }
    }
    return false;
}

void checkReports(const filter::Analysis& analysis, const filter::AnalysisRequest& request) {
    // Figures of the exports may take 17 digits and an exponent; the table's are shorter.
    constexpr std::size_t kLongestExportFigure = 24;
    constexpr std::size_t kLongestTableFigure = 24;
    const std::string json = formats::jsonReport(analysis, request);
    const std::string csv = formats::csvReport(analysis, request);
    const std::string table = formats::tableReport(analysis, request, true);
    for (const std::string_view text : {std::string_view(json), std::string_view(csv)}) {
        if (hasNonFiniteWord(text)) {
            requestViolation(request, "a report writes nan or inf");
        }
        if (longestFigure(text) > kLongestExportFigure) {
            requestViolation(request, "a report writes a figure too long");
        }
    }
    if (hasNonFiniteWord(table) || longestFigure(table) > kLongestTableFigure) {
        requestViolation(request, "the table writes nan, inf or a figure too long", table);
    }
    try {
        const std::string touchstone = formats::touchstone(analysis, request);
        if (hasNonFiniteWord(touchstone)) {
            requestViolation(request, "the Touchstone file writes nan or inf");
        }
    } catch (const formats::UnwritableFigure&) {
        // A reflection that vanished exactly, which Touchstone's decibels cannot carry: a refusal
        // the command line reports with exit 3.
    }
}

void checkAnalysis(const filter::AnalysisRequest& request) {
    const auto require = [&request](bool condition, std::string_view rule) {
        if (!condition) {
            requestViolation(request, rule);
        }
    };
    const auto finite = [](std::complex<double> z) {
        return std::isfinite(z.real()) && std::isfinite(z.imag());
    };

    filter::Analysis analysis;
    try {
        analysis = filter::analyse(request);
    } catch (const std::exception& error) {
        requestViolation(request, "a valid request throws", error.what());
    }
    for (const filter::LadderElement& element : analysis.analysed().elements) {
        require(std::isnormal(element.value) && element.value > 0, "an element value");
    }
    require(analysis.halfPowerMHz && std::isfinite(*analysis.halfPowerMHz) &&
                *analysis.halfPowerMHz > 0,
            "the half-power frequency");
    for (const filter::ResponsePoint& point : analysis.response) {
        require(finite(point.s21) && finite(point.s11) && finite(point.inputImpedance),
                "a response's S21, S11 or input impedance");
        require(std::isfinite(point.groupDelayNs) && std::isfinite(point.acceptedPower),
                "a response's group delay or accepted power");
        require(std::isfinite(point.s21Db()) && std::isfinite(point.s21Degrees()),
                "a response's S21 in dB or degrees");
        // A reflection that vanishes exactly has no decibels and says so; any other is finite.
        require(!point.s11Db() || (std::isfinite(*point.s11Db()) && point.returnLossDb() &&
                                   std::isfinite(*point.returnLossDb())),
                "a response's S11 in dB or return loss");
        require(std::isfinite(point.vswr()), "a response's VSWR");
    }
    for (const filter::HarmonicAttenuation& harmonic : analysis.harmonics) {
        require(std::isfinite(harmonic.attenuationDb), "a harmonic's attenuation");
    }
    if (analysis.passband) {
        const filter::PassbandMatch& match = *analysis.passband;
        // The worst return loss has no decibels only where no reflection is left anywhere in the
        // band (an operating frequency far below the cutoff, where rounding cancels it): then the
        // worst is the through line at 0 Hz, with a VSWR of exactly 1.
        require(match.worstReturnLossDb ? std::isfinite(*match.worstReturnLossDb)
                                        : match.atMHz == 0 && match.worstVswr == 1,
                "the passband's worst return loss");
        require(std::isfinite(match.worstVswr) && std::isfinite(match.atMHz), "the passband match");
    }
    for (const filter::PartRating& rating : analysis.ratings) {
        for (const filter::ElementStress& stress : {rating.worst, rating.atOperating}) {
            require(std::isfinite(stress.vRms) && std::isfinite(stress.vPeak) &&
                        std::isfinite(stress.iRms),
                    "a part rating");
        }
    }
    // Rendering a hundred thousand points in four formats would slow every such input down a
    // hundredfold; the long sweeps are checked in the engine above.
    constexpr std::size_t kMostRenderedPoints = 2001;
    if (analysis.response.size() <= kMostRenderedPoints) {
        checkReports(analysis, request);
    }
}

// A request with one number outside its range must be refused, and only so.
void checkRefusal(const filter::AnalysisRequest& request) {
    try {
        filter::analyse(request);
    } catch (const std::invalid_argument&) {
        return;
    } catch (const std::exception& error) {
        requestViolation(request, "a number outside its range throws the wrong error",
                         error.what());
    }
    requestViolation(request, "a number outside its range is accepted");
}

constexpr std::uint8_t kBandMarker = 0xFE;

[[noreturn]] void bandViolation(const filter::BandRequirements& r, std::string_view rule,
                                std::string_view what = {}) {
    char detail[300];
    std::snprintf(detail, sizeof detail, "band %.17g:%.17g, %.17g dBc, RL %.17g, R %.17g: %.*s",
                  r.lowMHz, r.highMHz, r.harmonicDbc, r.returnLossDb, r.resistance,
                  static_cast<int>(what.size()), what.data());
    violation(0, rule, detail);
}

// A band comparison within the ranges answers with finite figures; one number outside its range
// is refused with std::invalid_argument, and only so.
void checkBand(FuzzedDataProvider& data) {
    filter::BandRequirements r;
    r.lowMHz = fromRange(data, Input::BandEdgeMHz);
    // Above the low edge, below its double and within the range.
    r.highMHz = std::min(r.lowMHz * (1 + 0.999 * data.ConsumeProbability<double>()),
                         filter::inputRange(Input::BandEdgeMHz).greatest);
    r.harmonicDbc = fromRange(data, Input::AttenuationDb);
    r.returnLossDb = fromRange(data, Input::ReturnLossDb);
    r.resistance = fromRange(data, Input::ResistanceOhm);
    r.form = data.ConsumeBool() ? calc::LadderForm::T : calc::LadderForm::Pi;
    const bool outside = r.highMHz <= r.lowMHz || data.ConsumeIntegralInRange(0, 7) == 0;
    if (outside) {
        switch (data.ConsumeIntegralInRange(0, 3)) {
        case 0:
            r.lowMHz = outsideRange(data, Input::BandEdgeMHz);
            break;
        case 1:
            r.harmonicDbc = outsideRange(data, Input::AttenuationDb);
            break;
        case 2:
            r.returnLossDb = outsideRange(data, Input::ReturnLossDb);
            break;
        default:
            r.highMHz = r.lowMHz * (data.ConsumeBool() ? 2.0 : 1.0);
            break;
        }
        try {
            filter::compareFamilies(r);
        } catch (const std::invalid_argument&) {
            return;
        } catch (const std::exception& error) {
            bandViolation(r, "a band outside its ranges throws the wrong error", error.what());
        }
        bandViolation(r, "a band outside its ranges is accepted");
    }
    filter::BandComparison comparison;
    try {
        comparison = filter::compareFamilies(r);
    } catch (const std::exception& error) {
        bandViolation(r, "a valid band throws", error.what());
    }
    for (const filter::FamilyCandidate& c : comparison.candidates) {
        if (!(std::isfinite(c.cutoffMHz) && std::isfinite(c.secondHarmonicDbc) &&
              std::isfinite(c.thirdHarmonicDbc) && !std::isnan(c.worstReturnLossDb))) {
            bandViolation(r, "a candidate's figure is not finite");
        }
    }
    if (comparison.recommended && !comparison.candidates[*comparison.recommended].meets) {
        bandViolation(r, "the recommended design does not meet the requirements");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 0 && data[0] == kBandMarker) {
        FuzzedDataProvider provider(data + 1, size - 1);
        checkBand(provider);
    }
    if (size > 0 && data[0] == kAnalysisMarker) {
        FuzzedDataProvider provider(data + 1, size - 1);
        const filter::AnalysisRequest request = requestFrom(provider);
        // One request in eight has a number outside its range.
        if (provider.ConsumeIntegralInRange(0, 7) == 0) {
            checkRefusal(withOneNumberOutside(request, provider));
        } else {
            checkAnalysis(request);
        }
    }

    // The first NUL byte separates the frequency text from the resistance text; without one, the
    // resistance text is empty.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto split = bytes.find('\0');
    const std::string_view frequency = bytes.substr(0, split);
    const std::string_view resistance =
        split == std::string_view::npos ? std::string_view{} : bytes.substr(split + 1);

    for (int order = calc::kLowestOrder; order <= calc::kHighestOrder; ++order) {
        checkRun(calc::planFor(order), frequency, resistance);
    }
    return 0;
}
