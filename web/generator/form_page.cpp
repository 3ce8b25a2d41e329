// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the web page's form from the same tables the desktop window is built from: every control
// at its rectangle, with its caption, font, colours, keyboard order and accessible name.
//
// Usage: horomeru_form_page TEMPLATE INDEX_HTML FORM_CSS FORM_JSON
// TEMPLATE is the page with the line "@FORM@" where the form goes; INDEX_HTML gets the page,
// FORM_CSS the places and looks of the controls, FORM_JSON the tables as the browser tests read
// them (names, kinds, rectangles in pixels, the keyboard order).
#include "layout/controls.hpp"
#include "layout/input_panel.hpp"
#include "layout/system_colours.hpp"
#include "layout/twips.hpp"
#include "naming/form_names.hpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A rectangle in CSS pixels. The same values go into a control's CSS rule and its JSON entry, so
// the page and the browser tests see one geometry.
struct PixelRect {
    int left;
    int top;
    int width;
    int height;
};

// Each of the four fields goes through twipsToPixels on its own, so the width is the converted
// twips width and is not derived from converted edges.
PixelRect pixels(const layout::TwipsRect& rect) {
    return {layout::twipsToPixels(rect.left), layout::twipsToPixels(rect.top),
            layout::twipsToPixels(rect.width), layout::twipsToPixels(rect.height)};
}

// Escapes the four characters that could end an element or a double-quoted attribute early, e.g.
// `a<b "c"` becomes `a&lt;b &quot;c&quot;`. Single quotes pass through, and every attribute this
// generator writes is in double quotes.
std::string escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Wraps the text in double quotes and puts a backslash before each double quote and backslash,
// e.g. `a"b` becomes `"a\"b"`. No other character is altered.
std::string jsonString(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + "\"";
}

// Eight bytes hold '#', six hex digits and the terminating NUL, e.g. red 255, green 0, blue 128
// gives "#ff0080". snprintf truncates rather than overruns if a component prints wider than two
// digits.
std::string cssColour(layout::SystemColour colour) {
    const layout::Rgb rgb = layout::systemColourValue(colour);
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", rgb.red, rgb.green, rgb.blue);
    return text;
}

// The named face at the size and weight of a control's font, in CSS pixels as the window sets it.
std::string cssFont(layout::FontSpec font) {
    // A font flagged as the window default is replaced by kWindowDefaultFace before sizing. The
    // size goes points to twips (points times kTwipsPerPoint) and then to pixels. Only size and,
    // when bold, weight are written.
    const layout::FontSpec face = font.isWindowDefault() ? layout::kWindowDefaultFace : font;
    return "font-size:" +
           std::to_string(layout::twipsToPixels(face.points * layout::kTwipsPerPoint)) + "px" +
           (face.bold ? ";font-weight:bold" : "");
}

// PixelRect {8, 16, 100, 20} gives "left:8px;top:16px;width:100px;height:20px". There is no
// trailing semicolon, so callers put ';' before whatever they append.
std::string cssRect(const PixelRect& rect) {
    return "left:" + std::to_string(rect.left) + "px;top:" + std::to_string(rect.top) +
           "px;width:" + std::to_string(rect.width) + "px;height:" + std::to_string(rect.height) +
           "px";
}

// The kind written to the JSON for a focusable control. A value outside the three listed kinds
// yields an empty string.
std::string_view kindName(layout::ControlKind kind) {
    switch (kind) {
    case layout::ControlKind::TextBox:
        return "box";
    case layout::ControlKind::Label:
        return "label";
    case layout::ControlKind::Button:
        return "button";
    }
    return "";
}

// A control's background when it has one of its own; the CSS of its kind gives the usual one.
std::string cssBackground(const layout::ControlSpec& spec) {
    // Starts with ';' so it can follow the font in a control's rule. It is empty when
    // spec.background holds no colour, and then the label or box class rule supplies the colour.
    return spec.background ? ";background:" + cssColour(*spec.background) : "";
}

