// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter/monte_carlo.hpp"

#include "filter/input_ranges.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace filter {
namespace {

// Which figures a trial's vector holds, for the yield's limits.
enum Figure : std::size_t { SecondHarmonic, ThirdHarmonic, ReturnLoss, FigureCount };

double inductorToleranceOf(const Analysis& analysis, const Tolerances& tolerances) {
    if (tolerances.inductor) {
        return *tolerances.inductor;
    }
    if (analysis.wound) {
        return mixData(analysis.wound->core.mix)->alTolerance;
    }
    return kUnwoundInductorTolerance;
}

double capacitorToleranceOf(const AnalysisRequest& request, const Tolerances& tolerances) {
    if (tolerances.capacitor) {
        return *tolerances.capacitor;
    }
    if (request.build.capacitorSeries) {
        return seriesTolerance(*request.build.capacitorSeries);
    }
    return kUnlistedCapacitorTolerance;
}

void requireTolerance(double tolerance, const char* what) {
    requireInRange(Input::TolerancePercent, tolerance * 100, what);
}

double bandS21(const ResponsePoint& point) {
    const double db = point.s21Db();
    return std::isnan(db) ? kLowestBandDb : std::max(db, kLowestBandDb);
}

double bandReturnLoss(const ResponsePoint& point) {
    return std::min(point.returnLossDb().value_or(kHighestReturnLossDb), kHighestReturnLossDb);
}

double worstReturnLoss(const LadderDesign& ladder, double operatingMHz, const Losses& losses) {
    return std::min(passbandMatch(ladder, operatingMHz, losses)
                        .worstReturnLossDb.value_or(kHighestReturnLossDb),
                    kHighestReturnLossDb);
}

FigureSpread spreadOf(std::vector<double>& values) {
    static constexpr std::array kPercentiles{5.0, 50.0, 95.0};
    const std::vector<double> p = percentiles(values, kPercentiles);
    const Extremes ends = extremes(values);
    return {ends.lowest, p[0], p[1], p[2], ends.highest};
}

// Column i of a trials × points matrix stored trial by trial.
void fillBand(SweepBand& band, const std::vector<double>& matrix, std::size_t trials,
              std::size_t points) {
    for (SweepBand* b = &band; auto* v : {&b->lowest, &b->p5, &b->median, &b->p95, &b->highest}) {
        v->resize(points);
    }
    std::vector<double> column(trials);
    for (std::size_t i = 0; i < points; ++i) {
        for (std::size_t t = 0; t < trials; ++t) {
            column[t] = matrix[t * points + i];
        }
        const FigureSpread s = spreadOf(column);
        band.lowest[i] = s.lowest;
        band.p5[i] = s.p5;
        band.median[i] = s.median;
        band.p95[i] = s.p95;
        band.highest[i] = s.highest;
    }
}

// `stillWanted` is asked before every evaluation, so that a cancelled run ends promptly here too.
std::vector<PartSensitivity> sensitivitiesOf(const LadderDesign& ladder,
                                             const AnalysisRequest& request,
                                             const std::function<bool()>& stillWanted) {
    const Losses& losses = request.losses;
    std::vector<PartSensitivity> result;
    std::vector<double> values;
    for (const LadderElement& element : ladder.elements) {
        values.push_back(element.value);
    }
    const auto withValues = [&](std::span<const double> moved) {
        LadderDesign trial = ladder;
        for (std::size_t k = 0; k < moved.size(); ++k) {
            trial.elements[k].value = moved[k];
        }
        return trial;
    };
    const auto perPart = [&](const std::function<double(const LadderDesign&)>& figure) {
        return changesPerPercent(
            [&](std::span<const double> moved) {
                if (!stillWanted()) {
                    throw MonteCarloCancelled();
                }
                return figure(withValues(moved));
            },
            values);
    };
    const bool found = halfPowerFrequencyMHz(ladder, losses).has_value();
    std::vector<double> halfPower;
    if (found) {
        halfPower = perPart([&](const LadderDesign& l) {
            return halfPowerFrequencyMHz(l, losses).value_or(std::nan(""));
        });
    }
    std::vector<double> match;
    std::vector<std::vector<double>> harmonics;
    if (request.operatingMHz) {
        const double f0 = *request.operatingMHz;
        match = perPart([&](const LadderDesign& l) { return worstReturnLoss(l, f0, losses); });
        const std::size_t count = harmonicAttenuation(ladder, f0, losses).size();
        for (std::size_t h = 0; h < count; ++h) {
            harmonics.push_back(perPart([&](const LadderDesign& l) {
                return harmonicAttenuation(l, f0, losses)[h].attenuationDb;
            }));
        }
    }
    for (std::size_t k = 0; k < ladder.elements.size(); ++k) {
        PartSensitivity part{ladder.elements[k].name, std::nullopt, std::nullopt, {}};
        if (found && std::isfinite(halfPower[k])) {
            part.halfPowerMHz = halfPower[k];
        }
        if (!match.empty()) {
            part.worstReturnLossDb = match[k];
        }
        for (const std::vector<double>& harmonic : harmonics) {
            part.harmonicAttenuationDb.push_back(harmonic[k]);
        }
        result.push_back(std::move(part));
    }
    return result;
}

} // namespace

