// SPDX-License-Identifier: GPL-3.0-or-later
#include "web/design_view.hpp"

#include "filter/monte_carlo.hpp"
#include "filter/wound_ladder.hpp"
#include "formats/design_file.hpp"
#include "formats/number_output.hpp"
#include "response/design_text.hpp"
#include "response/sheet_text.hpp"
#include "response/tolerance_text.hpp"

#include <array>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <set>
#include <sstream>
#include <type_traits>
#include <variant>
#include <vector>

namespace web {
namespace {

// --- The view's conditions and a design file's, one row each, read in both directions ---

struct NumberRow {
    std::string ConditionTexts::*text;
    std::optional<double> formats::DesignConditions::*value;
};
// A series as the view applies it: none for inductors wound on a core.
struct SeriesRow {
    int ConditionTexts::*choice;
    std::optional<filter::ESeries> formats::DesignConditions::*series;
    std::optional<filter::ESeries> filter::BuildOptions::*applied;
};
// A check goes into the file as the view applies it: only where it is enabled.
struct FlagRow {
    bool ConditionTexts::*flag;
    bool formats::DesignConditions::*value;
    bool filter::BuildOptions::*applied;
};
// The toroid choice, from the winding the view applies: a core's name, or "auto" with its mix.
struct CoreRow {};
// The tolerance analysis' conditions go into the file only while it runs, each box as the
// desktop's panel keeps it (response/tolerance_panel.cpp): a number within its range, else none.
struct ToleranceRow {
    std::string ConditionTexts::*text;
    std::optional<double> formats::DesignConditions::*value;
    response::ToleranceField field;
};
struct SpreadRow {
    int ConditionTexts::*choice; // 1: uniform
    bool formats::DesignConditions::*uniform;
};
// The trials as a whole number; a run always has some, the engine's default when the box has none.
struct TrialsRow {
    std::string ConditionTexts::*text;
    std::optional<int> formats::DesignConditions::*value;
};
// The seed as the digits of a 64-bit whole number.
struct SeedRow {
    std::string ConditionTexts::*text;
    std::optional<std::uint64_t> formats::DesignConditions::*value;
};
using ConditionRow = std::variant<NumberRow, SeriesRow, FlagRow, CoreRow, ToleranceRow, SpreadRow,
                                  TrialsRow, SeedRow>;

template <typename... Kinds> struct Visit : Kinds... { using Kinds::operator()...; };
// clang 14 deduces no aggregate's arguments by itself.
template <typename... Kinds> Visit(Kinds...) -> Visit<Kinds...>;

using C = ConditionTexts;
using D = formats::DesignConditions;
// clang-format off
constexpr std::array<ConditionRow, 17> kConditionRows{{
    NumberRow{&C::operating, &D::operatingMHz},
    NumberRow{&C::power, &D::powerW},
    SeriesRow{&C::capacitorSeries, &D::capacitorSeries, &filter::BuildOptions::capacitorSeries},
    SeriesRow{&C::inductorSeries, &D::inductorSeries, &filter::BuildOptions::inductorSeries},
    FlagRow{&C::parallelPairs, &D::parallelPairs, &filter::BuildOptions::parallelPairs},
    FlagRow{&C::retune, &D::retune, &filter::BuildOptions::retuneInductors},
    NumberRow{&C::inductorQ, &D::inductorQ},
    NumberRow{&C::capacitorQ, &D::capacitorQ},
    CoreRow{},
    ToleranceRow{&C::capacitorTolerance, &D::toleranceCPercent, response::ToleranceC},
    ToleranceRow{&C::inductorTolerance, &D::toleranceLPercent, response::ToleranceL},
    SpreadRow{&C::distribution, &D::uniformSpread},
    TrialsRow{&C::trials, &D::trials},
    SeedRow{&C::seed, &D::seed},
    ToleranceRow{&C::min2f0, &D::min2f0Db, response::Min2f0},
    ToleranceRow{&C::min3f0, &D::min3f0Db, response::Min3f0},
    ToleranceRow{&C::minReturnLoss, &D::minReturnLossDb, response::MinReturnLoss},
}};
// clang-format on

// The view's conditions as the file keeps them, from the request they were applied as.
formats::DesignConditions toDesign(const ConditionTexts& texts,
                                   const filter::AnalysisRequest& applied) {
    // Members that no row writes keep their defaults, and so do members a row skips with an early
    // return, such as the core and mix when no winding was applied.
    formats::DesignConditions design;
    // The tolerance analysis' check decides whether the tolerance, spread, trials and seed rows
    // put anything into the file.
    const bool runs = texts.monteCarlo;
    for (const ConditionRow& row : kConditionRows) {
        // Each row writes only its own members, so the order of kConditionRows does not change the
        // result here.
        std::visit(
            Visit{
                [&](const NumberRow& one) {
                    design.*(one.value) = conditionNumber(texts.*(one.text));
                },
                [&](const SeriesRow& one) { design.*(one.series) = applied.build.*(one.applied); },
                [&](const FlagRow& one) { design.*(one.value) = applied.build.*(one.applied); },
                [&](const CoreRow&) {
                    // With no winding applied, the core and mix stay at their defaults.
                    if (!applied.winding) {
                        return;
                    }
                    // A named core is written by name alone and the mix stays at its default; only
                    // "auto" also carries the mix.
                    if (applied.winding->core) {
                        design.core = filter::coreName(*applied.winding->core);
                    } else {
                        design.core = "auto";
                        design.mix = applied.winding->mix;
                    }
                },
                [&](const ToleranceRow& one) {
                    // The box's range and example come from the desktop panel's table, indexed by
                    // the row's field, so the view reads each number exactly as that panel does.
                    const response::ToleranceFieldText& box = response::kToleranceFields[one.field];
                    const ConditionNumber read =
                        readConditionNumber(texts.*(one.text), *box.range, box.example);
                    // A box that reads with an error, or any box while the analysis is off, leaves
                    // the member empty; a box that reads to no number also leaves it empty.
                    if (runs && read.error.empty()) {
                        design.*(one.value) = read.value;
                    }
                },
                [&](const SpreadRow& one) {
                    // The spread is uniform only while the analysis runs and the choice is 1;
                    // otherwise it is false, even if the box shows 1.
                    design.*(one.uniform) = runs && texts.*(one.choice) == 1;
                },
                [&](const TrialsRow& one) {
                    if (!runs) {
                        return;
                    }
                    const response::ToleranceFieldText& box =
                        response::kToleranceFields[response::Trials];
                    const ConditionNumber read =
                        readConditionNumber(texts.*(one.text), *box.range, box.example);
                    // The engine's default comes first, so an empty, out-of-range or fractional
                    // box still gives a count; for example "2000" becomes 2000, while "2000.5"
                    // fails the floor test and keeps the default.
                    design.*(one.value) = filter::MonteCarloRequest{}.trials;
                    if (read.error.empty() && read.value &&
                        *read.value == std::floor(*read.value)) {
                        design.*(one.value) = static_cast<int>(*read.value);
                    }
                },
                [&](const SeedRow& one) {
                    if (runs) {
                        // The seed is readSeed's result as it stands, which may be none.
                        design.*(one.value) = response::readSeed(texts.*(one.text));
                    }
                }},
            row);
    }
    return design;
}

// A file's conditions as the view's boxes show them: numbers as people write them. The tolerance
// analysis runs when the file holds any of its conditions, as the desktop's panel opens one.
ConditionTexts fromDesign(const formats::DesignConditions& design) {
    ConditionTexts texts;
    // This becomes true once any tolerance, spread, trials or seed member of the file is present,
    // and it then stays true.
    bool runs = false;
    for (const ConditionRow& row : kConditionRows) {
        // A missing number shows as an empty box, and a present one is written the way
        // shortestForPeople writes it.
        const auto people = [](const std::optional<double>& value) {
            return value ? formats::shortestForPeople(*value) : std::string();
        };
        std::visit(
            Visit{[&](const NumberRow& one) { texts.*(one.text) = people(design.*(one.value)); },
                  [&](const SeriesRow& one) {
                      // choiceOfSeries maps the file's optional series to the box's index.
                      texts.*(one.choice) = choiceOfSeries(design.*(one.series));
                  },
                  [&](const FlagRow& one) { texts.*(one.flag) = design.*(one.value); },
                  [&](const CoreRow&) {
                      // "auto" is followed by the mix's number, e.g. mix 2 gives "auto2". A
                      // missing mix uses CoreRequest's default mix, and any other name is copied
                      // as it stands.
                      texts.core =
                          design.core == "auto"
                              ? "auto" +
                                    std::to_string(design.mix.value_or(filter::CoreRequest{}.mix))
                              : design.core;
                  },
                  [&](const ToleranceRow& one) {
                      texts.*(one.text) = people(design.*(one.value));
                      runs = runs || design.*(one.value);
                  },
                  [&](const SpreadRow& one) {
                      // A uniform spread is shown as choice 1, matching the choice toDesign reads
                      // back as uniform.
                      texts.*(one.choice) = design.*(one.uniform) ? 1 : 0;
                      runs = runs || design.*(one.uniform);
                  },
                  [&](const TrialsRow& one) {
                      const std::optional<int>& trials = design.*(one.value);
                      // The trial count is shown in decimal digits, or as an empty box when the
                      // file has none.
                      texts.*(one.text) = trials ? std::to_string(*trials) : std::string();
                      runs = runs || trials;
                  },
                  [&](const SeedRow& one) {
                      const std::optional<std::uint64_t>& seed = design.*(one.value);
                      texts.*(one.text) = seed ? std::to_string(*seed) : std::string();
                      runs = runs || seed;
                  }},
            row);
    }
    // This is set after the loop, because whether the analysis runs is only known once every row
    // has been seen.
    texts.monteCarlo = runs;
    return texts;
}

// The members of the file's conditions the rows carry, the others at their defaults.
formats::DesignConditions carried(const formats::DesignConditions& design) {
    // This starts from defaults, so only the members named by some row are copied over.
    formats::DesignConditions out;
    for (const ConditionRow& row : kConditionRows) {
        // The generic lambda handles every row kind that has a `value` member; SeriesRow, CoreRow
        // and SpreadRow have none, so they need their own overloads, which are also better matches
        // than the template.
        std::visit(Visit{[&](const SeriesRow& one) { out.*(one.series) = design.*(one.series); },
                         [&](const CoreRow&) {
                             out.core = design.core;
                             out.mix = design.mix;
                         },
                         [&](const SpreadRow& one) { out.*(one.uniform) = design.*(one.uniform); },
                         [&](const auto& one) { out.*(one.value) = design.*(one.value); }},
                   row);
    }
    return out;
}

// The members of the file's conditions that the view has no box for: the writer's lines of the
// file that the file with the carried conditions alone lacks (the writer leaves out a member at
// its default), by their names, "conditions.core".
std::vector<std::string> uncarried(const formats::DesignFile& design) {
    // The whole file is copied and only its conditions are reduced, so the two written texts
    // differ only inside "conditions".
    formats::DesignFile plain = design;
    plain.conditions = carried(design.conditions);
    std::set<std::string> kept;
    std::istringstream plainLines(formats::writeDesignFile(plain));
    for (std::string line; std::getline(plainLines, line);) {
        // The trailing comma is dropped so a member's line matches whether or not it was the last
        // one in its object.
        kept.insert(line.back() == ',' ? line.substr(0, line.size() - 1) : line);
    }
    std::vector<std::string> names;
    std::istringstream lines(formats::writeDesignFile(design));
    bool inConditions = false;
    for (std::string line; std::getline(lines, line);) {
        // The flag turns on at the writer's two-space "conditions" opener and turns off at a
        // two-space "}," line, so it depends on the writer's indentation.
        inConditions = (inConditions || line == "  \"conditions\": {") && line != "  },";
        const std::string bare = line.back() == ',' ? line.substr(0, line.size() - 1) : line;
        // Only key lines at four-space depth count; one that is absent from the plain text holds a
        // value the carried conditions do not reproduce.
        if (inConditions && line.starts_with("    \"") && !kept.contains(bare)) {
            // The key is taken between the quote at index 4 and the next quote, e.g. `    "abc":
            // 3,` gives "conditions.abc".
            names.push_back("conditions." + line.substr(5, line.find('"', 5) - 5));
        }
    }
    return names;
}

std::string jsonText(std::string_view text) {
    std::string out;
    // This gives the text as a quoted JSON string, built by appendJsonString.
    appendJsonString(out, text);
    return out;
}

std::string errorJson(std::string_view text) {
    return "{\"error\":" + jsonText(text) + "}";
}

// Today on this device, as the desktop's sheet writes it (Qt::ISODate): 2026-12-13.
std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r is the POSIX re-entrant form; it fills `local` for this device's time zone.
    localtime_r(&now, &local);
    std::array<char, 16> text{};
    // Sixteen bytes hold the ten characters of YYYY-MM-DD and the terminator; if strftime could
    // not fit, the zeroed array leaves an empty string.
    std::strftime(text.data(), text.size(), "%Y-%m-%d", &local);
    return text.data();
}

} // namespace

