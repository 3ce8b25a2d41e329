#include "calc/number_text.hpp"

#include <charconv>
#include <string>
#include <system_error>

namespace calc {
namespace {

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// The longest prefix of the form [+-]digits[.digits], without blanks; "" when it holds no digit.
std::string leadingNumber(std::string_view text) {
    std::string number;
    bool seenPoint = false;
    bool seenDigit = false;
    for (char c : text) {
        if (isBlank(c)) {
            continue;
        }
        if (isDigit(c)) {
            seenDigit = true;
        } else if (c == '.' && !seenPoint) {
            seenPoint = true;
        } else if ((c == '+' || c == '-') && number.empty()) {
            // a sign only at the very start
        } else {
            break;
        }
        number.push_back(c);
    }
    return seenDigit ? number : std::string{};
}

} // namespace

std::optional<double> textToNumber(std::string_view text) {
    std::string number = leadingNumber(text);
    if (number.empty()) {
        return 0.0;
    }
    // from_chars takes "-" but not "+", and is correctly rounded and locale-independent.
    std::string_view digits = number;
    bool negative = false;
    if (digits.front() == '+' || digits.front() == '-') {
        negative = digits.front() == '-';
        digits.remove_prefix(1);
    }
    double value = 0.0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value,
                                        std::chars_format::fixed);
    if (error != std::errc{} || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace calc
