// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/design_file.hpp"

#include <gtest/gtest.h>
#include <string>

namespace {

using formats::DesignErrorKind;
using formats::DesignFile;

DesignFile everyCondition() {
    DesignFile design;
    design.frequencyText = "7.1";
    design.resistanceText = "50";
    design.order = 7;
    design.form = calc::LadderForm::Pi;
    design.conditions.operatingMHz = 7.05;
    design.conditions.powerW = 100;
    design.conditions.capacitorSeries = filter::ESeries::E12;
    design.conditions.parallelPairs = true;
    design.conditions.retune = true;
    design.conditions.inductorQ = 180;
    design.conditions.capacitorQ = 1e6;
    design.note = "40 m \"QRO\" — T68-2, 巻き数は実測で\n二行目\t\\";
    return design;
}

DesignFile bareDesign() {
    DesignFile design;
    design.frequencyText = " 3.5 "; // as typed, blanks and all
    design.resistanceText = "1";
    design.order = 2;
    return design;
}

DesignFile seriesInductors() {
    DesignFile design = bareDesign();
    design.order = 9;
    design.conditions.capacitorSeries = filter::ESeries::E192;
    design.conditions.inductorSeries = filter::ESeries::E6;
    design.conditions.operatingMHz = 0.001; // the ends of the engine's ranges
    design.conditions.powerW = 1e5;
    design.conditions.inductorQ = 1;
    return design;
}

// Every member the band, family, windings and tolerance conditions add, away from its default.
DesignFile everyChoice() {
    DesignFile design = everyCondition();
    design.conditions.core = "auto";
    design.conditions.mix = 6;
    design.conditions.toleranceCPercent = 5;
    design.conditions.toleranceLPercent = 0;
    design.conditions.uniformSpread = true;
    design.conditions.trials = 100000;
    design.conditions.seed = 18446744073709551615u; // beyond a double's whole numbers
    design.conditions.min2f0Db = 43;
    design.conditions.min3f0Db = 0.5;
    design.conditions.minReturnLossDb = 200;
    design.family.family = filter::Family::Elliptic;
    design.family.rippleDb = 0.0436;
    design.family.stopbandEdgeMHz = 12.5;
    design.family.stopbandAttenuationDb = 60;
    design.family.zerosAt = {2, 3.25};
    design.band.name = "40m";
    design.band.harmonicDbc = 50;
    design.band.returnLossDb = 20;
    return design;
}

DesignFile namedCoreAndBand() {
    DesignFile design = bareDesign();
    design.conditions.core = "T50-2";
    design.conditions.seed = 0;
    design.family.family = filter::Family::Chebyshev;
    design.family.returnLossDb = 26;
    design.band.name = "7.0:7.3";
    return design;
}

class DesignRoundTrip : public testing::TestWithParam<DesignFile> {};

TEST_P(DesignRoundTrip, ReadsBackWhatWasWritten) {
    const std::string text = formats::writeDesignFile(GetParam());
    const auto read = formats::readDesignFile(text);
    ASSERT_TRUE(std::holds_alternative<DesignFile>(read))
        << formats::englishMessage(std::get<formats::DesignError>(read)) << "\n"
        << text;
    EXPECT_EQ(std::get<DesignFile>(read), GetParam()) << text;
}

INSTANTIATE_TEST_SUITE_P(Designs, DesignRoundTrip,
                         testing::Values(everyCondition(), bareDesign(), seriesInductors(),
                                         everyChoice(), namedCoreAndBand()));

TEST(DesignFile, WritesLaterMembersOnlyWhenGiven) {
    // A design that uses none of them reads in a program that knows none of them.
    const std::string text = formats::writeDesignFile(everyCondition());
    for (const char* member : {"\"family\"", "\"band\"", "\"core\"", "\"mix\"", "\"trials\"",
                               "\"seed\"", "\"distribution\"", "Percent", "min"}) {
        EXPECT_EQ(text.find(member), std::string::npos) << member << "\n" << text;
    }
}

TEST(DesignFile, LeftOutMembersTakeTheirDefaults) {
    const auto read = formats::readDesignFile(
        R"({"version": 1, "format": "horomeru-design", "form": "t", "order": 3,
            "inputs": {"resistance": "75", "frequency": "14"}, "conditions": {}})");
    ASSERT_TRUE(std::holds_alternative<DesignFile>(read));
    const DesignFile& design = std::get<DesignFile>(read);
    EXPECT_EQ(design.frequencyText, "14");
    EXPECT_EQ(design.resistanceText, "75");
    EXPECT_EQ(design.order, 3);
    EXPECT_EQ(design.conditions, formats::DesignConditions{});
    EXPECT_EQ(design.note, "");
}

// A well-formed file with one member replaced: `find` by `replacement`.
struct Refusal {
    const char* name;
    std::string find;
    std::string replacement;
    DesignErrorKind kind;
    std::string field;
    std::size_t line;
};

std::ostream& operator<<(std::ostream& out, const Refusal& refusal) {
    return out << refusal.name;
}

