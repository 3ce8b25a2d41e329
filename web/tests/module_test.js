// SPDX-License-Identifier: GPL-3.0-or-later
// The module as Node loads it: texts go in and come out intact, Japanese warnings and units
// included, and a run gives what the desktop window shows.
// Usage: node module_test.js path/to/horomeru_web.js
"use strict";
const assert = require("node:assert/strict");
const path = require("node:path");

const createHoromeru = require(path.resolve(process.argv[2]));

createHoromeru().then((module) => {
  const run = (order, frequency, resistance) =>
    JSON.parse(module.ccall("horomeru_run", "string", ["number", "string", "string"],
                            [order, frequency, resistance]));
  const toolTip = (box, text) =>
    module.ccall("horomeru_tool_tip", "string", ["string", "string"], [box, text]);
  // The third order at 100 MHz and 50 Ω as the desktop window shows it
  // (tests/calc/run_examples.hpp), with the tooltips of its boxes.
  const cases = [
    ["an order's texts and tooltips", () => run(3, "100", "50"),
     { written: [["Text5", ".08", ".08 µH"], ["Text6", ".16", ".16 µH"],
                 ["Text7", "63.7", "63.7 pF"], ["Text8", "32.", "32. pF"]], warnings: [] }],
    ["both warnings for refused inputs, nothing written", () => run(3, "0.5", "50"),
     { written: [], warnings: ["１ＭＨｚ以上再入力", "１Ω以上再入力"] }],
    ["texts that are not ASCII reach the reader intact", () => run(2, " 1 0MHz", "50Ω"),
     run(2, "10", "50")],
    ["a typed result's tooltip", () => toolTip("Text43", "1966.5"), "1966.5 pF"],
    ["no tooltip for an empty box or an input box", () => [toolTip("Text43", ""), toolTip("Text1", "7")],
     ["", ""]],
  ];
  let failed = 0;
  for (const [name, actual, expected] of cases) {
    try {
      assert.deepStrictEqual(actual(), expected);
      console.log(`ok ${name}`);
    } catch (error) {
      ++failed;
      console.log(`not ok ${name}\n${error.message}`);
    }
  }
  console.log(`${cases.length - failed} passed, ${failed} failed`);
  process.exitCode = failed === 0 ? 0 : 1;
});
