// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/design_file.hpp"

#include "calc/calculation_run.hpp"
#include "filter/band_design.hpp"
#include "filter/input_ranges.hpp"
#include "filter/toroid_cores.hpp"
#include "formats/json_reader.hpp"
#include "formats/number_output.hpp"
#include "numbers/number_reading.hpp"

#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <span>
#include <vector>

namespace formats {
namespace {

using filter::Input;

// A member of an object the reader knows: its name and how its value is read into the design.
// A member that is not required takes its default when absent.
struct MemberRule {
    std::string_view name;
    bool required;
    std::function<std::optional<DesignError>(const JsonValue&, const std::string& field,
                                             DesignFile&)>
        read;
};

DesignError errorAt(DesignErrorKind kind, std::string field, const JsonValue& value,
                    std::string detail) {
    return {kind, std::move(field), value.position.line, std::move(detail)};
}

std::optional<DesignError> wrongType(const JsonValue& value, const std::string& field,
                                     std::string_view expected) {
    return errorAt(DesignErrorKind::WrongType, field, value, std::string(expected));
}

// Every member of `object` read by its rule; unknown members and missing required ones refused.
std::optional<DesignError> readMembers(const JsonObject& object, const JsonValue& whole,
                                       std::string_view prefix, std::span<const MemberRule> rules,
                                       DesignFile& design) {
    for (const JsonMember& member : object) {
        const std::string field = std::string(prefix) + member.first;
        const MemberRule* rule = nullptr;
        for (const MemberRule& candidate : rules) {
            if (candidate.name == member.first) {
                rule = &candidate;
            }
        }
        if (rule == nullptr) {
            return errorAt(DesignErrorKind::Unknown, field, member.second, {});
        }
        if (auto error = rule->read(member.second, field, design)) {
            return error;
        }
    }
    for (const MemberRule& rule : rules) {
        if (rule.required && whole.member(rule.name) == nullptr) {
            return DesignError{DesignErrorKind::Missing,
                               std::string(prefix) + std::string(rule.name),
                               whole.position.line,
                               {}};
        }
    }
    return std::nullopt;
}

// A condition's number: null or a number within the engine's range for `input`.
MemberRule numberCondition(std::string_view name, Input input,
                           std::optional<double> DesignConditions::*target) {
    return {name, false,
            [input, target](const JsonValue& value, const std::string& field,
                            DesignFile& design) -> std::optional<DesignError> {
                if (value.isNull()) {
                    design.conditions.*target = std::nullopt;
                    return std::nullopt;
                }
                const double* number = value.number();
                if (number == nullptr) {
                    return wrongType(value, field, "a number or null");
                }
                const filter::InputRange& range = filter::inputRange(input);
                if (!range.contains(*number)) {
                    std::string unit;
                    if (!range.unit.empty()) {
                        unit = " ";
                        unit += range.unit;
                    }
                    return errorAt(DesignErrorKind::BadValue, field, value,
                                   shortestNumber(*number) + " lies outside " +
                                       shortestForPeople(range.least) + " to " +
                                       shortestForPeople(range.greatest) + unit);
                }
                design.conditions.*target = *number;
                return std::nullopt;
            }};
}

MemberRule seriesCondition(std::string_view name,
                           std::optional<filter::ESeries> DesignConditions::*target) {
    return {name, false,
            [target](const JsonValue& value, const std::string& field,
                     DesignFile& design) -> std::optional<DesignError> {
                if (value.isNull()) {
                    design.conditions.*target = std::nullopt;
                    return std::nullopt;
                }
                const std::string* text = value.string();
                if (text == nullptr) {
                    return wrongType(value, field, "a series name or null");
                }
                design.conditions.*target = filter::seriesFromName(*text);
                if (!(design.conditions.*target)) {
                    return errorAt(DesignErrorKind::BadValue, field, value,
                                   "\"" + *text + "\" is none of E6, E12, E24, E48, E96, E192");
                }
                return std::nullopt;
            }};
}

MemberRule flagCondition(std::string_view name, bool DesignConditions::*target) {
    return {name, false,
            [target](const JsonValue& value, const std::string& field,
                     DesignFile& design) -> std::optional<DesignError> {
                const bool* flag = value.boolean();
                if (flag == nullptr) {
                    return wrongType(value, field, "true or false");
                }
                design.conditions.*target = *flag;
                return std::nullopt;
            }};
}

MemberRule inputText(std::string_view name, std::string DesignFile::*target) {
    return {name, true,
            [target](const JsonValue& value, const std::string& field,
                     DesignFile& design) -> std::optional<DesignError> {
                const std::string* text = value.string();
                if (text == nullptr) {
                    return wrongType(value, field, "a string, the text as typed");
                }
                design.*target = *text;
                return std::nullopt;
            }};
}

std::optional<DesignError> readInputs(const JsonValue& value, const std::string& field,
                                      DesignFile& design) {
    const JsonObject* object = value.object();
    if (object == nullptr) {
        return wrongType(value, field, "an object");
    }
    static const std::array<MemberRule, 2> rules{
        inputText("frequency", &DesignFile::frequencyText),
        inputText("resistance", &DesignFile::resistanceText),
    };
    if (auto error = readMembers(*object, value, field + ".", rules, design)) {
        return error;
    }
    // The calculator's own reading, so that the design opens exactly as a click computes it.
    if (!calc::acceptInputs(design.frequencyText, design.resistanceText)) {
        return errorAt(DesignErrorKind::BadValue, field, value,
                       "the calculator does not accept \"" + design.frequencyText + "\" MHz, \"" +
                           design.resistanceText + "\" ohm (both must be numbers of at least 1)");
    }
    return std::nullopt;
}

std::optional<DesignError> readOrder(const JsonValue& value, const std::string& field,
                                     DesignFile& design) {
    const double* number = value.number();
    if (number == nullptr) {
        return wrongType(value, field, "a whole number");
    }
    if (!(*number >= calc::kLowestOrder && *number <= calc::kHighestOrder) ||
        std::trunc(*number) != *number) {
        return errorAt(DesignErrorKind::BadValue, field, value,
                       shortestNumber(*number) + " is no order from 2 to 9");
    }
    design.order = static_cast<int>(*number);
    return std::nullopt;
}

std::optional<DesignError> readForm(const JsonValue& value, const std::string& field,
                                    DesignFile& design) {
    const std::string* text = value.string();
    if (text == nullptr) {
        return wrongType(value, field, "\"t\" or \"pi\"");
    }
    if (*text == "t") {
        design.form = calc::LadderForm::T;
    } else if (*text == "pi") {
        design.form = calc::LadderForm::Pi;
    } else {
        return errorAt(DesignErrorKind::BadValue, field, value,
                       "\"" + *text + "\" is neither \"t\" nor \"pi\"");
    }
    return std::nullopt;
}

// A number within the engine's range for `input`, or null: the one rule of every number.
std::optional<DesignError> rangedNumber(const JsonValue& value, const std::string& field,
                                        Input input, std::optional<double>& target) {
    if (value.isNull()) {
        target = std::nullopt;
        return std::nullopt;
    }
    const double* number = value.number();
    if (number == nullptr) {
        return wrongType(value, field, "a number or null");
    }
    const filter::InputRange& range = filter::inputRange(input);
    if (!range.contains(*number)) {
        std::string unit;
        if (!range.unit.empty()) {
            unit = " ";
            unit += range.unit;
        }
        return errorAt(DesignErrorKind::BadValue, field, value,
                       shortestNumber(*number) + " lies outside " + shortestForPeople(range.least) +
                           " to " + shortestForPeople(range.greatest) + unit);
    }
    target = *number;
    return std::nullopt;
}

using NumberSlot = std::optional<double>& (*)(DesignFile&);

MemberRule rangedMember(std::string_view name, Input input, NumberSlot slot) {
    return {name, false,
            [input, slot](const JsonValue& value, const std::string& field, DesignFile& design) {
                return rangedNumber(value, field, input, slot(design));
            }};
}

std::optional<DesignError> readCore(const JsonValue& value, const std::string& field,
                                    DesignFile& design) {
    const std::string* text = value.string();
    if (text == nullptr) {
        return wrongType(value, field, "\"auto\" or a core's name");
    }
    if (*text != "auto" && !filter::findCore(*text)) {
        return errorAt(DesignErrorKind::BadValue, field, value,
                       "\"" + *text + "\" is neither \"auto\" nor a core of the table");
    }
    design.conditions.core = *text;
    return std::nullopt;
}

std::optional<DesignError> readMix(const JsonValue& value, const std::string& field,
                                   DesignFile& design) {
    const double* number = value.number();
    if (number == nullptr) {
        return wrongType(value, field, "a whole number");
    }
    if (std::trunc(*number) != *number || !(std::abs(*number) < 1000) ||
        !filter::mixData(static_cast<int>(*number))) {
        return errorAt(DesignErrorKind::BadValue, field, value,
                       shortestNumber(*number) + " is no mix of the table (2 or 6)");
    }
    design.conditions.mix = static_cast<int>(*number);
    return std::nullopt;
}

std::optional<DesignError> readDistribution(const JsonValue& value, const std::string& field,
                                            DesignFile& design) {
    const std::string* text = value.string();
    if (text == nullptr) {
        return wrongType(value, field, "\"gaussian\" or \"uniform\"");
    }
    if (*text != "gaussian" && *text != "uniform") {
        return errorAt(DesignErrorKind::BadValue, field, value,
                       "\"" + *text + "\" is neither \"gaussian\" nor \"uniform\"");
    }
    design.conditions.uniformSpread = *text == "uniform";
    return std::nullopt;
}

std::optional<DesignError> readTrials(const JsonValue& value, const std::string& field,
                                      DesignFile& design) {
    std::optional<double> trials;
    if (auto error = rangedNumber(value, field, Input::Trials, trials)) {
        return error;
    }
    if (trials && std::trunc(*trials) != *trials) {
        return errorAt(DesignErrorKind::BadValue, field, value,
                       shortestNumber(*trials) + " is no whole number");
    }
    design.conditions.trials =
        trials ? std::optional<int>(static_cast<int>(*trials)) : std::nullopt;
    return std::nullopt;
}

std::optional<DesignError> readSeed(const JsonValue& value, const std::string& field,
                                    DesignFile& design) {
    const std::string* text = value.string();
    if (text == nullptr) {
        return wrongType(value, field, "a string of digits");
    }
    std::uint64_t seed = 0;
    const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), seed);
    if (text->empty() || end != text->data() + text->size() || error != std::errc()) {
        return errorAt(DesignErrorKind::BadValue, field, value,
                       "\"" + *text + "\" is no whole number from 0 to 18446744073709551615");
    }
    design.conditions.seed = seed;
    return std::nullopt;
}