std::string designSaveJson(int order, calc::LadderForm form, calc::DesignInputs inputs,
                           const ConditionTexts& conditions, std::string_view frequencyText,
                           std::string_view resistanceText, std::string_view note) {
    // A given design family is refused before anything is computed.
    if (!conditions.designFamily.empty()) {
        return errorJson(response::kGivenDesignNotSaved);
    }
    // Without a request the view's inputs were refused, and there is nothing to save.
    const ViewAnalysis view = viewAnalysis(order, form, inputs, conditions);
    if (!view.request) {
        return errorJson(response::kDesignRefusedInputs);
    }
    formats::DesignFile design;
    // Shortest number texts are the fallback; they are replaced below only when the typed texts
    // read back to exactly the view's numbers, so the file keeps what was typed without ever
    // disagreeing with the values.
    design.frequencyText = formats::shortestNumber(inputs.f);
    design.resistanceText = formats::shortestNumber(inputs.R);
    const auto typed = calc::acceptInputs(frequencyText, resistanceText);
    if (typed && typed->f == inputs.f && typed->R == inputs.R) {
        design.frequencyText = std::string(frequencyText);
        design.resistanceText = std::string(resistanceText);
    }
    design.order = order;
    design.form = form;
    // The conditions come from the request as it was applied, not from the boxes alone, so series,
    // flags and the core match what was computed.
    design.conditions = toDesign(conditions, *view.request);
    design.note = std::string(note);
    // "lpf5_pi_7.1MHz_50ohm.horomeru", as the CSV's name without its suffix.
    std::string name = viewTexts(order, form, inputs, conditions).fileNames.at(2);
    // The suffix after the last dot is swapped; a name with no dot keeps its whole text, since
    // rfind gives npos.
    name = name.substr(0, name.rfind('.')) + ".horomeru";
    // The reply carries the file name, a MIME type and the written file text, each as JSON.
    return "{\"file\":" + jsonText(name) + ",\"type\":\"application/x-horomeru-design\",\"text\":" +
           jsonText(formats::writeDesignFile(design)) + "}";
}

