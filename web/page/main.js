// SPDX-License-Identifier: GPL-3.0-or-later
// Glue only: hands the boxes' texts to the C++ module, places the texts it returns, shows its
// warnings one after the other, and fits the form to the screen. Nothing here computes, rounds or
// formats a number.
"use strict";

(() => {
  const form = document.getElementById("Form1");
  const byId = (id) => document.getElementById(id);

  // --- The whole form scaled to a narrow screen, its layout kept ---
  const naturalWidth = Number(form.dataset.width);
  const fit = () => {
    const room = document.documentElement.clientWidth;
    form.style.zoom = room < naturalWidth ? String(room / naturalWidth) : "";
  };
  fit();
  window.addEventListener("resize", fit);

  // --- The C++ module: one compute button's run, and a result box's tooltip ---
  const module = createHoromeru();
  const run = (order, frequency, resistance) =>
    module.then((m) => JSON.parse(m.ccall("horomeru_run", "string",
                                          ["number", "string", "string"],
                                          [order, frequency, resistance])));
  // The response view (response_view.js) asks the same module, which keeps the orders' runs.
  window.horomeruModule = module;
  const toolTip = (box, text) =>
    module.then((m) => m.ccall("horomeru_tool_tip", "string", ["string", "string"], [box, text]));

  // --- Warnings: a modal box each, the next one only once the previous one is closed ---
  const warning = byId("Warning");
  const pending = [];
  let returnFocusTo = null;
  byId("WarningCaption").textContent = form.getAttribute("aria-label");
  // Also for the response view's copies that cannot be made.
  window.horomeruWarn = (text) => {
    returnFocusTo = document.activeElement;
    document.body.dataset.warnings = "open";
    pending.push(text);
    if (!warning.open) {
      showNextWarning();
    }
  };
  const showNextWarning = () => {
    if (pending.length === 0) {
      returnFocusTo?.focus();
      document.body.dataset.warnings = "closed";
      return;
    }
    warning.querySelector("#WarningText span").textContent = pending.shift();
    warning.showModal();
    byId("WarningOk").focus();
  };
  byId("WarningOk").addEventListener("click", () => warning.close());
  warning.addEventListener("close", showNextWarning);

  const boxes = [...form.querySelectorAll("input")];
  const showTexts = (result) => {
    for (const [box, text, tip] of result.written) {
      const edit = byId(box);
      edit.value = text;
      // Shown from its first digit, as the desktop box is: a wide number keeps its magnitude.
      edit.setSelectionRange(0, 0);
      edit.scrollLeft = 0;
      edit.title = tip;
    }
    if (result.warnings.length > 0) {
      returnFocusTo = document.activeElement;
      document.body.dataset.warnings = "open";
      pending.push(...result.warnings);
      showNextWarning();
    }
  };

  for (const button of form.querySelectorAll("button[data-order]")) {
    button.addEventListener("click", () =>
      run(Number(button.dataset.order), byId("Text1").value, byId("Text2").value).then((result) => {
        showTexts(result);
        document.dispatchEvent(new CustomEvent("horomeru-run",
                                               { detail: Number(button.dataset.order) }));
      }));
  }
  // A result box's tooltip keeps telling what it holds, also after the user typed in it.
  for (const box of form.querySelectorAll("input[data-result]")) {
    box.addEventListener("input", () => toolTip(box.id, box.value).then((tip) => {
      box.title = tip;
    }));
  }

  // --- Keys as in the desktop window: Space presses a button, Enter does not; Tab wraps ---
  form.addEventListener("keydown", (event) => {
    if (event.key === "Enter" && event.target.matches("button")) {
      event.preventDefault();
    }
    if (event.key === "Tab") {
      const focusable = [...form.querySelectorAll("input, button")];
      const first = focusable[0];
      const last = focusable[focusable.length - 1];
      if (!event.shiftKey && event.target === last) {
        event.preventDefault();
        first.focus();
      } else if (event.shiftKey && event.target === first) {
        event.preventDefault();
        last.focus();
      }
    }
  });

  // --- おわり: a page cannot end the browser; it closes its window where the browser lets it
  // (an installed app's window, a tab it opened itself), and otherwise clears the boxes and shows
  // that it has ended ---
  byId("Command1").addEventListener("click", () => {
    for (const box of boxes) {
      box.value = "";
      box.title = "";
    }
    window.close();
    form.inert = true;
    form.hidden = true;
    byId("Closed").hidden = false;
    byId("Reopen").focus();
    document.body.dataset.state = "closed";
  });
  byId("Reopen").addEventListener("click", () => location.reload());

  // --- Offline and installable ---
  if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("sw.js");
  }

  module.then(() => {
    document.body.dataset.state = "ready";
  });
})();
