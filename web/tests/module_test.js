// SPDX-License-Identifier: GPL-3.0-or-later
// The module as Node loads it: texts go in and come out intact, Japanese warnings included, and an
// exception thrown in C++ is caught in C++. Usage: node module_test.js path/to/horomeru_web.js
"use strict";
const assert = require("node:assert/strict");
const path = require("node:path");

const createHoromeru = require(path.resolve(process.argv[2]));

// The third order at 100 MHz and 50 Ω as the desktop window shows it
// (tests/calc/calculation_run_test.cpp, kExamplesAt100MHz50Ohm).
const thirdOrderAt100MHz = [
  { box: "Text5", ladder: "T", element: "L1", mirror: "L3", kind: "L", text: ".08" },
  { box: "Text6", ladder: "Pi", element: "L2", mirror: "", kind: "L", text: ".16" },
  { box: "Text7", ladder: "T", element: "C2", mirror: "", kind: "C", text: "63.7" },
  { box: "Text8", ladder: "Pi", element: "C1", mirror: "C3", kind: "C", text: "32." },
];

createHoromeru().then((module) => {
  const cases = [
    ["an order's texts", ["100", "50", 3], { texts: thirdOrderAt100MHz, warnings: [] }],
    ["both warnings for refused inputs", ["0.5", "50", 3],
     { texts: [], warnings: ["１ＭＨｚ以上再入力", "１Ω以上再入力"] }],
    ["the engine's exception for a missing order", ["7.1", "50", 10],
     { error: "no filter order 10" }],
  ];
  let failed = 0;
  for (const [name, args, expected] of cases) {
    try {
      assert.deepStrictEqual({ ...module.orderTexts(...args) }, expected);
      console.log(`ok ${name}`);
    } catch (error) {
      ++failed;
      console.log(`not ok ${name}\n${error.message}`);
    }
  }
  console.log(`${cases.length - failed} passed, ${failed} failed`);
  process.exitCode = failed === 0 ? 0 : 1;
});
