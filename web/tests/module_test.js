// SPDX-License-Identifier: GPL-3.0-or-later
// The module as Node loads it: texts go in and come out intact, Japanese warnings and units
// included, and a run gives what the desktop window shows.
// Usage: node module_test.js path/to/horomeru_web.js path/to/native/horomeru-cli
"use strict";
const assert = require("node:assert/strict");
const path = require("node:path");
const { execFileSync } = require("node:child_process");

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
  // Every condition the view has, as the page keeps them when nobody has touched one: a file
  // opened sets them all, so that nothing of the view's earlier conditions stays behind.
  const untouched = {
    operatingFrequency: "", power: "", inductorQ: "", capacitorQ: "", capacitorSeries: "-1",
    inductorSeries: "-1", parallelPairs: false, retune: false, designFamily: "", designCutoff: "",
    designResistance: "", designReturnLoss: "", designStopbandEdge: "", core: "",
    monteCarlo: false, distribution: "0", capacitorTolerance: "", inductorTolerance: "",
    trials: "", seed: "", min2f0: "", min3f0: "", minReturnLoss: "" };
  const designSaveOf = (order, form, conditions, note = "") =>
    JSON.parse(module.ccall("horomeru_design_save", "string",
                            ["number", "string", "string", "string", "string", "string"],
                            [order, form, JSON.stringify({ ...untouched, ...conditions }), "7.1",
                             "50", note]));
  // A design file as formats/design_file.hpp lays it out (the desktop's writer): the eight first
  // conditions always, the later ones only when given, in the header's order.
  const designFile = (order, form, conditions, later) =>
    '{\n  "format": "horomeru-design",\n  "version": 1,\n' +
    `  "inputs": {"frequency": "7.1", "resistance": "50"},\n  "order": ${order},\n` +
    `  "form": "${form}",\n  "conditions": {\n` +
    [...Object.entries(conditions), ...Object.entries(later)]
      .map(([name, value]) => `    "${name}": ${value}`).join(",\n") +
    '\n  },\n  "note": ""\n}\n';
  const firstEight = (changes) => ({
    operatingMHz: "null", powerW: "null", capacitorSeries: "null", inductorSeries: "null",
    parallelPairs: "false", retune: "false", inductorQ: "null", capacitorQ: "null", ...changes });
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
    ...toleranceCases(),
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
        conditions: { ...untouched, operatingFrequency: "7.05", power: "100", capacitorQ: "1000",
                      capacitorSeries: "2" },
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
               designOpen("cheb.horomeru", file(1, "").replace('"order": 5',
                 '"family": {"name": "chebyshev", "rippleDb": 0.1}, "order": 5')).error,
               designOpen("pi4.horomeru", file(1, "").replace('"order": 5', '"order": 4')
                 .replace('"t"', '"pi"')).error];
     },
     ["「new.horomeru」は設計ファイルとして開けません。何も変更していません。\n" +
      "1行目: 「version」: 新しい版 (version 2) の設計ファイルです。このプログラムが読めるのは version 1 までです",
      "「foo.horomeru」は設計ファイルとして開けません。何も変更していません。\n" +
      "4行目: 「conditions.foo」: この版では知らない項目です (新しいプログラムで保存されたファイル?)",
      // As the desktop's windows (response/plugin.cpp): the calculator computes Butterworth only.
      "「cheb.horomeru」はチェビシェフ型の設計です。計算機のウィンドウはバターワース型だけを計算するため" +
      "開けません。何も変更していません。\nhoromeru-cli --design で計算できます。",
      "「pi4.horomeru」は開けません。4次にはπ形がありません。何も変更していません。"]],
    // The desktop's window saves the toroid and the tolerance analysis as its design() does
    // (tests/response/design_save_test.cpp): the core by name or "auto" with its mix, the
    // analysis' boxes only while it runs, each box only when accepted, the trials always then.
    ["設計を保存… with a core and the tolerance analysis writes the desktop writer's bytes", () => {
       run(5, "7.1", "50");
       run(3, "7.1", "50");
       const tolerances = { monteCarlo: true, distribution: "1", capacitorTolerance: "2",
                            inductorTolerance: "5%", trials: "200", seed: " 18446744073709551615",
                            min2f0: "45", minReturnLoss: "１８" };
       return [
         designSaveOf(5, "t", { operatingFrequency: "7.05", capacitorSeries: "1", core: "auto6",
                                ...tolerances }).text,
         // A named core; the analysis asked for with no box filled in runs its default trials.
         designSaveOf(3, "pi", { core: "T-50-2", inductorSeries: "2", monteCarlo: true }).text,
         // The boxes kept while the analysis does not run go into no file.
         designSaveOf(3, "pi", { ...tolerances, monteCarlo: false }).text,
       ];
     },
     [designFile(5, "t", firstEight({ operatingMHz: "7.05", capacitorSeries: '"E12"' }),
                 { core: '"auto"', mix: "6", toleranceCPercent: "2", distribution: '"uniform"',
                   trials: "200", seed: '"18446744073709551615"', min2f0Db: "45",
                   minReturnLossDb: "18" }),
      // Wound inductors take no series: the view applies none, and the file keeps none.
      designFile(3, "pi", firstEight({}), { core: '"T-50-2"', trials: "1000" }),
      designFile(3, "pi", firstEight({}), {})]],
    ["設計を開く… sets the core and the tolerance analysis, and saves the same bytes again", () => {
       run(5, "7.1", "50");
       const text = designFile(5, "t", firstEight({ powerW: "100" }),
                               { core: '"auto"', mix: "2", toleranceLPercent: "10",
                                 trials: "500", seed: '"42"', min3f0Db: "60.5" });
       const opened = designOpen("wound.horomeru", text);
       const named = designOpen("named.horomeru", designFile(5, "t", firstEight({}),
                                                               { core: '"T-68-6"' }));
       const again = JSON.parse(module.ccall(
         "horomeru_design_save", "string",
         ["number", "string", "string", "string", "string", "string"],
         [5, "t", JSON.stringify(opened.conditions), opened.frequency, opened.resistance,
          opened.note]));
       return [opened.conditions, named.conditions.core, named.conditions.monteCarlo,
               again.text === text];
     },
     [{ ...untouched, power: "100", core: "auto2", monteCarlo: true, inductorTolerance: "10",
        trials: "500", seed: "42", min3f0: "60.5" }, "T-68-6", false, true]],
    // As the desktop's window of a band's ladder: its save button refuses with the same words.
    ["a band's ladder (a given design) is not saved as a design file", () =>
       designSaveOf(5, "t", { designFamily: "chebyshev", designCutoff: "7.3",
                              designResistance: "50", designReturnLoss: "20" }),
     { error: "帯域から設計したはしご回路は設計ファイルに保存できません。同じ設計は帯域と要件から" +
              "もう一度求められます（horomeru-cli --band）" }],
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
  // --- The band panel (帯域から設計), as the desktop's ---
  const bandPanel = JSON.parse(module.ccall("horomeru_band_panel", "string", [], []));
  const band = (changes = {}) => JSON.parse(module.ccall("horomeru_band", "string", ["string"], [
    JSON.stringify({ ...Object.fromEntries(bandPanel.fields.map((f) => [f.name, f.initial])),
                     bandForm: "t", ...changes })]));
  // The closed forms of the attenuation (M. E. Van Valkenburg, "Analog Filter Design", 1982,
  // chapters 4 and 5) for the 40 m band (7.0 to 7.2 MHz) at 20 dB return loss, in dB below the
  // carrier at k times the low edge: Butterworth 1 + (f/fc)^2n with its -3 dB point where the
  // band's top edge keeps 20 dB; Chebyshev 1 + eps^2 Tn(f/fp)^2 with its ripple edge at the top edge.
  const dbc = (loss, k) => (loss(7 * k) - loss(7)).toFixed(2);
  const butterworth = (n) => (f) => {
    const fc = 7.2 * (10 ** 2 - 1) ** (1 / (2 * n));
    return 10 * Math.log10(1 + (f / fc) ** (2 * n));
  };
  const chebyshev = (n) => (f) => {
    const epsilon2 = 1 / (1 - 10 ** -2) - 1;
    const x = f / 7.2;
    const t = x <= 1 ? Math.cos(n * Math.acos(x)) : Math.cosh(n * Math.acosh(x));
    return 10 * Math.log10(1 + epsilon2 * t * t);
  };
  // The native command line, for the figures no closed form gives and for the files' bytes.
  const cli = (...options) => execFileSync(process.argv[3], options,
                                           { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
  // Numbers within 1e-12 relative of the command line's (or absolute below one), the text around
  // them the same: the browser's C library may round the last digit of a log the other way. Where
  // the worst return loss lies (at_mhz) is a search's answer on a flat minimum, whose place moves
  // with the square root of such a difference: 1e-9 there.
  const sameFigures = (a, b) => {
    const number = /-?\d+(?:\.\d+)?(?:e-?\d+)?/g;
    const linesA = a.split("\n");
    const linesB = b.split("\n");
    return linesA.length === linesB.length && linesA.every((line, n) => {
      const x = line.match(number) ?? [];
      const y = linesB[n].match(number) ?? [];
      const within = line.includes("at_mhz") ? 1e-9 : 1e-12;
      return line.replace(number, "#") === linesB[n].replace(number, "#") && x.length === y.length &&
        x.every((v, i) => Math.abs(v - y[i]) <= within * Math.max(Math.abs(y[i]), 1));
    });
  };
  const native40m = JSON.parse(cli("--band", "40m", "-r", "50", "--format", "json"));
  const recommended40m = band().open;
  cases.push(
    // Butterworth fails up to order 9 (32 dB); Chebyshev needs 7; elliptic 5 with its two traps.
    ["the 40 m band at 50 dBc as the desktop compares it",
     () => { const a = band(); return [a.accepted, a.rows.map((r) => [r[0], r[1], r[2], r[5], r[6], r[11]]), a.verdict, a.apply]; },
     [true, [["バタワース", "9", "9", dbc(butterworth(9), 2), dbc(butterworth(9), 3), "×"],
             ["チェビシェフ", "7", "7", dbc(chebyshev(7), 2), dbc(chebyshev(7), 3), "○"],
             ["楕円関数", "5", "7", native40m.candidates[2].second_harmonic_dbc.toFixed(2),
              native40m.candidates[2].third_harmonic_dbc.toFixed(2), "○"]],
      "推奨: 楕円関数 5次（部品 7 個）、遮断周波数 7.2 MHz", null]],
    ["the desktop's figures for 40 m", () => band().rows.map((r) => r[5]), ["32.00", "52.11", "53.84"]],
    ["the recommended design's conditions for the view", () => recommended40m,
     { order: 5, form: "t", conditions: { operatingFrequency: "7.2", power: "", designFamily: "elliptic",
       designCutoff: "7.2", designResistance: "50", designReturnLoss: "20", designStopbandEdge: "14" } }],
    ["the recommended design in the view: its family, its parts, its command line",
     () => { const v = viewOf(5, "t", JSON.stringify(recommended40m.conditions));
             return [v.title, v.tables[0].rows.length, v.commandLine, v.status]; },
     ["楕円関数 5次 T形 — 通過域端 7.2 MHz, 50 Ω", 7,
      "horomeru-cli -f 7.2 -r 50 -n 5 --form t --family elliptic --return-loss 20 " +
      "--stopband-edge 14 --operating 7.2 --sweep 0.72:72:401", ""]],
    ["the recommended design's saves are the command line's files",
     () => ["spice", "s2p", "csv", "json"].map((format, kind) => {
       const file = JSON.parse(module.ccall("horomeru_save", "string", ["number", "number", "string", "string"],
                                            [kind, 5, "t", JSON.stringify(recommended40m.conditions)]));
       const native = cli(...file.commandLine.split(" ").slice(1));
       return [file.file, sameFigures(file.text, native)];
     }),
     [["lpf5_t_7.2MHz_50ohm.cir", true], ["lpf5_t_7.2MHz_50ohm.s2p", true],
      ["lpf5_t_7.2MHz_50ohm.csv", true], ["lpf5_t_7.2MHz_50ohm.json", true]]],
    // So lax that order 3 of every family meets: the tie goes to Butterworth, which the
    // calculator computes; the cutoff it is given is scaled by 6.28 / 2 pi, its arithmetic.
    ["a Butterworth recommendation goes to the calculator",
     () => { const a = band({ bandHarmonics: "10", bandReturnLoss: "6" });
             const v = viewOf(a.open.order, a.open.form, JSON.stringify(a.open.conditions));
             const file = JSON.parse(module.ccall("horomeru_save", "string", ["number", "number", "string", "string"],
                                                  [3, a.open.order, a.open.form, JSON.stringify(a.open.conditions)]));
             return [a.apply, v.title, v.commandLine.includes(" --exact "),
                     sameFigures(file.text, cli(...file.commandLine.split(" ").slice(1)))]; },
     [{ frequency: String(Number((7.2 * (10 ** 0.6 - 1) ** (1 / 6) * 2 * Math.PI / 6.28).toPrecision(6))),
        resistance: "50", order: 3 },
      `3次 T形 — ${Number((7.2 * (10 ** 0.6 - 1) ** (1 / 6)).toPrecision(6))} MHz, 50 Ω`, true, true]],
    ["nothing meets 150 dBc: by how much each falls short",
     () => { const a = band({ bandHarmonics: "150" }); return [a.verdict.split("\n")[0], a.verdict.split("\n").length, a.open, a.apply]; },
     ["9次までどの方式も条件を満たしません:", 4, null, null]],
    ["bad edges and requirements are refused and nothing is compared",
     () => [["bandLow", "abc"], ["bandLow", "0.47"], ["bandHigh", "6.9"], ["bandHigh", "14.5"],
            ["bandHarmonics", "5"], ["bandReturnLoss", ""], ["bandPower", "-1"], ["bandResistance", "x"]]
       .map(([name, text]) => {
         const a = band({ [name]: text });
         return [a.fields.filter((f) => f.error).map((f) => [f.name, f.error]), a.accepted, a.rows, a.verdict, a.open];
       }),
     [["bandLow", "数値を入力してください（例: 7.0）"], ["bandLow", "1〜1e5 MHz の範囲で入力してください"],
      ["bandHigh", "下端より高い周波数を入力してください"],
      ["bandHigh", "下端の2倍未満にしてください（第2高調波が帯域に入ります）"],
      ["bandHarmonics", "10〜150 dB の範囲で入力してください"], ["bandReturnLoss", "入力してください"],
      ["bandPower", "1e-6〜1e5 W の範囲で入力してください"], ["bandResistance", "数値を入力してください（例: 50）"]]
       .map((error) => [[error], false, [], "条件を直すと比較します。", null])],
    // Every part of the design is drawn, with its value as the parts table gives it, and a
    // ground under each shunt arm; the calculator's own ladders are drawn by the form itself.
    ["the recommended design's drawing",
     () => { const v = viewOf(5, "t", JSON.stringify(recommended40m.conditions));
             const labels = v.drawing.texts.map((t) => t[3]);
             return [labels.filter((t) => /^[LC]\d/.test(t)).map((t) => t.split(" ")[0]).sort(),
                     v.tables[0].rows.map((r) => r[0]).sort(), labels.includes("入力"),
                     labels.includes("出力"), view(5, "t", ...plain).drawing]; },
     [["C2", "C4", "L1", "L2", "L3", "L4", "L5"], ["C2", "C4", "L1", "L2", "L3", "L4", "L5"], true, true, null]],
    ["a view of a design that is none shows nothing",
     () => ['{"designFamily": "elliptic", "designCutoff": "x", "designResistance": "50"}',
            '{"designFamily": "cauer", "designCutoff": "7.2", "designResistance": "50"}']
       .map((json) => viewOf(5, "t", json)),
     [null, null]],
  );
  // --- Toroid cores and the tolerance analysis, held to horomeru-cli's output ---
  function toleranceCases() {
    const cli = process.argv[3];
    const cliOutput = (line) => execFileSync(cli, line.split(" ").slice(1),
                                                { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
    // The seventh order at 10 MHz, 50 Ω behind a 100 W, 7.1 MHz transmitter: E12 capacitors,
    // inductors re-tuned and wound on T50-2 cores.
    const fortyMetres = { operatingFrequency: "7.1", power: "100", capacitorSeries: "1",
                          retune: true, core: "T50-2" };
    const withCore = (extra = {}) => JSON.stringify({ ...fortyMetres, ...extra });
    const viewWith = (extra) => viewOf(7, "pi", withCore(extra));
    const step = (extra) =>
      JSON.parse(module.ccall("horomeru_tolerance_step", "string", ["number", "string", "string"],
                              [7, "pi", withCore(extra)]));
    const runToEnd = (extra) => {
      let steps = 0;
      while (step(extra).running) {
        ++steps;
      }
      return steps;
    };
    const saveWith = (kind, extra) =>
      JSON.parse(module.ccall("horomeru_save", "string", ["number", "number", "string", "string"],
                              [kind, 7, "pi", withCore(extra)]));
    const table = (answer, id) => answer.tables.find((t) => t.id === id);
    const monteCarlo = { monteCarlo: true, trials: "200", seed: "2026", min2f0: "19",
                         minReturnLoss: "15" };
    return [
      ["a core's turns, wire and cut length are the command line's",
       () => {
         run(7, "10", "50");
         const parts = table(viewWith({}), "partsTable");
         const inductors = parts.rows.filter((row) => row[0].startsWith("L"));
         return [parts.headers.slice(-3),
                 inductors.map((row) => row.slice(-3).map((cell) => cell.split("（")[0])),
                 parts.note.split("\n")[1].startsWith("インダクタは T-50-2（AL ")];
       },
       () => {
         const windings = JSON.parse(cliOutput(
           "horomeru-cli -f 10 -r 50 -n 7 --form pi --operating 7.1 --power 100 --series E12 " +
           "--core T50-2 --retune --format json")).windings;
         return [["巻数", "線材", "線長 (mm)"],
                 windings.map((w) => [String(w.turns), `AWG ${w.awg}`,
                                      String(Math.round(w.cut_length_mm))]), true];
       }],
      ["a wound ladder takes no inductor series, and the command line names the core",
       () => [viewWith({ inductorSeries: "2" }).enabled.inductorSeries,
              viewWith({}).commandLine,
              viewWith({ core: "auto6" }).commandLine.match(/--core.*--mix 6/)?.[0],
              viewWith({ core: "" }).enabled.inductorSeries],
       [false, "horomeru-cli -f 10 -r 50 -n 7 --form pi --series E12 --retune --core T50-2 " +
               "--operating 7.1 --power 100 --sweep 1:100:401", "--core auto --mix 6", true]],
      ["the tolerance boxes refuse bad texts and no run starts",
       () => {
         const bad = { monteCarlo: true, capacitorTolerance: "60", inductorTolerance: "x",
                       trials: "12.5", seed: "-1", min2f0: "250", min3f0: "５０",
                       minReturnLoss: "" };
         const answer = viewWith(bad);
         return [answer.toleranceFields.map((field) => [field.name, field.error]),
                 answer.accepted, answer.tolerance, step(bad),
                 viewWith({ monteCarlo: true, trials: "5", seed: "18446744073709551616" })
                   .toleranceFields.slice(2, 4).map((field) => field.error)];
       },
       [[["capacitorTolerance", "0〜50 % の範囲で入力してください"],
         ["inductorTolerance", "数値を入力してください（例: 8）"],
         ["trials", "整数で入力してください（例: 1000）"],
         ["seed", "0〜18446744073709551615 の整数で入力してください"],
         ["min2f0", "0〜200 dB の範囲で入力してください"], ["min3f0", ""], ["minReturnLoss", ""]],
        true, { on: true, summary: "入力に誤りがあります。", running: false, done: 0, total: 0 },
        { running: false, done: 0, total: 0 },
        ["10〜1e5 の範囲で入力してください", "0〜18446744073709551615 の整数で入力してください"]]],
      ["limits of the yield need an operating frequency",
       () => viewWith({ ...monteCarlo, operatingFrequency: "", power: "" }).tolerance.summary,
       "歩留まりの条件には運用周波数が必要です。"],
      // The run goes a few trials a step; its yield is the command line's for the same seed.
      ["a Monte Carlo run in steps gives the command line's yield",
       () => {
         const first = viewWith(monteCarlo).tolerance;
         const steps = runToEnd(monteCarlo);
         const answer = viewWith(monteCarlo);
         const line = saveWith(2, monteCarlo).commandLine;
         return [first.running, first.total, steps > 1, answer.tolerance.summary.slice(0, 5),
                 table(answer, "yieldTable").rows[0].slice(1),
                 answer.plot.band.points.length, line.includes("--trials 200 --seed 2026")];
       },
       () => {
         const report = JSON.parse(cliOutput(
           "horomeru-cli -f 10 -r 50 -n 7 --form pi --series E12 --retune --core T50-2 " +
           "--operating 7.1 --power 100 --sweep 1:100:401 --trials 200 --seed 2026 " +
           "--min-2f0 19 --min-return-loss 15 --format json")).monte_carlo;
         const percent = (share) => `${Number((share * 100).toPrecision(4))} %`;
         return [true, 200, true, "歩留まり ",
                 [percent(report.yield.share), percent(report.yield.standard_error),
                  `${report.yield.passed} / 200`], 401, true];
       }],
      ["every save with a core and a finished run is the command line's file",
       () => {
         // Without re-tuning: its least squares stop within their own tolerance, which the
         // browser's rounding moves by more than a few units in the last place.
         const asked = { ...monteCarlo, retune: false };
         runToEnd(asked);
         // The same text around the numbers, each number within a few units in the last place of
         // the command line's (the browser's C library rounds a few functions differently):
         // 1e-12 relative, or absolute below one.
         const number = /-?\d+(\.\d+)?(e[-+]?\d+)?/g;
         const same = (a, b) => {
           const [x, y] = [a.match(number) ?? [], b.match(number) ?? []];
           return a.replace(number, "#") === b.replace(number, "#") && x.length === y.length &&
                  x.every((v, i) => Math.abs(v - y[i]) <= 1e-12 * Math.max(Math.abs(y[i]), 1));
         };
         return [0, 1, 2, 3].map((kind) => {
           const file = saveWith(kind, asked);
           return [file.commandLine.includes("--trials"), same(file.text, cliOutput(file.commandLine))];
         });
       },
       [[false, true], [false, true], [true, true], [true, true]]],
      ["a change of conditions drops the run under way and starts the new one",
       () => {
         runToEnd(monteCarlo);
         const before = table(viewWith(monteCarlo), "yieldTable").rows[0];
         const other = { ...monteCarlo, seed: "7" };
         const started = step(other).done;
         const midway = step(other).done;
         const back = step(monteCarlo).done;
         runToEnd(monteCarlo);
         const after = table(viewWith(monteCarlo), "yieldTable").rows[0];
         const otherView = viewWith(other);
         return [started > 0, midway > started, back === started,
                 JSON.stringify(after) === JSON.stringify(before), otherView.tolerance.running,
                 table(otherView, "yieldTable")];
       },
       [true, true, true, true, true, undefined]],
    ];
  }

  let failed = 0;
  for (const [name, actual, expected] of cases) {
    try {
      assert.deepStrictEqual(actual(), typeof expected === "function" ? expected() : expected);
      console.log(`ok ${name}`);
    } catch (error) {
      ++failed;
      console.log(`not ok ${name}\n${error.message}`);
    }
  }
  console.log(`${cases.length - failed} passed, ${failed} failed`);
  process.exitCode = failed === 0 ? 0 : 1;
});
