// Feeds arbitrary bytes as the two input texts to a run of every order and checks the call sequence
// and the shape of every written text. Any violation traps, so libFuzzer keeps the input.

#include "calc/calculation_run.hpp"
#include "calc/number_text.hpp"
#include "calc/result_plan.hpp"
#include "calc/window_operations.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Names the broken rule before trapping; the input itself is in the crash file libFuzzer writes.
[[noreturn]] void violation(int order, std::string_view rule, std::string_view detail) {
    std::fprintf(stderr, "calc_fuzzer: order %d: %.*s [%.*s]\n", order,
                 static_cast<int>(rule.size()), rule.data(), static_cast<int>(detail.size()),
                 detail.data());
    __builtin_trap();
}

enum class CallKind { Read, Write, Warning };

struct Call {
    CallKind kind;
    std::string box;
    std::string text;
};

class RecordingWindow final : public calc::WindowOperations {
  public:
    RecordingWindow(std::string_view frequency, std::string_view resistance)
        : frequency_(frequency), resistance_(resistance) {}

    std::string readText(std::string_view box) override {
        calls.push_back({CallKind::Read, std::string(box), {}});
        if (box == calc::kFrequencyInputBox) {
            return std::string(frequency_);
        }
        if (box == calc::kResistanceInputBox) {
            return std::string(resistance_);
        }
        // A run reads nothing but the two inputs; the sequence check below rejects this call.
        return {};
    }

    void writeText(std::string_view box, std::string_view text) override {
        calls.push_back({CallKind::Write, std::string(box), std::string(text)});
    }

    void showWarning(std::string_view text) override {
        calls.push_back({CallKind::Warning, {}, std::string(text)});
    }

    std::vector<Call> calls;

  private:
    std::string_view frequency_;
    std::string_view resistance_;
};

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// How many "#" follow the point of a display pattern; nullopt for a text that is not a pattern.
std::optional<std::size_t> decimalsOf(std::string_view pattern) {
    const auto point = pattern.find('.');
    if (point == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view fraction = pattern.substr(point + 1);
    if (fraction.empty() || fraction.find_first_not_of('#') != std::string_view::npos) {
        return std::nullopt;
    }
    return fraction.size();
}

// [0-9]*\.[0-9]{0,decimals}
bool hasDisplayShape(std::string_view text, std::size_t decimals) {
    const auto point = text.find('.');
    if (point == std::string_view::npos) {
        return false;
    }
    const std::string_view integer = text.substr(0, point);
    const std::string_view fraction = text.substr(point + 1);
    for (const char c : integer) {
        if (!isDigit(c)) {
            return false;
        }
    }
    for (const char c : fraction) {
        if (!isDigit(c)) {
            return false;
        }
    }
    return fraction.size() <= decimals;
}

bool readsAsAccepted(std::string_view text) {
    const std::optional<double> value = calc::textToNumber(text);
    return value && std::isfinite(*value) && *value >= 1.0;
}

void checkRun(const calc::ResultPlan& plan, std::string_view frequency,
              std::string_view resistance) {
    const auto require = [&plan](bool condition, std::string_view rule,
                                 std::string_view detail = {}) {
        if (!condition) {
            violation(plan.order, rule, detail);
        }
    };

    RecordingWindow window(frequency, resistance);
    calc::CalculationRun(plan, window);
    const std::vector<Call>& calls = window.calls;

    require(calls.size() >= 2, "fewer than two calls");
    require(calls[0].kind == CallKind::Read && calls[0].box == calc::kFrequencyInputBox,
            "first call is not the read of the frequency box", calls[0].box);
    require(calls[1].kind == CallKind::Read && calls[1].box == calc::kResistanceInputBox,
            "second call is not the read of the resistance box", calls[1].box);

    const bool accepted = readsAsAccepted(frequency) && readsAsAccepted(resistance);
    if (!accepted) {
        require(calls.size() == 4, "a refused pair does not make exactly two more calls");
        require(calls[2].kind == CallKind::Warning && calls[2].text == calc::kFrequencyWarning,
                "third call is not the frequency warning", calls[2].text);
        require(calls[3].kind == CallKind::Warning && calls[3].text == calc::kResistanceWarning,
                "fourth call is not the resistance warning", calls[3].text);
        return;
    }

    const std::optional<calc::DesignInputs> inputs = calc::acceptInputs(frequency, resistance);
    require(inputs.has_value(), "acceptInputs refuses a pair that converts to two numbers >= 1");
    const double omega = calc::omega(inputs->f);

    require(calls.size() == 2 + plan.resultSlots.size(), "not one call per slot after the reads");
    for (std::size_t i = 0; i < plan.resultSlots.size(); ++i) {
        const calc::ResultSlot& slot = plan.resultSlots[i];
        const Call& call = calls[2 + i];
        require(call.kind == CallKind::Write && call.box == slot.box,
                "call is not the write of the next slot's box", slot.box);
        const std::optional<std::size_t> patternDecimals = decimalsOf(slot.pattern);
        require(patternDecimals.has_value(), "slot pattern is not a display pattern", slot.pattern);
        // A whole-number slot shows no fraction digit.
        const std::size_t decimals = slot.whole ? 0 : *patternDecimals;
        require(hasDisplayShape(call.text, decimals), "written text out of shape", call.text);

        // The text reads back as the value to within half its last place (and the rounding of the
        // read-back itself, which matters only for values beyond 2^53).
        const double value = calc::elementValue(slot, *inputs, omega);
        const std::optional<double> shown = calc::textToNumber(call.text);
        require(shown.has_value(), "written text does not read back", call.text);
        const double halfPlace = 0.5 * std::pow(10.0, -static_cast<double>(decimals));
        require(std::fabs(*shown - value) <= halfPlace * (1.0 + 1e-9) + std::fabs(value) * 0x1p-52,
                "written text is not the slot's value rounded", call.text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first NUL byte separates the frequency text from the resistance text; without one, the
    // resistance text is empty.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto split = bytes.find('\0');
    const std::string_view frequency = bytes.substr(0, split);
    const std::string_view resistance =
        split == std::string_view::npos ? std::string_view{} : bytes.substr(split + 1);

    for (int order = calc::kLowestOrder; order <= calc::kHighestOrder; ++order) {
        checkRun(calc::planFor(order), frequency, resistance);
    }
    return 0;
}
