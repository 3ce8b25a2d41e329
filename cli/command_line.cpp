// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/command_line.hpp"

#include "calc/calculation_run.hpp"
#include "calc/result_plan.hpp"
#include "filter/analysis.hpp"
#include "filter/band_design.hpp"
#include "filter/family_design.hpp"
#include "filter/input_ranges.hpp"
#include "filter/monte_carlo.hpp"
#include "formats/band_report.hpp"
#include "formats/csv_report.hpp"
#include "formats/design_file.hpp"
#include "formats/json_report.hpp"
#include "formats/ladder_names.hpp"
#include "formats/measured_report.hpp"
#include "formats/number_output.hpp"
#include "formats/spice_netlist.hpp"
#include "formats/table_report.hpp"
#include "formats/tolerance_table.hpp"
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

// Every line this program writes to standard error begins with this name and a colon, and the
// version output is this name followed by the version.
constexpr std::string_view kProgram = "horomeru-cli";
// Printed as the first line of the help and again after every usage error.
constexpr std::string_view kUsage = "Usage: horomeru-cli -f MHZ -r OHM -n ORDER [OPTION]...";

// The enumerators double as indexes into kOptions and into Given's texts, so their order must
// match kOptions entry by entry; Count is not an option but their number, and it sizes both
// arrays.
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
    Family,
    Ripple,
    ReturnLoss,
    StopbandEdge,
    StopbandAttenuation,
    ZerosAt,
    Band,
    HarmonicDbc,
    Core,
    Mix,
    ToleranceC,
    ToleranceL,
    Distribution,
    Trials,
    Seed,
    Min2f0,
    Min3f0,
    MinReturnLoss,
    EachTrial,
    Design,
    Measured,
    Count
};

// One row of the option table: parseArguments finds it by its long or short name, and helpText
// lays it out.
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
    {Option::Family,     "family",      '\0', "FAMILY",    "butterworth (default), chebyshev or elliptic"},
    {Option::Ripple,     "ripple",      '\0', "DB",        "passband ripple of chebyshev or elliptic, %r dB"},
    {Option::ReturnLoss, "return-loss", '\0', "DB",        "least return loss in the passband, %r dB (default 20)"},
    {Option::StopbandEdge, "stopband-edge", '\0', "MHZ",   "elliptic: where the stopband starts, in MHz"},
    {Option::StopbandAttenuation, "stopband-attenuation", '\0', "DB", "elliptic: least stopband attenuation, %r dB"},
    {Option::ZerosAt,    "zeros-at",    '\0', "K,K,...",   "elliptic: transmission zeros at K times --operating"},
    {Option::Band,       "band",        '\0', "BAND",      "design for a band: LOW:HIGH in MHz, or 160m ... 70cm"},
    {Option::HarmonicDbc, "harmonic-dbc", '\0', "DB",      "with --band: 2nd and 3rd harmonics below the carrier, %r dB (default 50)"},
    {Option::Core,       "core",        '\0', "CORE",      "wind the inductors on a toroid (T50-2 ...) or auto"},
    {Option::Mix,        "mix",         '\0', "MIX",       "iron-powder mix for --core auto: 2 (default) or 6"},
    {Option::ToleranceC, "tolerance-c", '\0', "PCT",       "capacitor tolerance, %r % (default by --series)"},
    {Option::ToleranceL, "tolerance-l", '\0', "PCT",       "inductor tolerance, %r % (default by the core)"},
    {Option::Distribution, "distribution", '\0', "DIST",  "gaussian (sigma = tolerance/3, default) or uniform"},
    {Option::Trials,     "trials",      '\0', "N",         "Monte Carlo trials, %r (default 1000)"},
    {Option::Seed,       "seed",        '\0', "S",         "seed of the trials, 0 to 2^64-1 (default 1)"},
    {Option::Min2f0,     "min-2f0",     '\0', "DB",        "yield limit: attenuation at 2 f0, %r dB"},
    {Option::Min3f0,     "min-3f0",     '\0', "DB",        "yield limit: attenuation at 3 f0, %r dB"},
    {Option::MinReturnLoss, "min-return-loss", '\0', "DB", "yield limit: passband return loss, %r dB"},
    {Option::EachTrial,  "each-trial",  '\0', "",          "with --format csv, every trial's parts and figures"},
    {Option::Design,     "design",      '\0', "FILE",      "start from a saved design file; options override it"},
    {Option::Measured,   "measured",    '\0', "FILE",      "compare with a measured .s1p/.s2p and fit the parts (repeatable)"},
}};
// clang-format on

const OptionSpec& specOf(Option option) {
    // Indexes by the enumerator's value instead of searching, which is only right while kOptions
    // lists every option in the enum's order.
    return kOptions[static_cast<std::size_t>(option)];
}

// Messages always name an option by its long form, even when it was given by its short letter.
std::string longFlag(Option option) {
    return "--" + std::string(specOf(option).longName);
}

// The text each option was given with; a flag's is empty. A repeated option keeps its last text.
struct Given {
    // One entry per Option; nullopt means the option was not given. The views point into the
    // argument strings or into the strings addDesign keeps, which must live as long as this Given.
    std::array<std::optional<std::string_view>, static_cast<std::size_t>(Option::Count)> texts;

