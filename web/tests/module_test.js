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
  const menu = (order) =>
    JSON.parse(module.ccall("horomeru_order_menu", "string", ["number"], [order]));
  // Conditions as the view's boxes hold them: operating, power, QL, QC, C series, L series
  // (0 = E6, 1 = E12 …, -1 none), pairs, retune; sent as the page sends them, one JSON object.
  const names = ["operatingFrequency", "power", "inductorQ", "capacitorQ", "capacitorSeries",
                 "inductorSeries", "parallelPairs", "retune"];
  const conditionsJson = (values) => JSON.stringify(Object.fromEntries(names.map((name, i) =>
    [name, i < 4 ? values[i] : i < 6 ? String(values[i]) : Boolean(values[i])])));
  const viewOf = (order, form, json) =>
    JSON.parse(module.ccall("horomeru_response", "string", ["number", "string", "string"],
                            [order, form, json]));
  const view = (order, form, ...conditions) => viewOf(order, form, conditionsJson(conditions));
  const save = (kind, order, form, ...conditions) =>
    JSON.parse(module.ccall("horomeru_save", "string",
                            ["number", "number", "string", "string"],
                            [kind, order, form, conditionsJson(conditions)]));
  const plain = ["", "", "", "", -1, -1, 0, 0];
  const measuredL3 = require("node:fs").readFileSync(
    path.resolve(__dirname, "../../docs/measured/L3_plus_8_percent.s2p"), "utf8");
  const measuredOpen = (order, form, name, text) =>
    JSON.parse(module.ccall("horomeru_measured_open", "string",
                            ["number", "string", "string", "string"], [order, form, name, text]));
  const measured = (order, form, json) =>
    JSON.parse(module.ccall("horomeru_measured", "string", ["number", "string", "string"],
                            [order, form, json]));
  const clearMeasured = (order, form) =>
    module.ccall("horomeru_measured_clear", "string", ["number", "string"], [order, form]);
  const designSave = (order, form, boxes, frequency, resistance, note) =>
    JSON.parse(module.ccall("horomeru_design_save", "string",
                            ["number", "string", "string", "string", "string", "string"],
                            [order, form, conditionsJson(boxes), frequency, resistance, note]));
  const designOpen = (name, text) =>
    JSON.parse(module.ccall("horomeru_design_open", "string", ["string", "string"], [name, text]));
  const menuTexts = (order) => menu(order).map((entry) => [entry.text, entry.enabled]);
  const fieldErrors = (answer) => answer.fields.map((field) => field.error);
  const tableRow = (answer, id, row) => answer.tables.find((t) => t.id === id).rows[row];
  // The third order at 100 MHz and 50 Ω as the desktop window shows it
  // (tests/calc/run_examples.hpp), with the tooltips of its boxes.
  const cases = [
    ["an order's texts and tooltips", () => run(3, "100", "50"),
     // The computed values: 50 / (100 x 6.28) µH, twice that, 2 / (50 x 628e6) F and half that.
     { written: [["Text5", ".08", ".08 µH\n計算値 0.07962 µH（79.62 nH）"],
                 ["Text6", ".16", ".16 µH\n計算値 0.1592 µH（159.2 nH）"],
                 ["Text7", "63.7", "63.7 pF\n計算値 63.69 pF"],
                 ["Text8", "32.", "32. pF\n計算値 31.85 pF"]], warnings: [] }],
    ["both warnings for refused inputs, nothing written", () => run(3, "0.5", "50"),
     { written: [], warnings: ["１ＭＨｚ以上再入力", "１Ω以上再入力"] }],
    ["texts that are not ASCII reach the reader intact", () => run(2, " 1 0MHz", "50Ω"),
     run(2, "10", "50")],
    ["a typed result's tooltip", () => toolTip("Text43", "1966.5"), "1966.5 pF"],
    // Before any run of order 7: the desktop's menu entries, each saying what to do first.
    ["an order's menu before its first run", () => [menuTexts(7), view(7, "t", ...plain)],
     [[["T形の周波数特性と部品表（先に計算してください）", false],
       ["π形の周波数特性と部品表（先に計算してください）", false],
       ["値をコピー（先に計算してください）", false],
       ["T形のSPICEネットリストをコピー（先に計算してください）", false],
       ["π形のSPICEネットリストをコピー（先に計算してください）", false]], null]],
    ["an order with two forms names the form first", () => (run(5, "7.1", "50"), menuTexts(5)),
     [["T形の周波数特性と部品表…", true], ["π形の周波数特性と部品表…", true], ["値をコピー", true],
      ["T形のSPICEネットリストをコピー", true], ["π形のSPICEネットリストをコピー", true]]],
    // 1.1114 / (50 x 1.8 / (1 / 6.28)) x 10^6 = 1966.37 pF, as the desktop's tooltip gives it.
    ["a result's tooltip carries the computed value",
     () => run(8, "1.8", "50").written.find(([box]) => box === "Text43")[2],
     "1966.4 pF\n計算値 1.966 nF"],
    // 1.4142 x 50 / (1000 x 6.28) = 0.011259 µH: below one µH the box's unit comes first.
    ["a value below one of the box's unit", () => run(2, "1000", "50").written[0][2],
     ". µH\n計算値 0.01126 µH（11.26 nH）"],
    ["a typed text loses the computed value", () => [toolTip("Text43", "1966.5"),
                                                     toolTip("Text43", "1966.4")],
     ["1966.5 pF", "1966.4 pF\n計算値 1.966 nF"]],
    ["the view's conditions refuse bad texts and compute nothing",
     () => { const v = view(5, "t", "7,1", "0", "", "abc", -1, -1, 0, 0);
             return [fieldErrors(v), v.accepted, v.computed, "plot" in v]; },
     [["数値を入力してください（例: 7.1）", "1e-6〜1e5 W の範囲で入力してください", "",
       "数値を入力してください（例: 1000）"], false, false, false]],
    ["full-width digits read as a Japanese input method types them",
     () => { const v = view(5, "t", "７．１", "１００", "", "", -1, -1, 0, 0);
             return [fieldErrors(v), tableRow(v, "harmonicsTable", 0)[0], v.tables[0].note]; },
     [["", "", "", ""], "2 × f0", "電圧と電流は、送信電力 100 W、0〜7.1 MHz での最大値"]],
    ["pairs and re-tuning only where they apply",
     () => [[-1, -1], [1, -1], [1, 1], [-1, 1]].map(([c, l]) => {
       const v = view(5, "t", "", "", "", "", c, l, 1, 1);
       return [v.enabled.parallelPairs, v.enabled.retune];
     }),
     [[false, false], [true, true], [true, false], [false, false]]],
    // The page writes the conditions itself; what the module cannot read stays at its default.
    ["conditions of an unknown name, a wrong type or no JSON are left out",
     () => {
       const read = ['{"power": 100, "operatingFrequency": "7.1", "unknown": "1", "capacitorSeries": "x"}',
                     '{"operatingFrequency": ', "[]"].map((json) => viewOf(5, "t", json));
       const meant = [view(5, "t", "7.1", "", "", "", -1, -1, 0, 0), view(5, "t", ...plain),
                      view(5, "t", ...plain)];
       return read.map((answer, i) => assert.deepStrictEqual(answer, meant[i]) ?? "same");
     },
     ["same", "same", "same"]],
    ["the command line for the same files, where it can say it",
     () => [view(5, "pi", "7.1", "100", "200", "", 1, 1, 0, 0).commandLine,
            view(5, "pi", "", "", "", "", 1, 2, 0, 0).commandLine,
            view(5, "pi", "", "100", "", "", -1, -1, 0, 0).commandLine,
            save(1, 5, "pi", ...plain).commandLine],
     ["horomeru-cli -f 7.1 -r 50 -n 5 --form pi --series E12 --inductors series " +
      "--operating 7.1 --power 100 --q-inductor 200 --sweep 0.71:71:401", null, null,
      "horomeru-cli -f 7.1 -r 50 -n 5 --form pi --sweep 0.71:71:401 --format s2p"]],
    ["a save's file name and first bytes",
     () => [0, 1, 2, 3].map((kind) => {
       const file = save(kind, 5, "pi", "", "", "", "", 1, -1, 1, 0);
       return [file.file, file.text.split("\n")[0].slice(0, 13)];
     }),
     [["lpf5_pi_7.1MHz_50ohm_C-E12.cir", "* Butterworth"], ["lpf5_pi_7.1MHz_50ohm_C-E12.s2p", "! Butterworth"],
      ["lpf5_pi_7.1MHz_50ohm_C-E12.csv", "# design"], ["lpf5_pi_7.1MHz_50ohm_C-E12.json", "{"]]],
    // A Butterworth ladder's return loss is 3 dB at its cutoff and 10 log10(1 + 2^10) = 30.1 dB
    // at half of it (fifth order): a warning at f0 = fc, none at fc / 2.
    ["the match warning beside the passband table",
     () => ["7.1", "3.55"].map((f0) => view(5, "t", f0, "", "", "", -1, -1, 0, 0).matchWarning.slice(0, 7)),
     ["⚠ 反射損失が", ""]],
    ["no tooltip for an empty box or an input box", () => [toolTip("Text43", ""), toolTip("Text1", "7")],
     ["", ""]],
    // The 40 m ladder of the README (5th-order T, cutoff 10 MHz, 50 Ω, operating at 7.1 MHz)
    // measured by ngspice with L3 8 % high: horomeru-cli --measured gives the same figures there.
    ["a measured file beside its view: the curve, the comparison and the fit naming L3",
     () => {
       run(5, "10", "50");
       const opened = measuredOpen(5, "t", "L3_plus_8_percent.s2p", measuredL3);
       const json = conditionsJson(["7.1", "", "", "", -1, -1, 0, 0]);
       const shown = viewOf(5, "t", json);
       const curve = shown.plot.curves.at(-1);
       const [file] = measured(5, "t", json).files;
       const row = (table, first) => table.rows.find((cells) => cells[0] === first);
       return [opened, shown.plot.curves.length, curve.label, curve.colour, curve.dash,
               shown.plot.detail.curves.length, file.title,
               row(file.comparison, "−3 dB 周波数"), row(file.comparison, "カットオフ"),
               row(file.comparison, "2f0"), file.verdict.slice(0, 6),
               file.parts.rows.map((cells) => [cells[0], cells[3]]),
               viewOf(5, "pi", json).plot.curves.length];
     },
     [{}, 2, "測定: L3_plus_8_percent.s2p", "#d0409a", "dot", 2,
      "測定: L3_plus_8_percent.s2p（2ポート、401点）",
      ["−3 dB 周波数", "9.59202 MHz", "", "9.99494 MHz", ""], // the README's 9.592 and 9.9949
      ["カットオフ", "10 MHz", "−3.93 dB", "−3.02 dB", "−0.91 dB"],
      ["2f0", "14.2 MHz", "−16.37 dB", "−15.38 dB", "−0.99 dB"], "部品値の推定",
      [["L1", "+0.0 %"], ["C2", "+0.0 %"], ["L3 ◀ 最大", "+8.0 %"], ["C4", "+0.0 %"],
       ["L5", "+0.0 %"]], 1]],
    ["a Touchstone file that cannot be read is named with its line, and what is shown stays",
     () => {
       const refused = measuredOpen(5, "t", "bad.s2p",
                                    "! one port too many numbers\n# MHz S MA R 50\n" +
                                    "1 0.1 0 0.9 0 0.9 0 0.1 0\n2 0.5x 0 0.9 0 0.9 0 0.1 0\n");
       const json = conditionsJson(["7.1", "", "", "", -1, -1, 0, 0]);
       const kept = measured(5, "t", json).files.length;
       clearMeasured(5, "t");
       return [refused, kept, measured(5, "t", json).files.length,
               viewOf(5, "t", json).plot.curves.length];
     },
     [{ error: "「bad.s2p」を測定データとして読めません。表示中のものはそのままです。\n" +
               "4 行目: 「0.5x」 は数値ではありません" }, 1, 0, 1]],
    // What the desktop writes for the same window (tests/response/design_save_test.cpp), in the
    // layout of formats/design_file.hpp.
    ["設計を保存… writes the desktop's bytes, and 設計を開く… reads them back to the same boxes",
     () => {
       run(5, "7.1", "50");
       const boxes = ["7.05", "１００", "", "1e3", 2, -1, 0, 0]; // E24
       const saved = designSave(5, "pi", boxes, " 7.1", "50", "40 m, T68-2 \"赤\"");
       const opened = designOpen("lpf5.horomeru", saved.text);
       const again = module.ccall("horomeru_design_save", "string",
                                  ["number", "string", "string", "string", "string", "string"],
                                  [5, "pi", JSON.stringify(opened.conditions), opened.frequency,
                                   opened.resistance, opened.note]);
       return [saved.file, saved.text, opened, JSON.parse(again).text === saved.text,
               designSave(5, "pi", boxes, "14", "50", "").text.split("\n")[3]];
     },
     ["lpf5_pi_7.1MHz_50ohm_C-E24.horomeru",
      '{\n  "format": "horomeru-design",\n  "version": 1,\n' +
      '  "inputs": {"frequency": " 7.1", "resistance": "50"},\n  "order": 5,\n  "form": "pi",\n' +
      '  "conditions": {\n    "operatingMHz": 7.05,\n    "powerW": 100,\n' +
      '    "capacitorSeries": "E24",\n    "inductorSeries": null,\n    "parallelPairs": false,\n' +
      '    "retune": false,\n    "inductorQ": null,\n    "capacitorQ": 1000\n  },\n' +
      '  "note": "40 m, T68-2 \\"赤\\""\n}\n',
      { frequency: " 7.1", resistance: "50", order: 5, form: "pi",
        conditions: { operatingFrequency: "7.05", power: "100", inductorQ: "", capacitorQ: "1000",
                      capacitorSeries: "2", inductorSeries: "-1", parallelPairs: false,
                      retune: false },
        note: "40 m, T68-2 \"赤\"" },
      true, '  "inputs": {"frequency": "7.1", "resistance": "50"},']],
    ["a check that is not enabled is not saved, and a refused box saves nothing",
     () => [designSave(5, "t", ["", "", "", "", -1, -1, 1, 1], "7.1", "50", "").text
              .includes('"parallelPairs": false'),
            designSave(5, "t", ["", "lots", "", "", -1, -1, 0, 0], "7.1", "50", "")],
     [true, { error: "条件の入力に誤りがあります" }]],
    ["design files refused with the field and line, or for conditions the view has no box for",
     () => {
       const file = (version, extra) => `{"format": "horomeru-design", "version": ${version},\n` +
         `"inputs": {"frequency": "7.1", "resistance": "50"}, "order": 5, "form": "t",\n` +
         `"conditions": {"operatingMHz": 7.1${extra}}}`;
       return [designOpen("new.horomeru", file(2, "")).error,
               designOpen("foo.horomeru", file(1, ',\n"foo": 1')).error,
               designOpen("core.horomeru", file(1, ', "core": "auto", "mix": 6')).error,
               designOpen("pi4.horomeru", file(1, "").replace('"order": 5', '"order": 4')
                 .replace('"t"', '"pi"')).error];
     },
     ["「new.horomeru」は設計ファイルとして開けません。何も変更していません。\n" +
      "1行目: 「version」: 新しい版 (version 2) の設計ファイルです。このプログラムが読めるのは version 1 までです",
      "「foo.horomeru」は設計ファイルとして開けません。何も変更していません。\n" +
      "4行目: 「conditions.foo」: この版では知らない項目です (新しいプログラムで保存されたファイル?)",
      "「core.horomeru」は開けません。この画面にまだない条件があります: conditions.core、" +
      "conditions.mix。何も変更していません。\nデスクトップ版のホロメルか horomeru-cli --design で開けます。",
      "「pi4.horomeru」は開けません。4次にはπ形がありません。何も変更していません。"]],
    ["the build sheet's texts", () => {
       const sheet = JSON.parse(module.ccall("horomeru_sheet", "string",
                                             ["number", "string", "string", "string"],
                                             [5, "t", conditionsJson(["7.1", "", "", "", 1, -1, 0, 0]), "T50-2"]));
       return [sheet.title, sheet.inputs, sheet.conditions, /^\d{4}-\d\d-\d\d$/.test(sheet.date),
               sheet.ladder.map((part) => [part.name, part.series, part.kind]), sheet.note];
     },
     ["ホロメル 製作シート — 5次 T形 バターワース LPF", "入力: カットオフ周波数 7.1 MHz、終端抵抗 50 Ω",
      "条件: 運用周波数 7.1 MHz　送信電力 なし　コンデンサ E12　インダクタ 巻いて値を合わせる　" +
      "Q: インダクタ 損失なし、コンデンサ 損失なし", true,
      [["L1", true, "inductor"], ["C2", false, "capacitor"], ["L3", true, "inductor"],
       ["C4", false, "capacitor"], ["L5", true, "inductor"]], "メモ: T50-2"]],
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