struct MonteCarloRun::State {
    Analysis analysis;
    AnalysisRequest request;
    MonteCarloRequest asked;
    MonteCarlo result;
    std::size_t trials = 0;
    std::size_t points = 0;
    std::vector<double> frequencies;
    std::vector<Limit> limits;
    std::vector<SpecFigure> limitFigures;
    std::vector<std::size_t> limitPassed;
    std::vector<double> s21;
    std::vector<double> returnLoss;
    std::vector<double> halfPower;
    std::vector<double> worst;
    std::vector<std::vector<double>> harmonics;
    std::size_t passed = 0;
    RandomStream random;
    LadderDesign trial;
    std::size_t done = 0;

    State(const Analysis& a, const AnalysisRequest& r, const MonteCarloRequest& m)
        : analysis(a), request(r), asked(m), random(m.seed) {}

    const LadderDesign& nominal() const { return analysis.analysed(); }
    void runTrial();
};

MonteCarloRun::MonteCarloRun(const Analysis& analysis, const AnalysisRequest& request,
                             const MonteCarloRequest& monteCarlo) {
    const double capacitorTolerance = capacitorToleranceOf(request, monteCarlo.tolerances);
    const double inductorTolerance = inductorToleranceOf(analysis, monteCarlo.tolerances);
    requireTolerance(capacitorTolerance, "the capacitors' tolerance in %");
    requireTolerance(inductorTolerance, "the inductors' tolerance in %");
    requireInRange(Input::Trials, monteCarlo.trials, "the number of trials");
    const YieldSpec& spec = monteCarlo.spec;
    for (const std::optional<double>& limit :
         {spec.secondHarmonicDb, spec.thirdHarmonicDb, spec.returnLossDb}) {
        if (limit) {
            requireInRange(Input::SpecDb, *limit, "a limit of the yield");
        }
    }
    if (spec.any() && !request.operatingMHz) {
        throw std::invalid_argument("a yield's limits need an operating frequency");
    }
    const std::size_t trials = static_cast<std::size_t>(monteCarlo.trials);
    const std::size_t points = analysis.response.size();
    if (static_cast<double>(trials) * static_cast<double>(points) > kMostTrialPoints) {
        throw std::invalid_argument("too many trials for so many sweep points: at most " +
                                    std::to_string(static_cast<long long>(kMostTrialPoints)) +
                                    " trials times points");
    }

    state_ = std::make_unique<State>(analysis, request, monteCarlo);
    State& s = *state_;
    s.trials = trials;
    s.points = points;
    const LadderDesign& nominal = s.nominal();
    const Losses& losses = request.losses;
    s.result = MonteCarlo{capacitorTolerance,
                          inductorTolerance,
                          monteCarlo.tolerances.spread,
                          monteCarlo.trials,
                          monteCarlo.seed,
                          {},
                          {},
                          {},
                          std::nullopt,
                          std::nullopt,
                          {},
                          std::nullopt,
                          {},
                          true,
                          {},
                          {}};
    for (const ResponsePoint& point : analysis.response) {
        s.frequencies.push_back(point.frequencyMHz);
    }
    s.result.frequenciesMHz = s.frequencies;

    const auto addLimit = [&](const std::optional<double>& limit, Figure figure, SpecFigure shown) {
        if (limit) {
            s.limits.push_back({figure, *limit});
            s.limitFigures.push_back(shown);
        }
    };
    addLimit(spec.secondHarmonicDb, SecondHarmonic, SpecFigure::SecondHarmonic);
    addLimit(spec.thirdHarmonicDb, ThirdHarmonic, SpecFigure::ThirdHarmonic);
    addLimit(spec.returnLossDb, ReturnLoss, SpecFigure::ReturnLoss);
    s.limitPassed.assign(s.limits.size(), 0);
    if (!s.limits.empty()) {
        const double f0 = *request.operatingMHz;
        const std::vector<HarmonicAttenuation> h = harmonicAttenuation(nominal, f0, losses);
        const std::array<double, FigureCount> figures{h.at(0).attenuationDb, h.at(1).attenuationDb,
                                                      worstReturnLoss(nominal, f0, losses)};
        s.result.nominalMeetsSpec = meetsLimits(figures, s.limits);
    }
    s.s21.resize(trials * points);
    s.returnLoss.resize(trials * points);
    s.trial = nominal;
}

MonteCarloRun::~MonteCarloRun() = default;
MonteCarloRun::MonteCarloRun(MonteCarloRun&&) noexcept = default;
MonteCarloRun& MonteCarloRun::operator=(MonteCarloRun&&) noexcept = default;

