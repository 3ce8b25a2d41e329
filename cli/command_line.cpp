// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.hpp"

#include "calc/calculation_run.hpp"
#include "calc/result_plan.hpp"
#include "filter/analysis.hpp"
#include "filter/input_ranges.hpp"
#include "formats/csv_report.hpp"
#include "formats/design_file.hpp"
#include "formats/json_report.hpp"
#include "formats/measured_report.hpp"
#include "formats/number_output.hpp"
#include "formats/spice_netlist.hpp"
#include "formats/table_report.hpp"
#include "formats/touchstone_writer.hpp"
#include "numbers/number_reading.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <deque>
#include <exception>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

#ifndef HOROMERU_VERSION
#error "HOROMERU_VERSION must name the project's version"
#endif

namespace cli {
namespace {

using calc::kHighestOrder;
using calc::kLowestOrder;
using filter::Analysis;
using filter::AnalysisRequest;
using filter::Arithmetic;
using filter::BuildOptions;
using filter::Input;
using filter::LadderForm;
using filter::Sweep;
using formats::shortestForPeople;

constexpr std::string_view kProgram = "horomeru-cli";
constexpr std::string_view kUsage = "Usage: horomeru-cli -f MHZ -r OHM -n ORDER [OPTION]...";

enum class Option {
    Frequency,
    Resistance,
    Order,
    Form,
    Exact,
    Series,
    Inductors,
    Pairs,
    Retune,
    Operating,
    Power,
    QInductor,
    QCapacitor,
    Sweep,
    Format,
    Help,
    Version,
    Design,
    Measured,
    Count
};

struct OptionSpec {
    Option option;
    std::string_view longName;
    char shortName;             // '\0': none
    std::string_view valueName; // empty: a flag, which takes no value
    // "%r" stands for the range of the option's number, "%p" for that of a sweep's points, both
    // from the engine's table (filter/input_ranges.hpp).
    std::string_view help;
};

// clang-format off
constexpr std::array<OptionSpec, static_cast<std::size_t>(Option::Count)> kOptions{{
    {Option::Frequency,  "frequency",   'f',  "MHZ",       "cutoff frequency in MHz, %r (required)"},
    {Option::Resistance, "resistance",  'r',  "OHM",       "termination in ohm, %r (required)"},
    {Option::Order,      "order",       'n',  "N",         "filter order, 2 to 9 (required)"},
    {Option::Form,       "form",        '\0', "FORM",      "t (series L first, default) or pi (shunt C first)"},
    {Option::Exact,      "exact",       '\0', "",          "2 pi and exact prototype values, not the window's"},
    {Option::Series,     "series",      '\0', "SERIES",    "standard capacitors: E6, E12, E24, E48, E96, E192"},
    {Option::Inductors,  "inductors",   '\0', "HOW",       "wound (to value, default) or series (standard)"},
    {Option::Pairs,      "pairs",       '\0', "",          "each capacitor as two standard values in parallel"},
    {Option::Retune,     "retune",      '\0', "",          "re-tune wound inductors to the standard capacitors"},
    {Option::Operating,  "operating",   '\0', "MHZ",       "f0 for match and harmonics, %r MHz"},
    {Option::Power,      "power",       '\0', "W",         "available power, %r W (needs --operating)"},
    {Option::QInductor,  "q-inductor",  '\0', "Q",         "Q of every inductor, %r (default lossless)"},
    {Option::QCapacitor, "q-capacitor", '\0', "Q",         "Q of every capacitor, %r (default lossless)"},
    {Option::Sweep,      "sweep",       '\0', "FROM:TO:N", "log sweep, FROM and TO %r MHz, N %p"},
    {Option::Format,     "format",      '\0', "FORMAT",    "table (default), csv, json, spice or s2p"},
    {Option::Help,       "help",        'h',  "",          "show this help and exit"},
    {Option::Version,    "version",     '\0', "",          "show the version and exit"},
    {Option::Design,     "design",      '\0', "FILE",      "start from a saved design file; options override it"},
    {Option::Measured,   "measured",    '\0', "FILE",      "compare with a measured .s1p/.s2p and fit the parts (repeatable)"},
}};
// clang-format on

const OptionSpec& specOf(Option option) {
    return kOptions[static_cast<std::size_t>(option)];
}

std::string longFlag(Option option) {
    return "--" + std::string(specOf(option).longName);
}

// The text each option was given with; a flag's is empty. A repeated option keeps its last text.
struct Given {
    std::array<std::optional<std::string_view>, static_cast<std::size_t>(Option::Count)> texts;

