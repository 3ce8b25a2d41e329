// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Monte Carlo runs of the as-built ladder: every part drawn within its tolerance, trial after
// trial, from one reproducible random stream (random.hpp), and the spread of the figures that
// follows: bands of |S21| and return loss over the sweep, the -3 dB frequency, the passband's
// worst return loss and each harmonic's attenuation; the yield against limits the builder sets;
// and how much each part moves each figure per 1 % change.
//
// The draws: one RandomStream started at the seed; trial after trial, element after element in
// ladder order, perturbedValue(value as built, its tolerance, the spread). So a seed names the
// same trials in every build and front end.

#include "filter/analysis.hpp"
#include "filter/random.hpp"
#include "filter/statistics.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace filter {

// Capacitors of no series (the computed values, bought as close as one can): ±5 %, E24's.
inline constexpr double kUnlistedCapacitorTolerance = 0.05;
// Inductors not wound on a core of the table: ±10 %, what a builder winding to a meter gets.
inline constexpr double kUnwoundInductorTolerance = 0.10;

struct Tolerances {
    // Relative, each within Input::TolerancePercent / 100. Unset: the capacitors' series
    // (kUnlistedCapacitorTolerance without one); the inductors' core mix's AL tolerance when
    // wound (toroid_cores.hpp), else kUnwoundInductorTolerance.
    std::optional<double> capacitor;
    std::optional<double> inductor;
    Spread spread = Spread::Gaussian;
};

// Limits a built filter must meet; every one needs an operating frequency.
struct YieldSpec {
    std::optional<double> secondHarmonicDb; // least attenuation at 2 f0
    std::optional<double> thirdHarmonicDb;  // least attenuation at 3 f0
    std::optional<double> returnLossDb;     // least return loss from 0 to f0

    bool any() const { return secondHarmonicDb || thirdHarmonicDb || returnLossDb; }
};

struct MonteCarloRequest {
    Tolerances tolerances;
    int trials = 1000;
    std::uint64_t seed = 1;
    YieldSpec spec;
    bool keepTrials = false; // every trial's part values and figures in MonteCarlo::records
};

// The spread of one figure over the trials.
struct FigureSpread {
    double lowest;
    double p5;
    double median;
    double p95;
    double highest;
};

enum class SpecFigure { SecondHarmonic, ThirdHarmonic, ReturnLoss };

struct LimitYield {
    SpecFigure figure;
    double limitDb;
    YieldEstimate estimate;
};

// A figure at every sweep point: element i belongs to frequency i.
struct SweepBand {
    std::vector<double> lowest;
    std::vector<double> p5;
    std::vector<double> median;
    std::vector<double> p95;
    std::vector<double> highest;
};

// How much a +1 % change of one part moves each figure (central differences over ±1 %, of the
// ladder as built), in the figure's unit.
struct PartSensitivity {
    std::string name;
    std::optional<double> halfPowerMHz;
    std::optional<double> worstReturnLossDb;   // with an operating frequency
    std::vector<double> harmonicAttenuationDb; // 2 f0, 3 f0, …, with an operating frequency
};

// One trial, kept when asked for.
struct TrialRecord {
    std::vector<double> values; // henry or farad, in ladder order
    std::optional<double> halfPowerMHz;
    std::optional<double> worstReturnLossDb;
    std::vector<double> harmonicAttenuationDb;
    bool passed;
};

struct MonteCarlo {
    double capacitorTolerance; // relative, as used
    double inductorTolerance;
    Spread spread;
    int trials;
    std::uint64_t seed;

    std::vector<double> frequenciesMHz;       // the analysis' sweep
    SweepBand s21Db;                          // 20 log10 |S21|, at least kLowestBandDb
    SweepBand returnLossDb;                   // at most kHighestReturnLossDb
    std::optional<FigureSpread> halfPowerMHz; // over the trials where it was found
    std::optional<FigureSpread> worstReturnLossDb;
    std::vector<FigureSpread> harmonicAttenuationDb; // 2 f0, 3 f0, …
    std::optional<YieldEstimate> yield;              // when a spec was given
    // Each limit on its own, in the order 2 f0, 3 f0, return loss (those given): which one costs
    // the yield.
    std::vector<LimitYield> limitYields;
    bool nominalMeetsSpec = true;               // the ladder as built, every part at its value
    std::vector<PartSensitivity> sensitivities; // ladder order
    std::vector<TrialRecord> records;           // when kept
};

// A notch of a lossless ladder passes nothing (−∞ dB) and a perfect match reflects nothing (∞
// dB of return loss); the bands hold finite numbers, so they stop at these, far beyond anything
// one can measure.
inline constexpr double kLowestBandDb = -400;
inline constexpr double kHighestReturnLossDb = 400;

// The product of trials and sweep points a run may hold: each band keeps every trial's value at
// every point (8 bytes each, two bands), so 4·10⁶ is 64 MB; 1,000 trials on 4,000 points.
inline constexpr double kMostTrialPoints = 4e6;

// Thrown out of runMonteCarlo when its progress callback asks it to stop.
struct MonteCarloCancelled : std::runtime_error {
    MonteCarloCancelled() : std::runtime_error("the Monte Carlo run was cancelled") {}
};

// Runs the trials on `analysis` (made by analyse from `request`: the ladder as built, its sweep,
// losses and operating frequency). `progress`, when given, is called with the trials done after
// every trial (and again, with the number of trials, while the sensitivities are computed);
// returning false cancels the run (MonteCarloCancelled). Throws
// std::invalid_argument for a tolerance or a trial count outside its range, trials times points
// above kMostTrialPoints, a spec without an operating frequency or a spec figure outside
// Input::SpecDb.
MonteCarlo runMonteCarlo(const Analysis& analysis, const AnalysisRequest& request,
                         const MonteCarloRequest& monteCarlo,
                         const std::function<bool(int)>& progress = {});

// The parts of `sensitivities` ranked by how much they move one figure (by magnitude, largest
// first; of equal moves, ladder order): indices into the vector. `figure` reads one figure of a
// part's sensitivity; a part without it ranks last.
// A run taken a few trials at a time, for a front end that has one thread and must not stop
// answering while it goes: the same draws in the same order as runMonteCarlo, so the same seed
// gives the same result however the trials are split. The constructor checks the request as
// runMonteCarlo does (and throws the same); the analysis and request are copied.
class MonteCarloRun {
  public:
    MonteCarloRun(const Analysis& analysis, const AnalysisRequest& request,
                  const MonteCarloRequest& monteCarlo);
    ~MonteCarloRun();
    MonteCarloRun(MonteCarloRun&&) noexcept;
    MonteCarloRun& operator=(MonteCarloRun&&) noexcept;

    // Up to `trials` more trials; once they are all done, one piece of the figures that follow
    // (the bands and yields, then one figure's sensitivities) a call. True when nothing is left.
    bool step(int trials);
    int trialsDone() const;
    int trials() const;
    bool done() const;
    // The result, with whatever is left done first: bands, spreads, yields and the
    // sensitivities, whose evaluations ask `stillWanted` first (false: MonteCarloCancelled).
    // Call once.
    MonteCarlo finish(const std::function<bool()>& stillWanted = {});

  private:
    struct State;
    std::unique_ptr<State> state_;
};

std::vector<std::size_t>
rankSensitivities(const std::vector<PartSensitivity>& sensitivities,
                  const std::function<std::optional<double>(const PartSensitivity&)>& figure);

} // namespace filter
