// SPDX-License-Identifier: GPL-3.0-or-later
// Glue and drawing only: the response view's files. Measured Touchstone files and design files are
// read from the device (a file chooser, or dropped on the view) and handed to the C++ module as
// text; nothing leaves the device. Design files are saved as downloads, and 印刷… prints the view
// as the build sheet. Every text, table and file comes from the module.
"use strict";

(() => {
  const { shown, conditionsOf, conditionsText, refresh, openView, call, element, byId, textTable,
          saveFile } = window.horomeruView;
  const view = byId("ResponseView");
  const body = byId("ResponseBody");
  const notes = new Map(); // each view's note, as each desktop window keeps its own
  const key = () => `${shown().order}${shown().form}`;

  // --- The rows: measured files, then the design file and the build sheet ---
  const measuredArea = element("section", { id: "MeasuredPanel" });
  const measuredRow = element("div", { class: "files-row" });
  const measuredFiles = element("div", { id: "MeasuredFiles" });
  const measuredInput = element("input", { type: "file", id: "MeasuredInput", multiple: "",
                                           accept: ".s1p,.s2p,.ts", hidden: "" });
  const openMeasured = element("button", { type: "button", id: "openMeasured" });
  const clearMeasured = element("button", { type: "button", id: "clearMeasured" });
  const dropHint = element("span", { id: "MeasuredHint" });
  measuredRow.append(openMeasured, clearMeasured, dropHint, measuredInput);
  measuredArea.append(measuredRow, measuredFiles);

  const designRow = element("div", { id: "DesignRow", class: "files-row" });
  const note = element("input", { type: "text", id: "designNote", autocomplete: "off" });
  const designInput = element("input", { type: "file", id: "DesignInput",
                                         accept: ".horomeru,application/json", hidden: "" });
  const button = (id) => element("button", { type: "button", id });
  const saveDesign = button("saveDesign");
  const openDesign = button("openDesign");
  const printSheet = button("printSheet");
  const sheetPdf = button("saveSheetPdf");
  const sheetCaption = element("span");
  const noteLabel = element("label", { for: "designNote" });
  designRow.append(noteLabel, note, saveDesign, openDesign, designInput, sheetCaption, printSheet,
                   sheetPdf);

  // The sheet's own parts, shown only on paper.
  const sheetHead = element("section", { id: "SheetHead", class: "sheet-only" });
  const ladder = element("svg:svg", { id: "SheetLadder", class: "sheet-only", role: "img",
                                      viewBox: "0 0 720 150" });
  const sheetFoot = element("section", { id: "SheetFoot", class: "sheet-only" });
  body.prepend(sheetHead, ladder);
  body.append(measuredArea, designRow, sheetFoot);

  let givenNotSaved = "";
  call("horomeru_design_row", [], []).then((texts) => {
    givenNotSaved = texts.givenNotSaved;
    noteLabel.textContent = texts.noteCaption;
    note.setAttribute("aria-label", texts.noteName);
    note.placeholder = texts.notePlaceholder;
    saveDesign.textContent = texts.save;
    saveDesign.setAttribute("aria-label", texts.saveName);
    openDesign.textContent = texts.open;
    openDesign.setAttribute("aria-label", texts.openName);
    sheetCaption.textContent = texts.sheet;
    printSheet.textContent = texts.print;
    printSheet.setAttribute("aria-label", texts.printName);
    sheetPdf.textContent = texts.pdf;
    sheetPdf.setAttribute("aria-label", texts.pdfName);
    sheetPdf.title = texts.pdfHint;
  });

  // --- Measured files ---
  const table = (texts, name) => textTable(texts, { "aria-label": name });

  const showMeasured = () => {
    if (!shown()) {
      return Promise.resolve();
    }
    const { order, form } = shown();
    return call("horomeru_measured", ["number", "string", "string"],
                [order, form, conditionsText(shown().key)]).then((panel) => {
      if (!panel) {
        return;
      }
      openMeasured.textContent = panel.open;
      openMeasured.title = panel.openDescription;
      clearMeasured.textContent = panel.clear;
      dropHint.textContent = panel.dropHint;
      dropHint.hidden = panel.files.length > 0;
      clearMeasured.disabled = panel.files.length === 0;
      measuredFiles.replaceChildren(...panel.files.map((file, index) => {
        const box = element("section", { class: "measured table", id: `measuredFile${index}`,
                                         "aria-labelledby": `measuredTitle${index}` });
        box.style.borderLeftColor = file.colour;
        const swatch = element("svg:svg", { width: 28, height: 10, "aria-hidden": "true" });
        swatch.append(element("svg:line", { x1: 0, x2: 28, y1: 5, y2: 5, stroke: file.colour,
                                            class: "curve dot" }));
        const title = element("h2", { id: `measuredTitle${index}` });
        title.append(swatch, document.createTextNode(file.title));
        // Each table scrolls on its own on a narrow screen; the fit's verdict stands over its table.
        const scrolled = (grid, name) => {
          grid.classList.add(name);
          // Reachable by the keyboard, so that a table wider than the screen can be scrolled.
          const area = element("div", { class: "scroll", tabindex: "0", role: "group",
                                        "aria-label": grid.getAttribute("aria-label") });
          area.append(grid);
          return area;
        };
        const fit = element("div", { class: "fit" });
        fit.append(element("p", { class: "fitVerdict" }, file.verdict));
        if (file.parts) {
          fit.append(scrolled(table(file.parts, file.verdict), "fittedParts"));
        }
        box.append(title, scrolled(table(file.comparison, file.title), "measuredComparison"), fit);
        return box;
      }));
    });
  };

  const openMeasuredFiles = async (files) => {
    if (!shown() || files.length === 0) {
      return;
    }
    const { order, form } = shown();
    const refusals = [];
    for (const file of files) {
      const text = await file.text();
      const answer = await call("horomeru_measured_open", ["number", "string", "string", "string"],
                                [order, form, file.name, text]);
      if (answer.error) {
        refusals.push(answer.error);
      }
    }
    await refresh();
    if (refusals.length > 0) {
      window.horomeruWarn(refusals.join("\n\n"));
    }
  };

  openMeasured.addEventListener("click", () => measuredInput.click());
  measuredInput.addEventListener("change", () => {
    openMeasuredFiles([...measuredInput.files]).then(() => {
      measuredInput.value = "";
    });
  });
  clearMeasured.addEventListener("click", () => {
    const { order, form } = shown();
    call("horomeru_measured_clear", ["number", "string"], [order, form]).then(refresh);
  });
  view.addEventListener("dragover", (event) => {
    if (event.dataTransfer?.types.includes("Files")) {
      event.preventDefault();
    }
  });
  view.addEventListener("drop", (event) => {
    if (event.dataTransfer?.files.length) {
      event.preventDefault();
      openMeasuredFiles([...event.dataTransfer.files]);
    }
  });

  // --- Design files ---
  note.addEventListener("input", () => notes.set(key(), note.value));
  saveDesign.addEventListener("click", () => {
    const { order, form } = shown();
    call("horomeru_design_save", ["number", "string", "string", "string", "string", "string"],
         [order, form, conditionsText(shown().key), byId("Text1").value, byId("Text2").value, note.value])
      .then(saveFile);
  });

  // As the desktop opens one: the inputs typed into the form, the order's button clicked, then
  // its view of the file's form opened with the file's conditions and note.
  const openDesignFile = async (file) => {
    const design = await call("horomeru_design_open", ["string", "string"],
                              [file.name, await file.text()]);
    if (design.error) {
      window.horomeruWarn(design.error);
      return;
    }
    byId("Text1").value = design.frequency;
    byId("Text2").value = design.resistance;
    const ran = new Promise((resolve) => {
      const heard = (event) => {
        if (event.detail === design.order) {
          document.removeEventListener("horomeru-run", heard);
          resolve();
        }
      };
      document.addEventListener("horomeru-run", heard);
    });
    document.querySelector(`#Form1 button[data-order="${design.order}"]`).click();
    await ran;
    Object.assign(conditionsOf(design.order), design.conditions);
    notes.set(`${design.order}${design.form}`, design.note);
    await openView(design.order, design.form);
  };
  openDesign.addEventListener("click", () => designInput.click());
  designInput.addEventListener("change", () => {
    const [file] = designInput.files;
    if (file) {
      openDesignFile(file).then(() => {
        designInput.value = "";
      });
    }
  });

  // --- The build sheet: the view printed, with its heading, ladder and note ---
  const drawLadder = (parts) => {
    ladder.replaceChildren();
    const [left, right, top, bottom] = [50, 670, 50, 130];
    const step = (right - left) / parts.length;
    const line = (x1, y1, x2, y2) => element("svg:line", { x1, y1, x2, y2, class: "wire" });
    ladder.append(line(left, top, right, top), line(left, bottom, right, bottom));
    for (const x of [left, right]) {
      for (const y of [top, bottom]) {
        ladder.append(element("svg:circle", { cx: x, cy: y, r: 3, class: "terminal" }));
      }
    }
    const symbol = (kind, x, y, half, turned) => {
      const group = element("svg:g", { transform: `translate(${x} ${y}) rotate(${turned ? 90 : 0})`,
                                       class: "part" });
      if (kind === "inductor") {
        const turn = half / 2;
        let path = `M ${-half} 0`;
        for (let k = 1; k <= 4; k += 1) {
          path += ` A ${turn / 2} ${turn / 2} 0 0 1 ${-half + k * turn} 0`;
        }
        group.append(element("svg:path", { d: path }));
      } else {
        group.append(line(-half, 0, -3, 0), line(3, 0, half, 0), line(-3, -10, -3, 10),
                     line(3, -10, 3, 10));
      }
      return group;
    };
    parts.forEach((part, index) => {
      const x = left + (index + 0.5) * step;
      if (part.series) {
        const half = Math.min(step * 0.3, 32);
        ladder.append(element("svg:rect", { x: x - half, y: top - 4, width: 2 * half, height: 8,
                                            class: "gap" }),
                      symbol(part.kind, x, top, half, false),
                      element("svg:text", { x, y: top - 30, class: "below" }, part.name),
                      element("svg:text", { x, y: top - 14, class: "below" }, part.value));
      } else {
        const middle = (top + bottom) / 2;
        const half = 20;
        ladder.append(line(x, top, x, middle - half), line(x, middle + half, x, bottom),
                      element("svg:circle", { cx: x, cy: top, r: 2, class: "joint" }),
                      element("svg:circle", { cx: x, cy: bottom, r: 2, class: "joint" }),
                      symbol(part.kind, x, middle, half, true),
                      element("svg:text", { x: x + 14, y: middle - 4 }, part.name),
                      element("svg:text", { x: x + 14, y: middle + 12 }, part.value));
      }
    });
  };

  const printView = () => {
    const { order, form } = shown();
    call("horomeru_sheet", ["number", "string", "string", "string"],
         [order, form, conditionsText(shown().key), note.value]).then((sheet) => {
      if (!sheet) {
        return;
      }
      const date = element("p", { class: "date" }, sheet.date);
      sheetHead.replaceChildren(date, element("h2", {}, sheet.title), element("p", {}, sheet.inputs),
                                element("p", {}, sheet.conditions));
      ladder.setAttribute("aria-label", sheet.title);
      drawLadder(sheet.ladder);
      sheetFoot.replaceChildren(element("p", {}, sheet.note),
                                element("p", { class: "footer" }, sheet.footer));
      const before = document.title;
      document.title = sheet.name; // the PDF's suggested name and the printed header
      window.print();
      document.title = before;
    });
  };
  printSheet.addEventListener("click", printView);
  // The browser's print dialog saves a PDF: its destination "PDF に保存".
  sheetPdf.addEventListener("click", printView);

  // --- Each refresh of the view: its files' panel, its note, its buttons ---
  view.addEventListener("horomeru-view", (event) => {
    const computed = event.detail.answer.accepted && event.detail.answer.computed;
    for (const control of [saveDesign, printSheet, sheetPdf]) {
      control.disabled = !computed;
    }
    // As the desktop's: a ladder designed for a band is no design of the calculator's inputs.
    const given = shown().key === "given";
    saveDesign.disabled ||= given;
    saveDesign.title = given ? givenNotSaved : "";
    note.value = notes.get(key()) ?? "";
    showMeasured();
  });
})();
