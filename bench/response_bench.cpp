// SPDX-License-Identifier: GPL-3.0-or-later
// A 1,001-point response of an order-9 ladder through the library, and of an order-9 elliptic
// ladder, beside the floor: the same recursion as a bare loop over std::complex<double>, with no
// validation, no ladder preparation and no result objects beyond a plain array. All report the
// time per frequency point. Then the cost of one whole analysis, the unit of work of the command
// line and the response window.

#include "filter/analysis.hpp"
#include "filter/ladder_design.hpp"
#include "filter/network.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

constexpr int kPoints = 1001;

const filter::LadderDesign& order9() {
    static const filter::LadderDesign design =
        filter::designLadder(9, calc::LadderForm::T, 100, 50);
    return design;
}

const std::vector<double>& frequencies() {
    static const std::vector<double> f = filter::logSpacedMHz(10, 1000, kPoints);
    return f;
}

void perPoint(benchmark::State& state) {
    state.counters["per_point"] = benchmark::Counter(
        kPoints, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_Sweep(benchmark::State& state) {
    const filter::LadderDesign& ladder = order9();
    const std::vector<double>& f = frequencies();
    for (auto _ : state) {
        std::vector<filter::ResponsePoint> points = filter::sweep(ladder, f);
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    perPoint(state);
}
BENCHMARK(BM_Sweep);

// The same sweep through an order-9 elliptic ladder, its four traps in the shunt arms: the cost of
// the recursion through traps beside the Butterworth one above.
void BM_SweepElliptic(benchmark::State& state) {
    static const filter::LadderDesign ladder = filter::scalePrototype(
        filter::cauerPrototype(9, 0.1, 1.2, filter::PrototypeForm::T), 100, 50);
    const std::vector<double>& f = frequencies();
    for (auto _ : state) {
        std::vector<filter::ResponsePoint> points = filter::sweep(ladder, f);
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    perPoint(state);
}
BENCHMARK(BM_SweepElliptic);

struct BarePoint {
    std::complex<double> s21;
    std::complex<double> s11;
    std::complex<double> impedance;
    double delayNs;
    double acceptedPower;
};

using Complex = std::complex<double>;

// The floor's ladder: normalised immittance per rad/s, source first: j L / R in series, j C R in
// shunt.
struct BareLadder {
    std::array<Complex, 9> slope;
    std::array<bool, 9> series;
    double resistance;
};

// Kept out of line so that instruction counts (callgrind --toggle-collect) can find it.
[[gnu::noinline]] void bareSweep(const BareLadder& ladder, const std::vector<double>& f,
                                 std::vector<BarePoint>& points) {
    for (std::size_t n = 0; n < f.size(); ++n) {
        const double w = 2.0 * std::numbers::pi * 1e6 * f[n];
        Complex v(1, 0);
        Complex i(1, 0);
        Complex dv(0, 0);
        Complex di(0, 0);
        double power = 1;
        for (std::size_t k = 9; k-- > 0;) {
            const Complex x = w * ladder.slope[k];
            if (ladder.series[k]) {
                power += x.real() * std::norm(i);
                dv += ladder.slope[k] * i + x * di;
                v += x * i;
            } else {
                power += x.real() * std::norm(v);
                di += ladder.slope[k] * v + x * dv;
                i += x * v;
            }
        }
        const Complex den = v + i;
        const Complex inverse = std::conj(den) / std::norm(den);
        const Complex s21 = 2.0 * inverse;
        points[n] = {s21, (v - i) * inverse, ladder.resistance * v * (std::conj(i) / std::norm(i)),
                     std::imag((dv + di) * inverse) * 1e9, power * std::norm(s21)};
    }
}

void BM_SweepFloor(benchmark::State& state) {
    const filter::LadderDesign& design = order9();
    BareLadder ladder{{}, {}, design.resistance};
    for (std::size_t k = 0; k < 9; ++k) {
        const filter::LadderElement& e = design.elements[k];
        ladder.series[k] = e.kind == calc::ElementKind::Inductor;
        ladder.slope[k] = ladder.series[k] ? Complex(0, e.value / ladder.resistance)
                                           : Complex(0, e.value * ladder.resistance);
    }
    std::vector<BarePoint> points(frequencies().size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(ladder);
        bareSweep(ladder, frequencies(), points);
        benchmark::DoNotOptimize(points.data());
        benchmark::ClobberMemory();
    }
    perPoint(state);
}
BENCHMARK(BM_SweepFloor);

// Everything at once on an order-9 ladder: E24 capacitors as pairs, re-tuned inductors, losses,
// harmonics, passband match and ratings, and the default 201-point response.
void BM_AnalyseEverything(benchmark::State& state) {
    filter::AnalysisRequest request;
    request.order = 9;
    request.cutoffMHz = 30;
    request.resistance = 50;
    request.build.capacitorSeries = filter::ESeries::E24;
    request.build.parallelPairs = true;
    request.build.retuneInductors = state.range(0) != 0;
    request.losses = {100, 500};
    request.operatingMHz = 21;
    request.powerW = 100;
    for (auto _ : state) {
        filter::Analysis analysis = filter::analyse(request);
        benchmark::DoNotOptimize(analysis.halfPowerMHz);
    }
}
BENCHMARK(BM_AnalyseEverything)->ArgName("retune")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