    std::optional<std::string_view> operator[](Option option) const {
        return texts[static_cast<std::size_t>(option)];
    }
    bool has(Option option) const { return (*this)[option].has_value(); }

    // A design file's inductor series, which no option text says when it differs from the
    // capacitors' series; used unless --inductors is given.
    std::optional<filter::ESeries> designInductorSeries;
    // Every --measured file, in the order given.
    std::vector<std::string_view> measured;
};

// A command line that cannot be understood (exit 2) or a value outside its range (exit 1).
struct UsageError {
    std::string message;
};
struct RangeErrors {
    std::vector<std::string> messages;
};

const OptionSpec* findLong(std::string_view name) {
    const auto found =
        std::find_if(kOptions.begin(), kOptions.end(),
                     [name](const OptionSpec& spec) { return spec.longName == name; });
    return found == kOptions.end() ? nullptr : &*found;
}

const OptionSpec* findShort(char name) {
    const auto found =
        std::find_if(kOptions.begin(), kOptions.end(),
                     [name](const OptionSpec& spec) { return spec.shortName == name; });
    return found == kOptions.end() ? nullptr : &*found;
}

// GNU style: --name value, --name=value, -x value, -xvalue; "--" ends the options.
std::variant<Given, UsageError> parseArguments(std::span<const std::string_view> arguments) {
    Given given;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument == "--") {
            if (i + 1 < arguments.size()) {
                return UsageError{"unexpected argument '" + std::string(arguments[i + 1]) + "'"};
            }
            break;
        }
        const OptionSpec* spec = nullptr;
        std::optional<std::string_view> attached;
        std::string shown;
        if (argument.starts_with("--")) {
            const std::string_view body = argument.substr(2);
            const std::size_t equals = body.find('=');
            spec = findLong(body.substr(0, equals));
            shown = "--" + std::string(body.substr(0, equals));
            if (equals != std::string_view::npos) {
                attached = body.substr(equals + 1);
            }
        } else if (argument.size() >= 2 && argument.front() == '-') {
            spec = findShort(argument[1]);
            shown = std::string(argument.substr(0, 2));
            if (argument.size() > 2) {
                attached = argument.substr(2);
            }
        } else {
            return UsageError{"unexpected argument '" + std::string(argument) + "'"};
        }
        if (spec == nullptr) {
            return UsageError{"unknown option '" + shown + "'"};
        }
        std::string_view text;
        if (spec->valueName.empty()) {
            if (attached) {
                return UsageError{"option '" + shown + "' takes no value"};
            }
        } else if (attached) {
            text = *attached;
        } else if (i + 1 < arguments.size()) {
            text = arguments[++i];
        } else {
            return UsageError{"option '" + shown + "' needs a value (" +
                              std::string(spec->valueName) + ")"};
        }
        given.texts[static_cast<std::size_t>(spec->option)] = text;
        if (spec->option == Option::Measured) {
            given.measured.push_back(text);
        }
    }
    return given;
}

// --- Values ---

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

// After the one optional sign the manual page allows, another makes the number malformed ("+-5").
bool startsWithSign(std::string_view text) {
    return text.starts_with('+') || text.starts_with('-');
}

// A decimal number, optionally with one sign and an exponent: "7.1", "-5", "1e3", ".5". No "inf",
// "nan" or hexadecimal. A well-formed number beyond the range of a double reads as infinity (or
// as zero when it underflows), so that the range check names it.
std::optional<double> readNumber(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (startsWithSign(text)) {
            return std::nullopt;
        }
    }
    const std::string_view digits = text.starts_with('-') ? text.substr(1) : text;
    if (digits.empty() ||
        !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.')) {
        return std::nullopt;
    }
    const char* const last = text.data() + text.size();
    const numbers::NumberRead read = numbers::readNumber(text.data(), last);
    if (read.end != last || !(read.ok || read.tooLarge)) {
        return std::nullopt;
    }
    if (read.tooLarge) {
        return text.starts_with('-') ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    }
    return read.value;
}

