// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a Touchstone file and prints what the reader holds, for scripts that compare it with
// another reader (scikit_rf_test.py):
//     touchstone_print FILE [OHM]
// With OHM, the network is first renormalised to that reference. Prints "ports N", "reference R",
// then per frequency one line "f re(S11) im(S11) re(S21) im(S21) re(S12) im(S12) re(S22) im(S22)"
// with the shortest digits that read back as the same doubles. On an error, prints the English
// message to standard error and exits with status 1.
#include "formats/touchstone_reader.hpp"
#include "numbers/number_reading.hpp"
#include "numbers/number_writing.hpp"

#include <array>
#include <charconv>
#include <complex>
#include <cstdio>
#include <string>
#include <variant>

namespace {

void print(double value) {
    std::array<char, 32> buffer{};
    const auto result = numbers::writeNumber(buffer.data(), buffer.data() + buffer.size(), value);
    std::fwrite(buffer.data(), 1, static_cast<std::size_t>(result.ptr - buffer.data()), stdout);
}

void print(std::complex<double> value) {
    std::fputc(' ', stdout);
    print(value.real());
    std::fputc(' ', stdout);
    print(value.imag());
}

int fail(const formats::TouchstoneError& error) {
    std::fprintf(stderr, "%s\n", formats::englishMessage(error).c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: touchstone_print FILE [OHM]\n");
        return 2;
    }
    formats::TouchstoneResult result = formats::readTouchstoneFile(argv[1]);
    if (argc == 3 && std::holds_alternative<formats::TouchstoneData>(result)) {
        const std::optional<double> ohm = numbers::readDouble(argv[2]);
        if (!ohm) {
            std::fprintf(stderr, "not a resistance: %s\n", argv[2]);
            return 2;
        }
        result = formats::renormalise(std::get<formats::TouchstoneData>(result), *ohm);
    }
    if (const auto* error = std::get_if<formats::TouchstoneError>(&result)) {
        return fail(*error);
    }
    const auto& data = std::get<formats::TouchstoneData>(result);
    std::printf("ports %d\nreference ", data.ports);
    print(data.referenceOhm);
    std::fputc('\n', stdout);
    for (std::size_t i = 0; i < data.s.size(); ++i) {
        print(data.frequenciesHz[i]);
        const formats::SMatrix& s = data.s[i];
        print(s.s11);
        print(s.s21);
        print(s.s12);
        print(s.s22);
        std::fputc('\n', stdout);
    }
    return 0;
}