std::string designOpenJson(std::string_view name, std::string_view text) {
    const auto read = formats::readDesignFile(text);
    // The desktop's refusal text is passed on unchanged whenever it is not empty.
    if (const std::string refusal = response::designOpenRefusal(name, read); !refusal.empty()) {
        return errorJson(refusal);
    }
    // This is reached only when the refusal is empty; std::get throws bad_variant_access if `read`
    // holds no DesignFile at that point.
    const formats::DesignFile& design = std::get<formats::DesignFile>(read);
    // Any condition the view cannot show refuses the whole file, so nothing is set partly.
    if (const std::vector<std::string> names = uncarried(design); !names.empty()) {
        std::string listed;
        for (const std::string& one : names) {
            // The names are joined with the ideographic comma, with none before the first.
            listed += (listed.empty() ? "" : "、") + one;
        }
        return errorJson("「" + std::string(name) +
                         "」は開けません。この画面にまだない条件があります: " + listed +
                         "。何も変更していません。\nデスクトップ版のホロメルか horomeru-cli "
                         "--design で開けます。");
    }
    // Any form other than Pi is written as "t".
    return "{\"frequency\":" + jsonText(design.frequencyText) +
           ",\"resistance\":" + jsonText(design.resistanceText) +
           ",\"order\":" + std::to_string(design.order) +
           ",\"form\":" + (design.form == calc::LadderForm::Pi ? "\"pi\"" : "\"t\"") +
           ",\"conditions\":" + conditionsToJson(fromDesign(design.conditions)) +
           ",\"note\":" + jsonText(design.note) + "}";
}