    std::optional<std::string_view> operator[](Option option) const {
        return texts[static_cast<std::size_t>(option)];
    }
    // A flag given on the command line holds an empty text, so presence is tested here and never
    // by the text's length.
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
// Collected in the order the checks run, so that all of them can be shown at once.
struct RangeErrors {
    std::vector<std::string> messages;
};

// An exact, case-sensitive match against the table; "--=5" has an empty name and finds nothing.
const OptionSpec* findLong(std::string_view name) {
    const auto found =
        std::find_if(kOptions.begin(), kOptions.end(),
                     [name](const OptionSpec& spec) { return spec.longName == name; });
    return found == kOptions.end() ? nullptr : &*found;
}

// A lone "-" never gets here: it is shorter than two characters and is treated as an unexpected
// argument.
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
        // The program takes no operands, so "--" may only be the last argument; anything after it
        // is a usage error.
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
            // With no "=", substr(0, npos) keeps the whole body as the name. Example: "--order=5"
            // finds `order` with "5" attached; "--order" alone finds it with nothing attached.
            spec = findLong(body.substr(0, equals));
            shown = "--" + std::string(body.substr(0, equals));
            if (equals != std::string_view::npos) {
                attached = body.substr(equals + 1);
            }
        } else if (argument.size() >= 2 && argument.front() == '-') {
            // Only the second character names the option and the rest is its value, so "-n5" is -n
            // with "5", and short flags cannot be bundled: "-hn" gives -h a value and fails.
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
        // A flag given a value, as in "--exact=1", is refused, not ignored.
        if (spec->valueName.empty()) {
            if (attached) {
                return UsageError{"option '" + shown + "' takes no value"};
            }
        } else if (attached) {
            text = *attached;
        } else if (i + 1 < arguments.size()) {
            // The next argument is taken as the value whatever it looks like, so "-f -5" gives the
            // frequency the text "-5" and leaves it to the range check.
            text = arguments[++i];
        } else {
            return UsageError{"option '" + shown + "' needs a value (" +
                              std::string(spec->valueName) + ")"};
        }
        // A repeated option overwrites its earlier text; only --measured also keeps every
        // occurrence, in the next step.
        given.texts[static_cast<std::size_t>(spec->option)] = text;
        if (spec->option == Option::Measured) {
            given.measured.push_back(text);
        }
    }
    return given;
}

// --- Values ---

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Folds only A to Z; the four-iterator std::equal also requires equal lengths, so "p" does not
    // match "pi".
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
    // The character after the optional minus must be a digit or a point, which turns away "inf",
    // "nan", a leading blank and a second minus before the reader sees them.
    if (digits.empty() ||
        !(std::isdigit(static_cast<unsigned char>(digits.front())) || digits.front() == '.')) {
        return std::nullopt;
    }
    // The reader is given the text with its minus sign, and the whole text must be consumed:
    // "5MHz" stops early and is malformed.
    const char* const last = text.data() + text.size();
    const numbers::NumberRead read = numbers::readNumber(text.data(), last);
    if (read.end != last || !(read.ok || read.tooLarge)) {
        return std::nullopt;
    }
    // A too-large number keeps its sign as infinity, so "1e999" fails the range check with "must
    // be at most" instead of being called malformed.
    if (read.tooLarge) {
        return text.starts_with('-') ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity();
    }
    return read.value;
}