std::optional<DesignError> readFamilyName(const JsonValue& value, const std::string& field,
                                          DesignFile& design) {
    const std::string* text = value.string();
    if (text == nullptr) {
        return wrongType(value, field, "\"butterworth\", \"chebyshev\" or \"elliptic\"");
    }
    if (*text == "butterworth") {
        design.family.family = filter::Family::Butterworth;
    } else if (*text == "chebyshev") {
        design.family.family = filter::Family::Chebyshev;
    } else if (*text == "elliptic") {
        design.family.family = filter::Family::Elliptic;
    } else {
        return errorAt(DesignErrorKind::BadValue, field, value,
                       "\"" + *text + "\" is none of butterworth, chebyshev, elliptic");
    }
    return std::nullopt;
}

std::optional<DesignError> readZeros(const JsonValue& value, const std::string& field,
                                     DesignFile& design) {
    const JsonArray* array = value.array();
    if (array == nullptr) {
        return wrongType(value, field, "an array of numbers");
    }
    design.family.zerosAt.clear();
    for (const JsonValue& zero : *array) {
        const double* number = zero.number();
        if (number == nullptr) {
            return wrongType(zero, field, "an array of numbers");
        }
        // The command line's --zeros-at range: a multiple of the operating frequency.
        const filter::InputRange& range = filter::inputRange(Input::ZeroMultiple);
        if (!range.contains(*number)) {
            return errorAt(DesignErrorKind::BadValue, field, zero,
                           shortestNumber(*number) + " lies outside " +
                               shortestForPeople(range.least) + " to " +
                               shortestForPeople(range.greatest));
        }
        design.family.zerosAt.push_back(*number);
    }
    return std::nullopt;
}

