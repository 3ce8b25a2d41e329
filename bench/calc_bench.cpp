// SPDX-License-Identifier: GPL-3.0-or-later
// Cost of one click of a compute button, of its parts, and of the least work that can produce the
// same box texts (the floor the order-9 run is measured against).

#include "calc/calculation_run.hpp"
#include "calc/display_pattern.hpp"
#include "calc/number_text.hpp"
#include "calc/result_plan.hpp"
#include "calc/window_operations.hpp"

#include <array>
#include <benchmark/benchmark.h>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

// Holds the texts of Text1 … Text62 and nothing else, so that a run measures the calculation and
// not the bookkeeping of a test double.
class StoringWindow final : public calc::WindowOperations {
  public:
    StoringWindow(std::string_view frequency, std::string_view resistance) {
        boxes_[1] = frequency;
        boxes_[2] = resistance;
    }

    std::string readText(std::string_view box) override { return boxes_[indexOf(box)]; }
    void writeText(std::string_view box, std::string_view text) override {
        boxes_[indexOf(box)] = text;
    }
    void showWarning(std::string_view /*text*/) override { ++warnings_; }

    int warnings() const { return warnings_; }

  private:
    static std::size_t indexOf(std::string_view box) {
        constexpr std::string_view prefix = "Text";
        std::size_t number = 0;
        const char* digits = box.data() + prefix.size();
        const auto [end, error] = std::from_chars(digits, box.data() + box.size(), number);
        if (!box.starts_with(prefix) || error != std::errc{} || end != box.data() + box.size() ||
            number == 0 || number >= kBoxes) {
            throw std::out_of_range("no box named " + std::string(box));
        }
        return number;
    }

    static constexpr std::size_t kBoxes = 63;
    std::array<std::string, kBoxes> boxes_;
    int warnings_ = 0;
};

void BM_CalculationRun(benchmark::State& state) {
    const calc::ResultPlan& plan = calc::planFor(static_cast<int>(state.range(0)));
    StoringWindow window("100", "50");
    for (auto _ : state) {
        calc::CalculationRun(plan, window);
        benchmark::ClobberMemory();
    }
    if (window.warnings() != 0) {
        state.SkipWithError("the inputs were refused");
    }
}
BENCHMARK(BM_CalculationRun)->DenseRange(calc::kLowestOrder, calc::kHighestOrder);

void textToNumber(benchmark::State& state, const std::string& text) {
    for (auto _ : state) {
        std::string_view input = text;
        benchmark::DoNotOptimize(input);
        auto number = calc::textToNumber(input);
        benchmark::DoNotOptimize(number);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}

std::string digits(std::size_t count) {
    std::string text;
    text.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        text.push_back(static_cast<char>('0' + (i * 7 + 3) % 10));
    }
    return text;
}

// A short typed input; 10,000 integer digits, beyond the double range; 10,000 digits after the
// point, in range: the conversion must cope with any length, and this shows what length costs.
BENCHMARK_CAPTURE(textToNumber, short_100, std::string("100"));
BENCHMARK_CAPTURE(textToNumber, digits_10000_beyond_range, digits(10000));
BENCHMARK_CAPTURE(textToNumber, digits_10000_fraction, "0." + digits(9998));

void formatWithPattern(benchmark::State& state, double value, std::string_view pattern) {
    for (auto _ : state) {
        benchmark::DoNotOptimize(value);
        std::string text = calc::formatWithPattern(value, pattern);
        benchmark::DoNotOptimize(text);
    }
}

// Values as order 3 at 100 MHz / 50 ohm shows them, a whole number, a six-digit capacitance.
BENCHMARK_CAPTURE(formatWithPattern, inductance_0_08, 0.0796178343949, "###.##");
BENCHMARK_CAPTURE(formatWithPattern, capacitance_63_7, 63.6942675159, "####.#");
BENCHMARK_CAPTURE(formatWithPattern, whole_32, 32.0, "####.#");
BENCHMARK_CAPTURE(formatWithPattern, capacitance_318471_3, 318471.337580, "####.#");

// The bare arithmetic of an order-9 run at 100 MHz / 50 ohm and std::to_chars of every value into
// a stack buffer: no reading, no conversion of texts, no strings, no calls through the window.
void BM_Order9Floor(benchmark::State& state) {
    const calc::ResultPlan& plan = calc::planFor(calc::kHighestOrder);
    constexpr std::size_t kSlots = 16;
    if (plan.resultSlots.size() != kSlots) {
        state.SkipWithError("order 9 no longer has 16 slots");
        return;
    }
    std::array<double, kSlots> g{};
    std::array<bool, kSlots> inductor{};
    std::array<int, kSlots> decimals{};
    std::array<bool, kSlots> whole{};
    for (std::size_t i = 0; i < kSlots; ++i) {
        const calc::ResultSlot& slot = plan.resultSlots[i];
        g[i] = slot.g;
        inductor[i] = slot.kind == calc::ElementKind::Inductor;
        decimals[i] = slot.pattern.ends_with(".##") ? 2 : 1;
        whole[i] = slot.whole;
    }
    double f = 100.0;
    double R = 50.0;
    std::array<std::array<char, 32>, kSlots> texts{};

    for (auto _ : state) {
        // Opaque inputs: the compiler may fold none of this into constants.
        benchmark::DoNotOptimize(f);
        benchmark::DoNotOptimize(R);
        benchmark::DoNotOptimize(g);
        benchmark::DoNotOptimize(inductor);
        benchmark::DoNotOptimize(decimals);
        benchmark::DoNotOptimize(whole);

        const double q = 1.0 / 6.28;
        const double omega = f / q;
        for (std::size_t i = 0; i < kSlots; ++i) {
            const double t = g[i] / omega;
            const double value = inductor[i] ? t * R : (t / R) * 1000000.0;
            char* const first = texts[i].data();
            char* const last = first + texts[i].size();
            if (whole[i]) {
                // Default rounding mode: nearest, ties to even.
                const auto number = static_cast<std::int32_t>(std::nearbyint(value));
                std::to_chars(first, last, number);
            } else {
                std::to_chars(first, last, value, std::chars_format::fixed, decimals[i]);
            }
        }
        benchmark::DoNotOptimize(texts);
    }
}
BENCHMARK(BM_Order9Floor);

} // namespace