// The boxes and buttons in keyboard order, as the desktop window creates them: the runs of the
// keyboard order first, then any the order leaves out.
std::vector<const layout::ControlSpec*> focusableInKeyboardOrder() {
    // std::less<> lets the leftover pass look names up by string_view without building a string.
    // stacking remembers the order in which forEachControl visits the controls.
    std::map<std::string, const layout::ControlSpec*, std::less<>> focusable;
    std::vector<std::string_view> stacking;
    layout::forEachControl([&](const layout::ControlSpec& spec) {
        if (spec.kind != layout::ControlKind::Label) {
            // emplace keeps the first spec for a repeated name, while stacking records every
            // occurrence.
            focusable.emplace(std::string(spec.name), &spec);
            stacking.push_back(spec.name);
        }
    });
    std::vector<const layout::ControlSpec*> ordered;
    // A run names prefix plus each number from first to last, e.g. prefix "P", first 2, last 4
    // looks up P2, P3 and P4. A number with no such control is skipped.
    for (const layout::TabRun& run : layout::tabOrder()) {
        for (int number = run.first; number <= run.last; ++number) {
            const auto found = focusable.find(std::string(run.prefix) + std::to_string(number));
            if (found != focusable.end()) {
                ordered.push_back(found->second);
                // Erasing means a control named by two runs is placed only once. It also leaves
                // only the unnamed controls for the pass below.
                focusable.erase(found);
            }
        }
    }
    // Controls that no run names follow the runs, in forEachControl's order.
    for (const std::string_view name : stacking) {
        if (const auto left = focusable.find(name); left != focusable.end()) {
            ordered.push_back(left->second);
        }
    }
    return ordered;
}

// Accessible names keyed by control name. emplace keeps the first entry when a control appears
// twice.
std::map<std::string_view, naming::ControlNames> namesByControl() {
    std::map<std::string_view, naming::ControlNames> names;
    for (naming::ControlNames& entry : naming::formControlNames()) {
        const std::string_view control = entry.control;
        names.emplace(control, std::move(entry));
    }
    return names;
}

// The three outputs are built in one pass. firstJsonEntry carries the comma state of the JSON
// controls array across writeSymbols, writeLabels and writeFocusable.
struct Page {
    std::ostringstream html;
    std::ostringstream css;
    std::ostringstream json;
    bool firstJsonEntry = true;

    // The first entry is preceded by "\n" and later ones by ",\n", so the array never gets a
    // leading or trailing comma.
    void jsonControl(std::string_view name, std::string_view kind, const PixelRect& rect) {
        json << (firstJsonEntry ? "\n" : ",\n") << "    {\"name\": " << jsonString(name)
             << ", \"kind\": " << jsonString(kind) << ", \"left\": " << rect.left
             << ", \"top\": " << rect.top << ", \"width\": " << rect.width
             << ", \"height\": " << rect.height << "}";
        firstJsonEntry = false;
    }
};

// The class that paints a symbol's picture (page.css): a background, so that the browser fetches
// each of the two pictures once for the form's eighty drawings, where an <img> each would fetch
// them eighty times before the page's first paint.
std::string_view symbolClass(layout::Symbol symbol) {
    // Any symbol other than Capacitor gets the inductor class.
    return symbol == layout::Symbol::Capacitor ? "capacitor" : "inductor";
}

