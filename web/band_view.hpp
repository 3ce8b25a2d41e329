// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The page's band panel (帯域から設計), as the desktop's (response/band_panel.hpp): the boxes read
// and checked, the families compared, the verdict, and what its two buttons do: the recommended
// design opened in the response view as a ladder of its own, and a Butterworth recommendation
// typed into the calculator. Its texts come from response/band_text.hpp, the desktop panel's own.

#include "calc/calculation_run.hpp"
#include "filter/ladder_design.hpp"
#include "web/response_view.hpp"

#include <optional>
#include <string>
#include <string_view>

namespace web {

// The panel without a comparison, for the page to build it from: {"title", "conditions",
// "preset", "anyBand", "presets": [{"text", "low", "high"} …], "initialPreset", "fields":
// [{"name", "caption", "unit", "initial", "description"} …], "form", "forms": [{"value", "text"}
// …], "table", "headers", "note", "open", "apply", "applyDescription", "close", "designForBand",
// "designForBandDescription"}.
std::string bandPanelJson();

// The comparison for the boxes' texts {"bandLow": "7.0", …, "bandForm": "t"|"pi"}: {"fields":
// [{"name", "error"} …], "accepted", "rows", "verdict", "open", "apply"}. "open" is null or
// {"order", "form", "conditions"}: the response view's conditions for the recommended design
// (its band's top edge as the operating frequency, the power, and the design's own conditions);
// "apply" is null or, for a Butterworth recommendation, {"frequency", "resistance", "order"}: the
// texts the calculator's two boxes take and the order whose button computes it.
std::string bandJson(std::string_view boxes);

// The cutoff and termination of the design the conditions carry; nullopt when they carry none
// (the calculator's own ladder) or texts that are not numbers.
std::optional<calc::DesignInputs> givenInputs(const ConditionTexts& conditions);

// The ladder the conditions carry, as horomeru-cli designs it from givenDesignOptions; nullopt for
// the calculator's own. Throws std::invalid_argument where it cannot be designed.
std::optional<filter::LadderDesign> givenDesign(int order, calc::LadderForm form,
                                                const ConditionTexts& conditions);

// " --family elliptic --return-loss 20 --stopband-edge 14" (" --exact" for a Butterworth ladder
// of the band panel): what the command line needs besides -f, -r, -n and --form for that ladder;
// empty for the calculator's own.
std::string givenDesignOptions(const ConditionTexts& conditions);

// The title of a Chebyshev or elliptic design, as the desktop's window titles it; nullopt
// otherwise.
std::optional<std::string> givenDesignTitle(int order, calc::LadderForm form,
                                            calc::DesignInputs inputs,
                                            const ConditionTexts& conditions);

// The design the conditions carry drawn as the desktop's window draws it (response/
// ladder_drawing.cpp), for an SVG: {"name", "width", "height", "paths": [d …], "dots": [[x, y, r,
// filled] …], "texts": [[x, y, anchor, text] …]}; "null" for the calculator's own ladder, whose
// form has its drawing.
std::string ladderDrawingJson(int order, calc::LadderForm form, const ConditionTexts& conditions);

} // namespace web
