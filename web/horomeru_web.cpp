// SPDX-License-Identifier: GPL-3.0-or-later
// The page's way into the calculation: a compute button's run on the form's two input texts, as
// the desktop window runs it (calc::CalculationRun through the window operations), and a result
// box's tooltip. Every number text is made here, in C++; the page only places the texts. Plain C
// functions that take and give UTF-8 strings (JSON for a run): the page calls them with ccall, and
// the module needs no code generated at run time, which the page's content security policy forbids.
#include "calc/calculation_run.hpp"
#include "calc/result_plan.hpp"
#include "calc/window_operations.hpp"
#include "naming/form_names.hpp"

#include <emscripten/emscripten.h>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

// The form as a calculation run sees a window: the two input texts in, the written boxes and the
// warnings out, in the order they came. The page shows the warnings one after the other, each
// once the previous one is closed, as the desktop's modal boxes come.
class PageForm final : public calc::WindowOperations {
  public:
    PageForm(std::string frequency, std::string resistance)
        : frequency_(std::move(frequency)), resistance_(std::move(resistance)) {}

    std::string readText(std::string_view box) override {
        return box == calc::kFrequencyInputBox ? frequency_ : resistance_;
    }
    void writeText(std::string_view box, std::string_view text) override {
        written.emplace_back(box, text);
    }
    void showWarning(std::string_view text) override { warnings.emplace_back(text); }

    std::vector<std::pair<std::string, std::string>> written;
    std::vector<std::string> warnings;

  private:
    std::string frequency_;
    std::string resistance_;
};

void appendJsonString(std::string& out, std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

// {"written": [[box, text, tooltip], …], "warnings": [text, …]}
std::string runJson(const PageForm& form) {
    std::string out = "{\"written\":[";
    for (std::size_t i = 0; i < form.written.size(); ++i) {
        const auto& [box, text] = form.written[i];
        out += i == 0 ? "[" : ",[";
        appendJsonString(out, box);
        out += ',';
        appendJsonString(out, text);
        out += ',';
        appendJsonString(out, naming::resultToolTip(box, text));
        out += ']';
    }
    out += "],\"warnings\":[";
    for (std::size_t i = 0; i < form.warnings.size(); ++i) {
        out += i == 0 ? "" : ",";
        appendJsonString(out, form.warnings[i]);
    }
    return out + "]}";
}

// The answer lives until the next call; ccall copies it into a JavaScript string at once.
std::string& answer() {
    static std::string text;
    return text;
}

} // namespace

extern "C" {

// One click of the compute button of `order`: what it writes and the warnings it shows.
EMSCRIPTEN_KEEPALIVE const char* horomeru_run(int order, const char* frequency,
                                              const char* resistance) {
    PageForm form(frequency, resistance);
    calc::CalculationRun(calc::planFor(order), form);
    answer() = runJson(form);
    return answer().c_str();
}

// The tooltip of a result box holding `text`, e.g. "1966.4 pF"; empty for an empty box.
EMSCRIPTEN_KEEPALIVE const char* horomeru_tool_tip(const char* box, const char* text) {
    answer() = naming::resultToolTip(box, text);
    return answer().c_str();
}

} // extern "C"