std::optional<int> readWhole(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (startsWithSign(text)) {
            return std::nullopt;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    if (error == std::errc::result_out_of_range) {
        return text.starts_with('-') ? std::numeric_limits<int>::min()
                                     : std::numeric_limits<int>::max();
    }
    return value;
}

// What a number of the command line is, for messages; its range is the engine's.
struct NumberRule {
    Option option;
    std::string_view what;
    Input input;
};

// clang-format off
constexpr std::array<NumberRule, 7> kNumberRules{{
    {Option::Frequency,  "the cutoff frequency",    Input::CutoffMHz},
    {Option::Resistance, "the resistance",          Input::ResistanceOhm},
    {Option::Operating,  "the operating frequency", Input::OperatingMHz},
    {Option::Power,      "the power",               Input::PowerW},
    {Option::QInductor,  "the Q of the inductors",  Input::Quality},
    {Option::QCapacitor, "the Q of the capacitors", Input::Quality},
    {Option::Sweep,      "the sweep",               Input::SweepMHz},
}};
// clang-format on

// "1e6 MHz", not to_chars' "1e+06 MHz", in messages people read.
std::string withUnit(double value, std::string_view unit) {
    std::string number = shortestForPeople(value);
    if (!unit.empty()) {
        number += ' ';
        number += unit;
    }
    return number;
}

std::string rangeText(Input input) {
    const filter::InputRange& range = filter::inputRange(input);
    return shortestForPeople(range.least) + " to " + shortestForPeople(range.greatest);
}

// Empty when the value is accepted, else why not.
std::string rangeProblem(const NumberRule& rule, double value, std::string_view text) {
    const filter::InputRange& range = filter::inputRange(rule.input);
    const std::string got = "; got " + std::string(text);
    const std::string prefix = longFlag(rule.option) + ": " + std::string(rule.what);
    if (!(value >= range.least)) {
        return prefix + " must be at least " + withUnit(range.least, range.unit) + got;
    }
    if (!(value <= range.greatest)) {
        return prefix + " must be at most " + withUnit(range.greatest, range.unit) + got;
    }
    return {};
}

const NumberRule& ruleFor(Option option) {
    return *std::find_if(kNumberRules.begin(), kNumberRules.end(),
                         [option](const NumberRule& rule) { return rule.option == option; });
}

enum class Format { Table, Csv, Json, Spice, S2p };

struct FormatName {
    Format format;
    std::string_view name;
};
constexpr std::array<FormatName, 5> kFormats{{{Format::Table, "table"},
                                              {Format::Csv, "csv"},
                                              {Format::Json, "json"},
                                              {Format::Spice, "spice"},
                                              {Format::S2p, "s2p"}}};

struct Run {
    AnalysisRequest request;
    Format format = Format::Table;
    bool sweepGiven = false;
};

// Turns the texts into a request. Malformed texts and impossible combinations are usage errors
// and stop at the first; values outside their ranges are all collected.
class RequestBuilder {
  public:
    explicit RequestBuilder(const Given& given) : given_(given) {}

    std::variant<Run, UsageError, RangeErrors> build() {
        for (const Option required : {Option::Frequency, Option::Resistance, Option::Order}) {
            if (!given_.has(required)) {
                return UsageError{"missing option " + longFlag(required) + " (-" +
                                  std::string(1, specOf(required).shortName) + ")"};
            }
        }
        Run run;
        AnalysisRequest& request = run.request;
        request.cutoffMHz = number(Option::Frequency).value_or(0);
        request.resistance = number(Option::Resistance).value_or(0);
        request.order = order();
        request.form = form();
        request.arithmetic = given_.has(Option::Exact) ? Arithmetic::Exact : Arithmetic::Window;
        buildOptions(request.build);
        request.losses.inductorQ = number(Option::QInductor).value_or(0);
        request.losses.capacitorQ = number(Option::QCapacitor).value_or(0);
        request.operatingMHz = number(Option::Operating);
        request.powerW = number(Option::Power);
        if (given_.has(Option::Power) && !given_.has(Option::Operating)) {
            fail(longFlag(Option::Power) + " needs " + longFlag(Option::Operating));
        }
        request.sweep = sweep();
        run.sweepGiven = request.sweep.has_value();
        run.format = format();
        if (usage_) {
            return *usage_;
        }
        if (!range_.messages.empty()) {
            return range_;
        }
        return run;
    }

  private:
    void fail(std::string message) {
        if (!usage_) {
            usage_ = UsageError{std::move(message)};
        }
    }

    void malformed(Option option, std::string_view text, std::string_view expected) {
        fail("option " + longFlag(option) + ": '" + std::string(text) + "' is not " +
             std::string(expected));
    }

    std::optional<double> number(Option option) {
        const auto text = given_[option];
        if (!text) {
            return std::nullopt;
        }
        const std::optional<double> value = readNumber(*text);
        if (!value) {
            malformed(option, *text, "a number");
            return std::nullopt;
        }
        if (std::string problem = rangeProblem(ruleFor(option), *value, *text); !problem.empty()) {
            range_.messages.push_back(std::move(problem));
        }
        return value;
    }

    int order() {
        const std::string_view text = *given_[Option::Order];
        const std::optional<int> value = readWhole(text);
        if (!value) {
            malformed(Option::Order, text, "a whole number");
            return kLowestOrder;
        }
        if (*value < kLowestOrder || *value > kHighestOrder) {
            range_.messages.push_back(longFlag(Option::Order) + ": the order must be 2 to 9; got " +
                                      std::string(text));
            return kLowestOrder;
        }
        return *value;
    }

    LadderForm form() {
        const auto text = given_[Option::Form];
        if (!text || equalsIgnoringCase(*text, "t")) {
            return LadderForm::T;
        }
        if (equalsIgnoringCase(*text, "pi")) {
            return LadderForm::Pi;
        }
        malformed(Option::Form, *text, "t or pi");
        return LadderForm::T;
    }

    void buildOptions(BuildOptions& build) {
        for (const Option needsSeries : {Option::Inductors, Option::Pairs, Option::Retune}) {
            if (given_.has(needsSeries) && !given_.has(Option::Series)) {
                fail(longFlag(needsSeries) + " needs " + longFlag(Option::Series));
            }
        }
        if (const auto text = given_[Option::Series]) {
            build.capacitorSeries = filter::seriesFromName(*text);
            if (!build.capacitorSeries) {
                malformed(Option::Series, *text, "a series from E6, E12, E24, E48, E96, E192");
            }
        }
        if (const auto text = given_[Option::Inductors]) {
            if (equalsIgnoringCase(*text, "series")) {
                build.inductorSeries = build.capacitorSeries;
            } else if (!equalsIgnoringCase(*text, "wound")) {
                malformed(Option::Inductors, *text, "wound or series");
            }
        } else {
            build.inductorSeries = given_.designInductorSeries;
        }
        build.parallelPairs = given_.has(Option::Pairs);
        build.retuneInductors = given_.has(Option::Retune);
        if (build.retuneInductors && build.inductorSeries) {
            fail(longFlag(Option::Retune) + " re-tunes wound inductors; it cannot go with " +
                 longFlag(Option::Inductors) + " series");
        }
    }

    std::optional<Sweep> sweep() {
        const auto text = given_[Option::Sweep];
        if (!text) {
            return std::nullopt;
        }
        const std::size_t first = text->find(':');
        const std::size_t second =
            first == std::string_view::npos ? first : text->find(':', first + 1);
        if (second == std::string_view::npos) {
            malformed(Option::Sweep, *text, "FROM:TO:N");
            return std::nullopt;
        }
        const std::string_view fromText = text->substr(0, first);
        const std::string_view toText = text->substr(first + 1, second - first - 1);
        const std::string_view pointsText = text->substr(second + 1);
        const std::optional<double> from = readNumber(fromText);
        const std::optional<double> to = readNumber(toText);
        const std::optional<int> points = readWhole(pointsText);
        if (!from || !to || !points) {
            malformed(Option::Sweep, *text, "FROM:TO:N (two numbers in MHz, a whole number)");
            return std::nullopt;
        }
        const std::string prefix = longFlag(Option::Sweep) + ": ";
        const std::string got = "; got " + std::string(*text);
        const filter::InputRange& ends = filter::inputRange(Input::SweepMHz);
        if (!ends.contains(*from)) {
            range_.messages.push_back(prefix + "the sweep must start within " +
                                      rangeText(ends.input) + " MHz" + got);
        } else if (!ends.contains(*to)) {
            range_.messages.push_back(prefix + "the sweep must end within " +
                                      rangeText(ends.input) + " MHz" + got);
        } else if (!(*to > *from)) {
            range_.messages.push_back(prefix + "the sweep must end above its start" + got);
        }
        if (!filter::inputRange(Input::SweepPoints).contains(*points)) {
            range_.messages.push_back(prefix + "the sweep must have " +
                                      rangeText(Input::SweepPoints) + " points" + got);
        }
        return Sweep{*from, *to, *points};
    }

    Format format() {
        const auto text = given_[Option::Format];
        if (!text) {
            return Format::Table;
        }
        for (const FormatName& format : kFormats) {
            if (equalsIgnoringCase(*text, format.name)) {
                return format.format;
            }
        }
        malformed(Option::Format, *text, "table, csv, json, spice or s2p");
        return Format::Table;
    }

    const Given& given_;
    std::optional<UsageError> usage_;
    RangeErrors range_;
};

// An option's help with the ranges of its numbers filled in.
std::string optionHelp(const OptionSpec& spec) {
    std::string help(spec.help);
    if (const std::size_t at = help.find("%r"); at != std::string::npos) {
        help.replace(at, 2, rangeText(ruleFor(spec.option).input));
    }
    if (const std::size_t at = help.find("%p"); at != std::string::npos) {
        help.replace(at, 2, rangeText(Input::SweepPoints));
    }
    return help;
}

std::string helpText() {
    std::string text = std::string(kUsage) + "\n";
    text += "Computes a Butterworth low-pass LC ladder between equal source and load\n"
            "resistances and writes its element values, response and part ratings.\n\n"
            "Options:\n";
    std::vector<std::string> left;
    std::size_t width = 0;
    for (const OptionSpec& spec : kOptions) {
        std::string names = spec.shortName ? std::string{'-', spec.shortName, ',', ' '} : "    ";
        names += "--";
        names += spec.longName;
        if (!spec.valueName.empty()) {
            names += ' ';
            names += spec.valueName;
        }
        width = std::max(width, names.size());
        left.push_back(std::move(names));
    }
    for (std::size_t i = 0; i < kOptions.size(); ++i) {
        text += "  " + left[i] + std::string(width - left[i].size() + 2, ' ') +
                optionHelp(kOptions[i]) + "\n";
    }
    text += "\nExit status: 0 done; 1 a value outside its range; 2 a malformed command\n"
            "line; 3 the output could not be written, or the computation failed.\n"
            "See horomeru-cli(1) for the formats and the JSON fields.\n";
    return text;
}

std::string report(const Run& run, const Analysis& analysis,
                   const std::vector<formats::MeasuredResult>& measured) {
    switch (run.format) {
    case Format::Csv:
        return formats::csvReport(analysis, run.request) +
               (measured.empty() ? "" : formats::measuredCsv(measured));
    case Format::Json: {
        std::string text = formats::jsonReport(analysis, run.request);
        if (!measured.empty()) {
            // The report is one object; the measurements become its last member.
            const std::size_t end = text.rfind('}');
            text.insert(text.find_last_not_of(" \n", end - 1) + 1,
                        ",\n  " + formats::measuredJson(measured));
        }
        return text;
    }
    case Format::Spice:
        return formats::spiceNetlist(analysis, run.request);
    case Format::S2p:
        return formats::touchstone(analysis, run.request);
    case Format::Table:
        break;
    }
    return formats::tableReport(analysis, run.request, run.sweepGiven) +
           (measured.empty() ? "" : formats::measuredTable(measured, analysis));
}

// A file named on the command line that cannot be used: the message names it (exit 2).
int fileError(const std::string& message, std::ostream& err) {
    err << kProgram << ": " << message << "\n";
    return kExitUsage;
}

// The texts a design file stands for, for every option the command line did not give; the
// strings they point into are kept in `storage`. Nothing on a file that cannot be read.
std::optional<UsageError> addDesign(Given& given, std::deque<std::string>& storage) {
    const std::string path(*given[Option::Design]);
    std::ifstream file(path, std::ios::binary);
    std::string text;
    if (file) {
        text.resize(formats::kDesignFileMaxBytes + 1);
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(file.gcount()));
    }
    if (!file && !file.eof()) {
        return UsageError{path + ": the design file cannot be read"};
    }
    const auto read = formats::readDesignFile(text);
    if (const auto* error = std::get_if<formats::DesignError>(&read)) {
        return UsageError{path + ": " + formats::englishMessage(*error)};
    }
    const formats::DesignFile& design = std::get<formats::DesignFile>(read);
    const formats::DesignConditions& conditions = design.conditions;
    auto fill = [&](Option option, std::optional<std::string> value) {
        if (value && !given.has(option)) {
            storage.push_back(std::move(*value));
            given.texts[static_cast<std::size_t>(option)] = storage.back();
        }
    };
    auto number = [](const std::optional<double>& value) -> std::optional<std::string> {
        return value ? std::optional(formats::shortestNumber(*value)) : std::nullopt;
    };
    auto flag = [](bool on) { return on ? std::optional<std::string>("") : std::nullopt; };
    // The calculator reads its inputs its own way; the numbers it reads stand for them here.
    const calc::DesignInputs inputs =
        *calc::acceptInputs(design.frequencyText, design.resistanceText);
    fill(Option::Frequency, formats::shortestNumber(inputs.f));
    fill(Option::Resistance, formats::shortestNumber(inputs.R));
    fill(Option::Order, std::to_string(design.order));
    fill(Option::Form, design.form == LadderForm::Pi ? "pi" : "t");
    if (conditions.capacitorSeries) {
        fill(Option::Series, std::string(filter::seriesName(*conditions.capacitorSeries)));
    }
    fill(Option::Pairs, flag(conditions.parallelPairs));
    fill(Option::Retune, flag(conditions.retune));
    fill(Option::Operating, number(conditions.operatingMHz));
    fill(Option::Power, number(conditions.powerW));
    fill(Option::QInductor, number(conditions.inductorQ));
    fill(Option::QCapacitor, number(conditions.capacitorQ));
    given.designInductorSeries = conditions.inductorSeries;
    return std::nullopt;
}

