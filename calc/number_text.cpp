// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/number_text.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>
#include <system_error>

namespace calc {
namespace {

constexpr std::string_view kBlanks = " \t\n";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The leading [+-]digits[.digits] of a text that holds no blanks.
std::optional<double> readLeadingNumber(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    std::size_t length = 0;
    bool seenPoint = false;
    bool seenDigit = false;
    for (; length < text.size(); ++length) {
        const char c = text[length];
        if (isDigit(c)) {
            seenDigit = true;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!seenDigit) {
        return 0.0;
    }
    // from_chars is correctly rounded and ignores the locale; it takes no "+", hence the sign
    // above.
    double value = 0.0;
    const char* end = text.data() + length;
    const auto [stop, error] = std::from_chars(text.data(), end, value, std::chars_format::fixed);
    if (error != std::errc{} || stop != end) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

std::optional<double> textToNumber(std::string_view text) {
    if (text.find_first_of(kBlanks) == std::string_view::npos) {
        return readLeadingNumber(text);
    }
    std::string compact;
    compact.reserve(text.size());
    std::copy_if(text.begin(), text.end(), std::back_inserter(compact),
                 [](char c) { return kBlanks.find(c) == std::string_view::npos; });
    return readLeadingNumber(compact);
}

} // namespace calc
