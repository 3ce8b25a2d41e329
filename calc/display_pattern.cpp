#include "calc/display_pattern.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace calc {
namespace {

int decimalsOf(std::string_view pattern) {
    const auto point = pattern.find('.');
    if (point == std::string_view::npos) {
        return 0;
    }
    const auto fraction = pattern.substr(point + 1);
    return static_cast<int>(std::count(fraction.begin(), fraction.end(), '#'));
}

} // namespace

std::string formatWithPattern(double value, std::string_view pattern) {
    if (!std::isfinite(value)) {
        return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    }
    // The largest double has 309 integer digits; the patterns here ask for one or two decimals.
    constexpr int kMaxDecimals = 20;
    std::array<char, 309 + 1 + kMaxDecimals> buffer{};
    const int decimals = std::min(decimalsOf(pattern), kMaxDecimals);
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                      std::fabs(value), std::chars_format::fixed, decimals);
    std::string_view fixed(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));

    const auto point = fixed.find('.');
    std::string_view integer = fixed.substr(0, point);
    std::string_view fraction = point == std::string_view::npos ? "" : fixed.substr(point + 1);
    integer.remove_prefix(std::min(integer.find_first_not_of('0'), integer.size()));
    fraction.remove_suffix(fraction.size() - (fraction.find_last_not_of('0') + 1));

    std::string text;
    if (std::signbit(value) && (!integer.empty() || !fraction.empty())) {
        text.push_back('-');
    }
    text.append(integer).push_back('.');
    text.append(fraction);
    return text;
}

} // namespace calc
