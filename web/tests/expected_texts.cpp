// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the calculation's worked examples (tests/calc/run_examples.hpp) as JSON, so that the
// page's browser tests hold the page to the same table as the calculation's own tests:
// {"frequency", "resistance", "examples": [{"order", "texts": [[box, text], …]}, …],
//  "rejected": [{"name", "frequency", "resistance"}, …], "warnings": [text, text]}
#include "calc/calculation_run.hpp"
#include "tests/calc/run_examples.hpp"

#include <iostream>
#include <string>
#include <string_view>

namespace {

std::string json(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

} // namespace

int main() {
    std::cout << "{\"frequency\": " << json(test_support::kExampleFrequency)
              << ", \"resistance\": " << json(test_support::kExampleResistance)
              << ",\n \"examples\": [";
    const char* separator = "";
    for (const test_support::OrderExample& example : test_support::kExamplesAt100MHz50Ohm) {
        std::cout << separator << "\n  {\"order\": " << example.order << ", \"texts\": [";
        const char* inner = "";
        for (const auto& [box, text] : example.texts) {
            std::cout << inner << '[' << json(box) << ", " << json(text) << ']';
            inner = ", ";
        }
        std::cout << "]}";
        separator = ",";
    }
    std::cout << "],\n \"rejected\": [";
    separator = "";
    for (const test_support::RejectedInputs& rejected : test_support::kRejected) {
        std::cout << separator << "\n  {\"name\": " << json(rejected.name)
                  << ", \"frequency\": " << json(rejected.frequency)
                  << ", \"resistance\": " << json(rejected.resistance) << '}';
        separator = ",";
    }
    std::cout << "],\n \"warnings\": [" << json(calc::kFrequencyWarning) << ", "
              << json(calc::kResistanceWarning) << "]}\n";
    return 0;
}