void MonteCarloRun::State::runTrial() {
    const std::size_t t = done;
    const LadderDesign& ladder = nominal();
    const Losses& losses = request.losses;
    const double capacitorTolerance = result.capacitorTolerance;
    const double inductorTolerance = result.inductorTolerance;
    for (std::size_t k = 0; k < ladder.elements.size(); ++k) {
        const bool capacitor = ladder.elements[k].kind == ElementKind::Capacitor;
        trial.elements[k].value = perturbedValue(ladder.elements[k].value,
                                                 capacitor ? capacitorTolerance : inductorTolerance,
                                                 asked.tolerances.spread, random);
    }
    const std::vector<ResponsePoint> response = sweep(trial, frequencies, losses);
    for (std::size_t i = 0; i < points; ++i) {
        s21[t * points + i] = bandS21(response[i]);
        returnLoss[t * points + i] = bandReturnLoss(response[i]);
    }
    TrialRecord record{{}, halfPowerFrequencyMHz(trial, losses), std::nullopt, {}, true};
    if (record.halfPowerMHz) {
        halfPower.push_back(*record.halfPowerMHz);
    }
    std::array<double, FigureCount> figures{std::nan(""), std::nan(""), std::nan("")};
    if (request.operatingMHz) {
        const double f0 = *request.operatingMHz;
        record.worstReturnLossDb = worstReturnLoss(trial, f0, losses);
        worst.push_back(*record.worstReturnLossDb);
        figures[ReturnLoss] = *record.worstReturnLossDb;
        const std::vector<HarmonicAttenuation> h = harmonicAttenuation(trial, f0, losses);
        harmonics.resize(h.size());
        for (std::size_t m = 0; m < h.size(); ++m) {
            const double db = std::isnan(h[m].attenuationDb)
                                  ? -kLowestBandDb
                                  : std::min(h[m].attenuationDb, -kLowestBandDb);
            harmonics[m].push_back(db);
            record.harmonicAttenuationDb.push_back(db);
        }
        figures[SecondHarmonic] = record.harmonicAttenuationDb.at(0);
        figures[ThirdHarmonic] = record.harmonicAttenuationDb.at(1);
    }
    record.passed = meetsLimits(figures, limits);
    for (std::size_t l = 0; l < limits.size(); ++l) {
        limitPassed[l] += meetsLimits(figures, std::span(&limits[l], 1)) ? 1u : 0u;
    }
    passed += record.passed ? 1 : 0;
    if (asked.keepTrials) {
        for (const LadderElement& element : trial.elements) {
            record.values.push_back(element.value);
        }
        result.records.push_back(std::move(record));
    }
    ++done;
}

bool MonteCarloRun::step(int trials) {
    for (int n = 0; n < trials && state_->done < state_->trials; ++n) {
        state_->runTrial();
    }
    return done();
}

int MonteCarloRun::trialsDone() const {
    return static_cast<int>(state_->done);
}

int MonteCarloRun::trials() const {
    return static_cast<int>(state_->trials);
}

bool MonteCarloRun::done() const {
    return state_->done == state_->trials;
}

MonteCarlo MonteCarloRun::finish(const std::function<bool()>& stillWanted) {
    State& s = *state_;
    MonteCarlo& result = s.result;
    fillBand(result.s21Db, s.s21, s.trials, s.points);
    fillBand(result.returnLossDb, s.returnLoss, s.trials, s.points);
    if (!s.halfPower.empty()) {
        result.halfPowerMHz = spreadOf(s.halfPower);
    }
    if (!s.worst.empty()) {
        result.worstReturnLossDb = spreadOf(s.worst);
    }
    for (std::vector<double>& harmonic : s.harmonics) {
        result.harmonicAttenuationDb.push_back(spreadOf(harmonic));
    }
    if (!s.limits.empty()) {
        result.yield = yieldOf(s.passed, s.trials);
        for (std::size_t l = 0; l < s.limits.size(); ++l) {
            result.limitYields.push_back(
                {s.limitFigures[l], s.limits[l].lowest, yieldOf(s.limitPassed[l], s.trials)});
        }
    }
    result.sensitivities =
        sensitivitiesOf(s.nominal(), s.request, [&] { return !stillWanted || stillWanted(); });
    return std::move(result);
}

MonteCarlo runMonteCarlo(const Analysis& analysis, const AnalysisRequest& request,
                         const MonteCarloRequest& monteCarlo,
                         const std::function<bool(int)>& progress) {
    MonteCarloRun run(analysis, request, monteCarlo);
    while (!run.step(1)) {
        if (progress && !progress(run.trialsDone())) {
            throw MonteCarloCancelled();
        }
    }
    if (progress && !progress(run.trialsDone())) {
        throw MonteCarloCancelled();
    }
    return run.finish([&] { return !progress || progress(monteCarlo.trials); });
}

std::vector<std::size_t>
rankSensitivities(const std::vector<PartSensitivity>& sensitivities,
                  const std::function<std::optional<double>(const PartSensitivity&)>& figure) {
    std::vector<std::size_t> order(sensitivities.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = k;
    }
    const auto size = [&](std::size_t k) {
        const std::optional<double> value = figure(sensitivities[k]);
        return value && std::isfinite(*value) ? std::fabs(*value) : -1.0;
    };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return size(a) > size(b); });
    return order;
}

} // namespace filter