// Symbols go first, so in both the HTML and the JSON controls array they precede the labels and
// the focusable controls.
void writeSymbols(Page& page) {
    // The window's background picture: the capacitor bitmap, unscaled, at the top-left corner.
    page.html << "<img id=\"Backdrop\" class=\"symbol\" src=\"capacitor.png\" alt=\"\">\n";
    // Each drawing's rectangle comes from symbolRect, not from a ControlSpec. Its id is the
    // symbol's name.
    for (const layout::SymbolSpec& spec : layout::drawingSymbols()) {
        const PixelRect rect = pixels(layout::symbolRect(spec));
        page.html << "<div id=\"" << spec.name << "\" class=\"symbol " << symbolClass(spec.symbol)
                  << "\"></div>\n";
        page.css << '#' << spec.name << '{' << cssRect(rect) << "}\n";
        page.jsonControl(spec.name, "symbol", rect);
    }
}

// Labels are written in forEachControl order. Boxes and buttons are skipped here because
// writeFocusable places them in keyboard order.
void writeLabels(Page& page) {
    layout::forEachControl([&page](const layout::ControlSpec& spec) {
        if (spec.kind != layout::ControlKind::Label) {
            return;
        }
        const PixelRect rect = pixels(spec.rect);
        page.html << "<div id=\"" << spec.name << "\" class=\"label\">" << escaped(spec.caption)
                  << "</div>\n";
        // The rule is rectangle, then font, then an optional background. The background overrides
        // the .label class colour because an id selector outranks a class selector.
        page.css << '#' << spec.name << '{' << cssRect(rect) << ';' << cssFont(spec.font)
                 << cssBackground(spec) << "}\n";
        page.jsonControl(spec.name, "label", rect);
    });
}

// data-order="5" on the compute button of the fifth order.
std::string orderOf(const layout::ControlSpec& spec) {
    // A linear search of the compute buttons by control name. Boxes and other buttons get an empty
    // string, so no attribute is written.
    for (const layout::ComputeButton& button : layout::computeButtons()) {
        if (button.control.name == spec.name) {
            return " data-order=\"" + std::to_string(button.order) + "\"";
        }
    }
    return "";
}

void writeFocusable(Page& page) {
    // names.at throws std::out_of_range for a focusable control with no naming entry. main reports
    // it and exits with 1.
    const auto names = namesByControl();
    // The hidden description spans are gathered and written after all the controls, so the inputs
    // and buttons stay adjacent in the HTML in keyboard order.
    std::string descriptions;
    for (const layout::ControlSpec* spec : focusableInKeyboardOrder()) {
        const PixelRect rect = pixels(spec->rect);
        const naming::ControlNames& named = names.at(spec->name);
        const std::string described = std::string(spec->name) + "-description";
        const std::string common =
            "id=\"" + std::string(spec->name) + "\" aria-describedby=\"" + described + "\"";
        // Result boxes are marked data-result, and input boxes get a decimal keypad hint instead.
        // Only the control named kFirstFocus gets autofocus.
        if (spec->kind == layout::ControlKind::TextBox) {
            page.html << "<input " << common << " class=\"box\" type=\"text\" aria-label=\""
                      << escaped(named.name) << "\" autocomplete=\"off\" spellcheck=\"false\""
                      << (naming::holdsResult(spec->name) ? " data-result"
                                                          : " inputmode=\"decimal\"")
                      << (spec->name == layout::kFirstFocus ? " autofocus" : "") << ">\n";
        } else {
            // aria-label is written only when the accessible name differs from the caption, since
            // the caption already names the button otherwise.
            page.html << "<button " << common << " class=\"button\" type=\"button\""
                      << orderOf(*spec)
                      << (named.name == spec->caption
                              ? ""
                              : " aria-label=\"" + escaped(named.name) + "\"")
                      << '>' << escaped(spec->caption) << "</button>\n";
        }
        // The span's id is the same `<name>-description` that aria-describedby in `common` points
        // to.
        descriptions +=
            "<span id=\"" + described + "\" hidden>" + escaped(named.description) + "</span>\n";
        page.css << '#' << spec->name << '{' << cssRect(rect) << ';' << cssFont(spec->font)
                 << cssBackground(*spec) << "}\n";
        // kindName yields "box" or "button" here, as labels never reach this loop.
        page.jsonControl(spec->name, kindName(spec->kind), rect);
    }
    page.html << descriptions;
}

