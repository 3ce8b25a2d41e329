// SPDX-License-Identifier: GPL-3.0-or-later
// A band comparison beside the same number of single-design analyses, the unit of work of the
// command line. The requirement (150 dBc at 40 m) is one no family meets, so the comparison
// evaluates every order of every family: Butterworth 3 … 9, Chebyshev and elliptic 3, 5, 7, 9,
// fifteen ladders. The single analyses are those fifteen ladders as `horomeru-cli -f -n
// --operating` analyses them (default sweep, half-power search, harmonics, passband match).

#include "filter/analysis.hpp"
#include "filter/band_design.hpp"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

filter::BandRequirements everyOrder() {
    filter::BandRequirements r;
    r.lowMHz = 7.0;
    r.highMHz = 7.2;
    r.harmonicDbc = 150;
    return r;
}

void BM_BandComparison(benchmark::State& state) {
    const filter::BandRequirements r = everyOrder();
    for (auto _ : state) {
        filter::BandComparison comparison = filter::compareFamilies(r);
        benchmark::DoNotOptimize(comparison.candidates.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_BandComparison)->Unit(benchmark::kMillisecond);

void BM_SingleAnalyses(benchmark::State& state) {
    std::vector<filter::LadderDesign> designs;
    for (int order = 3; order <= 9; ++order) {
        designs.push_back(filter::designLadder(order, calc::LadderForm::T, 9.3, 50));
    }
    for (const filter::Family family : {filter::Family::Chebyshev, filter::Family::Elliptic}) {
        for (int order = 3; order <= 9; order += 2) {
            filter::FamilySpec spec;
            spec.family = family;
            spec.rippleDb = 0.0436;
            if (family == filter::Family::Elliptic) {
                spec.stopbandEdgeMHz = 14.0;
            }
            designs.push_back(
                filter::designFamilyLadder(order, calc::LadderForm::T, 7.2, 50, spec));
        }
    }
    filter::AnalysisRequest request;
    request.operatingMHz = 7.2;
    for (auto _ : state) {
        for (const filter::LadderDesign& design : designs) {
            filter::Analysis analysis = filter::analyse(design, request);
            benchmark::DoNotOptimize(analysis.response.data());
        }
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SingleAnalyses)->Unit(benchmark::kMillisecond);

} // namespace
