// SPDX-License-Identifier: GPL-3.0-or-later
// Arbitrary bytes to the design file reader: every input gives a design or an error with both
// messages, and a design it accepts writes out to a text that reads back to the same design.

#include "formats/design_file.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto result = formats::readDesignFile(text);
    if (const auto* design = std::get_if<formats::DesignFile>(&result)) {
        const auto again = formats::readDesignFile(formats::writeDesignFile(*design));
        const auto* same = std::get_if<formats::DesignFile>(&again);
        if (same == nullptr || !(*same == *design)) {
            std::abort();
        }
    } else {
        const auto& error = std::get<formats::DesignError>(result);
        if (formats::englishMessage(error).empty() || formats::japaneseMessage(error).empty()) {
            std::abort();
        }
    }
    return 0;
}