std::string sheetJson(int order, calc::LadderForm form, calc::DesignInputs inputs,
                      const ConditionTexts& conditions, std::string_view note) {
    const ViewAnalysis view = viewAnalysis(order, form, inputs, conditions);
    if (!view.analysis) {
        // The bare JSON null tells the page that nothing is computed.
        return "null";
    }
    const filter::Analysis& analysis = *view.analysis;
    const filter::AnalysisRequest& request = *view.request;
    std::string ladder = "[";
    for (const response::SheetPart& part : response::sheetLadder(analysis)) {
        // A length of 1 means only "[" has been written, so the first part gets no leading comma.
        ladder += (ladder.size() == 1 ? "{\"name\":" : ",{\"name\":") + jsonText(part.name) +
                  ",\"value\":" + jsonText(part.value) +
                  ",\"series\":" + (part.series ? "true" : "false") + ",\"kind\":" +
                  (part.kind == calc::ElementKind::Inductor ? "\"inductor\"" : "\"capacitor\"") +
                  "}";
    }
    // The ladder array is closed with "]" inside this concatenation.
    return "{\"name\":" + jsonText(response::kSheetName) +
           ",\"title\":" + jsonText(response::sheetTitle(analysis, request)) +
           ",\"date\":" + jsonText(today()) +
           ",\"inputs\":" + jsonText(response::sheetInputs(request)) +
           ",\"conditions\":" + jsonText(response::sheetConditions(analysis, request)) +
           ",\"ladder\":" + ladder + "],\"note\":" + jsonText(response::sheetNote(note)) +
           ",\"footer\":" + jsonText(response::kSheetFooter) + "}";
}

