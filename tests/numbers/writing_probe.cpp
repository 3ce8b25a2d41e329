// SPDX-License-Identifier: GPL-3.0-or-later
// Writes a hundred thousand doubles in every form the program uses and prints one digest line per
// thousand: built for the browser with numbers::writeNumber, and for the desktop with the GNU C++
// library's std::to_chars (WITH_STD_TO_CHARS), so that a test can hold the browser build's texts
// to the desktop's, byte for byte. The doubles come from integer arithmetic alone (bit patterns,
// and whole numbers divided by powers of ten, which IEEE division rounds the same everywhere).
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>

#if defined(WITH_STD_TO_CHARS)
#define WRITE std::to_chars
#else
#include "numbers/number_writing.hpp"
#define WRITE numbers::writeNumber
#endif

namespace {

// splitmix64 (Steele, Lea and Flood, "Fast splittable pseudorandom number generators", 2014).
std::uint64_t next(std::uint64_t& state) {
    std::uint64_t z = (state += 0x9e3779b97f4a7c15U);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9U;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebU;
    return z ^ (z >> 31);
}

double nextDouble(std::uint64_t& state) {
    const std::uint64_t bits = next(state);
    if (bits % 2 == 0) {
        return std::bit_cast<double>(next(state));
    }
    const auto whole = static_cast<double>(next(state) % 1000000000000000U);
    double power = 1;
    for (std::uint64_t j = next(state) % 23; j > 0; --j) {
        power *= 10;
    }
    const double value = bits % 4 == 1 ? whole / power : whole * power;
    return bits % 8 < 4 ? value : -value;
}

// FNV-1a, 64 bits.
void digest(std::uint64_t& hash, const char* first, const char* last) {
    for (; first != last; ++first) {
        hash = (hash ^ static_cast<unsigned char>(*first)) * 0x100000001b3U;
    }
    hash = (hash ^ 0xffU) * 0x100000001b3U; // a separator, so that "1" "23" differs from "12" "3"
}

} // namespace

int main() {
    std::uint64_t state = 20240611;
    std::uint64_t hash = 0xcbf29ce484222325U;
    char buffer[400];
    char* const end = buffer + sizeof buffer;
    for (int i = 1; i <= 100000; ++i) {
        const double value = nextDouble(state);
        const int precision = static_cast<int>(next(state) % 21);
        digest(hash, buffer, WRITE(buffer, end, value).ptr);
        digest(hash, buffer, WRITE(buffer, end, value, std::chars_format::fixed).ptr);
        digest(hash, buffer, WRITE(buffer, end, value, std::chars_format::scientific).ptr);
        digest(hash, buffer, WRITE(buffer, end, value, std::chars_format::fixed, precision).ptr);
        digest(hash, buffer,
               WRITE(buffer, end, value, std::chars_format::scientific, precision).ptr);
        digest(hash, buffer, WRITE(buffer, end, value, std::chars_format::general, precision).ptr);
        if (i % 1000 == 0) {
            std::printf("%d %016llx\n", i, static_cast<unsigned long long>(hash));
        }
    }
    return 0;
}
