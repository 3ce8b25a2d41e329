#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The response view's files in headless Chromium, as a person uses them: a measured Touchstone
file opened through the file chooser and drawn beside the design with the fit naming the part that
is off, a design file saved as a download and opened again into the form and the view, the build
sheet printed on one A4 page, and the accessibility audit with a measured file open.

The measured file is the README's (docs/measured/L3_plus_8_percent.s2p, ngspice's response of
our 40 m ladder with L3 8 % high); the design file's bytes are the desktop's for the same window
(tests/response/design_save_test.cpp, in the layout of formats/design_file.hpp). Usage:
  files_test.py --site DIR --axe AXE_MIN_JS --measured S2P
"""
import base64
import pathlib
import re
import tempfile

from selenium.webdriver.support.ui import Select, WebDriverWait

import page_driver as driver
from page_driver import RESULT_BOXES, UNTOUCHED

SAVED_DESIGN = ('{\n  "format": "horomeru-design",\n  "version": 1,\n'
                '  "inputs": {"frequency": "7.1", "resistance": "50"},\n  "order": 5,\n'
                '  "form": "pi",\n  "conditions": {\n    "operatingMHz": 7.05,\n'
                '    "powerW": 100,\n    "capacitorSeries": "E24",\n    "inductorSeries": null,\n'
                '    "parallelPairs": false,\n    "retune": false,\n    "inductorQ": null,\n'
                '    "capacitorQ": 1000\n  },\n  "note": "40 m, T68-2 \\"赤\\""\n}\n')


class FilesTest(driver.PageCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.folder = tempfile.TemporaryDirectory()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        cls.folder.cleanup()

    def open_view(self, order, form, frequency, operating):
        self.open_response_view(order, form, frequency)
        self.browser.execute_script("delete document.body.dataset.response")
        self.type_into("operatingFrequency", operating)
        self.wait_for_view(f"{order}{form}")

    def wait_for_view(self, shown):
        WebDriverWait(self.browser, 10).until(lambda b: b.execute_script(
            "return document.body.dataset.response") == shown)

    def open_measured(self, path):
        self.element("MeasuredInput").send_keys(str(pathlib.Path(path).resolve()))

    def legend(self):
        return self.browser.execute_script(
            "return [...document.querySelectorAll('#ResponseLegend li')].map((e) => e.textContent)")

    def fitted_parts(self):
        return self.browser.execute_script(
            "return [...document.querySelectorAll('#MeasuredFiles .fittedParts tbody tr')]"
            "    .map((r) => [...r.cells].map((c) => c.textContent));")

    def file(self, name, text):
        path = pathlib.Path(self.folder.name) / name
        path.write_text(text, encoding="utf-8")
        return path

    # --- the tests ---
    def test_a_measured_file_is_drawn_compared_and_fitted_then_cleared(self):
        self.load()
        self.open_view(5, "t", "10", "7.1")
        self.open_measured(driver.ARGUMENTS.measured)
        WebDriverWait(self.browser, 20).until(lambda b: len(self.fitted_parts()) == 5)
        self.assertEqual(self.legend()[-1], "測定: L3_plus_8_percent.s2p")
        # The fit names L3 +8.0 %, as horomeru-cli --measured does for the same design.
        parts = self.fitted_parts()
        self.assertEqual([row[0] for row in parts], ["L1", "C2", "L3 ◀ 最大", "C4", "L5"])
        self.assertEqual(parts[2][3], "+8.0 %")
        self.assertEqual(self.element("measuredTitle0").text,
                         "測定: L3_plus_8_percent.s2p（2ポート、401点）")
        # Its curve in both panels and the passband's detail, dotted in the first file's colour.
        dotted = self.browser.execute_script(
            "return [...document.querySelectorAll('#ResponseView polyline.dot')]"
            "    .map((e) => e.getAttribute('stroke'))")
        self.assertEqual(dotted, ["#d0409a"] * 3)
        self.assertEqual(self.serious_violations(), [])
        self.element("clearMeasured").click()
        WebDriverWait(self.browser, 10).until(lambda b: len(self.fitted_parts()) == 0)
        self.assertEqual(len(self.legend()), 1)
        self.assertFalse(self.element("clearMeasured").is_enabled())
        self.element("ResponseClose").click()

    def test_files_dropped_on_the_view_open_as_measured_files(self):
        self.load()
        self.open_view(5, "t", "10", "7.1")
        text = pathlib.Path(driver.ARGUMENTS.measured).read_text(encoding="utf-8")
        self.browser.execute_script(
            "const files = new DataTransfer();"
            "files.items.add(new File([arguments[0]], 'first.s2p'));"
            "files.items.add(new File([arguments[0]], 'second.s2p'));"
            "document.getElementById('ResponseTables').dispatchEvent("
            "    new DragEvent('drop', {dataTransfer: files, bubbles: true, cancelable: true}));",
            text)
        WebDriverWait(self.browser, 20).until(lambda b: len(self.legend()) == 3)
        self.assertEqual(self.legend()[1:], ["測定: first.s2p", "測定: second.s2p"])
        # One colour each, in turn.
        self.assertEqual(self.browser.execute_script(
            "return [...document.querySelectorAll('#ResponseLegend line')]"
            "    .map((e) => e.getAttribute('stroke')).slice(1)"), ["#d0409a", "#1a9e9e"])
        self.element("clearMeasured").click()
        WebDriverWait(self.browser, 10).until(lambda b: len(self.legend()) == 1)
        self.element("ResponseClose").click()

    def test_a_file_that_is_no_measurement_is_refused_with_its_line(self):
        self.load()
        self.open_view(5, "t", "10", "7.1")
        self.open_measured(self.file("bad.s2p", "# MHz S MA R 50\n1 0.1 0 0.9 0 0.9 0 0.1 0\n"
                                                "2 0.5x 0 0.9 0 0.9 0 0.1 0\n"))
        caption, text, _, modal = self.open_warning()
        self.assertEqual(text, "「bad.s2p」を測定データとして読めません。表示中のものはそのままです。\n"
                               "3 行目: 「0.5x」 は数値ではありません")
        self.assertTrue(modal)
        self.element("WarningOk").click()
        self.assertEqual(self.fitted_parts(), [])
        self.element("ResponseClose").click()

    def test_the_saved_design_holds_the_desktops_bytes(self):
        downloads = self.allow_downloads()
        self.load()
        self.open_view(5, "pi", "7.1", "7.05")
        self.browser.execute_script("delete document.body.dataset.response")
        self.type_into("power", "１００")  # full-width, as a Japanese input method types it
        self.type_into("capacitorQ", "1e3")
        Select(self.element("capacitorSeries")).select_by_visible_text("E24")
        self.wait_for_view("5pi")
        self.type_into("designNote", '40 m, T68-2 "赤"')
        self.element("saveDesign").click()
        self.assertEqual(self.downloaded(downloads / "lpf5_pi_7.1MHz_50ohm_C-E24.horomeru"),
                         SAVED_DESIGN.encode("utf-8"))
        self.element("ResponseClose").click()

    def test_an_opened_design_types_the_inputs_computes_and_sets_the_conditions(self):
        self.load()
        self.open_view(5, "t", "3.5", "3.5")
        design = self.file("lpf7.horomeru", SAVED_DESIGN
                           .replace('"order": 5', '"order": 7')
                           .replace('"frequency": "7.1"', '"frequency": " 14.1"')
                           .replace('"capacitorSeries": "E24"', '"capacitorSeries": "E12"')
                           .replace('"parallelPairs": false', '"parallelPairs": true')
                           .replace('"inductorQ": null', '"inductorQ": 180'))
        self.mark_result_boxes()
        self.browser.execute_script("delete document.body.dataset.response")
        self.element("DesignInput").send_keys(str(design))
        self.wait_for_view("7pi")
        opened = self.texts(RESULT_BOXES)
        self.assertEqual(self.texts(["Text1", "Text2"]), [" 14.1", "50"])
        self.assertEqual(self.element("ResponseTitle").text, "7次 π形 — 14.1 MHz, 50 Ω")
        self.assertEqual(self.texts(["operatingFrequency", "power", "inductorQ", "capacitorQ",
                                     "capacitorSeries", "inductorSeries", "designNote"]),
                         ["7.05", "100", "180", "1000", "1", "-1", '40 m, T68-2 "赤"'])
        self.assertTrue(self.element("parallelPairs").is_selected())
        # The order was computed as its button computes it, from the texts as typed.
        self.element("ResponseClose").click()
        self.mark_result_boxes()
        self.element("Command7").click()
        WebDriverWait(self.browser, 10).until(
            lambda b: self.texts(RESULT_BOXES) != [UNTOUCHED] * 60)
        self.assertEqual(opened, self.texts(RESULT_BOXES))
        self.assertGreater(sum(text != UNTOUCHED for text in opened), 0)

    def test_a_wound_design_opens_with_its_core_and_another_family_is_refused(self):
        self.load()
        self.open_view(5, "t", "7.1", "7.1")
        design = self.file("wound.horomeru", SAVED_DESIGN.replace(
            '"capacitorQ": 1000\n',
            '"capacitorQ": 1000,\n    "core": "T-50-2",\n    "trials": 200\n'))
        self.browser.execute_script("delete document.body.dataset.response")
        self.element("DesignInput").send_keys(str(design))
        self.wait_for_view("5pi")
        self.assertEqual(self.texts(["core", "trials"]), ["T-50-2", "200"])
        self.assertTrue(self.element("monteCarlo").is_selected())
        # The calculator computes Butterworth ladders only, as the desktop's windows refuse it.
        chebyshev = self.file("cheb.horomeru", SAVED_DESIGN.replace(
            '"order": 5', '"family": {"name": "chebyshev", "rippleDb": 0.1},\n  "order": 5'))
        self.element("DesignInput").send_keys(str(chebyshev))
        _, text, _, _ = self.open_warning()
        self.assertIn("「cheb.horomeru」はチェビシェフ型の設計です。", text)
        self.element("WarningOk").click()
        self.assertEqual(self.element("ResponseTitle").text, "5次 π形 — 7.1 MHz, 50 Ω")
        self.element("ResponseClose").click()

    def test_the_build_sheet_prints_on_one_a4_page(self):
        self.load()
        self.open_view(5, "t", "10", "7.1")
        self.type_into("designNote", "T50-2")
        # Headless Chromium prints nothing for window.print(); the page's own print is asked of
        # the browser after the sheet's texts are in.
        self.browser.execute_script("window.print = () => { document.body.dataset.printed = 'yes'; }")
        self.element("printSheet").click()
        WebDriverWait(self.browser, 10).until(lambda b: b.execute_script(
            "return document.body.dataset.printed") == "yes")
        sheet = self.browser.execute_script(
            "return [...document.querySelectorAll('#SheetHead > *, #SheetFoot > *')]"
            "    .map((e) => e.textContent)")
        self.assertEqual(sheet[1:3], ["ホロメル 製作シート — 5次 T形 バターワース LPF",
                                      "入力: カットオフ周波数 10 MHz、終端抵抗 50 Ω"])
        self.assertRegex(sheet[0], r"^\d{4}-\d\d-\d\d$")
        self.assertEqual(sheet[4:], ["メモ: T50-2",
                                     "ホロメル — 値は実装値。周波数特性の破線は高調波の位置"])
        self.assertEqual(self.browser.execute_script(
            "return [...document.querySelectorAll('#SheetLadder text')].map((e) => e.textContent)"
            "    .slice(0, 2)"), ["L1", "0.4921 µH"])  # the README's L1 of the same ladder
        pdf = base64.b64decode(self.browser.execute_cdp_cmd(
            "Page.printToPDF", {"preferCSSPageSize": True})["data"])
        self.assertEqual(len(re.findall(rb"/Type\s*/Page[^s]", pdf)), 1)
        # A4: 210 x 297 mm in points.
        box = [float(x) for x in re.search(rb"/MediaBox\s*\[([^\]]*)\]", pdf).group(1).split()]
        self.assertAlmostEqual(box[2], 595.3, delta=1)
        self.assertAlmostEqual(box[3], 841.9, delta=1)
        self.element("ResponseClose").click()


if __name__ == "__main__":
    driver.run_tests(__doc__, ("--site", "--axe", "--measured"))
