// SPDX-License-Identifier: GPL-3.0-or-later
// How much re-tuning the wound inductors after the capacitors are snapped to a series brings back
// of the design's response, over many designs: every order and form, E6 … E96, several
// frequencies and resistances, in the window's arithmetic. For each series, before and after the
// re-tune, the median and the worst of:
//   the cutoff shift, |f3dB / f3dB of the design - 1|;
//   the return-loss error, |worst return loss - the design's| from 0 to 0.7 x the design's f3dB;
//   the return loss lost, the design's worst return loss minus the built one's (negative: better);
// and how many designs the re-tune made worse in the first two.

#include "filter/ladder_design.hpp"
#include "filter/network.hpp"
#include "filter/standard_values.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr double kPassbandShare = 0.7;
// Changes smaller than these count as none when counting designs made worse.
constexpr double kShiftNoisePercent = 0.01;
constexpr double kReturnLossNoiseDb = 0.1;

struct Figures {
    double cutoffShiftPercent;
    double returnLossLostDb;
};

struct Outcome {
    Figures snapped;
    Figures retuned;
};

double worstReturnLossDb(const filter::LadderDesign& ladder, double designHalfPowerMHz) {
    return filter::passbandMatch(ladder, kPassbandShare * designHalfPowerMHz)
        .worstReturnLossDb.value();
}

Figures figuresOf(const filter::LadderDesign& built, const filter::LadderDesign& design) {
    const double designHalfPower = filter::halfPowerFrequencyMHz(design).value();
    return {100 * std::fabs(filter::halfPowerFrequencyMHz(built).value() / designHalfPower - 1),
            worstReturnLossDb(design, designHalfPower) - worstReturnLossDb(built, designHalfPower)};
}

Outcome outcomeOf(const filter::LadderDesign& design, filter::ESeries series) {
    filter::BuildOptions options;
    options.capacitorSeries = series;
    const Figures snapped = figuresOf(filter::buildLadder(design, options).ladder, design);
    options.retuneInductors = true;
    const Figures retuned = figuresOf(filter::buildLadder(design, options).ladder, design);
    return {snapped, retuned};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double largest(const std::vector<double>& values) {
    return *std::max_element(values.begin(), values.end());
}

// Median and largest of one figure before and after, and how many designs got worse in it.
void printFigure(const std::vector<Outcome>& outcomes, const std::function<double(Figures)>& of,
                 double noise) {
    std::vector<double> before;
    std::vector<double> after;
    int worse = 0;
    for (const Outcome& o : outcomes) {
        before.push_back(of(o.snapped));
        after.push_back(of(o.retuned));
        worse += of(o.retuned) > of(o.snapped) + noise ? 1 : 0;
    }
    std::printf(" | %7.3f %7.3f %7.3f %7.3f", median(before), median(after), largest(before),
                largest(after));
    if (noise > 0) {
        std::printf(" %4d", worse);
    }
}

void printRow(const std::string& label, const std::vector<Outcome>& outcomes) {
    std::printf("%-4s %4zu", label.c_str(), outcomes.size());
    printFigure(
        outcomes, [](Figures f) { return f.cutoffShiftPercent; }, kShiftNoisePercent);
    printFigure(
        outcomes, [](Figures f) { return std::fabs(f.returnLossLostDb); }, kReturnLossNoiseDb);
    printFigure(
        outcomes, [](Figures f) { return f.returnLossLostDb; }, 0);
    std::printf("\n");
}

} // namespace

int main() {
    const filter::ESeries kSeries[] = {filter::ESeries::E6, filter::ESeries::E12,
                                       filter::ESeries::E24, filter::ESeries::E48,
                                       filter::ESeries::E96};
    const double kFrequenciesMHz[] = {3.5, 14.2, 50, 145};
    const double kResistances[] = {50, 75, 300};

    std::printf("Capacitors snapped to a series, inductors wound to value; before / after the "
                "re-tune of the inductors.\n"
                "Shift: |f3dB / f3dB of the design - 1| in %%. RL error: |worst return loss - "
                "the design's| from 0 to %.1f x f3dB, dB.\n"
                "RL lost: the design's worst return loss minus the built one's, dB (negative: "
                "better than the design).\n"
                "Worse: designs the re-tune made worse by more than %.2f %% or %.1f dB.\n\n",
                kPassbandShare, kShiftNoisePercent, kReturnLossNoiseDb);
    std::printf("%-9s | %-36s | %-36s | %s\n", "series", "shift %, median and worst",
                "RL error dB, median and worst", "RL lost dB, median and worst");
    for (int figure = 0; figure < 3; ++figure) {
        std::printf(figure == 0 ? "%-4s %4s" : "", "", "n");
        std::printf(" | %7s %7s %7s %7s", "before", "after", "before", "after");
        std::printf(figure < 2 ? " %4s" : "\n", "worse");
    }
    std::vector<Outcome> all;
    for (const filter::ESeries series : kSeries) {
        std::vector<Outcome> ofSeries;
        for (int order = calc::kLowestOrder; order <= calc::kHighestOrder; ++order) {
            for (const calc::LadderForm form : {calc::LadderForm::T, calc::LadderForm::Pi}) {
                for (const double f : kFrequenciesMHz) {
                    for (const double R : kResistances) {
                        ofSeries.push_back(
                            outcomeOf(filter::designLadder(order, form, f, R), series));
                    }
                }
            }
        }
        printRow(std::string(filter::seriesName(series)), ofSeries);
        all.insert(all.end(), ofSeries.begin(), ofSeries.end());
    }
    printRow("all", all);
    return 0;
}