std::optional<DesignError> readFamily(const JsonValue& value, const std::string& field,
                                      DesignFile& design) {
    const JsonObject* object = value.object();
    if (object == nullptr) {
        return wrongType(value, field, "an object");
    }
    static const std::array<MemberRule, 6> rules{
        MemberRule{"name", true, readFamilyName},
        rangedMember("rippleDb", Input::RippleDb,
                     [](DesignFile& d) -> std::optional<double>& { return d.family.rippleDb; }),
        rangedMember("returnLossDb", Input::ReturnLossDb,
                     [](DesignFile& d) -> std::optional<double>& { return d.family.returnLossDb; }),
        rangedMember(
            "stopbandEdgeMHz", Input::OperatingMHz,
            [](DesignFile& d) -> std::optional<double>& { return d.family.stopbandEdgeMHz; }),
        rangedMember(
            "stopbandAttenuationDb", Input::AttenuationDb,
            [](DesignFile& d) -> std::optional<double>& { return d.family.stopbandAttenuationDb; }),
        MemberRule{"zerosAt", false, readZeros},
    };
    return readMembers(*object, value, field + ".", rules, design);
}

// A preset's name or "LOW:HIGH" in MHz, as the command line's --band takes it.
bool bandText(const std::string& text) {
    if (filter::findBandPreset(text) != nullptr) {
        return true;
    }
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos) {
        return false;
    }
    // The portable reader: the browser's C++ library has no floating-point from_chars.
    const std::string_view whole = text;
    const std::optional<double> low = numbers::readDouble(whole.substr(0, colon));
    const std::optional<double> high = numbers::readDouble(whole.substr(colon + 1));
    const filter::InputRange& range = filter::inputRange(Input::BandEdgeMHz);
    return low && high && range.contains(*low) && range.contains(*high) && *low < *high;
}

