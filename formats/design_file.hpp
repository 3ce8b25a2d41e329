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
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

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
    // Written only when given (the rule above); "conditions.core" is a core of the table or
    // "auto", with "mix" (2 or 6) for auto alone.
    std::string core;
    std::optional<int> mix;
    std::optional<double> toleranceCPercent;
    std::optional<double> toleranceLPercent;
    bool uniformSpread = false; // "distribution": "uniform"; gaussian when absent
    std::optional<int> trials;
    std::optional<std::uint64_t> seed; // a string of digits in the file: a double holds no 2^64
    std::optional<double> min2f0Db;
    std::optional<double> min3f0Db;
    std::optional<double> minReturnLossDb;

    friend bool operator==(const DesignConditions&, const DesignConditions&) = default;
};

// "family": {"name": "elliptic", "rippleDb": 0.1, "zerosAt": [2, 3]}; absent: Butterworth.
struct DesignFamily {
    filter::Family family = filter::Family::Butterworth;
    std::optional<double> rippleDb;
    std::optional<double> returnLossDb; // the ripple given as the least return loss
    std::optional<double> stopbandEdgeMHz;
    std::optional<double> stopbandAttenuationDb;
    std::vector<double> zerosAt; // multiples of the operating frequency

    friend bool operator==(const DesignFamily&, const DesignFamily&) = default;
};

// "band": {"name": "40m", "harmonicDbc": 50, "returnLossDb": 20}; absent: no band.
struct DesignBand {
    std::string name; // a preset ("40m") or "LOW:HIGH" in MHz; empty: none
    std::optional<double> harmonicDbc;
    std::optional<double> returnLossDb;

    friend bool operator==(const DesignBand&, const DesignBand&) = default;
};

struct DesignFile {
    std::string frequencyText; // the calculator's inputs as typed
    std::string resistanceText;
    int order = 5;
    calc::LadderForm form = calc::LadderForm::T;
    DesignConditions conditions;
    std::string note; // free text, UTF-8
    DesignFamily family;
    DesignBand band;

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
