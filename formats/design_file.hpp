// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The design file: one ladder of the calculator kept as JSON, so that a design can be opened
// again by the program, the command line and the user's own scripts.
//
//   {
//     "format": "horomeru-design",
//     "version": 1,
//     "inputs": {"frequency": "7.1", "resistance": "50"},
//     "order": 5,
//     "form": "pi",
//     "conditions": {"operatingMHz": 7.1, "powerW": 100, "capacitorSeries": "E12",
//                    "inductorSeries": null, "parallelPairs": false, "retune": true,
//                    "inductorQ": 200, "capacitorQ": null},
//     "note": "40 m, T50-2"
//   }
//
// The inputs are the calculator's two input texts as typed (the calculator reads them its own
// way); the conditions are numbers, or null for a condition not given. Every member of
// "conditions" and "note" may be left out: it then takes its default (null, false, "").
//
// Members a later version may add are written only when they differ from their default, so that
// a design which does not use them stays readable by this version. A reader refuses any member
// it does not know, naming it, rather than ignore it: a member it cannot read might change the
// ladder (a family, a core), and a design computed without it would be a different filter. A
// newer "version" is refused as a whole.

#include "calc/result_plan.hpp"
#include "filter/standard_values.hpp"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace formats {

inline constexpr std::string_view kDesignFormatName = "horomeru-design";
inline constexpr int kDesignFormatVersion = 1;
// A design file is a few hundred bytes; anything this large is not one.
inline constexpr std::size_t kDesignFileMaxBytes = 1u << 20;

// The conditions of the response window, as numbers; unset: not given.
struct DesignConditions {
    std::optional<double> operatingMHz;
    std::optional<double> powerW;
    std::optional<filter::ESeries> capacitorSeries;
    std::optional<filter::ESeries> inductorSeries;
    bool parallelPairs = false;
    bool retune = false;
    std::optional<double> inductorQ;
    std::optional<double> capacitorQ;

    friend bool operator==(const DesignConditions&, const DesignConditions&) = default;
};

struct DesignFile {
    std::string frequencyText; // the calculator's inputs as typed
    std::string resistanceText;
    int order = 5;
    calc::LadderForm form = calc::LadderForm::T;
    DesignConditions conditions;
    std::string note; // free text, UTF-8

    friend bool operator==(const DesignFile&, const DesignFile&) = default;
};

enum class DesignErrorKind {
    TooLarge,     // more than kDesignFileMaxBytes
    NotJson,      // the JSON reader's error is in `detail`
    NotADesign,   // no "format": "horomeru-design"
    NewerVersion, // a version this program does not know yet; `detail` holds it
    BadVersion,   // a version that is no whole number of at least 1
    Missing,      // a required member is absent
    WrongType,    // a member of the wrong JSON type; `detail` names the type expected
    BadValue,     // a member of the right type whose value is refused; `detail` says why
    Unknown,      // a member this version does not know
};

struct DesignError {
    DesignErrorKind kind;
    std::string field;    // "conditions.powerW"; empty for the file as a whole
    std::size_t line = 0; // 1-based; 0 when no line applies
    std::string detail;
};

// The design the text holds, or why it holds none. Checks every member: the inputs must be a
// pair the calculator accepts, the order and form one it computes, every condition a number
// within the engine's range (filter/input_ranges.hpp) or null. Never throws.
std::variant<DesignFile, DesignError> readDesignFile(std::string_view text) noexcept;

// The file's text: UTF-8 JSON, members in the order above, two-space indents, a final newline.
// readDesignFile reads it back to an equal DesignFile.
std::string writeDesignFile(const DesignFile& design);

// "line 4: conditions.powerW: ..." in English, for the command line; in Japanese for the windows.
std::string englishMessage(const DesignError& error);
std::string japaneseMessage(const DesignError& error);

} // namespace formats