std::optional<DesignError> readBandName(const JsonValue& value, const std::string& field,
                                        DesignFile& design) {
    const std::string* text = value.string();
    if (text == nullptr) {
        return wrongType(value, field, "a band's name or \"LOW:HIGH\" in MHz");
    }
    if (!bandText(*text)) {
        return errorAt(DesignErrorKind::BadValue, field, value,
                       "\"" + *text + "\" is neither a band (160m ... 70cm) nor LOW:HIGH in MHz");
    }
    design.band.name = *text;
    return std::nullopt;
}

std::optional<DesignError> readBand(const JsonValue& value, const std::string& field,
                                    DesignFile& design) {
    const JsonObject* object = value.object();
    if (object == nullptr) {
        return wrongType(value, field, "an object");
    }
    static const std::array<MemberRule, 3> rules{
        MemberRule{"name", true, readBandName},
        rangedMember("harmonicDbc", Input::AttenuationDb,
                     [](DesignFile& d) -> std::optional<double>& { return d.band.harmonicDbc; }),
        rangedMember("returnLossDb", Input::ReturnLossDb,
                     [](DesignFile& d) -> std::optional<double>& { return d.band.returnLossDb; }),
    };
    return readMembers(*object, value, field + ".", rules, design);
}

std::optional<DesignError> readConditions(const JsonValue& value, const std::string& field,
                                          DesignFile& design) {
    const JsonObject* object = value.object();
    if (object == nullptr) {
        return wrongType(value, field, "an object");
    }
    // clang-format off
    static const std::array<MemberRule, 18> rules{
        numberCondition("operatingMHz",    Input::OperatingMHz, &DesignConditions::operatingMHz),
        numberCondition("powerW",          Input::PowerW,       &DesignConditions::powerW),
        seriesCondition("capacitorSeries", &DesignConditions::capacitorSeries),
        seriesCondition("inductorSeries",  &DesignConditions::inductorSeries),
        flagCondition("parallelPairs",     &DesignConditions::parallelPairs),
        flagCondition("retune",            &DesignConditions::retune),
        numberCondition("inductorQ",       Input::Quality,      &DesignConditions::inductorQ),
        numberCondition("capacitorQ",      Input::Quality,      &DesignConditions::capacitorQ),
        MemberRule{"core", false, readCore},
        MemberRule{"mix", false, readMix},
        numberCondition("toleranceCPercent", Input::TolerancePercent, &DesignConditions::toleranceCPercent),
        numberCondition("toleranceLPercent", Input::TolerancePercent, &DesignConditions::toleranceLPercent),
        MemberRule{"distribution", false, readDistribution},
        MemberRule{"trials", false, readTrials},
        MemberRule{"seed", false, readSeed},
        numberCondition("min2f0Db",        Input::SpecDb,       &DesignConditions::min2f0Db),
        numberCondition("min3f0Db",        Input::SpecDb,       &DesignConditions::min3f0Db),
        numberCondition("minReturnLossDb", Input::SpecDb,       &DesignConditions::minReturnLossDb),
    };
    // clang-format on
    if (auto error = readMembers(*object, value, field + ".", rules, design)) {
        return error;
    }
    // A named core has its own mix; only "auto" picks one.
    if (design.conditions.mix && design.conditions.core != "auto") {
        return errorAt(DesignErrorKind::BadValue, field + ".mix", value,
                       "a mix goes with \"core\": \"auto\" alone");
    }
    return std::nullopt;
}

