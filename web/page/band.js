// SPDX-License-Identifier: GPL-3.0-or-later
// Glue only: the band panel (帯域から設計), opened from the response view. Its captions, the
// comparison's cells, the verdict and what its buttons do all come from the C++ module as JSON;
// this builds the controls, sends the boxes' texts and places what comes back.
"use strict";

(() => {
  const { open: openView, call, element, byId, rendered } = window.horomeruView;
  const view = byId("ResponseView");
  let texts = null; // the panel's captions (horomeru_band_panel)
  let answer = null; // the last comparison (horomeru_band)
  let dialog = null;
  let opener = null;

  const boxesText = () => JSON.stringify(Object.fromEntries(
    [...dialog.querySelectorAll("[data-band]")].map((control) => [control.id, control.value])));

  const compare = () => call("horomeru_band", ["string"], [boxesText()]).then((result) => {
    answer = result;
    for (const field of result.fields) {
      byId(`${field.name}Message`).textContent = field.error;
      byId(field.name).setAttribute("aria-invalid", field.error ? "true" : "false");
    }
    byId("bandComparison").tBodies[0].replaceChildren(...result.rows.map((row) => {
      const tr = element("tr");
      tr.append(...row.map((text, column) =>
        element(column === 0 ? "th" : "td", column === 0 ? { scope: "row" } : {}, text)));
      return tr;
    }));
    byId("bandVerdict").textContent = result.verdict;
    byId("openRecommended").disabled = !result.open;
    byId("applyToCalculator").hidden = !result.apply;
    dialog.dataset.compared = String(Date.now());
  });

  const build = () => {
    dialog = element("dialog", { id: "BandPanel", "aria-labelledby": "BandTitle" });
    const header = element("header");
    header.append(element("h2", { id: "BandTitle" }, texts.title));
    const conditions = element("fieldset", { id: "BandConditions" });
    conditions.append(element("legend", {}, texts.conditions));
    const row = (...children) => {
      const div = element("div", { class: "condition" });
      div.append(...children);
      conditions.append(div);
    };
    const preset = element("select", { id: "bandPreset" });
    preset.append(element("option", { value: "" }, texts.anyBand),
                  ...texts.presets.map((one, index) => element("option", { value: index }, one.text)));
    preset.selectedIndex = texts.initialPreset + 1;
    row(element("label", { for: "bandPreset" }, texts.preset), preset);
    for (const field of texts.fields) {
      const input = element("input", { id: field.name, type: "text", inputmode: "decimal",
                                       title: field.description, autocomplete: "off",
                                       "aria-describedby": `${field.name}Message`,
                                       "data-band": "" });
      input.value = field.initial;
      row(element("label", { for: field.name }, field.caption), input,
          element("span", { class: "unit" }, field.unit),
          element("span", { id: `${field.name}Message`, class: "message", role: "alert" }));
    }
    const form = element("select", { id: "bandForm", "data-band": "" });
    form.append(...texts.forms.map((one) => element("option", { value: one.value }, one.text)));
    row(element("label", { for: "bandForm" }, texts.form), form);
    // Edges typed by hand are a band of one's own; a band chosen types its edges.
    preset.addEventListener("change", () => {
      const chosen = texts.presets[Number(preset.value)];
      if (preset.value !== "" && chosen) {
        byId("bandLow").value = chosen.low;
        byId("bandHigh").value = chosen.high;
      }
      compare();
    });
    conditions.addEventListener("input", (event) => {
      if (event.target.id === "bandLow" || event.target.id === "bandHigh") {
        preset.selectedIndex = 0;
      }
      compare();
    });
    form.addEventListener("change", compare);

    // The comparison is wide: it scrolls on its own on a narrow screen.
    const scroller = element("div", { class: "table band", role: "region", tabindex: "0",
                                      "aria-label": texts.table });
    const table = element("table", { id: "bandComparison" });
    table.append(element("caption", {}, texts.table), element("thead"), element("tbody"));
    const head = element("tr");
    head.append(...texts.headers.map((text) => element("th", { scope: "col" }, text)));
    table.tHead.append(head);
    scroller.append(table);

    const buttons = element("div", { class: "buttons" });
    const openButton = element("button", { type: "button", id: "openRecommended" }, texts.open);
    const applyButton = element("button", { type: "button", id: "applyToCalculator",
                                            "aria-describedby": "applyDescription", hidden: "" },
                                texts.apply);
    const closeButton = element("button", { type: "button", id: "bandClose" }, texts.close);
    buttons.append(openButton, applyButton,
                   element("span", { id: "applyDescription", hidden: "" }, texts.applyDescription),
                   closeButton);
    openButton.addEventListener("click", () => {
      const recommended = answer?.open;
      if (recommended) {
        dialog.close();
        openView(recommended.order, recommended.form, recommended.conditions);
      }
    });
    // As the desktop types into the calculator: its two boxes, then the order's button; the
    // calculator is shown again.
    applyButton.addEventListener("click", () => {
      const apply = answer?.apply;
      if (!apply) {
        return;
      }
      byId("Text1").value = apply.frequency;
      byId("Text2").value = apply.resistance;
      const button = document.querySelector(`#Form1 button[data-order="${apply.order}"]`);
      // The keyboard goes to the order's button once the view has given it back to its opener.
      view.addEventListener("close", () => button.focus(), { once: true });
      dialog.close();
      view.close();
      button.click();
    });
    closeButton.addEventListener("click", () => dialog.close());
    dialog.addEventListener("close", () => {
      if (view.open) {
        opener?.focus();
      }
    });
    dialog.append(header, conditions, scroller,
                  element("p", { id: "bandVerdict", role: "status" }),
                  element("p", { class: "note" }, texts.note), buttons);
    document.body.append(dialog);
  };

  // A design of its own is drawn under the plot, as the desktop's window draws it: its parts have
  // no boxes of the form to show them.
  rendered.push((shown) => {
    byId("ResponseLadder")?.remove();
    const drawing = shown.drawing;
    if (!drawing) {
      return;
    }
    const svg = element("svg:svg", { id: "ResponseLadder", role: "img", "aria-label": drawing.name,
                                     viewBox: `0 0 ${drawing.width} ${drawing.height}`,
                                     width: drawing.width, height: drawing.height });
    svg.append(...drawing.paths.map((d) => element("svg:path", { d })),
               ...drawing.dots.map(([cx, cy, r, filled]) =>
                 element("svg:circle", { cx, cy, r, class: filled ? "filled" : "" })),
               ...drawing.texts.map(([x, y, anchor, text]) =>
                 element("svg:text", { x, y, "text-anchor": anchor }, text)));
    byId("ResponseReadout").after(svg);
  });

  // 帯域から設計… beside the view's saves, as in the desktop's window.
  call("horomeru_band_panel", [], []).then((panel) => {
    texts = panel;
    opener = element("button", { type: "button", id: "designForBand",
                                 title: panel.designForBandDescription }, panel.designForBand);
    byId("ResponseSaves").after(opener);
    // A new panel each time, with the desktop panel's first texts, as the desktop opens one.
    opener.addEventListener("click", async () => {
      dialog?.remove();
      build();
      await compare();
      dialog.showModal();
      byId("bandPreset").focus();
    });
  });
})();
