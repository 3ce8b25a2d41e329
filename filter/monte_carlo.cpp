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

// Precedence: an explicit inductor tolerance, then the AL tolerance of the wound core's mix, then
// the fixed unwound figure.
double inductorToleranceOf(const Analysis& analysis, const Tolerances& tolerances) {
    if (tolerances.inductor) {
        return *tolerances.inductor;
    }
    if (analysis.wound) {
        return mixData(analysis.wound->core.mix)->alTolerance;
    }
    return kUnwoundInductorTolerance;
}

// Precedence: an explicit capacitor tolerance, then the tolerance of the build's capacitor series,
// then the fixed figure for capacitors outside any series.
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
    // Tolerances are relative, but the range is in percent: 0.05 is checked as 5.
    requireInRange(Input::TolerancePercent, tolerance * 100, what);
}

double bandS21(const ResponsePoint& point) {
    const double db = point.s21Db();
    // A lossless notch gives -inf, which the max turns into -400. NaN needs its own test because
    // std::max(NaN, x) returns the NaN.
    return std::isnan(db) ? kLowestBandDb : std::max(db, kLowestBandDb);
}

double bandReturnLoss(const ResponsePoint& point) {
    // returnLossDb is empty when S11 is exactly 0, a perfect match, which is held as 400 dB.
    // Larger finite values are capped there too.
    return std::min(point.returnLossDb().value_or(kHighestReturnLossDb), kHighestReturnLossDb);
}

double worstReturnLoss(const LadderDesign& ladder, double operatingMHz, const Losses& losses) {
    return std::min(passbandMatch(ladder, operatingMHz, losses)
                        .worstReturnLossDb.value_or(kHighestReturnLossDb),
                    kHighestReturnLossDb);
}

// The three percentiles come back in the order of kPercentiles, so p[0] is the 5th, p[1] the
// median and p[2] the 95th.
FigureSpread spreadOf(std::vector<double>& values) {
    static constexpr std::array kPercentiles{5.0, 50.0, 95.0};
    const std::vector<double> p = percentiles(values, kPercentiles);
    const Extremes ends = extremes(values);
    return {ends.lowest, p[0], p[1], p[2], ends.highest};
}