std::optional<DesignError> readNote(const JsonValue& value, const std::string& field,
                                    DesignFile& design) {
    const std::string* text = value.string();
    if (text == nullptr) {
        return wrongType(value, field, "a string");
    }
    design.note = *text;
    return std::nullopt;
}

// The format's name and version are checked before anything else, so that a newer file is
// refused for its version, not for a member this version does not know.
std::optional<DesignError> readHeader(const JsonValue& root) {
    const JsonValue* format = root.member("format");
    if (format == nullptr || format->string() == nullptr ||
        *format->string() != kDesignFormatName) {
        return DesignError{DesignErrorKind::NotADesign,
                           "format",
                           format != nullptr ? format->position.line : root.position.line,
                           {}};
    }
    const JsonValue* version = root.member("version");
    if (version == nullptr) {
        return DesignError{DesignErrorKind::Missing, "version", root.position.line, {}};
    }
    const double* number = version->number();
    if (number == nullptr || !(*number >= 1) || std::trunc(*number) != *number) {
        return errorAt(DesignErrorKind::BadVersion, "version", *version,
                       number != nullptr ? shortestNumber(*number) : std::string{});
    }
    if (*number > kDesignFormatVersion) {
        return errorAt(DesignErrorKind::NewerVersion, "version", *version, shortestNumber(*number));
    }
    return std::nullopt;
}

void appendQuoted(std::string& out, std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            out += "\\u00";
            out += kHex[static_cast<unsigned char>(c) >> 4];
            out += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
            out += c;
        }
    }
    out += '"';
}

std::string numberOrNull(const std::optional<double>& value) {
    return value ? shortestNumber(*value) : "null";
}

std::string seriesOrNull(const std::optional<filter::ESeries>& series) {
    if (!series) {
        return "null";
    }
    std::string text = "\"";
    text += filter::seriesName(*series);
    text += '"';
    return text;
}

std::string where(const DesignError& error) {
    std::string text;
    if (error.line != 0) {
        text += "line " + std::to_string(error.line) + ": ";
    }
    if (!error.field.empty()) {
        text += error.field + ": ";
    }
    return text;
}

} // namespace

