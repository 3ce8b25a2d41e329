// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary command lines to horomeru-cli's run, with the winding and Monte Carlo options
// among them: the input's lines are the arguments. Whatever they say, the run must end with one of
// the documented exit statuses; a refusal (1, 2) writes nothing to stdout and says why on stderr;
// a report (0) is written with no nan or inf in it. A run whose computation fails (3) must say
// so on stderr. Any violation traps, so libFuzzer keeps the input.
//
// Bounded work per input: a Monte Carlo run asked for without --trials gets 10 trials, and a
// trial count within the accepted range but above 50 is lowered to 50 (counts outside the range
// are kept, so their refusal is driven). A sweep of more than 1001 points is kept as it is when
// out of range, and lowered to 1001 points otherwise.

#include "cli/command_line.hpp"
#include "filter/input_ranges.hpp"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kMostTrials = 50;
constexpr std::string_view kFewPoints = "1001";

void require(bool condition) {
    if (!condition) {
        __builtin_trap();
    }
}

bool onlyProgramNotes(std::string_view said) {
    while (!said.empty()) {
        const std::size_t end = said.find('\n');
        if (end == std::string_view::npos || !said.starts_with("horomeru-cli: ")) {
            return false;
        }
        said.remove_prefix(end + 1);
    }
    return true;
}

bool startsMonteCarlo(std::string_view argument) {
    for (const std::string_view option :
         {"--tolerance-c", "--tolerance-l", "--distribution", "--seed", "--min-2f0", "--min-3f0",
          "--min-return-loss", "--each-trial"}) {
        if (argument.starts_with(option)) {
            return true;
        }
    }
    return false;
}

// A whole number's value, or -1 for text that is none (or too long to matter).
long long wholeValue(std::string_view text) {
    if (text.empty() || text.size() > 12) {
        return -1;
    }
    long long value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return -1;
        }
        value = value * 10 + (c - '0');
    }
    return value;
}

void boundTrials(std::string& value) {
    const long long trials = wholeValue(value);
    const auto& range = filter::inputRange(filter::Input::Trials);
    if (trials > kMostTrials && trials <= static_cast<long long>(range.greatest)) {
        value = std::to_string(kMostTrials);
    }
}

void boundSweep(std::string& value) {
    const std::size_t last = value.rfind(':');
    if (last == std::string::npos) {
        return;
    }
    const long long points = wholeValue(std::string_view(value).substr(last + 1));
    const auto& range = filter::inputRange(filter::Input::SweepPoints);
    if (points > 1001 && points <= static_cast<long long>(range.greatest)) {
        value = value.substr(0, last + 1) + std::string(kFewPoints);
    }
}

bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// "nan" or "inf" standing alone, as a number's text would; not inside a word ("resonance").
bool hasNonFiniteNumber(std::string_view text) {
    for (const std::string_view word : {"nan", "inf"}) {
        for (std::size_t at = text.find(word); at != std::string_view::npos;
             at = text.find(word, at + 1)) {
            const bool before = at > 0 && isLetter(text[at - 1]);
            const bool after = at + 3 < text.size() && isLetter(text[at + 3]);
            if (!before && !after) {
                return true;
            }
        }
    }
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> arguments;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\n') {
            arguments.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    arguments.push_back(current);

    bool monteCarlo = false;
    bool trialsGiven = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        std::string& argument = arguments[i];
        monteCarlo = monteCarlo || startsMonteCarlo(argument);
        const bool trials = argument == "--trials";
        const bool sweep = argument == "--sweep";
        trialsGiven = trialsGiven || trials || argument.starts_with("--trials=");
        if ((trials || sweep) && i + 1 < arguments.size()) {
            (trials ? boundTrials : boundSweep)(arguments[i + 1]);
        } else if (argument.starts_with("--trials=")) {
            std::string value = argument.substr(9);
            boundTrials(value);
            argument = "--trials=" + value;
        } else if (argument.starts_with("--sweep=")) {
            std::string value = argument.substr(8);
            boundSweep(value);
            argument = "--sweep=" + value;
        }
    }
    if (monteCarlo && !trialsGiven) {
        // Before the arguments, so that a "--" among them still ends the options after it.
        arguments.insert(arguments.begin(), {"--trials", "10"});
    }

    std::vector<std::string_view> views(arguments.begin(), arguments.end());
    std::ostringstream out;
    std::ostringstream err;
    const int status = cli::runCommandLine(views, out, err);
    const std::string written = out.str();
    const std::string said = err.str();
    switch (status) {
    case cli::kExitDone:
        // Only the program's own notes: a match that fails below the operating frequency, a band
        // no family meets.
        require(onlyProgramNotes(said));
        require(!hasNonFiniteNumber(written));
        break;
    case cli::kExitRejectedInput:
    case cli::kExitUsage:
        require(written.empty());
        require(!said.empty());
        break;
    case cli::kExitFailed:
        require(!said.empty());
        break;
    default:
        require(false);
    }
    return 0;
}