std::string designRowJson() {
    std::string out = "{";
    // Each pair is a JSON key and its caption; all captions come from the response texts except
    // the PDF hint, which is only written here.
    const std::array<std::pair<const char*, const char*>, 14> captions{{
        {"noteCaption", response::kNoteCaption},
        {"noteName", response::kNoteName},
        {"notePlaceholder", response::kNotePlaceholder},
        {"save", response::kSaveDesignCaption},
        {"saveName", response::kSaveDesignName},
        {"open", response::kOpenDesignCaption},
        {"openName", response::kOpenDesignName},
        {"sheet", response::kSheetCaption},
        {"print", response::kPrintSheetCaption},
        {"printName", response::kPrintSheetName},
        {"pdf", response::kSheetPdfCaption},
        {"pdfName", response::kSheetPdfName},
        {"pdfHint", "印刷の画面で送信先に「PDFに保存」を選ぶと、製作シートをPDFで保存できます"},
        {"givenNotSaved", response::kGivenDesignNotSaved},
    }};
    for (const auto& [key, text] : captions) {
        // A size of 1 means only "{" has been written, so no comma goes before the first pair.
        out += out.size() == 1 ? "" : ",";
        out += jsonText(key) + ":" + jsonText(text);
    }
    return out + "}";
}

} // namespace web
