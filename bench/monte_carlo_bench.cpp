// SPDX-License-Identifier: GPL-3.0-or-later
// What one Monte Carlo trial costs beside one analysis of the ladder as built: the same order-9
// design (E12 capacitors, inductors wound on T-50-2 cores), the same 401 points, the operating
// frequency and power that give harmonics, match and ratings. The run's cost per trial is its
// whole time (trials, bands, sensitivities) over its trials.
//
//   monte_carlo_bench --benchmark_repetitions=9 --benchmark_report_aggregates_only=true
//
// Compare the medians: Trial/1000 ÷ Analysis must stay within 1.3.

#include "filter/monte_carlo.hpp"

#include <benchmark/benchmark.h>

namespace {

filter::AnalysisRequest request() {
    filter::AnalysisRequest request;
    request.order = 9;
    request.cutoffMHz = 10;
    request.resistance = 50;
    request.build.capacitorSeries = filter::ESeries::E12;
    request.operatingMHz = 7.1;
    request.powerW = 100;
    request.winding = filter::CoreRequest{filter::findCore("T50-2"), 2};
    request.sweep = filter::Sweep{1, 100, 401};
    return request;
}

void Analysis(benchmark::State& state) {
    const filter::AnalysisRequest asked = request();
    for (auto _ : state) {
        benchmark::DoNotOptimize(filter::analyse(asked));
    }
}
BENCHMARK(Analysis)->Unit(benchmark::kMillisecond);

// Per trial: the whole run divided by its trials.
void Trial(benchmark::State& state) {
    const filter::AnalysisRequest asked = request();
    const filter::Analysis analysis = filter::analyse(asked);
    filter::MonteCarloRequest run;
    run.trials = static_cast<int>(state.range(0));
    run.spec.secondHarmonicDb = 40;
    run.spec.returnLossDb = 15;
    for (auto _ : state) {
        benchmark::DoNotOptimize(filter::runMonteCarlo(analysis, asked, run));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["per_trial_ms"] = benchmark::Counter(
        static_cast<double>(state.range(0)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(Trial)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