void writeForm(Page& page) {
    const PixelRect client = pixels(layout::kClientArea);
    page.html << "<main id=\"" << layout::kFormName << "\" aria-label=\""
              << escaped(naming::formAccessibleName()) << "\" data-width=\"" << client.width
              << "\" data-height=\"" << client.height << "\">\n";
    page.css << '#' << layout::kFormName << "{width:" << client.width
             << "px;height:" << client.height
             << "px;background:" << cssColour(layout::kFormBackground) << "}\n";
    // Class rules give the usual colours. Per-control #id rules written later can override them.
    page.css << ".label{background:" << cssColour(layout::SystemColour::ButtonFace)
             << ";color:" << cssColour(layout::kLabelText) << "}\n";
    page.css << ".box{background:" << cssColour(layout::SystemColour::WindowBackground)
             << ";color:" << cssColour(layout::kTextBoxText) << "}\n";
    page.css << ".button{" << cssFont(layout::kWindowFont) << "}\n";
    page.css << "#Warning{" << cssFont(layout::kMessageFont) << "}\n";
    // Opens the JSON object and its controls array. The array is closed after the three writers
    // have added their entries.
    page.json << "{\n  \"form\": {\"width\": " << client.width << ", \"height\": " << client.height
              << "},\n  \"controls\": [";
    // This order fixes the order of the controls array, and writeSymbols must run first to consume
    // the firstJsonEntry state.
    writeSymbols(page);
    writeLabels(page);
    writeFocusable(page);
    page.html << "</main>\n";
    page.json << "\n  ],\n  \"keyboardOrder\": [";
    bool first = true;
    // Recomputed from the same tables, so keyboardOrder lists the same sequence writeFocusable
    // used for the HTML.
    for (const layout::ControlSpec* spec : focusableInKeyboardOrder()) {
        page.json << (first ? "" : ", ") << jsonString(spec->name);
        first = false;
    }
    page.json << "],\n  \"caption\": " << jsonString(layout::kApplicationTitle) << "\n}\n";
}

// If the file cannot be opened, the ifstream constructor sets failbit and the check below throws.
// An empty but readable file passes, and filledTemplate then reports the missing placeholder.
std::string readFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    if (!in) {
        throw std::runtime_error(std::string("cannot read ") + path);
    }
    return text.str();
}

// Flushing before the check surfaces both a failed open and a failed write as runtime_error.
void writeFile(const char* path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    if (!out.flush()) {
        throw std::runtime_error(std::string("cannot write ") + path);
    }
}

// The placeholder includes its newline, so a template line ending in "\r\n" does not match. Only
// the first occurrence is replaced. The form ends with "</main>\n", so the line ending is kept.
std::string filledTemplate(std::string page, const std::string& form) {
    constexpr std::string_view kPlaceholder = "@FORM@\n";
    const std::size_t at = page.find(kPlaceholder);
    if (at == std::string::npos) {
        throw std::runtime_error("the page template has no @FORM@ line");
    }
    return page.replace(at, kPlaceholder.size(), form);
}

} // namespace

// Exits with 2 on a wrong argument count, 1 on any thrown failure and 0 on success. Files are
// written in order page, CSS, JSON, and a failure leaves the earlier ones already written.
int main(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: horomeru_form_page TEMPLATE INDEX_HTML FORM_CSS FORM_JSON\n";
        return 2;
    }
    try {
        Page page;
        writeForm(page);
        writeFile(argv[2], filledTemplate(readFile(argv[1]), page.html.str()));
        writeFile(argv[3], "/* Generated from the layout tables. */\n" + page.css.str());
        writeFile(argv[4], page.json.str());
    } catch (const std::exception& failure) {
        std::cerr << "horomeru_form_page: " << failure.what() << '\n';
        return 1;
    }
    return 0;
}
