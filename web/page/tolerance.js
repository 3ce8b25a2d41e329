// SPDX-License-Identifier: GPL-3.0-or-later
// Glue only: the response view's tolerance analysis. The module holds the Monte Carlo run and
// takes it a few trials a step; this asks for the next step whenever the page is idle, with the
// conditions as they are now, so that a change drops the run and starts the one for the new
// conditions. The summary, the progress and, once done, the band and tables come from C++.
"use strict";

(() => {
  const view = window.horomeruView;
  let stepping = false;

  // The summary and the progress bar, under the group's boxes as on the desktop.
  const parts = () => {
    const group = view.byId("toleranceConditions");
    if (!group) {
      return null;
    }
    let summary = view.byId("yieldSummary");
    if (!summary) {
      const texts = view.panel();
      summary = view.element("p", { id: "yieldSummary", role: "status",
                                    "aria-label": texts.resultsCaption });
      const progress = view.element("progress", { id: "monteCarloProgress",
                                                  "aria-label": texts.progressName });
      progress.hidden = true;
      group.append(progress, summary);
    }
    return { summary, progress: view.byId("monteCarloProgress") };
  };

  const showProgress = (running, done, total) => {
    const shown = parts();
    if (shown) {
      shown.progress.hidden = !running;
      shown.progress.max = total || 1;
      shown.progress.value = done;
    }
  };

  const next = () => {
    const shown = view.shown();
    if (!shown) {
      stepping = false;
      return;
    }
    const { order, form, key } = shown;
    view.call("horomeru_tolerance_step", ["number", "string", "string"],
              [order, form, view.conditionsText(key)]).then((step) => {
      if (step && step.running) {
        showProgress(true, step.done, step.total);
        setTimeout(next, 0);
      } else {
        stepping = false;
        view.refresh();
      }
    });
  };

  document.addEventListener("horomeru-view", (event) => {
    for (const field of event.detail.toleranceFields) {
      view.byId(`${field.name}Message`).textContent = field.error;
      view.byId(field.name).setAttribute("aria-invalid", field.error ? "true" : "false");
    }
    const tolerance = event.detail.tolerance;
    const shown = parts();
    if (shown) {
      shown.summary.textContent = tolerance ? tolerance.summary : "";
    }
    showProgress(Boolean(tolerance?.running), tolerance?.done ?? 0, tolerance?.total ?? 0);
    if (tolerance?.running && !stepping) {
      stepping = true;
      setTimeout(next, 0);
    }
  });
})();