// Columns [from, to) of a trials × points matrix stored trial by trial.
void fillBand(SweepBand& band, const std::vector<double>& matrix, std::size_t trials,
              std::size_t points, std::size_t from, std::size_t to) {
    // resize keeps what earlier calls wrote, so filling one range of columns leaves the other
    // ranges' results in place.
    for (SweepBand* b = &band; auto* v : {&b->lowest, &b->p5, &b->median, &b->p95, &b->highest}) {
        v->resize(points);
    }
    std::vector<double> column(trials);
    for (std::size_t i = from; i < to; ++i) {
        for (std::size_t t = 0; t < trials; ++t) {
            // The matrix is stored by trial: trial t, point i sits at t * points + i. With 200
            // points, trial 3 at point 10 is entry 610.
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

// How much each part moves one figure per +1 %, taken one figure at a time so that a run in steps
// can spread them over several steps. `stillWanted` is asked before every evaluation, so that a
// cancelled run ends promptly here too.
class Sensitivities {
  public:
    // Keeps the nominal values as the base for every ±1 % move. Whether the nominal ladder has a
    // half-power frequency, and how many harmonics it reports, decide which stages exist.
    Sensitivities(const LadderDesign& ladder, const AnalysisRequest& request)
        : ladder_(ladder), request_(request) {
        for (const LadderElement& element : ladder.elements) {
            values_.push_back(element.value);
        }
        found_ = halfPowerFrequencyMHz(ladder, request.losses).has_value();
        if (request.operatingMHz) {
            harmonicCount_ =
                harmonicAttenuation(ladder, *request.operatingMHz, request.losses).size();
        }
    }

    // The figures still to do: the half-power frequency, the match, each harmonic.
    std::size_t stages() const { return 2 + harmonicCount_; }

    // Stage 0 is the half-power frequency, stage 1 the match and stage 2 + h harmonic h (stage 2
    // is 2 f0). Stages must run in ascending order, once each, because harmonics_ is appended to
    // and its index must equal h.
    void compute(std::size_t stage, const std::function<bool()>& stillWanted) {
        const Losses& losses = request_.losses;
        if (stage == 0) {
            if (found_) {
                halfPower_ = perPart(
                    [&](const LadderDesign& l) {
                        // A moved ladder with no half-power frequency yields NaN, and result()
                        // then leaves that part's figure unset.
                        return halfPowerFrequencyMHz(l, losses).value_or(std::nan(""));
                    },
                    stillWanted);
            }
        } else if (stage == 1) {
            if (request_.operatingMHz) {
                const double f0 = *request_.operatingMHz;
                match_ =
                    perPart([&](const LadderDesign& l) { return worstReturnLoss(l, f0, losses); },
                            stillWanted);
            }
        } else {
            // A stage of 2 or more exists only when harmonicCount_ > 0, which needs an operating
            // frequency, so the dereference is backed.
            const double f0 = *request_.operatingMHz;
            const std::size_t h = stage - 2;
            harmonics_.push_back(perPart(
                [&](const LadderDesign& l) {
                    return harmonicAttenuation(l, f0, losses)[h].attenuationDb;
                },
                stillWanted));
        }
    }

    // match_ is empty without an operating frequency, and halfPower_ is empty when found_ is
    // false, so both are tested before indexing by part.
    std::vector<PartSensitivity> result() const {
        std::vector<PartSensitivity> parts;
        for (std::size_t k = 0; k < ladder_.elements.size(); ++k) {
            PartSensitivity part{ladder_.elements[k].name, std::nullopt, std::nullopt, {}};
            if (found_ && std::isfinite(halfPower_[k])) {
                part.halfPowerMHz = halfPower_[k];
            }
            if (!match_.empty()) {
                part.worstReturnLossDb = match_[k];
            }
            for (const std::vector<double>& harmonic : harmonics_) {
                part.harmonicAttenuationDb.push_back(harmonic[k]);
            }
            parts.push_back(std::move(part));
        }
        return parts;
    }

  private:
    // changesPerPercent hands over a full set of moved values. Each evaluation copies the nominal
    // ladder, writes those values in ladder order and reads one figure. An empty stillWanted is
    // never asked.
    std::vector<double> perPart(const std::function<double(const LadderDesign&)>& figure,
                                const std::function<bool()>& stillWanted) const {
        return changesPerPercent(
            [&](std::span<const double> moved) {
                if (stillWanted && !stillWanted()) {
                    throw MonteCarloCancelled();
                }
                LadderDesign trial = ladder_;
                for (std::size_t k = 0; k < moved.size(); ++k) {
                    trial.elements[k].value = moved[k];
                }
                return figure(trial);
            },
            values_);
    }

    const LadderDesign& ladder_;
    const AnalysisRequest& request_;
    std::vector<double> values_;
    bool found_ = false;
    std::size_t harmonicCount_ = 0;
    std::vector<double> halfPower_;
    std::vector<double> match_;
    std::vector<std::vector<double>> harmonics_;
};

} // namespace

// Owns everything a run needs between steps. It is heap-held behind MonteCarloRun's unique_ptr, so
// moving the run does not move it, and the references that Sensitivities keeps into `analysis` and
// `request` stay valid.
struct MonteCarloRun::State {
    Analysis analysis;
    AnalysisRequest request;
    MonteCarloRequest asked;
    MonteCarlo result;
    // Trials and sweep points as checked; their product sizes both matrices.
    std::size_t trials = 0;
    std::size_t points = 0;
    std::vector<double> frequencies;
    // limits and limitFigures run in parallel: limit l is shown as limitFigures[l] and counted in
    // limitPassed[l].
    std::vector<Limit> limits;
    std::vector<SpecFigure> limitFigures;
    std::vector<std::size_t> limitPassed;
    // Both matrices are trials × points, stored by trial, filled row `done` by runTrial.
    std::vector<double> s21;
    std::vector<double> returnLoss;
    // Only the trials where a half-power frequency was found, so it may be shorter than `trials`
    // or empty.
    std::vector<double> halfPower;
    std::vector<double> worst;
    std::vector<std::vector<double>> harmonics;
    std::size_t passed = 0;
    RandomStream random;
    LadderDesign trial;
    // Trials run so far. It is also the row the next trial writes.
    std::size_t done = 0;
    // After the trials: the bands and yields (stage 0), then each figure's sensitivities.
    std::size_t finishing = 0;
    // Optional so it can be built last in the constructor, once `request` holds its copy.
    std::optional<Sensitivities> sensitivities;

    State(const Analysis& a, const AnalysisRequest& r, const MonteCarloRequest& m)
        : analysis(a), request(r), asked(m), random(m.seed) {}

    const LadderDesign& nominal() const { return analysis.analysed(); }
    void runTrial();
    // Sweep points a step puts into the bands: each needs two sorts of every trial's value.
    static constexpr std::size_t kBandPointsPerStage = 50;
    std::size_t bandStages() const {
        // Twice the number of 50-point pieces, rounded up: 120 points gives 3 pieces, so 6 stages,
        // the first 3 for |S21| and the last 3 for return loss. With no points it gives 0.
        return 2 * ((points + kBandPointsPerStage - 1) / kBandPointsPerStage);
    }
    // The band stages, one stage for spreads and yields, then one for each sensitivity figure.
    std::size_t finishingStages() const { return bandStages() + 1 + sensitivities->stages(); }
    void finishStage(const std::function<bool()>& stillWanted);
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
    // Every limit is read at 2 f0, 3 f0 or below f0, so a spec cannot be judged without f0.
    if (spec.any() && !request.operatingMHz) {
        throw std::invalid_argument("a yield's limits need an operating frequency");
    }
    const std::size_t trials = static_cast<std::size_t>(monteCarlo.trials);
    const std::size_t points = analysis.response.size();
    // The product is taken in double so a huge count cannot wrap around in size_t. For example,
    // 1,000 trials on 4,001 points is 4.001e6 and is refused.
    if (static_cast<double>(trials) * static_cast<double>(points) > kMostTrialPoints) {
        throw std::invalid_argument("too many trials for so many sweep points: at most " +
                                    std::to_string(static_cast<long long>(kMostTrialPoints)) +
                                    " trials times points");
    }

    // Validation finishes before anything is allocated. The State copies the analysis and request
    // and seeds the random stream from the request's seed.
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
    // Trials are swept at exactly the analysis' frequencies, so column i of each matrix is
    // frequency i.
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
    // One pass counter for each limit given, in the order 2 f0, 3 f0, return loss.
    s.limitPassed.assign(s.limits.size(), 0);
    if (!s.limits.empty()) {
        const double f0 = *request.operatingMHz;
        // at(0) and at(1) are the 2nd and 3rd harmonics; at throws if fewer than two are reported.
        const std::vector<HarmonicAttenuation> h = harmonicAttenuation(nominal, f0, losses);
        const std::array<double, FigureCount> figures{h.at(0).attenuationDb, h.at(1).attenuationDb,
                                                      worstReturnLoss(nominal, f0, losses)};
        // Without limits, nominalMeetsSpec keeps its initial true.
        s.result.nominalMeetsSpec = meetsLimits(figures, s.limits);
    }
    s.s21.resize(trials * points);
    s.returnLoss.resize(trials * points);
    // Each trial only overwrites values, so names, kinds and the ladder's shape stay those of the
    // nominal ladder.
    s.trial = nominal;
    // Bound to State's copy of the request, not the caller's, so it outlives this constructor.
    s.sensitivities.emplace(nominal, s.request);
}

MonteCarloRun::~MonteCarloRun() = default;
MonteCarloRun::MonteCarloRun(MonteCarloRun&&) noexcept = default;
MonteCarloRun& MonteCarloRun::operator=(MonteCarloRun&&) noexcept = default;

// One draw per element, in ladder order, trial after trial. This fixed order is what makes a seed
// give the same trials however the steps are split.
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
    // The record is built even when it is not kept, because its figures feed the spreads and
    // limits.
    TrialRecord record{{}, halfPowerFrequencyMHz(trial, losses), std::nullopt, {}, true};
    if (record.halfPowerMHz) {
        halfPower.push_back(*record.halfPowerMHz);
    }
    // Without an operating frequency the figures stay NaN; the constructor has already made sure
    // no limits exist then.
    std::array<double, FigureCount> figures{std::nan(""), std::nan(""), std::nan("")};
    if (request.operatingMHz) {
        const double f0 = *request.operatingMHz;
        record.worstReturnLossDb = worstReturnLoss(trial, f0, losses);
        worst.push_back(*record.worstReturnLossDb);
        figures[ReturnLoss] = *record.worstReturnLossDb;
        const std::vector<HarmonicAttenuation> h = harmonicAttenuation(trial, f0, losses);
        harmonics.resize(h.size());
        for (std::size_t m = 0; m < h.size(); ++m) {
            // The attenuation is capped at 400 dB, the mirror of the |S21| floor, and NaN is held
            // as 400 as well.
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
        // Each limit is judged on its own through a one-element span, for the yield of each limit.
        limitPassed[l] += meetsLimits(figures, std::span(&limits[l], 1)) ? 1u : 0u;
    }
    passed += record.passed ? 1 : 0;
    // The values recorded are the drawn ones, still in the trial ladder.
    if (asked.keepTrials) {
        for (const LadderElement& element : trial.elements) {
            record.values.push_back(element.value);
        }
        result.records.push_back(std::move(record));
    }
    ++done;
}

// Each call does either trials or at most one finishing stage, never both. Finishing stages run
// here with no stillWanted, so they cannot be cancelled.
bool MonteCarloRun::step(int trials) {
    State& s = *state_;
    if (s.done < s.trials) {
        for (int n = 0; n < trials && s.done < s.trials; ++n) {
            s.runTrial();
        }
    } else if (s.finishing < s.finishingStages()) {
        s.finishStage({});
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
    // True only after every trial and every finishing stage has run.
    return state_->done == state_->trials && state_->finishing == state_->finishingStages();
}

// `finishing` counts stages done and picks the next one. With 6 band stages and 120 points, stages
// 0–2 fill |S21| columns [0,50), [50,100), [100,120) and stages 3–5 fill the same columns of
// return loss.
void MonteCarloRun::State::finishStage(const std::function<bool()>& stillWanted) {
    const std::size_t bands = bandStages();
    // When there are no points, bands is 0, so this branch, and its modulo by half, is skipped.
    if (finishing < bands) {
        // |S21|'s band in its pieces, then the return loss's.
        const std::size_t half = bands / 2;
        const std::size_t from = (finishing % half) * kBandPointsPerStage;
        const std::size_t to = std::min(points, from + kBandPointsPerStage);
        if (finishing < half) {
            fillBand(result.s21Db, s21, trials, points, from, to);
        } else {
            fillBand(result.returnLossDb, returnLoss, trials, points, from, to);
        }
    } else if (finishing == bands) {
        if (!halfPower.empty()) {
            result.halfPowerMHz = spreadOf(halfPower);
        }
        if (!worst.empty()) {
            result.worstReturnLossDb = spreadOf(worst);
        }
        for (std::vector<double>& harmonic : harmonics) {
            result.harmonicAttenuationDb.push_back(spreadOf(harmonic));
        }
        if (!limits.empty()) {
            result.yield = yieldOf(passed, trials);
            for (std::size_t l = 0; l < limits.size(); ++l) {
                result.limitYields.push_back(
                    {limitFigures[l], limits[l].lowest, yieldOf(limitPassed[l], trials)});
            }
        }
    } else {
        // Sensitivity stages start right after the spreads stage, so the first one is stage 0
        // (half power).
        sensitivities->compute(finishing - bands - 1, stillWanted);
    }
    ++finishing;
}

// Runs any trials and stages still left, then moves the result out of the State.
MonteCarlo MonteCarloRun::finish(const std::function<bool()>& stillWanted) {
    State& s = *state_;
    while (s.done < s.trials) {
        s.runTrial();
    }
    while (s.finishing < s.finishingStages()) {
        s.finishStage(stillWanted);
    }
    s.result.sensitivities = s.sensitivities->result();
    return std::move(s.result);
}

// Steps one trial at a time so `progress` hears after each trial. During the sensitivities it is
// called with the full trial count, and a false answer ends the run with MonteCarloCancelled.
MonteCarlo runMonteCarlo(const Analysis& analysis, const AnalysisRequest& request,
                         const MonteCarloRequest& monteCarlo,
                         const std::function<bool(int)>& progress) {
    MonteCarloRun run(analysis, request, monteCarlo);
    while (run.trialsDone() < run.trials()) {
        run.step(1);
        if (progress && !progress(run.trialsDone())) {
            throw MonteCarloCancelled();
        }
    }
    return run.finish([&] { return !progress || progress(monteCarlo.trials); });
}

std::vector<std::size_t>
rankSensitivities(const std::vector<PartSensitivity>& sensitivities,
                  const std::function<std::optional<double>(const PartSensitivity&)>& figure) {
    // The order starts as 0 … n-1 (ladder order).
    std::vector<std::size_t> order(sensitivities.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        order[k] = k;
    }
    const auto size = [&](std::size_t k) {
        const std::optional<double> value = figure(sensitivities[k]);
        // Missing or non-finite figures get -1, below any magnitude, so they sort last.
        return value && std::isfinite(*value) ? std::fabs(*value) : -1.0;
    };
    // The stable sort keeps ladder order among equal magnitudes. For moves 0.2, missing, -0.5 the
    // order is 2, 0, 1.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return size(a) > size(b); });
    return order;
}

} // namespace filter