std::optional<int> readWhole(std::string_view text) {
    // std::from_chars accepts no leading plus, so one is removed here and a second sign is
    // refused.
    if (text.starts_with('+')) {
        text.remove_prefix(1);
        if (startsWithSign(text)) {
            return std::nullopt;
        }
    }
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // An empty text is tested apart because from_chars then stops at its end and would look fully
    // consumed; a text with trailing characters such as "5.0" stops early and is malformed.
    if (text.empty() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    // An out-of-range value still consumes every digit; clamping it to the int limits lets the
    // caller's range check name it, so "99999999999" as the order reports "must be 2 to 9".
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
constexpr std::array<NumberRule, 18> kNumberRules{{
    {Option::Frequency,  "the cutoff frequency",    Input::CutoffMHz},
    {Option::Resistance, "the resistance",          Input::ResistanceOhm},
    {Option::Operating,  "the operating frequency", Input::OperatingMHz},
    {Option::Power,      "the power",               Input::PowerW},
    {Option::QInductor,  "the Q of the inductors",  Input::Quality},
    {Option::QCapacitor, "the Q of the capacitors", Input::Quality},
    {Option::Sweep,      "the sweep",               Input::SweepMHz},
    {Option::Ripple,     "the ripple",              Input::RippleDb},
    {Option::ReturnLoss, "the return loss",         Input::ReturnLossDb},
    {Option::StopbandEdge, "the stopband edge",     Input::OperatingMHz},
    {Option::StopbandAttenuation, "the stopband attenuation", Input::AttenuationDb},
    {Option::HarmonicDbc, "the harmonic attenuation", Input::AttenuationDb},
    {Option::ToleranceC, "the capacitors' tolerance", Input::TolerancePercent},
    {Option::ToleranceL, "the inductors' tolerance",  Input::TolerancePercent},
    {Option::Trials,     "the number of trials",    Input::Trials},
    {Option::Min2f0,     "the least attenuation at 2 f0", Input::SpecDb},
    {Option::Min3f0,     "the least attenuation at 3 f0", Input::SpecDb},
    {Option::MinReturnLoss, "the least passband return loss", Input::SpecDb},
}};
// clang-format on

// "1e6 MHz", not to_chars' "1e+06 MHz", in messages people read.
std::string withUnit(double value, std::string_view unit) {
    // shortestForPeople writes the figure; the unit follows after one space, and an empty unit
    // adds nothing.
    std::string number = shortestForPeople(value);
    if (!unit.empty()) {
        number += ' ';
        number += unit;
    }
    return number;
}

// Both ends are written as the engine's table holds them, as used for the help's "%r" and "%p" and
// in range messages.
std::string rangeText(Input input) {
    const filter::InputRange& range = filter::inputRange(input);
    return shortestForPeople(range.least) + " to " + shortestForPeople(range.greatest);
}

// Empty when the value is accepted, else why not.
std::string rangeProblem(const NumberRule& rule, double value, std::string_view text) {
    // Both tests are negated, so a value that compares false either way fails the first one
    // instead of passing both; an infinity from readNumber fails one of them.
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
    // A linear search of the eighteen rules; the option must have one.
    return *std::find_if(kNumberRules.begin(), kNumberRules.end(),
                         [option](const NumberRule& rule) { return rule.option == option; });
}

enum class Format { Table, Csv, Json, Spice, S2p };

struct FormatName {
    Format format;
    std::string_view name;
};
// Looked up by case-insensitive name, so "CSV" selects Format::Csv.
constexpr std::array<FormatName, 5> kFormats{{{Format::Table, "table"},
                                              {Format::Csv, "csv"},
                                              {Format::Json, "json"},
                                              {Format::Spice, "spice"},
                                              {Format::S2p, "s2p"}}};

// The return loss a design should keep up to its operating frequency when nobody says: the
// usual aim between a transmitter and its antenna (filter/band_design.hpp).
constexpr double kDefaultReturnLossDb = filter::BandRequirements{}.returnLossDb;

// Everything a run needs once the command line is accepted; report() looks at `band` first, then
// `design`, then falls back to the plain request.
struct Run {
    AnalysisRequest request;
    Format format = Format::Table;
    bool sweepGiven = false;
    // A Chebyshev or elliptic ladder, designed while the command line was checked.
    std::optional<filter::LadderDesign> design;
    // --band: the requirements the families are compared by.
    std::optional<filter::BandRequirements> band;
    // The level the match warning tests against: from --return-loss or the band requirements, else
    // kDefaultReturnLossDb.
    double returnLossDb = kDefaultReturnLossDb;
    // Recorded before buildBand may fill in the band's top edge, so the match warning speaks only
    // of a frequency the user gave.
    bool operatingGiven = false;
    std::optional<filter::MonteCarloRequest> monteCarlo;
};

// The analysis' sweep when none is given (filter/analysis.hpp).
constexpr int kDefaultPoints = 201;

// The options that ask for a Monte Carlo run.
constexpr std::array kMonteCarloOptions{
    Option::ToleranceC, Option::ToleranceL, Option::Distribution,  Option::Trials,   Option::Seed,
    Option::Min2f0,     Option::Min3f0,     Option::MinReturnLoss, Option::EachTrial};

// Turns the texts into a request. Malformed texts and impossible combinations are usage errors
// and stop at the first; values outside their ranges are all collected.
class RequestBuilder {
  public:
    // Keeps a reference, so the Given must outlive the builder.
    explicit RequestBuilder(const Given& given) : given_(given) {}

    std::variant<Run, UsageError, RangeErrors> build() {
        // --band takes its own path, where neither --frequency nor --order is required.
        if (given_.has(Option::Band)) {
            return buildBand();
        }
        // A missing required option is reported at once, ahead of every other check.
        for (const Option required : {Option::Frequency, Option::Resistance, Option::Order}) {
            if (!given_.has(required)) {
                return UsageError{"missing option " + longFlag(required) + " (-" +
                                  std::string(1, specOf(required).shortName) + ")"};
            }
        }
        Run run;
        AnalysisRequest& request = run.request;
        // The zero defaults stand only where a malformed or absent number has already been
        // recorded as an error; such a Run is never returned.
        request.cutoffMHz = number(Option::Frequency).value_or(0);
        request.resistance = number(Option::Resistance).value_or(0);
        request.order = order();
        request.form = form();
        request.arithmetic = given_.has(Option::Exact) ? Arithmetic::Exact : Arithmetic::Window;
        buildOptions(request.build);
        request.losses.inductorQ = number(Option::QInductor).value_or(0);
        request.losses.capacitorQ = number(Option::QCapacitor).value_or(0);
        request.operatingMHz = number(Option::Operating);
        run.operatingGiven = request.operatingMHz.has_value();
        request.powerW = number(Option::Power);
        // Here --power needs --operating; buildBand has no such test, as it fills in an operating
        // frequency itself.
        if (given_.has(Option::Power) && !given_.has(Option::Operating)) {
            fail(longFlag(Option::Power) + " needs " + longFlag(Option::Operating));
        }
        request.sweep = sweep();
        run.sweepGiven = request.sweep.has_value();
        run.format = format();
        const std::optional<double> returnLoss = number(Option::ReturnLoss);
        run.returnLossDb = returnLoss.value_or(kDefaultReturnLossDb);
        // Reads --family and its companions, records their conflicts, and derives the ripple from
        // the return loss when only the latter is given.
        const filter::FamilySpec spec = familySpec(request.operatingMHz, returnLoss);
        // Checked only while no range message exists, because an order outside 2 to 9 has already
        // been reported and replaced by 2; "-n 12 --family chebyshev" gives one message, not two.
        if (spec.family != filter::Family::Butterworth &&
            (request.order < 3 || request.order % 2 == 0) && range_.messages.empty()) {
            range_.messages.push_back(
                longFlag(Option::Order) + ": a " + std::string(formats::familyName(spec.family)) +
                " ladder has an odd order from 3 to 9; got " + std::string(*given_[Option::Order]));
        }
        // Runs after buildOptions, since a core conflicts with the inductor series that step sets.
        request.winding = winding(request.build);
        // Runs after format(), because which Monte Carlo options are allowed depends on the chosen
        // format.
        run.monteCarlo = monteCarlo(run.format);
        // A usage error wins over range errors, so a command line with both exits with the usage
        // message alone.
        if (usage_) {
            return *usage_;
        }
        if (!range_.messages.empty()) {
            return range_;
        }
        // Designed only once every input has passed, so the engine sees values within range; its
        // refusal becomes a range error that names the family.
        if (spec.family != filter::Family::Butterworth) {
            try {
                run.design = filter::designFamilyLadder(
                    request.order, request.form, request.cutoffMHz, request.resistance, spec);
            } catch (const std::invalid_argument& refused) {
                range_.messages.push_back(longFlag(Option::Family) + " " +
                                          std::string(formats::familyName(spec.family)) + ": " +
                                          refused.what());
                return range_;
            }
        }
        return run;
    }

    // --band: the family, order and cutoff are the comparison's to choose.
    std::variant<Run, UsageError, RangeErrors> buildBand() {
        // Each of these is something the comparison chooses itself, so giving one is a usage error
        // instead of being silently ignored.
        for (const Option chosen :
             {Option::Frequency, Option::Order, Option::Family, Option::Ripple,
              Option::StopbandEdge, Option::StopbandAttenuation, Option::ZerosAt, Option::Exact}) {
            if (given_.has(chosen)) {
                return UsageError{longFlag(Option::Band) +
                                  " chooses the family, order and cutoff; it cannot go with " +
                                  longFlag(chosen)};
            }
        }
        if (!given_.has(Option::Resistance)) {
            return UsageError{"missing option " + longFlag(Option::Resistance) + " (-r)"};
        }
        Run run;
        AnalysisRequest& request = run.request;
        filter::BandRequirements band;
        request.resistance = number(Option::Resistance).value_or(0);
        band.resistance = request.resistance;
        request.form = form();
        band.form = request.form;
        // Band designs always use exact arithmetic; --exact itself is refused above.
        request.arithmetic = Arithmetic::Exact;
        buildOptions(request.build);
        request.losses.inductorQ = number(Option::QInductor).value_or(0);
        request.losses.capacitorQ = number(Option::QCapacitor).value_or(0);
        request.operatingMHz = number(Option::Operating);
        run.operatingGiven = request.operatingMHz.has_value();
        request.powerW = number(Option::Power);
        request.sweep = sweep();
        run.sweepGiven = request.sweep.has_value();
        run.format = format();
        // An absent option keeps the default BandRequirements already holds.
        band.returnLossDb = number(Option::ReturnLoss).value_or(band.returnLossDb);
        band.harmonicDbc = number(Option::HarmonicDbc).value_or(band.harmonicDbc);
        run.returnLossDb = band.returnLossDb;
        bandEdges(band);
        if (usage_) {
            return *usage_;
        }
        if (!range_.messages.empty()) {
            return range_;
        }
        // Ratings and the match over the whole band: from 0 to its top edge.
        if (!request.operatingMHz) {
            request.operatingMHz = band.highMHz;
        }
        run.band = band;
        return run;
    }

  private:
    // Only the first usage error is kept and later calls are dropped, so the message shown is the
    // earliest in the builder's order of checks.
    void fail(std::string message) {
        if (!usage_) {
            usage_ = UsageError{std::move(message)};
        }
    }

    void malformed(Option option, std::string_view text, std::string_view expected) {
        fail("option " + longFlag(option) + ": '" + std::string(text) + "' is not " +
             std::string(expected));
    }

    // An absent option is no error. A malformed text is a usage error and gives nullopt; an
    // out-of-range value is recorded but still returned, so checks that depend on it can still
    // run.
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

    // The caller guarantees that --order was given. A bad order returns kLowestOrder so the rest
    // of the command line can still be checked.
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
        // Without --form the ladder is T; names match in any case, so "PI" is accepted.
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
        // Each of these options concerns standard values and is refused without --series, in
        // whatever order the options were given.
        for (const Option needsSeries : {Option::Inductors, Option::Pairs, Option::Retune}) {
            if (given_.has(needsSeries) && !given_.has(Option::Series)) {
                fail(longFlag(needsSeries) + " needs " + longFlag(Option::Series));
            }
        }
        if (const auto text = given_[Option::Series]) {
            build.capacitorSeries = filter::seriesFromName(*text);
            // A malformed series leaves capacitorSeries empty, so "--inductors series" that
            // follows it also yields none.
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
            // The design file's inductor series applies only when --inductors is absent; it is
            // empty when no design file was read.
            build.inductorSeries = given_.designInductorSeries;
        }
        build.parallelPairs = given_.has(Option::Pairs);
        build.retuneInductors = given_.has(Option::Retune);
        // Also met when a design file set an inductor series and --retune is given without
        // --inductors.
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
        // Needs at least two colons. Example: "1:30:201" gives from 1, to 30 and 201 points;
        // "1:30" has no second colon and is malformed. Extra colons end up in the points text,
        // which readWhole refuses.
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
        // The ends are checked in turn and only their first problem is reported; the points are
        // checked apart, so one sweep can give two messages.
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
        // Returned even when out of range, since a range message already stops the run.
        return Sweep{*from, *to, *points};
    }

    std::optional<filter::CoreRequest> winding(const BuildOptions& build) {
        const auto text = given_[Option::Core];
        if (!text) {
            // --mix only serves --core auto, so on its own it is refused.
            if (given_.has(Option::Mix)) {
                fail(longFlag(Option::Mix) + " needs " + longFlag(Option::Core) + " auto");
            }
            return std::nullopt;
        }
        // A core winds the inductors, which cannot also be standard-series parts.
        if (build.inductorSeries) {
            fail(longFlag(Option::Core) + " winds the inductors; it cannot go with " +
                 longFlag(Option::Inductors) + " series");
        }
        filter::CoreRequest request;
        // With "auto", --mix is optional: a mix that mixData does not know is malformed, and
        // without --mix, request.mix stays as CoreRequest sets it.
        if (equalsIgnoringCase(*text, "auto")) {
            if (const auto mix = given_[Option::Mix]) {
                const std::optional<int> value = readWhole(*mix);
                if (!value || !filter::mixData(*value)) {
                    malformed(Option::Mix, *mix, "2 or 6");
                } else {
                    request.mix = *value;
                }
            }
            return request;
        }
        // A named core brings its own mix, so --mix alongside it is refused.
        if (given_.has(Option::Mix)) {
            fail(longFlag(Option::Mix) + " goes with " + longFlag(Option::Core) +
                 " auto; a named core has its own mix");
        }
        request.core = filter::findCore(*text);
        if (!request.core) {
            std::string names;
            // The message lists every known core, comma-separated, so the user can pick one.
            for (const std::string& name : filter::coreNames()) {
                names += (names.empty() ? "" : ", ") + name;
            }
            malformed(Option::Core, *text, "auto or a core of the table: " + names);
        }
        return request;
    }

    // The points of a well-formed sweep's text (its errors are the sweep's own to report).
    int sweepPoints() const {
        const std::string_view text = *given_[Option::Sweep];
        const std::size_t last = text.rfind(':');
        const std::optional<int> points =
            last == std::string_view::npos ? std::nullopt : readWhole(text.substr(last + 1));
        return points.value_or(kDefaultPoints);
    }

    std::optional<filter::MonteCarloRequest> monteCarlo(Format chosen) {
        // Any one of these options asks for a Monte Carlo run; with none of them given there is no
        // run at all.
        const bool asked = std::any_of(kMonteCarloOptions.begin(), kMonteCarloOptions.end(),
                                       [this](Option option) { return given_.has(option); });
        if (!asked) {
            return std::nullopt;
        }
        // Netlists and Touchstone files have no place for trial results.
        if (chosen == Format::Spice || chosen == Format::S2p) {
            fail("the Monte Carlo options go with --format table, csv or json");
        }
        if (given_.has(Option::EachTrial) && chosen != Format::Csv) {
            fail(longFlag(Option::EachTrial) + " needs --format csv");
        }
        filter::MonteCarloRequest run;
        run.keepTrials = given_.has(Option::EachTrial);
        // The command line gives percent and the request wants a fraction: 5 becomes 0.05; an
        // absent tolerance stays nullopt.
        const auto fraction = [](std::optional<double> pct) {
            return pct ? std::optional<double>(*pct / 100) : std::nullopt;
        };
        run.tolerances.capacitor = fraction(number(Option::ToleranceC));
        run.tolerances.inductor = fraction(number(Option::ToleranceL));
        if (const auto text = given_[Option::Distribution]) {
            if (equalsIgnoringCase(*text, "uniform")) {
                run.tolerances.spread = filter::Spread::Uniform;
            } else if (!equalsIgnoringCase(*text, "gaussian")) {
                malformed(Option::Distribution, *text, "gaussian or uniform");
            }
        }
        // The count goes through the same range table as the other numbers; an invalid count
        // leaves run.trials at the request's default.
        if (const auto text = given_[Option::Trials]) {
            const std::optional<int> value = readWhole(*text);
            if (!value) {
                malformed(Option::Trials, *text, "a whole number");
            } else if (std::string problem = rangeProblem(ruleFor(Option::Trials), *value, *text);
                       !problem.empty()) {
                range_.messages.push_back(std::move(problem));
            } else {
                run.trials = *value;
            }
        }
        if (const auto text = given_[Option::Seed]) {
            std::uint64_t seed = 0;
            // from_chars for an unsigned type takes no sign, so "-1" and "+1" are malformed, and a
            // value above 2^64-1 sets result_out_of_range.
            const auto [end, error] =
                std::from_chars(text->data(), text->data() + text->size(), seed);
            if (text->empty() || end != text->data() + text->size() || error != std::errc()) {
                malformed(Option::Seed, *text, "a whole number from 0 to 18446744073709551615");
            }
            run.seed = seed;
        }
        // The points come from --sweep when it is given, else from the analysis's default of 201.
        const int points = given_.has(Option::Sweep) ? sweepPoints() : kDefaultPoints;
        // Multiplied in double so a large count cannot overflow int. Example: 1000 trials on 201
        // points gives 201000, which is compared with kMostTrialPoints.
        if (static_cast<double>(run.trials) * points > filter::kMostTrialPoints) {
            range_.messages.push_back(longFlag(Option::Trials) + ": " + std::to_string(run.trials) +
                                      " trials on " + std::to_string(points) +
                                      " sweep points are too many; trials times points must "
                                      "stay within " +
                                      shortestForPeople(filter::kMostTrialPoints));
        }
        run.spec.secondHarmonicDb = number(Option::Min2f0);
        run.spec.thirdHarmonicDb = number(Option::Min3f0);
        run.spec.returnLossDb = number(Option::MinReturnLoss);
        // The yield limits are figures at multiples of f0 and in its passband, so each one needs
        // --operating.
        for (const Option limit : {Option::Min2f0, Option::Min3f0, Option::MinReturnLoss}) {
            if (given_.has(limit) && !given_.has(Option::Operating)) {
                fail(longFlag(limit) + " needs " + longFlag(Option::Operating));
            }
        }
        return run;
    }

    Format format() {
        const auto text = given_[Option::Format];
        // Without --format the report is the table.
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

    filter::Family family() {
        const auto text = given_[Option::Family];
        // Without --family the ladder is Butterworth.
        if (!text || equalsIgnoringCase(*text, "butterworth")) {
            return filter::Family::Butterworth;
        }
        if (equalsIgnoringCase(*text, "chebyshev")) {
            return filter::Family::Chebyshev;
        }
        if (equalsIgnoringCase(*text, "elliptic")) {
            return filter::Family::Elliptic;
        }
        malformed(Option::Family, *text, "butterworth, chebyshev or elliptic");
        return filter::Family::Butterworth;
    }

    filter::FamilySpec familySpec(std::optional<double> operatingMHz,
                                  std::optional<double> returnLoss) {
        filter::FamilySpec spec;
        spec.family = family();
        const bool rippled = spec.family != filter::Family::Butterworth;
        const bool elliptic = spec.family == filter::Family::Elliptic;
        // Butterworth has no ripple, so --ripple is refused with it.
        if (given_.has(Option::Ripple) && !rippled) {
            fail(longFlag(Option::Ripple) + " needs " + longFlag(Option::Family) +
                 " chebyshev or elliptic");
        }
        for (const Option stopband :
             {Option::StopbandEdge, Option::StopbandAttenuation, Option::ZerosAt}) {
            if (given_.has(stopband) && !elliptic) {
                fail(longFlag(stopband) + " needs " + longFlag(Option::Family) + " elliptic");
            }
        }
        // For a rippled family, return loss and ripple fix the same thing, so both together are
        // refused; with Butterworth --return-loss only sets the match warning's level.
        if (given_.has(Option::Ripple) && given_.has(Option::ReturnLoss) && rippled) {
            fail(longFlag(Option::Ripple) + " and " + longFlag(Option::ReturnLoss) +
                 " both give the ripple; give one");
        }
        if (rippled && !given_.has(Option::Ripple) && !given_.has(Option::ReturnLoss)) {
            // The family text exists here, since a rippled family can only come from --family.
            fail(longFlag(Option::Family) + " " + std::string(*given_[Option::Family]) + " needs " +
                 longFlag(Option::Ripple) + " or " + longFlag(Option::ReturnLoss));
        }
        // Elliptic needs exactly one way of placing its zeros: the equality holds, and the check
        // fails, both when --zeros-at and a stopband option are given and when neither is.
        if (elliptic && given_.has(Option::ZerosAt) == (given_.has(Option::StopbandEdge) ||
                                                        given_.has(Option::StopbandAttenuation))) {
            fail(longFlag(Option::Family) + " elliptic needs either " + longFlag(Option::ZerosAt) +
                 " or " + longFlag(Option::StopbandEdge) + "/" +
                 longFlag(Option::StopbandAttenuation));
        }
        if (given_.has(Option::ZerosAt) && !given_.has(Option::Operating)) {
            fail(longFlag(Option::ZerosAt) + " needs " + longFlag(Option::Operating));
        }
        // A Butterworth spec carries no ripple or stopband; any such option was refused above.
        if (!rippled) {
            return spec;
        }
        spec.rippleDb = number(Option::Ripple);
        // A return loss out of range was already reported by number(), so it is not turned into a
        // ripple.
        if (returnLoss && !spec.rippleDb &&
            filter::inputRange(Input::ReturnLossDb).contains(*returnLoss)) {
            spec.rippleDb = filter::rippleFromReturnLossDb(*returnLoss);
        }
        spec.stopbandEdgeMHz = number(Option::StopbandEdge);
        spec.stopbandAttenuationDb = number(Option::StopbandAttenuation);
        // Without --operating the zeros cannot be placed; that case was refused above.
        if (const auto text = given_[Option::ZerosAt]; text && operatingMHz) {
            // `at` may equal the size, so a trailing comma yields an empty item that readNumber
            // refuses. Example: "2,3" with --operating 7 gives zeros at 14 and 21 MHz; the loop
            // ends once `at` passes the size.
            for (std::size_t at = 0; at <= text->size();) {
                const std::size_t comma = std::min(text->find(',', at), text->size());
                const std::string_view item = text->substr(at, comma - at);
                const std::optional<double> multiple = readNumber(item);
                if (!multiple) {
                    malformed(Option::ZerosAt, *text, "multiples such as 2,3 separated by commas");
                    // Stops at the first malformed item; one usage message covers the whole text.
                    break;
                }
                if (!filter::inputRange(Input::ZeroMultiple).contains(*multiple)) {
                    range_.messages.push_back(longFlag(Option::ZerosAt) + ": a zero lies at " +
                                              rangeText(Input::ZeroMultiple) +
                                              " times the operating frequency; got " +
                                              std::string(item));
                }
                // Kept even when out of range, since the range message stops the run.
                spec.zerosMHz.push_back(*multiple * *operatingMHz);
                at = comma + 1;
            }
        }
        return spec;
    }

    void bandEdges(filter::BandRequirements& band) {
        const std::string_view text = *given_[Option::Band];
        const std::size_t colon = text.find(':');
        // A text with no colon can only be a band's preset name.
        if (colon == std::string_view::npos) {
            if (const filter::BandPreset* preset = filter::findBandPreset(text)) {
                band.lowMHz = preset->lowMHz;
                band.highMHz = preset->highMHz;
                return;
            }
            malformed(Option::Band, text, "LOW:HIGH in MHz or a band from 160m to 70cm");
            return;
        }
        const std::optional<double> low = readNumber(text.substr(0, colon));
        const std::optional<double> high = readNumber(text.substr(colon + 1));
        if (!low || !high) {
            malformed(Option::Band, text, "LOW:HIGH in MHz or a band from 160m to 70cm");
            return;
        }
        band.lowMHz = *low;
        band.highMHz = *high;
        const std::string prefix = longFlag(Option::Band) + ": ";
        const std::string got = "; got " + std::string(text);
        const filter::InputRange& edges = filter::inputRange(Input::BandEdgeMHz);
        // Checked in turn, reporting only the first failure: both edges in range, then high above
        // low, then high below twice low. Example: "3.5:3.8" passes; "7:14" fails because 14 is
        // not below 14.
        if (!edges.contains(*low) || !edges.contains(*high)) {
            range_.messages.push_back(prefix + "the band's edges lie within " +
                                      rangeText(Input::BandEdgeMHz) + " MHz" + got);
        } else if (!(*high > *low)) {
            range_.messages.push_back(prefix + "the band must end above its start" + got);
        } else if (!(*high < 2 * *low)) {
            range_.messages.push_back(prefix +
                                      "the band must end below twice its start, where its second "
                                      "harmonic would be in the band" +
                                      got);
        }
    }

    const Given& given_;
    std::optional<UsageError> usage_;
    // Range messages from every check, returned all together.
    RangeErrors range_;
};

// An option's help with the ranges of its numbers filled in.
std::string optionHelp(const OptionSpec& spec) {
    std::string help(spec.help);
    // Only the first "%r" and "%p" are replaced; ruleFor is called only when "%r" is present, so
    // options without a number need no rule.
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
    text += "Computes a Butterworth, Chebyshev or elliptic low-pass LC ladder between equal\n"
            "source and load resistances and writes its element values, response and part\n"
            "ratings; with --band, compares the families for an operating band and writes\n"
            "the smallest design that meets the requirements.\n"
            "       horomeru-cli --band BAND -r OHM [OPTION]...\n\n"
            "Options:\n";
    // Two passes: the widest left-column entry is found first so every help text starts in the
    // same column; `left` follows kOptions index by index.
    std::vector<std::string> left;
    std::size_t width = 0;
    for (const OptionSpec& spec : kOptions) {
        // An option without a short name gets four spaces in place of "-x, " so the long names
        // line up.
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

// Said on standard error when the match fails below the operating frequency: where it fails and
// where the cutoff should be. The figures are still written.
void warnOfMatch(const Run& run, const Analysis& analysis, std::ostream& err) {
    // Only an operating frequency the user gave is tested, not a band's filled-in top edge.
    if (!run.operatingGiven) {
        return;
    }
    const double top = *run.request.operatingMHz;
    const std::optional<filter::MatchShortfall> shortfall =
        filter::matchShortfall(analysis.analysed(), top, run.returnLossDb, run.request.losses);
    if (!shortfall) {
        return;
    }
    const std::string returnLoss = formats::compactNumber(run.returnLossDb, 6) + " dB";
    err << kProgram << ": warning: the return loss falls below " << returnLoss << " from "
        << formats::compactNumber(shortfall->limitMHz, 4) << " MHz, below the operating frequency "
        << formats::compactNumber(top, 6) << " MHz; ";
    // True when the parts as built lose the match but the computed design keeps it, which tells
    // the two causes apart.
    const bool designHolds =
        analysis.built &&
        !filter::matchShortfall(analysis.design, top, run.returnLossDb, run.request.losses);
    if (shortfall->rippleTooLarge && designHolds) {
        // The ripple asked for is right; the standard values and whole turns moved it.
        err << "the parts as built lose it, the design itself keeps it: choose closer parts or "
               "re-tune";
    } else if (shortfall->rippleTooLarge) {
        err << "the passband ripple is too large: " << returnLoss << " needs a ripple of at most "
            << formats::compactNumber(filter::rippleFromReturnLossDb(run.returnLossDb), 3) << " dB";
    } else {
        err << "for " << returnLoss << " up to " << formats::compactNumber(top, 6)
            << " MHz put the cutoff at " << formats::compactNumber(shortfall->cutoffNeededMHz, 4)
            << " MHz or above";
    }
    err << " (the figures are still written)\n";
}

// Nothing meets a band's requirements and the format has no place for a comparison.
struct NoDesign {};

// A measured file named on the command line that cannot be used: the message names it (exit 2).
struct MeasuredFileError {
    std::string message;
};

using MeasuredPaths = std::span<const std::string_view>;

std::string designReport(const Run& run, const Analysis& analysis, MeasuredPaths measuredPaths);

std::string bandReport(const Run& run, MeasuredPaths measuredPaths, std::ostream& err) {
    const filter::BandComparison comparison = filter::compareFamilies(*run.band);
    // When no candidate meets the requirements, each one's shortfall goes to standard error; the
    // table and JSON still print the comparison and end as done, while the other formats have no
    // place for it and end with exit 1 through NoDesign.
    if (!comparison.recommended) {
        err << kProgram << ": no family meets the requirements up to order 9\n";
        for (const filter::FamilyCandidate& c : comparison.candidates) {
            err << kProgram << ":   " << formats::familyName(c.family) << " order " << c.order
                << ": " << formats::bandShortfall(c, comparison.requirements) << "\n";
        }
        if (run.format == Format::Table) {
            return formats::bandTable(comparison);
        }
        if (run.format == Format::Json) {
            return formats::bandJson(comparison, {});
        }
        throw NoDesign{};
    }
    const filter::FamilyCandidate& chosen = comparison.candidates[*comparison.recommended];
    // Analysed with run.request, whose operating frequency is the user's or, failing that, the
    // band's top edge.
    const Analysis analysis = filter::analyse(chosen.design, run.request);
    warnOfMatch(run, analysis, err);
    if (run.format == Format::Table) {
        return formats::bandTable(comparison) + "\n" +
               formats::tableReport(analysis, run.request, run.sweepGiven);
    }
    if (run.format == Format::Json) {
        return formats::bandJson(comparison, formats::jsonReport(analysis, run.request));
    }
    // CSV, SPICE and Touchstone carry the chosen design alone, without the comparison.
    return designReport(run, analysis, measuredPaths);
}

std::string report(const Run& run, MeasuredPaths measuredPaths, std::ostream& err) {
    if (run.band) {
        return bandReport(run, measuredPaths, err);
    }
    // A designed Chebyshev or elliptic ladder takes precedence; otherwise the request alone is
    // analysed.
    const Analysis analysis =
        run.design ? filter::analyse(*run.design, run.request) : filter::analyse(run.request);
    warnOfMatch(run, analysis, err);
    return designReport(run, analysis, measuredPaths);
}

std::vector<formats::MeasuredResult> measureFiles(const Run& run, const Analysis& analysis,
                                                  MeasuredPaths paths) {
    std::vector<formats::MeasuredResult> measured;
    // Files are read in command-line order; the first that cannot be used ends the whole report
    // with a message naming it.
    for (const std::string_view path : paths) {
        auto result = formats::measureFile(std::string(path), analysis, run.request);
        if (const auto* message = std::get_if<std::string>(&result)) {
            throw MeasuredFileError{*message};
        }
        measured.push_back(std::move(std::get<formats::MeasuredResult>(result)));
    }
    return measured;
}

std::string designReport(const Run& run, const Analysis& analysis, MeasuredPaths measuredPaths) {
    // Measured files are read before any Monte Carlo trials, so a bad file stops the run before
    // the trials are spent.
    const std::vector<formats::MeasuredResult> measured =
        measureFiles(run, analysis, measuredPaths);
    std::optional<filter::MonteCarlo> monteCarlo;
    if (run.monteCarlo) {
        monteCarlo = filter::runMonteCarlo(analysis, run.request, *run.monteCarlo);
    }
    // A null pointer tells the reports that there was no Monte Carlo run.
    const filter::MonteCarlo* const spread = monteCarlo ? &*monteCarlo : nullptr;
    switch (run.format) {
    case Format::Csv:
        return formats::csvReport(analysis, run.request, spread) +
               (measured.empty() ? "" : formats::measuredCsv(measured));
    case Format::Json: {
        std::string text = formats::jsonReport(analysis, run.request, spread);
        if (!measured.empty()) {
            // The report is one object; the measurements become its last member.
            const std::size_t end = text.rfind('}');
            text.insert(text.find_last_not_of(" \n", end - 1) + 1,
                        ",\n  " + formats::measuredJson(measured));
        }
        return text;
    }
    // SPICE and Touchstone ignore measurements and spread: the command line refuses both
    // combinations before any report is made.
    case Format::Spice:
        return formats::spiceNetlist(analysis, run.request);
    case Format::S2p:
        return formats::touchstone(analysis, run.request);
    case Format::Table:
        break;
    }
    // The table always gains the winding table, then the Monte Carlo and measurement tables when
    // present.
    std::string text = formats::tableReport(analysis, run.request, run.sweepGiven) +
                       formats::windingTable(analysis);
    if (monteCarlo) {
        text += formats::monteCarloTable(*monteCarlo);
    }
    if (!measured.empty()) {
        text += formats::measuredTable(measured, analysis);
    }
    return text;
}

// A file named on the command line that cannot be used: the message names it (exit 2).
int fileError(const std::string& message, std::ostream& err) {
    err << kProgram << ": " << message << "\n";
    // The same exit status as a malformed command line, which the help text gives as 2.
    return kExitUsage;
}

// The texts a design file stands for, for every option the command line did not give; the
// strings they point into are kept in `storage`. Nothing on a file that cannot be read.
std::optional<UsageError> addDesign(Given& given, std::deque<std::string>& storage) {
    const std::string path(*given[Option::Design]);
    // Binary mode hands the bytes to the file reader as they are.
    std::ifstream file(path, std::ios::binary);
    std::string text;
    if (file) {
        // Reads one byte more than the limit, so a file longer than kDesignFileMaxBytes reaches
        // readDesignFile still longer than that limit.
        text.resize(formats::kDesignFileMaxBytes + 1);
        file.read(text.data(), static_cast<std::streamsize>(text.size()));
        text.resize(static_cast<std::size_t>(file.gcount()));
    }
    // A short read sets both failbit and eofbit, which is normal; a file that would not open has a
    // failed state without eof and is an error.
    if (!file && !file.eof()) {
        return UsageError{path + ": the design file cannot be read"};
    }
    const auto read = formats::readDesignFile(text);
    if (const auto* error = std::get_if<formats::DesignError>(&read)) {
        return UsageError{path + ": " + formats::englishMessage(*error)};
    }
    const formats::DesignFile& design = std::get<formats::DesignFile>(read);
    const formats::DesignConditions& conditions = design.conditions;
    // A command-line option always wins: the file fills only what was not given. Strings go into a
    // deque, whose push_back leaves existing elements in place, so earlier views stay valid.
    auto fill = [&](Option option, std::optional<std::string> value) {
        if (value && !given.has(option)) {
            storage.push_back(std::move(*value));
            given.texts[static_cast<std::size_t>(option)] = storage.back();
        }
    };
    // Numbers are written back as text in the shortest form, which readNumber then reads like a
    // typed option.
    auto number = [](const std::optional<double>& value) -> std::optional<std::string> {
        return value ? std::optional(formats::shortestNumber(*value)) : std::nullopt;
    };
    // A flag that is on becomes an empty text, as a flag on the command line does; off leaves the
    // option ungiven.
    auto flag = [](bool on) { return on ? std::optional<std::string>("") : std::nullopt; };
    // The calculator reads its inputs its own way; the numbers it reads stand for them here.
    const calc::DesignInputs inputs =
        *calc::acceptInputs(design.frequencyText, design.resistanceText);
    // A band chooses the family, order and cutoff as --band does; a cutoff, order or family
    // given on the command line sets the file's band aside.
    const bool band = !design.band.name.empty() && !given.has(Option::Band) &&
                      !given.has(Option::Frequency) && !given.has(Option::Order) &&
                      !given.has(Option::Family);
    // With the file's band in use, the cutoff and order are left for the comparison to choose.
    if (!band) {
        fill(Option::Frequency, formats::shortestNumber(inputs.f));
        fill(Option::Order, std::to_string(design.order));
    }
    fill(Option::Resistance, formats::shortestNumber(inputs.R));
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
    // Taken from the file even when empty; buildOptions uses it only when --inductors is absent.
    given.designInductorSeries = conditions.inductorSeries;
    // The file's mix goes with the file's core alone, not with one given on the command line.
    if (!conditions.core.empty() && !given.has(Option::Core)) {
        fill(Option::Core, conditions.core);
        if (conditions.mix) {
            fill(Option::Mix, std::to_string(*conditions.mix));
        }
    }
    fill(Option::ToleranceC, number(conditions.toleranceCPercent));
    fill(Option::ToleranceL, number(conditions.toleranceLPercent));
    if (conditions.uniformSpread) {
        fill(Option::Distribution, "uniform");
    }
    if (conditions.trials) {
        fill(Option::Trials, std::to_string(*conditions.trials));
    }
    if (conditions.seed) {
        fill(Option::Seed, std::to_string(*conditions.seed));
    }
    fill(Option::Min2f0, number(conditions.min2f0Db));
    fill(Option::Min3f0, number(conditions.min3f0Db));
    fill(Option::MinReturnLoss, number(conditions.minReturnLossDb));
    // A family or a band given on the command line replaces the file's as a whole, so that the
    // file's ripple or zeros are not left to a ladder they were not chosen for.
    const formats::DesignFamily& family = design.family;
    // The file's family is used only when it differs from a default DesignFamily and neither a
    // band nor a command-line family takes over.
    if (family != formats::DesignFamily{} && !band && !given.has(Option::Family) &&
        !given.has(Option::Band)) {
        // Indexed by the family's enum value, so the names must follow that enum's order.
        static constexpr std::array<std::string_view, 3> kNames{"butterworth", "chebyshev",
                                                                "elliptic"};
        fill(Option::Family, std::string(kNames[static_cast<std::size_t>(family.family)]));
        // The file's ripple and return loss go in only when the user gave neither, since
        // familySpec refuses both at once.
        if (!given.has(Option::Ripple) && !given.has(Option::ReturnLoss)) {
            fill(Option::Ripple, number(family.rippleDb));
            fill(Option::ReturnLoss, number(family.returnLossDb));
        }
        fill(Option::StopbandEdge, number(family.stopbandEdgeMHz));
        fill(Option::StopbandAttenuation, number(family.stopbandAttenuationDb));
        if (!family.zerosAt.empty()) {
            std::string zeros;
            for (const double zero : family.zerosAt) {
                zeros += (zeros.empty() ? "" : ",") + formats::shortestNumber(zero);
            }
            fill(Option::ZerosAt, zeros);
        }
    }
    // The file's band brings its harmonic and return-loss requirements; options given on the
    // command line still win.
    if (band) {
        fill(Option::Band, design.band.name);
        fill(Option::HarmonicDbc, number(design.band.harmonicDbc));
        fill(Option::ReturnLoss, number(design.band.returnLossDb));
    }
    return std::nullopt;
}

int usageError(const UsageError& error, std::ostream& err) {
    // Every usage error also prints the usage line and a pointer to --help; the help text gives
    // its exit status as 2.
    err << kProgram << ": " << error.message << "\n"
        << kUsage << "\n"
        << "Try 'horomeru-cli --help' for more information.\n";
    return kExitUsage;
}

int write(std::ostream& out, std::ostream& err, const std::string& text) {
    out << text;
    // Flushed before the stream is tested, so a failure in writing the buffered text is caught and
    // reported with exit 3 instead of success.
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
    // Help and version are answered before anything else is checked, so they work even without the
    // required options.
    if (given.has(Option::Help)) {
        return write(out, err, helpText());
    }
    if (given.has(Option::Version)) {
        return write(out, err, std::string(kProgram) + " " + HOROMERU_VERSION + "\n");
    }
    // Holds the design file's texts that `given` points into; it lives until the run returns.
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
        // Every range message is printed before the run ends with exit 1.
        for (const std::string& message : errors->messages) {
            err << kProgram << ": " << message << "\n";
        }
        return kExitRejectedInput;
    }
    const Run& run = std::get<Run>(built);
    // These formats have no place for measurements.
    if (!given.measured.empty() && (run.format == Format::Spice || run.format == Format::S2p)) {
        return usageError({longFlag(Option::Measured) + " goes with the table, csv or json"}, err);
    }
    std::string text;
    // Failures while computing become exit statuses here instead of ending the program.
    try {
        text = report(run, given.measured, err);
    } catch (const NoDesign&) {
        return kExitRejectedInput;
    } catch (const MeasuredFileError& error) {
        return fileError(error.message, err);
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