int usageError(const UsageError& error, std::ostream& err) {
    err << kProgram << ": " << error.message << "\n"
        << kUsage << "\n"
        << "Try 'horomeru-cli --help' for more information.\n";
    return kExitUsage;
}

int write(std::ostream& out, std::ostream& err, const std::string& text) {
    out << text;
    out.flush();
    if (!out) {
        err << kProgram << ": the output could not be written\n";
        return kExitFailed;
    }
    return kExitDone;
}

} // namespace

int runCommandLine(std::span<const std::string_view> arguments, std::ostream& out,
                   std::ostream& err) {
    auto parsed = parseArguments(arguments);
    if (const auto* error = std::get_if<UsageError>(&parsed)) {
        return usageError(*error, err);
    }
    Given& given = std::get<Given>(parsed);
    if (given.has(Option::Help)) {
        return write(out, err, helpText());
    }
    if (given.has(Option::Version)) {
        return write(out, err, std::string(kProgram) + " " + HOROMERU_VERSION + "\n");
    }
    std::deque<std::string> designTexts;
    if (given.has(Option::Design)) {
        if (const auto error = addDesign(given, designTexts)) {
            return fileError(error->message, err);
        }
    }
    auto built = RequestBuilder(given).build();
    if (const auto* error = std::get_if<UsageError>(&built)) {
        return usageError(*error, err);
    }
    if (const auto* errors = std::get_if<RangeErrors>(&built)) {
        for (const std::string& message : errors->messages) {
            err << kProgram << ": " << message << "\n";
        }
        return kExitRejectedInput;
    }
    const Run& run = std::get<Run>(built);
    if (!given.measured.empty() && (run.format == Format::Spice || run.format == Format::S2p)) {
        return usageError({longFlag(Option::Measured) + " goes with the table, csv or json"}, err);
    }
    std::string text;
    try {
        const Analysis analysis = filter::analyse(run.request);
        std::vector<formats::MeasuredResult> measured;
        for (const std::string_view path : given.measured) {
            auto result = formats::measureFile(std::string(path), analysis, run.request);
            if (const auto* message = std::get_if<std::string>(&result)) {
                return fileError(*message, err);
            }
            measured.push_back(std::move(std::get<formats::MeasuredResult>(result)));
        }
        text = report(run, analysis, measured);
    } catch (const formats::UnwritableFigure& figure) {
        err << kProgram << ": the report cannot be written: " << figure.what() << "\n";
        return kExitFailed;
    } catch (const std::exception& failure) {
        err << kProgram << ": the computation failed: " << failure.what() << "\n";
        return kExitFailed;
    }
    return write(out, err, text);
}

} // namespace cli