class DesignRefusals : public testing::TestWithParam<Refusal> {};

TEST_P(DesignRefusals, NameTheFieldAndLine) {
    const Refusal& refusal = GetParam();
    std::string text = formats::writeDesignFile(everyCondition());
    const std::size_t at = text.find(refusal.find);
    ASSERT_NE(at, std::string::npos) << refusal.find;
    text.replace(at, refusal.find.size(), refusal.replacement);
    const auto read = formats::readDesignFile(text);
    ASSERT_TRUE(std::holds_alternative<formats::DesignError>(read)) << text;
    const formats::DesignError& error = std::get<formats::DesignError>(read);
    EXPECT_EQ(error.kind, refusal.kind) << formats::englishMessage(error);
    EXPECT_EQ(error.field, refusal.field);
    EXPECT_EQ(error.line, refusal.line);
    const std::string english = formats::englishMessage(error);
    const std::string japanese = formats::japaneseMessage(error);
    if (!refusal.field.empty()) {
        EXPECT_NE(english.find(refusal.field), std::string::npos) << english;
        EXPECT_NE(japanese.find(refusal.field), std::string::npos) << japanese;
    }
}

// Lines of the written file: 2 format, 3 version, 4 inputs, 5 order, 6 form, 7 conditions,
// 8 operatingMHz … 15 capacitorQ, 17 note.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignRefusals,
    testing::Values(
        Refusal{"NewerVersion", "\"version\": 1", "\"version\": 2", DesignErrorKind::NewerVersion,
                "version", 3},
        // A newer file is refused for its version, even with members this version lacks.
        Refusal{"NewerVersionWithNewMember", "\"version\": 1",
                "\"version\": 3, \"family\": \"elliptic\"", DesignErrorKind::NewerVersion,
                "version", 3},
        Refusal{"FractionalVersion", "\"version\": 1", "\"version\": 1.5",
                DesignErrorKind::BadVersion, "version", 3},
        Refusal{"VersionAsText", "\"version\": 1", "\"version\": \"1\"",
                DesignErrorKind::BadVersion, "version", 3},
        Refusal{"NoVersion", "\"version\": 1,", "", DesignErrorKind::Missing, "version", 1},
        Refusal{"OtherFormat", "horomeru-design", "touchstone", DesignErrorKind::NotADesign,
                "format", 2},
        Refusal{"UnknownMember", "\"order\": 7,", "\"order\": 7, \"stages\": 2,",
                DesignErrorKind::Unknown, "stages", 5},
        Refusal{"FamilyAsText", "\"order\": 7,", "\"order\": 7, \"family\": \"chebyshev\",",
                DesignErrorKind::WrongType, "family", 5},
        Refusal{"FamilyUnknown", "\"order\": 7,",
                "\"order\": 7, \"family\": {\"name\": \"bessel\"},", DesignErrorKind::BadValue,
                "family.name", 5},
        Refusal{"FamilyWithoutName", "\"order\": 7,",
                "\"order\": 7, \"family\": {\"rippleDb\": 1},", DesignErrorKind::Missing,
                "family.name", 5},
        Refusal{"RippleTooLarge", "\"order\": 7,",
                "\"order\": 7, \"family\": {\"name\": \"chebyshev\", \"rippleDb\": 4},",
                DesignErrorKind::BadValue, "family.rippleDb", 5},
        Refusal{"ZeroBelowOperating", "\"order\": 7,",
                "\"order\": 7, \"family\": {\"name\": \"elliptic\", \"zerosAt\": [2, 0.9]},",
                DesignErrorKind::BadValue, "family.zerosAt", 5},
        Refusal{"ZerosAsNumber", "\"order\": 7,",
                "\"order\": 7, \"family\": {\"name\": \"elliptic\", \"zerosAt\": 2},",
                DesignErrorKind::WrongType, "family.zerosAt", 5},
        Refusal{"BandUnknown", "\"order\": 7,", "\"order\": 7, \"band\": {\"name\": \"41m\"},",
                DesignErrorKind::BadValue, "band.name", 5},
        Refusal{"BandEdgesReversed", "\"order\": 7,",
                "\"order\": 7, \"band\": {\"name\": \"7.3:7\"},", DesignErrorKind::BadValue,
                "band.name", 5},
        Refusal{"HarmonicsTooLittle", "\"order\": 7,",
                "\"order\": 7, \"band\": {\"name\": \"40m\", \"harmonicDbc\": 5},",
                DesignErrorKind::BadValue, "band.harmonicDbc", 5},
        Refusal{"CoreUnknown", "\"retune\": true,", "\"retune\": true, \"core\": \"T50-99\",",
                DesignErrorKind::BadValue, "conditions.core", 13},
        Refusal{"MixWithNamedCore", "\"retune\": true,",
                "\"retune\": true, \"core\": \"T50-2\", \"mix\": 6,", DesignErrorKind::BadValue,
                "conditions.mix", 7},
        Refusal{"MixUnknown", "\"retune\": true,",
                "\"retune\": true, \"core\": \"auto\", \"mix\": 3,", DesignErrorKind::BadValue,
                "conditions.mix", 13},
        Refusal{"ToleranceTooLarge", "\"retune\": true,",
                "\"retune\": true, \"toleranceCPercent\": 60,", DesignErrorKind::BadValue,
                "conditions.toleranceCPercent", 13},
        Refusal{"DistributionUnknown", "\"retune\": true,",
                "\"retune\": true, \"distribution\": \"normal\",", DesignErrorKind::BadValue,
                "conditions.distribution", 13},
        Refusal{"TrialsFractional", "\"retune\": true,", "\"retune\": true, \"trials\": 100.5,",
                DesignErrorKind::BadValue, "conditions.trials", 13},
        Refusal{"TrialsTooFew", "\"retune\": true,", "\"retune\": true, \"trials\": 9,",
                DesignErrorKind::BadValue, "conditions.trials", 13},
        Refusal{"SeedAsNumber", "\"retune\": true,", "\"retune\": true, \"seed\": 5,",
                DesignErrorKind::WrongType, "conditions.seed", 13},
        Refusal{"SeedBeyond64Bits", "\"retune\": true,",
                "\"retune\": true, \"seed\": \"18446744073709551616\",", DesignErrorKind::BadValue,
                "conditions.seed", 13},
        Refusal{"SpecAboveRange", "\"retune\": true,", "\"retune\": true, \"min3f0Db\": 201,",
                DesignErrorKind::BadValue, "conditions.min3f0Db", 13},
        Refusal{"UnknownCondition", "\"retune\": true,", "\"retune\": true, \"cores\": [],",
                DesignErrorKind::Unknown, "conditions.cores", 13},
        Refusal{"OrderTooHigh", "\"order\": 7", "\"order\": 10", DesignErrorKind::BadValue, "order",
                5},
        Refusal{"OrderFractional", "\"order\": 7", "\"order\": 7.5", DesignErrorKind::BadValue,
                "order", 5},
        Refusal{"OrderAsText", "\"order\": 7", "\"order\": \"7\"", DesignErrorKind::WrongType,
                "order", 5},
        Refusal{"NoOrder", "\"order\": 7,", "", DesignErrorKind::Missing, "order", 1},
        Refusal{"FormUnknown", "\"pi\"", "\"L\"", DesignErrorKind::BadValue, "form", 6},
        Refusal{"FrequencyAsNumber", "\"frequency\": \"7.1\"", "\"frequency\": 7.1",
                DesignErrorKind::WrongType, "inputs.frequency", 4},
        Refusal{"FrequencyBelowOne", "\"frequency\": \"7.1\"", "\"frequency\": \"0.5\"",
                DesignErrorKind::BadValue, "inputs", 4},
        Refusal{"ResistanceMissing", ", \"resistance\": \"50\"", "", DesignErrorKind::Missing,
                "inputs.resistance", 4},
        Refusal{"PowerTooHigh", "\"powerW\": 100", "\"powerW\": 1e6", DesignErrorKind::BadValue,
                "conditions.powerW", 9},
        Refusal{"OperatingNegative", "\"operatingMHz\": 7.05", "\"operatingMHz\": -7",
                DesignErrorKind::BadValue, "conditions.operatingMHz", 8},
        Refusal{"QBelowOne", "\"inductorQ\": 180", "\"inductorQ\": 0.5", DesignErrorKind::BadValue,
                "conditions.inductorQ", 14},
        Refusal{"QAsText", "\"capacitorQ\": 1e+06", "\"capacitorQ\": \"high\"",
                DesignErrorKind::WrongType, "conditions.capacitorQ", 15},
        Refusal{"SeriesUnknown", "\"E12\"", "\"E13\"", DesignErrorKind::BadValue,
                "conditions.capacitorSeries", 10},
        Refusal{"PairsAsNumber", "\"parallelPairs\": true", "\"parallelPairs\": 1",
                DesignErrorKind::WrongType, "conditions.parallelPairs", 12},
        Refusal{"NoteAsNull", "\"note\": \"40", "\"note\": null, \"x\": \"40",
                DesignErrorKind::WrongType, "note", 17},
        Refusal{"TruncatedJson", "\n}\n", "", DesignErrorKind::NotJson, "", 17},
        Refusal{"NotAnObject", "{\n  \"format\"", "[\n  \"format\"", DesignErrorKind::NotJson, "",
                2}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(DesignFile, RefusesWhatIsNoDesignAtAll) {
    for (const std::string& text : {std::string("[]"), std::string("\"horomeru-design\""),
                                    std::string(), std::string("\x89PNG\r\n\x1a\n", 8),
                                    std::string(formats::kDesignFileMaxBytes + 1, ' ')}) {
        EXPECT_TRUE(std::holds_alternative<formats::DesignError>(formats::readDesignFile(text)))
            << text.substr(0, 20);
    }
}

} // namespace
