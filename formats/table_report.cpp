// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/table_report.hpp"

#include "calc/calculation_run.hpp"
#include "calc/display_pattern.hpp"
#include "calc/result_plan.hpp"
#include "formats/ladder_names.hpp"
#include "formats/number_output.hpp"
#include "numbers/number_writing.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string_view>
#include <vector>

namespace formats {
namespace {

using filter::Analysis;
using filter::AnalysisRequest;
using filter::Arithmetic;
using filter::BuildOptions;
using filter::BuiltPart;
using filter::ElementKind;
using filter::HarmonicAttenuation;
using filter::LadderDesign;
using filter::LadderElement;
using filter::PartRating;
using filter::ResponsePoint;

// The window's patterns for elements that have no box (the Pi form of even orders).
constexpr std::string_view kInductorPattern = "###.##";
constexpr std::string_view kCapacitorPattern = "####.#";
// Digits where the table shows computed figures rather than the window's texts.
constexpr int kValueDigits = 4;
constexpr int kFrequencyDigits = 6;
constexpr int kStressDigits = 3;
constexpr int kStandardDigits = 3;
constexpr int kDbDecimals = 2;

enum class Align { Left, Right };

// Columns padded to their widest cell; widths count characters, not the bytes of µ or Ω.
class TextTable {
  public:
    explicit TextTable(std::vector<Align> alignment) : alignment_(std::move(alignment)) {}

    void add(std::vector<std::string> row) { rows_.push_back(std::move(row)); }

    std::string text() const {
        std::vector<std::size_t> widths(alignment_.size(), 0);
        for (const auto& row : rows_) {
            for (std::size_t c = 0; c < row.size(); ++c) {
                widths[c] = std::max(widths[c], displayWidth(row[c]));
            }
        }
        std::string text;
        for (const auto& row : rows_) {
            std::string line;
            for (std::size_t c = 0; c < row.size(); ++c) {
                const std::string padding(widths[c] - displayWidth(row[c]), ' ');
                line += c ? "  " : "";
                line += alignment_[c] == Align::Right ? padding + row[c] : row[c] + padding;
            }
            while (!line.empty() && line.back() == ' ') {
                line.pop_back();
            }
            text += line + "\n";
        }
        return text;
    }

  private:
    static std::size_t displayWidth(std::string_view text) {
        return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
            return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        }));
    }

    std::vector<Align> alignment_;
    std::vector<std::vector<std::string>> rows_;
};

std::string_view unitOf(ElementKind kind) {
    return kind == ElementKind::Inductor ? "µH" : "pF";
}

// The window's box for an element, found by form and element name (or its mirror).
const calc::ResultSlot* windowSlot(const LadderDesign& design, const LadderElement& element) {
    for (const calc::ResultSlot& slot : calc::planFor(design.order).resultSlots) {
        if (slot.ladder == design.form &&
            (slot.element == element.name || slot.mirror == element.name)) {
            return &slot;
        }
    }
    return nullptr;
}

// In window arithmetic, the box's text computed the window's way, so the two cannot drift apart;
// only Butterworth ladders have boxes.
std::string valueText(const LadderDesign& design, const LadderElement& element) {
    std::string number;
    if (design.arithmetic == Arithmetic::Window && design.family == filter::Family::Butterworth) {
        if (const calc::ResultSlot* slot = windowSlot(design, element)) {
            const calc::DesignInputs inputs{design.cutoffMHz, design.resistance};
            number = calc::formatWithPattern(
                calc::elementValue(*slot, inputs, calc::omega(inputs.f)), slot->pattern);
        } else {
            number = calc::formatWithPattern(
                filter::inShownUnits(element.value, element.kind),
                element.kind == ElementKind::Inductor ? kInductorPattern : kCapacitorPattern);
        }
    } else {
        number = significantNumber(filter::inShownUnits(element.value, element.kind), kValueDigits);
    }
    return number + " " + std::string(unitOf(element.kind));
}

// In the units of the Value column, so the two compare at a glance: a standard value with its
// own digits (every series value has at most three), a wound inductor with four.
std::string builtText(const BuiltPart& part, ElementKind kind) {
    const auto standard = [kind](double value) {
        return compactNumber(filter::inShownUnits(value, kind), kStandardDigits);
    };
    const std::string unit = std::string(" ").append(unitOf(kind));
    if (part.pair) {
        return standard(part.pair->first) + " + " + standard(part.pair->second) + unit;
    }
    if (part.standard) {
        return standard(part.builtValue) + unit;
    }
    return significantNumber(filter::inShownUnits(part.builtValue, kind), kValueDigits) + unit +
           (part.retuned ? " re-tuned" : " wound");
}