std::variant<DesignFile, DesignError> readDesignFile(std::string_view text) noexcept {
    try {
        if (text.size() > kDesignFileMaxBytes) {
            return DesignError{DesignErrorKind::TooLarge, {}, 0, {}};
        }
        auto parsed = readJson(text);
        if (const auto* error = std::get_if<JsonError>(&parsed)) {
            return DesignError{
                DesignErrorKind::NotJson, {}, error->position.line, englishMessage(*error)};
        }
        const JsonValue& root = std::get<JsonValue>(parsed);
        const JsonObject* object = root.object();
        if (object == nullptr) {
            return DesignError{DesignErrorKind::NotADesign, {}, root.position.line, {}};
        }
        if (auto error = readHeader(root)) {
            return *error;
        }
        // A member a later version adds (a family, a band, cores, tolerances) is one more rule
        // here or in "conditions", never required, with writeDesignFile writing it only when it
        // differs from its default; version 1 files then read unchanged.
        static const std::array<MemberRule, 9> rules{{
            {"format", true,
             [](const JsonValue&, const std::string&, DesignFile&) {
                 return std::optional<DesignError>{};
             }},
            {"version", true,
             [](const JsonValue&, const std::string&, DesignFile&) {
                 return std::optional<DesignError>{};
             }},
            {"inputs", true, readInputs},
            {"order", true, readOrder},
            {"form", true, readForm},
            {"conditions", false, readConditions},
            {"note", false, readNote},
            {"family", false, readFamily},
            {"band", false, readBand},
        }};
        DesignFile design;
        if (auto error = readMembers(*object, root, "", rules, design)) {
            return *error;
        }
        return design;
    } catch (...) {
        // Only an allocation can throw on the way; a file that exhausts memory is no design.
        return DesignError{DesignErrorKind::TooLarge, {}, 0, {}};
    }
}

std::string writeDesignFile(const DesignFile& design) {
    const DesignConditions& c = design.conditions;
    std::string out = "{\n  \"format\": ";
    appendQuoted(out, kDesignFormatName);
    out += ",\n  \"version\": " + std::to_string(kDesignFormatVersion) + ",\n";
    out += "  \"inputs\": {\"frequency\": ";
    appendQuoted(out, design.frequencyText);
    out += ", \"resistance\": ";
    appendQuoted(out, design.resistanceText);
    out += "},\n  \"order\": " + std::to_string(design.order) + ",\n";
    out += std::string("  \"form\": ") +
           (design.form == calc::LadderForm::Pi ? "\"pi\"" : "\"t\"") + ",\n";
    std::vector<std::string> lines{
        "\"operatingMHz\": " + numberOrNull(c.operatingMHz),
        "\"powerW\": " + numberOrNull(c.powerW),
        "\"capacitorSeries\": " + seriesOrNull(c.capacitorSeries),
        "\"inductorSeries\": " + seriesOrNull(c.inductorSeries),
        std::string("\"parallelPairs\": ") + (c.parallelPairs ? "true" : "false"),
        std::string("\"retune\": ") + (c.retune ? "true" : "false"),
        "\"inductorQ\": " + numberOrNull(c.inductorQ),
        "\"capacitorQ\": " + numberOrNull(c.capacitorQ),
    };
    // The later members only when given, so that a design without them reads anywhere.
    const auto optionalNumber = [&lines](std::string_view name,
                                         const std::optional<double>& value) {
        if (value) {
            lines.push_back("\"" + std::string(name) + "\": " + shortestNumber(*value));
        }
    };
    if (!c.core.empty()) {
        std::string line = "\"core\": ";
        appendQuoted(line, c.core);
        lines.push_back(line);
    }
    if (c.mix) {
        lines.push_back("\"mix\": " + std::to_string(*c.mix));
    }
    optionalNumber("toleranceCPercent", c.toleranceCPercent);
    optionalNumber("toleranceLPercent", c.toleranceLPercent);
    if (c.uniformSpread) {
        lines.emplace_back("\"distribution\": \"uniform\"");
    }
    if (c.trials) {
        lines.push_back("\"trials\": " + std::to_string(*c.trials));
    }
    if (c.seed) {
        lines.push_back("\"seed\": \"" + std::to_string(*c.seed) + "\"");
    }
    optionalNumber("min2f0Db", c.min2f0Db);
    optionalNumber("min3f0Db", c.min3f0Db);
    optionalNumber("minReturnLossDb", c.minReturnLossDb);
    out += "  \"conditions\": {\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        out += "    " + lines[i] + (i + 1 < lines.size() ? ",\n" : "\n");
    }
    out += "  },\n  \"note\": ";
    appendQuoted(out, design.note);
    const DesignFamily& family = design.family;
    if (family != DesignFamily{}) {
        static constexpr std::array<std::string_view, 3> kNames{"butterworth", "chebyshev",
                                                                "elliptic"};
        out += ",\n  \"family\": {\"name\": \"";
        out += kNames[static_cast<std::size_t>(family.family)];
        out += '"';
        const auto member = [&out](std::string_view name, const std::optional<double>& value) {
            if (value) {
                out += ", \"" + std::string(name) + "\": " + shortestNumber(*value);
            }
        };
        member("rippleDb", family.rippleDb);
        member("returnLossDb", family.returnLossDb);
        member("stopbandEdgeMHz", family.stopbandEdgeMHz);
        member("stopbandAttenuationDb", family.stopbandAttenuationDb);
        if (!family.zerosAt.empty()) {
            out += ", \"zerosAt\": [";
            for (std::size_t i = 0; i < family.zerosAt.size(); ++i) {
                out += (i == 0 ? "" : ", ") + shortestNumber(family.zerosAt[i]);
            }
            out += ']';
        }
        out += '}';
    }
    if (!design.band.name.empty()) {
        out += ",\n  \"band\": {\"name\": ";
        appendQuoted(out, design.band.name);
        if (design.band.harmonicDbc) {
            out += ", \"harmonicDbc\": " + shortestNumber(*design.band.harmonicDbc);
        }
        if (design.band.returnLossDb) {
            out += ", \"returnLossDb\": " + shortestNumber(*design.band.returnLossDb);
        }
        out += '}';
    }
    out += "\n}\n";
    return out;
}

