// SPDX-License-Identifier: GPL-3.0-or-later
#include "calc/number_text.hpp"

#include "numbers/number_reading.hpp"

#include <algorithm>
#include <iterator>
#include <string>

namespace calc {
namespace {

constexpr std::string_view kBlanks = " \t\n";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits that are not all zero but read as zero lie below the smallest double.
bool underflowed(double value, std::string_view digits) {
    return value == 0.0 && digits.find_first_of("123456789") != std::string_view::npos;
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
    // The portable reader is correctly rounded and ignores the locale; it is given only the
    // digits and the point, so it reads no sign and no exponent.
    const char* end = text.data() + length;
    const numbers::NumberRead read = numbers::readNumber(text.data(), end);
    if (!read.ok || read.end != end || underflowed(read.value, text.substr(0, length))) {
        return std::nullopt;
    }
    const double value = read.value;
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
