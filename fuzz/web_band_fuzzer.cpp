// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary texts to the boxes of the web page's band panel (web/band_view.hpp), as the page
// sends them (one JSON object) and as any text at all. The rules: a box whose text is refused says
// why, and then nothing is compared and nothing can be opened or applied; with every box accepted
// there are three families and no figure reads nan or inf; the JSON the page parses holds no raw
// control character; a recommended design opens in the response view with its figures (the
// conditions the panel gives it are its own, so the view must compute them); and nothing throws.
// Any violation traps, so libFuzzer keeps the input.

#include "formats/json_reader.hpp"
#include "web/band_view.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fuzzer/FuzzedDataProvider.h>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void violation(std::string_view rule, std::string_view detail) {
    std::fprintf(stderr, "web_band_fuzzer: %.*s [%.*s]\n", static_cast<int>(rule.size()),
                 rule.data(), static_cast<int>(detail.size()), detail.data());
    __builtin_trap();
}

bool hasControlCharacter(std::string_view json) {
    for (const char c : json) {
        if (static_cast<unsigned char>(c) < 0x20) {
            return true;
        }
    }
    return false;
}

constexpr const char* kBoxes[] = {"bandLow",       "bandHigh",       "bandPower",
                                  "bandHarmonics", "bandReturnLoss", "bandResistance"};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    FuzzedDataProvider data(bytes, size);
    std::string boxes;
    if (data.ConsumeBool()) {
        boxes = data.ConsumeRandomLengthString(256); // whatever the text, nothing may throw
    } else {
        boxes = "{";
        for (const char* box : kBoxes) {
            boxes += (boxes.size() == 1 ? "\"" : ",\"") + std::string(box) + "\":";
            web::appendJsonString(boxes, data.ConsumeRandomLengthString(24));
        }
        boxes += std::string(",\"bandForm\":\"") + (data.ConsumeBool() ? "pi" : "t") + "\"}";
    }
    const std::string answer = web::bandJson(boxes);
    if (hasControlCharacter(answer)) {
        violation("a raw control character in the panel's JSON", answer.substr(0, 200));
    }
    const auto read = formats::readJson(answer);
    const auto* value = std::get_if<formats::JsonValue>(&read);
    if (value == nullptr || value->member("fields") == nullptr) {
        violation("an answer the page cannot read", answer.substr(0, 200));
    }
    bool anyRefused = false;
    for (const formats::JsonValue& field : *value->member("fields")->array()) {
        anyRefused = anyRefused || !field.member("error")->string()->empty();
    }
    const bool accepted = *value->member("accepted")->boolean();
    const std::size_t rows = value->member("rows")->array()->size();
    const formats::JsonValue& open = *value->member("open");
    if (anyRefused == accepted) {
        violation("a refused box and an accepted panel", answer.substr(0, 200));
    }
    if (accepted != (rows == 3) ||
        (!accepted && (!open.isNull() || !value->member("apply")->isNull()))) {
        violation("a comparison from a refused box", answer.substr(0, 200));
    }
    if (answer.find("nan") != std::string::npos || answer.find("inf") != std::string::npos) {
        violation("a figure that is no number", answer.substr(0, 200));
    }
    if (!open.isNull()) {
        std::string conditions = "{";
        for (const formats::JsonMember& member : *open.member("conditions")->object()) {
            conditions += conditions.size() == 1 ? "" : ",";
            web::appendJsonString(conditions, member.first);
            conditions += ':';
            web::appendJsonString(conditions, *member.second.string());
        }
        const web::ConditionTexts texts = web::conditionsFromJson(conditions + "}");
        const auto order = static_cast<int>(*open.member("order")->number());
        const calc::LadderForm form =
            *open.member("form")->string() == "pi" ? calc::LadderForm::Pi : calc::LadderForm::T;
        const std::optional<calc::DesignInputs> inputs = web::givenInputs(texts);
        if (!inputs) {
            violation("a recommended design the view cannot read", conditions);
        }
        const web::ViewTexts view = web::viewTexts(order, form, *inputs, texts);
        if (!view.accepted || view.tables.size() != 3) {
            violation("a recommended design the view does not compute", view.status);
        }
    }
    return 0;
}
