// SPDX-License-Identifier: GPL-3.0-or-later
// Glue and drawing only: the orders' context menus, and the response view of one ladder of an
// order. Every text, number text, grid line and file comes from the C++ module as JSON; this
// places the texts, maps the module's numbers onto pixels and hands files to the browser.
"use strict";

(() => {
  const byId = (id) => document.getElementById(id);
  const module = window.horomeruModule;
  const call = (name, types, values) =>
    module.then((m) => JSON.parse(m.ccall(name, "string", types, values)));
  const SVG = "http://www.w3.org/2000/svg";
  const element = (tag, attributes = {}, text = "") => {
    const made = tag.startsWith("svg:") ? document.createElementNS(SVG, tag.slice(4))
                                        : document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) {
      made.setAttribute(name, value);
    }
    if (text) {
      made.textContent = text;
    }
    return made;
  };

  // --- Each order's conditions, shared by its T and π views as on the desktop ---
  // Kept as the module reads them: {box id: text, choice value or check}, sent as one JSON text.
  const conditions = new Map();
  const conditionControls = () => byId("ResponseConditions").querySelectorAll("[data-condition]");
  const valueOf = (control) => (control.type === "checkbox" ? control.checked : control.value);
  const conditionsOf = (order) => {
    if (!conditions.has(order)) {
      conditions.set(order, Object.fromEntries([...conditionControls()].map((control) =>
        [control.id, control.type === "checkbox" ? false : control.dataset.initial])));
    }
    return conditions.get(order);
  };
  const conditionsText = (order) => JSON.stringify(conditionsOf(order));

  // --- The view ---
  const view = byId("ResponseView");
  let shown = null; // {order, form, key}: key names its conditions, the order or "given"
  let panel = null;

  const buildConditions = (texts) => {
    const box = byId("ResponseConditions");
    box.querySelector("legend").textContent = texts.caption;
    let into = box; // a group's controls go into its own fieldset
    const hint = element("p", { class: "hint" }, texts.hint);
    const row = (...children) => {
      const div = element("div", { class: "condition" });
      div.append(...children);
      into.append(div);
      return div;
    };
    const build = {
      group: (control) => {
        box.append(hint); // the hint closes the conditions' own controls, as on the desktop
        into = element("fieldset", { id: control.name, class: "group" });
        into.append(element("legend", {}, control.caption));
        box.append(into);
      },
      number: (control) => {
        const input = element("input", { id: control.name, type: "text", inputmode: "decimal",
                                         placeholder: control.placeholder,
                                         title: control.description, autocomplete: "off",
                                         "aria-describedby": `${control.name}Message`,
                                         "data-condition": "", "data-initial": "" });
        row(element("label", { for: control.name }, control.caption), input,
            element("span", { class: "unit" }, control.unit),
            element("span", { id: `${control.name}Message`, class: "message", role: "alert" }));
      },
      choice: (control) => {
        const select = element("select", { id: control.name, "data-condition": "",
                                           "data-initial": control.choices[0].value });
        if (control.description) {
          select.title = control.description;
        }
        control.choices.forEach((choice) =>
          select.append(element("option", { value: choice.value }, choice.text)));
        row(element("label", { for: control.name }, control.caption), select);
      },
      check: (control) => {
        const check = element("input", { id: control.name, type: "checkbox", "data-condition": "",
                                         "aria-describedby": `${control.name}Description` });
        row(check, element("label", { for: control.name }, control.caption),
            element("span", { id: `${control.name}Description`, hidden: "" }, control.description));
      },
    };
    for (const control of texts.controls) {
      build[control.kind](control);
    }
    if (!hint.isConnected) {
      box.append(hint);
    }
    box.addEventListener("input", conditionsChanged);
    box.addEventListener("change", conditionsChanged);
    byId("ResponseClose").textContent = texts.close;
    byId("ResponseClose").addEventListener("click", () => view.close());
  };

  const showConditions = (order) => {
    const c = conditionsOf(order);
    for (const control of conditionControls()) {
      if (control.type === "checkbox") {
        control.checked = c[control.id];
      } else if (control.value !== c[control.id]) {
        control.value = c[control.id];
      }
    }
  };

  function conditionsChanged() {
    if (!shown) {
      return;
    }
    const c = conditionsOf(shown.key);
    for (const control of conditionControls()) {
      c[control.id] = valueOf(control);
    }
    refresh();
  }

  // --- The plot: |S21| above, the return loss below, on the module's grid ---
  const PLOT = { left: 56, width: 640, panelHeight: 220, tops: [34, 304] };

  // The pointer: its frequency as the module last gave it back (NaN before the first), and the
  // plot's horizontal mapping, to find the frequency under the mouse.
  let pointer = NaN;
  let frequencyOfX = null;
  let xOfFrequency = null;

  const drawPlot = (plot) => {
    const svg = byId("ResponsePlot");
    svg.replaceChildren();
    svg.setAttribute("aria-label", plot.name);
    const logFrom = Math.log(plot.fromMHz);
    const logSpan = Math.log(plot.toMHz) - logFrom;
    const x = (mhz) => PLOT.left + PLOT.width * (Math.log(mhz) - logFrom) / logSpan;
    xOfFrequency = x;
    frequencyOfX = (px) => Math.exp(logFrom + logSpan * (px - PLOT.left) / PLOT.width);
    const panels = [plot.transmission, plot.returnLoss];
    panels.forEach((level, index) => {
      const top = PLOT.tops[index];
      const y = (db) => top + PLOT.panelHeight *
        (level.high - Math.min(level.high, Math.max(level.low, db))) / (level.high - level.low);
      const grid = element("svg:g", { class: "grid" });
      for (const line of plot.frequencyLines) {
        grid.append(element("svg:line", { x1: x(line.mhz), x2: x(line.mhz), y1: top,
                                          y2: top + PLOT.panelHeight,
                                          class: line.major ? "major" : "minor" }));
        if (line.label) {
          grid.append(element("svg:text", { x: x(line.mhz), y: top + PLOT.panelHeight + 14,
                                            class: "below" }, line.label));
        }
      }
      for (const line of level.lines) {
        grid.append(element("svg:line", { x1: PLOT.left, x2: PLOT.left + PLOT.width,
                                          y1: y(line.db), y2: y(line.db), class: "major" }));
        grid.append(element("svg:text", { x: PLOT.left - 4, y: y(line.db) + 4, class: "left" },
                            line.label));
      }
      grid.append(element("svg:rect", { x: PLOT.left, y: top, width: PLOT.width,
                                        height: PLOT.panelHeight, class: "frame" }));
      grid.append(element("svg:text", { x: PLOT.left, y: top - 6, class: "title" },
                          plot.titles[index]));
      svg.append(grid);
      for (const marker of plot.markers) {
        if (marker.mhz >= plot.fromMHz && marker.mhz <= plot.toMHz) {
          svg.append(element("svg:line", { x1: x(marker.mhz), x2: x(marker.mhz), y1: top,
                                           y2: top + PLOT.panelHeight, class: "marker" }));
          if (index === 0) {
            svg.append(element("svg:text", { x: x(marker.mhz) + 2, y: top + 12, class: "marker" },
                               marker.label));
          }
        }
      }
      if (plot.band) {
        // The tolerance band as one filled shape: along its high edge, back along its low edge.
        const edge = (column) => plot.band.points.map((p) =>
          `${x(p[0]).toFixed(2)},${y(p[column]).toFixed(2)}`);
        svg.append(element("svg:polygon", {
          points: [...edge(2 * index + 2), ...edge(2 * index + 1).reverse()].join(" "),
          fill: plot.band.colour, "fill-opacity": plot.band.opacity, class: "band" }));
      }
      for (const curve of plot.curves) {
        // A vanished reflection (null) lies off the top of the return loss: drawn on its edge.
        const points = curve.points.map((p) => {
          const db = p[index + 1];
          return `${x(p[0]).toFixed(2)},${(db === null ? top : y(db)).toFixed(2)}`;
        });
        svg.append(element("svg:polyline", { points: points.join(" "), stroke: curve.colour,
                                             class: `curve ${curve.dash}` }));
      }
    });
    svg.append(element("svg:text", { x: PLOT.left + PLOT.width, y: 550, class: "axis" },
                       plot.titles[2]));
    svg.append(element("svg:line", { id: "ResponsePointer", y1: PLOT.tops[0],
                                     y2: PLOT.tops[1] + PLOT.panelHeight, visibility: "hidden" }));
    const legend = byId("ResponseLegend");
    legend.replaceChildren(...plot.curves.map((curve) => {
      const item = element("li");
      const swatch = element("svg:svg", { width: 28, height: 10, "aria-hidden": "true" });
      swatch.append(element("svg:line", { x1: 0, x2: 28, y1: 5, y2: 5, stroke: curve.colour,
                                          class: `curve ${curve.dash}` }));
      item.append(swatch, document.createTextNode(curve.label));
      return item;
    }));
    if (plot.band) {
      const item = element("li");
      const swatch = element("svg:svg", { width: 28, height: 10, "aria-hidden": "true" });
      swatch.append(element("svg:rect", { x: 0, y: 1, width: 28, height: 8, fill: plot.band.colour,
                                          "fill-opacity": plot.band.opacity }));
      item.append(swatch, document.createTextNode(plot.band.label));
      legend.append(item);
    }
  };

  // The passband in detail: 0 to −3 dB on an even frequency axis from 0 Hz.
  const DETAIL = { left: 44, width: 220, top: 34, height: 220 };
  const drawDetail = (plot) => {
    const detail = plot.detail;
    const svg = byId("ResponseDetail");
    svg.replaceChildren();
    svg.setAttribute("aria-label", plot.detailName);
    const x = (mhz) => DETAIL.left + DETAIL.width * mhz / detail.toMHz;
    const y = (db) => DETAIL.top + DETAIL.height *
      (detail.high - Math.min(detail.high, Math.max(detail.low, db))) / (detail.high - detail.low);
    const grid = element("svg:g", { class: "grid" });
    for (const line of detail.frequencyLines) {
      grid.append(element("svg:line", { x1: x(line.mhz), x2: x(line.mhz), y1: DETAIL.top,
                                        y2: DETAIL.top + DETAIL.height, class: "major" }));
      grid.append(element("svg:text", { x: x(line.mhz), y: DETAIL.top + DETAIL.height + 14,
                                        class: "below" }, line.label));
    }
    for (const line of detail.levelLines) {
      grid.append(element("svg:line", { x1: DETAIL.left, x2: DETAIL.left + DETAIL.width,
                                        y1: y(line.db), y2: y(line.db), class: "major" }));
      grid.append(element("svg:text", { x: DETAIL.left - 4, y: y(line.db) + 4, class: "left" },
                          line.label));
    }
    grid.append(element("svg:line", { x1: DETAIL.left, x2: DETAIL.left + DETAIL.width,
                                      y1: y(detail.halfPowerDb), y2: y(detail.halfPowerDb),
                                      class: "marker" }));
    grid.append(element("svg:rect", { x: DETAIL.left, y: DETAIL.top, width: DETAIL.width,
                                      height: DETAIL.height, class: "frame" }));
    grid.append(element("svg:text", { x: DETAIL.left, y: DETAIL.top - 6, class: "title" },
                        detail.title));
    grid.append(element("svg:text", { x: DETAIL.left + DETAIL.width, y: 284, class: "axis" },
                        plot.titles[2]));
    svg.append(grid);
    for (const marker of plot.markers) {
      if (marker.mhz <= detail.toMHz) {
        svg.append(element("svg:line", { x1: x(marker.mhz), x2: x(marker.mhz), y1: DETAIL.top,
                                         y2: DETAIL.top + DETAIL.height, class: "marker" }));
      }
    }
    detail.curves.forEach((points, index) => {
      const curve = plot.curves[index];
      svg.append(element("svg:polyline", {
        points: points.map(([mhz, db]) => `${x(mhz).toFixed(2)},${y(db).toFixed(2)}`).join(" "),
        stroke: curve.colour, class: `curve ${curve.dash}` }));
    });
  };

  // The readout at a frequency (NaN: none), moved by a number of decades: text from the module.
  const readout = (mhz, stepDecades) => {
    if (!shown) {
      return Promise.resolve();
    }
    const { order, form, key } = shown;
    return call("horomeru_readout", ["number", "string", "string", "number", "number"],
                [order, form, conditionsText(key), mhz, stepDecades]).then((answer) => {
      if (!answer) {
        return;
      }
      pointer = answer.mhz === null ? NaN : answer.mhz;
      byId("ResponseReadout").textContent = answer.text;
      const line = byId("ResponsePointer");
      if (line && !Number.isNaN(pointer)) {
        line.setAttribute("x1", xOfFrequency(pointer));
        line.setAttribute("x2", xOfFrequency(pointer));
        line.setAttribute("visibility", "visible");
      }
    });
  };
  const plotSvg = byId("ResponsePlot");
  let pending = null;
  plotSvg.addEventListener("pointermove", (event) => {
    if (!frequencyOfX) {
      return;
    }
    const at = new DOMPoint(event.clientX, event.clientY).matrixTransform(
      plotSvg.getScreenCTM().inverse());
    if (at.x < PLOT.left || at.x > PLOT.left + PLOT.width) {
      return;
    }
    // One readout a frame, however fast the mouse moves.
    if (pending === null) {
      requestAnimationFrame(() => {
        readout(pending, 0);
        pending = null;
      });
    }
    pending = frequencyOfX(at.x);
  });
  // The desktop plot's keys: arrows a hundredth of a decade, Page Up/Down a tenth, Home and End
  // the ends of the sweep.
  const KEY_STEPS = { ArrowLeft: -0.01, ArrowRight: 0.01, PageDown: -0.1, PageUp: 0.1,
                      Home: -Infinity, End: Infinity };
  plotSvg.addEventListener("keydown", (event) => {
    if (event.key in KEY_STEPS) {
      event.preventDefault();
      const step = KEY_STEPS[event.key];
      readout(Number.isFinite(step) ? pointer : NaN, Number.isFinite(step) ? step : step > 0 ? 1e3 : -1e3);
    }
  });

  // The warning that the design is not matched up to f0 sits under the passband table, as on the
  // desktop.
  // A table of the module's texts: {headers, rows}, each row's first cell its header.
  const textTable = (texts, attributes) => {
    const grid = element("table", attributes);
    const head = element("tr");
    head.append(...texts.headers.map((text) => element("th", { scope: "col" }, text)));
    grid.append(element("thead"));
    grid.tHead.append(head);
    const body = element("tbody");
    for (const row of texts.rows) {
      const tr = element("tr");
      tr.append(...row.map((text, column) =>
        element(column === 0 ? "th" : "td", column === 0 ? { scope: "row" } : {}, text)));
      body.append(tr);
    }
    grid.append(body);
    return grid;
  };

  const drawTables = (tables, matchWarning) => {
    byId("ResponseTables").replaceChildren(...tables.map((table) => {
      const block = element("section", { class: "table" });
      const grid = textTable(table, { id: table.id });
      grid.prepend(element("caption", {}, table.title));
      block.append(grid, element("p", { class: "note" }, table.note));
      if (table.id === "passbandTable" && matchWarning) {
        block.append(element("p", { id: "matchWarning", class: "warning", role: "note" }, matchWarning));
      }
      return block;
    }));
  };

  // A file from the module, {"file", "type", "text"}, handed to the browser as a download; or
  // the module's {"error"} as the form's warning.
  const saveFile = (file) => {
    if (!file || file.error) {
      window.horomeruWarn(file ? file.error : "");
      return;
    }
    const link = element("a", { download: file.file });
    link.href = URL.createObjectURL(new Blob([file.text], { type: file.type }));
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 10000);
  };

  const SAVE_KINDS = ["spice", "touchstone", "csv", "json"];
  const download = (kind) => {
    const { order, form, key } = shown;
    call("horomeru_save", ["number", "number", "string", "string"],
         [SAVE_KINDS.indexOf(kind), order, form, conditionsText(key)]).then(saveFile);
  };

  const drawSaves = (saves, commandLine, caption) => {
    const area = byId("ResponseSaves");
    area.replaceChildren(element("span", {}, panel.save), ...saves.map((save) => {
      const button = element("button", { type: "button", id: `save-${save.kind}`,
                                         "aria-label": save.title, title: save.file },
                             save.button);
      button.addEventListener("click", () => download(save.kind));
      return button;
    }));
    const copy = element("button", { type: "button", id: "copyTables" }, panel.copyTables);
    copy.addEventListener("click", () => navigator.clipboard?.writeText(
      [...byId("ResponseTables").querySelectorAll("table")].map((table) =>
        [table.caption.textContent, ...[...table.rows].map((row) =>
          [...row.cells].map((cell) => cell.textContent).join("\t"))].join("\n")).join("\n\n") + "\n"));
    area.append(copy);
    byId("ResponseCommand").replaceChildren();
    if (commandLine) {
      byId("ResponseCommand").append(element("span", {}, caption), element("code", {}, commandLine));
    }
  };

  const rendered = []; // what the panels of their own files do with each answer
  const render = (answer) => {
    byId("ResponseTitle").textContent = answer.title;
    rendered.forEach((hook) => hook(answer));
    for (const field of answer.fields) {
      byId(`${field.name}Message`).textContent = field.error;
      byId(field.name).setAttribute("aria-invalid", field.error ? "true" : "false");
    }
    for (const [name, enabled] of Object.entries(answer.enabled)) {
      byId(name).disabled = !enabled;
    }
    byId("ResponseStatus").textContent = answer.status;
    for (const button of byId("ResponseSaves").querySelectorAll("[id^=save-]")) {
      button.disabled = !(answer.accepted && answer.computed);
    }
    if (!answer.accepted) {
      return; // the figures of the last accepted conditions stay
    }
    if (!answer.computed) {
      byId("ResponsePlot").replaceChildren();
      byId("ResponseDetail").replaceChildren();
      byId("ResponseReadout").replaceChildren();
      byId("ResponseLegend").replaceChildren();
      byId("ResponseTables").replaceChildren();
      byId("ResponseSaves").replaceChildren();
      byId("ResponseCommand").replaceChildren();
      return;
    }
    drawPlot(answer.plot);
    drawDetail(answer.plot);
    readout(pointer, 0);
    drawTables(answer.tables, answer.matchWarning);
    drawSaves(answer.saves, answer.commandLine, answer.commandLineCaption);
  };

  function refresh() {
    const { order, form, key } = shown;
    return call("horomeru_response", ["number", "string", "string"],
                [order, form, conditionsText(key)]).then((answer) => {
      if (answer) {
        render(answer);
        document.body.dataset.response = `${order}${form}`;
        document.dispatchEvent(new CustomEvent("horomeru-view", { detail: answer }));
        view.dispatchEvent(new CustomEvent("horomeru-view", { detail: { order, form, answer } }));
      }
    });
  }

  // `given`: the conditions of a ladder of its own (the band panel's recommendation, band.js), as
  // the module gave them; it keeps them apart from the orders'.
  const openView = async (order, form, given = null) => {
    if (!panel) {
      panel = await call("horomeru_conditions_panel", [], []);
      buildConditions(panel);
    }
    const key = given ? "given" : order;
    if (given) {
      conditions.delete(key);
      Object.assign(conditionsOf(key), given);
    }
    shown = { order, form, key };
    pointer = NaN;
    showConditions(key);
    await refresh();
    if (!view.open) {
      view.showModal();
    }
    byId("operatingFrequency").focus();
  };
  view.addEventListener("close", () => {
    shown = null;
    delete document.body.dataset.response;
    menuOwner?.focus();
  });
  // A new run of the shown order shows its new design, as the desktop window follows its order.
  document.addEventListener("horomeru-run", (event) => {
    if (shown && shown.key === event.detail) {
      refresh();
    }
  });

  // --- The orders' context menus: on the compute buttons (a long press on a touch screen) ---
  const menu = byId("OrderMenu");
  menu.tabIndex = -1;
  let menuOwner = null;
  const closeMenu = () => {
    menu.hidden = true;
    menu.replaceChildren();
  };
  const runEntry = (order, entry) => {
    closeMenu();
    if (entry.action === "open") {
      openView(order, entry.form);
      return;
    }
    call("horomeru_copy", ["number", "string", "string"], [order, entry.action, entry.form])
      .then((copy) => {
        if (copy?.warning) {
          window.horomeruWarn(copy.warning);
        } else if (copy) {
          navigator.clipboard?.writeText(copy.text);
          document.body.dataset.copied = copy.text;
        }
      });
  };
  const openMenu = (button, left, top) => {
    const order = Number(button.dataset.order);
    menuOwner = button;
    call("horomeru_order_menu", ["number"], [order]).then((entries) => {
      menu.replaceChildren(...entries.map((entry, index) => {
        const item = element("button", { type: "button", role: "menuitem", tabindex: "-1",
                                         id: `OrderMenu${index}` }, entry.text);
        item.disabled = !entry.enabled;
        item.dataset.action = entry.action;
        item.dataset.form = entry.form;
        item.addEventListener("click", () => runEntry(order, entry));
        return item;
      }));
      menu.setAttribute("aria-label", button.textContent);
      menu.style.left = `${left + window.scrollX}px`;
      menu.style.top = `${top + window.scrollY}px`;
      menu.hidden = false;
      // With no entry to use yet, the menu itself takes the keyboard, so that Escape closes it.
      (menu.querySelector("button:not(:disabled)") ?? menu).focus();
    });
  };
  for (const button of document.querySelectorAll("#Form1 button[data-order]")) {
    button.setAttribute("aria-haspopup", "menu");
    button.addEventListener("contextmenu", (event) => {
      event.preventDefault();
      openMenu(button, event.clientX, event.clientY);
    });
    // Shift+F10 and the menu key, the keyboard's ways to a context menu.
    button.addEventListener("keydown", (event) => {
      if ((event.key === "F10" && event.shiftKey) || event.key === "ContextMenu") {
        event.preventDefault();
        const r = button.getBoundingClientRect();
        openMenu(button, r.left + r.width / 2, r.top + r.height / 2);
      }
    });
  }
  menu.addEventListener("keydown", (event) => {
    const items = [...menu.querySelectorAll("button:not(:disabled)")];
    const at = items.indexOf(document.activeElement);
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      const step = event.key === "ArrowDown" ? 1 : items.length - 1;
      items[(at + step) % items.length]?.focus();
    } else if (event.key === "Escape" || event.key === "Tab") {
      event.preventDefault();
      closeMenu();
      menuOwner?.focus();
    }
  });
  document.addEventListener("pointerdown", (event) => {
    if (!menu.hidden && !menu.contains(event.target)) {
      closeMenu();
    }
  });

  // For the panels of their own files (band.js, tolerance.js, files.js): what is shown, the way
  // to open and redraw it, and the helpers they share. Each redraw is told with a "horomeru-view"
  // event, on the document (the answer) and on the view ({order, form, answer}).
  window.horomeruView = Object.assign(window.horomeruView ?? {}, {
    open: openView, openView, rendered, shown: () => shown,
    refresh: () => (shown ? refresh() : Promise.resolve()),
    conditionsOf, conditionsText, call, element, byId, panel: () => panel, textTable, saveFile,
  });
})();