std::string heading(const Analysis& analysis, const AnalysisRequest& request) {
    const LadderDesign& design = analysis.design;
    std::string text = std::string(familyTitle(design.family)) + " low-pass ladder: order " +
                       std::to_string(design.order) + ", " + std::string(formName(design.form)) +
                       " form, " + std::string(cutoffName(design.family)) + " " +
                       compactNumber(design.cutoffMHz, 15) + " MHz, " +
                       compactNumber(design.resistance, 15) + " Ω\n";
    text += design.arithmetic == Arithmetic::Window
                ? "Window arithmetic: the values are the texts of the window's boxes.\n"
                : "Exact arithmetic: 2π and exact prototype values.\n";
    const BuildOptions& build = request.build;
    if (build.capacitorSeries) {
        text += "Built from " + std::string(filter::seriesName(*build.capacitorSeries)) +
                ": capacitors " +
                (build.parallelPairs ? "as pairs in parallel" : "from the series") +
                ", inductors " +
                (build.inductorSeries ? "from the series"
                 : request.winding
                     ? (build.retuneInductors ? "wound on a toroid in whole turns re-tuned to "
                                                "the capacitors"
                                              : "wound on a toroid in whole turns")
                 : build.retuneInductors ? "wound and re-tuned to the capacitors"
                                         : "wound to value") +
                ".\n";
    }
    if (!request.losses.lossless()) {
        std::vector<std::string> losses;
        if (request.losses.inductorQ > 0) {
            losses.push_back("inductor Q " + compactNumber(request.losses.inductorQ, 6));
        }
        if (request.losses.capacitorQ > 0) {
            losses.push_back("capacitor Q " + compactNumber(request.losses.capacitorQ, 6));
        }
        text +=
            "Losses: " + losses.front() + (losses.size() > 1 ? ", " + losses.back() : "") + ".\n";
    }
    return text;
}

// Where a part sits: its arm's placement, and for a trap's part the partner it works with.
std::string placeText(const LadderDesign& design, std::size_t index,
                      const std::vector<filter::LadderArm>& arms) {
    const LadderElement& element = design.elements[index];
    std::string text(placementName(element.placement));
    const filter::LadderArm& arm = arms[static_cast<std::size_t>(element.arm - 1)];
    if (arm.trap) {
        const std::size_t partner = index == arm.primary ? *arm.trap : arm.primary;
        text += element.placement == filter::Placement::Series ? ", parallel with "
                                                               : ", in series with ";
        text += design.elements[partner].name;
    }
    return text;
}

std::string partsTable(const Analysis& analysis) {
    const LadderDesign& design = analysis.design;
    std::vector<Align> alignment{Align::Left, Align::Left, Align::Right};
    std::vector<std::string> header{"Part", "Place", "Value"};
    if (analysis.built) {
        alignment.push_back(Align::Left);
        header.emplace_back("As built");
    }
    TextTable table(alignment);
    table.add(header);
    const std::vector<filter::LadderArm> arms = filter::ladderArms(design);
    for (std::size_t i = 0; i < design.elements.size(); ++i) {
        const LadderElement& element = design.elements[i];
        std::vector<std::string> row{element.name, placeText(design, i, arms),
                                     valueText(design, element)};
        if (analysis.built && i < analysis.built->parts.size()) {
            row.push_back(builtText(analysis.built->parts[i], element.kind));
        }
        table.add(row);
    }
    return table.text();
}

// What the table shows for a figure the engine could not give, as the window does.
constexpr std::string_view kNoFigure = "—";

// A figure's text, or the mark of a missing one (also for one that is not finite).
template <typename Text> std::string figureText(std::optional<double> value, Text text) {
    return value && std::isfinite(*value) ? text(*value) : std::string(kNoFigure);
}

std::string mhz(std::optional<double> value) {
    return figureText(value, [](double v) { return compactNumber(v, kFrequencyDigits) + " MHz"; });
}

std::string db(std::optional<double> value) {
    return figureText(value, [](double v) { return fixedNumber(v, kDbDecimals) + " dB"; });
}

std::string fixed(std::optional<double> value, int decimals) {
    return figureText(value, [decimals](double v) { return fixedNumber(v, decimals); });
}

std::string ratio(double value) {
    return figureText(value, [](double v) { return vswrNumber(v); });
}