std::string englishMessage(const DesignError& error) {
    const std::string at = where(error);
    switch (error.kind) {
    case DesignErrorKind::TooLarge:
        return "the file is too large for a design file (at most " +
               std::to_string(kDesignFileMaxBytes) + " bytes)";
    case DesignErrorKind::NotJson:
        return "not a JSON text: " + error.detail;
    case DesignErrorKind::NotADesign:
        return at + "not a design file (\"format\" must be \"horomeru-design\")";
    case DesignErrorKind::NewerVersion:
        return at + "version " + error.detail + " is newer than this program reads (up to " +
               std::to_string(kDesignFormatVersion) + ")";
    case DesignErrorKind::BadVersion:
        return at + "not a version number (a whole number of at least 1)";
    case DesignErrorKind::Missing:
        return at + "missing";
    case DesignErrorKind::WrongType:
        return at + "must be " + error.detail;
    case DesignErrorKind::BadValue:
        return at + error.detail;
    case DesignErrorKind::Unknown:
        return at + "not a member of a version " + std::to_string(kDesignFormatVersion) +
               " design file (written by a newer program?)";
    }
    return at + "not readable";
}

std::string japaneseMessage(const DesignError& error) {
    std::string at;
    if (error.line != 0) {
        at += std::to_string(error.line) + "行目: ";
    }
    if (!error.field.empty()) {
        at += "「" + error.field + "」: ";
    }
    switch (error.kind) {
    case DesignErrorKind::TooLarge:
        return "設計ファイルとしては大きすぎます";
    case DesignErrorKind::NotJson:
        return at + "JSON として読めません (" + error.detail + ")";
    case DesignErrorKind::NotADesign:
        return at + "ホロメルの設計ファイルではありません";
    case DesignErrorKind::NewerVersion:
        return at + "新しい版 (version " + error.detail +
               ") の設計ファイルです。このプログラムが読めるのは version " +
               std::to_string(kDesignFormatVersion) + " までです";
    case DesignErrorKind::BadVersion:
        return at + "版の番号 (1 以上の整数) ではありません";
    case DesignErrorKind::Missing:
        return at + "がありません";
    case DesignErrorKind::WrongType:
        return at + "値の種類が違います (" + error.detail + " のはずです)";
    case DesignErrorKind::BadValue:
        return at + "値が正しくありません (" + error.detail + ")";
    case DesignErrorKind::Unknown:
        return at + "この版では知らない項目です (新しいプログラムで保存されたファイル?)";
    }
    return at + "読めません";
}

} // namespace formats