std::string summary(const Analysis& analysis, const AnalysisRequest& request) {
    std::string text = analysis.built ? "Response of the ladder as built:\n" : "Response:\n";
    text += "  -3 dB frequency  " + mhz(analysis.halfPowerMHz) + "\n";
    std::vector<double> notches = filter::trapResonancesMHz(analysis.analysed());
    std::sort(notches.begin(), notches.end());
    if (!notches.empty()) {
        std::string list;
        for (const double notch : notches) {
            list += (list.empty() ? "" : ", ") + mhz(notch);
        }
        text += "  Notches          " + list + " (the traps' resonances)\n";
    }
    if (analysis.passband && request.operatingMHz) {
        text += "  Passband match   worst return loss " + db(analysis.passband->worstReturnLossDb) +
                ", VSWR " + ratio(analysis.passband->worstVswr) + ", at " +
                mhz(analysis.passband->atMHz) + " (0 to " + mhz(*request.operatingMHz) + ")\n";
    }
    if (analysis.insertionLossDb && request.operatingMHz) {
        text += "  Insertion loss   " + db(*analysis.insertionLossDb) + " at " +
                mhz(*request.operatingMHz) + "\n";
    }
    return text;
}

std::string harmonicsTable(const Analysis& analysis, double operatingMHz) {
    TextTable table({Align::Right, Align::Right, Align::Right, Align::Right});
    table.add({"Harmonic", "Frequency", "Attenuation", "Below carrier"});
    for (const HarmonicAttenuation& harmonic : analysis.harmonics) {
        table.add({std::to_string(harmonic.multiple), mhz(harmonic.frequencyMHz),
                   db(harmonic.attenuationDb), db(harmonic.belowCarrierDb) + "c"});
    }
    return "Harmonics of " + mhz(operatingMHz) + ":\n" + table.text();
}

// Rows of ratings; with losses, the heat each part must shed at the operating frequency.
std::string ratingRows(const std::vector<PartRating>& ratings, const AnalysisRequest& request,
                       const std::string& title) {
    const bool lossy = !request.losses.lossless();
    std::vector<Align> alignment(lossy ? 5 : 4, Align::Right);
    alignment.front() = Align::Left;
    TextTable table(std::move(alignment));
    std::vector<std::string> head{"Part", "V rms", "V peak", "I rms"};
    if (lossy) {
        head.emplace_back("Dissipated");
    }
    table.add(head);
    for (const PartRating& rating : ratings) {
        std::vector<std::string> row{rating.name, withPrefix(rating.worst.vRms, "V", kStressDigits),
                                     withPrefix(rating.worst.vPeak, "V", kStressDigits),
                                     withPrefix(rating.worst.iRms, "A", kStressDigits)};
        if (lossy) {
            row.push_back(withPrefix(rating.dissipatedW, "W", kStressDigits));
        }
        table.add(row);
    }
    const std::string operating = mhz(request.operatingMHz.value_or(0));
    return title + ", the largest from 0 to " + operating +
           (lossy ? " (dissipated: at " + operating + ")" : "") + ":\n" + table.text();
}

std::string ratingsTable(const Analysis& analysis, const AnalysisRequest& request) {
    return ratingRows(analysis.ratings, request,
                      "Ratings for " + compactNumber(request.powerW.value_or(0), 6) + " W");
}

// With pairs: each physical capacitor for its own share of the pair's current.
std::string pairRatingsTable(const Analysis& analysis, const AnalysisRequest& request) {
    return ratingRows(analysis.pairRatings, request, "Each capacitor of a pair for its own share");
}

std::string responseTable(const Analysis& analysis) {
    TextTable table(std::vector<Align>(6, Align::Right));
    table.add({"MHz", "S21 dB", "S21 °", "S11 dB", "VSWR", "Delay ns"});
    for (const ResponsePoint& point : analysis.response) {
        table.add({compactNumber(point.frequencyMHz, kFrequencyDigits), fixed(point.s21Db(), 3),
                   fixed(point.s21Degrees(), 2), fixed(point.s11Db(), 3), ratio(point.vswr()),
                   fixed(point.groupDelayNs, 3)});
    }
    return "Sweep:\n" + table.text();
}

} // namespace

std::string tableReport(const filter::Analysis& analysis, const filter::AnalysisRequest& request,
                        bool withResponse) {
    // Sections separated by an empty line.
    std::vector<std::string> sections{heading(analysis, request), partsTable(analysis),
                                      summary(analysis, request)};
    if (request.operatingMHz) {
        sections.push_back(harmonicsTable(analysis, *request.operatingMHz));
    }
    if (request.powerW && request.operatingMHz) {
        sections.push_back(ratingsTable(analysis, request));
        if (!analysis.pairRatings.empty()) {
            sections.push_back(pairRatingsTable(analysis, request));
        }
    }
    if (withResponse) {
        sections.push_back(responseTable(analysis));
    }
    std::string text;
    for (const std::string& section : sections) {
        text += text.empty() ? "" : "\n";
        text += section;
    }
    return text;
}

} // namespace formats
