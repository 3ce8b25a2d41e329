#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The response view's toroid cores and tolerance analysis in headless Chromium, as a person uses
them: a core chosen and its turns shown, the Monte Carlo ticked and its yield awaited, a condition
changed while it runs, and the accessibility audit with the panel open. Every figure is held to
what the native horomeru-cli gives for the command line the view shows. Usage:
  tolerance_test.py --site DIR --layout JSON --node NODE --expected JS --axe AXE_MIN_JS --cli CLI
"""
import json
import subprocess

from selenium.webdriver.support.ui import Select, WebDriverWait

import page_driver as driver


class ToleranceTest(driver.PageCase):
    def script(self, text, *arguments):
        return self.browser.execute_script(text, *arguments)

    def wait(self, condition, seconds=60):
        WebDriverWait(self.browser, seconds, poll_frequency=0.05).until(lambda b: condition())

    def table_rows(self, table):
        return self.script(
            "const t = document.getElementById(arguments[0]);"
            "return t ? [...t.tBodies[0].rows].map((r) => [...r.cells].map((c) => c.textContent))"
            "         : null;", table)

    def cli_report(self):
        """The native command line's JSON report for the command line the view shows."""
        line = self.script("return document.querySelector('#ResponseCommand code').textContent")
        arguments = line.split(" ")[1:] + ["--format", "json"]
        return json.loads(subprocess.run([driver.ARGUMENTS.cli, *arguments], check=True,
                                         capture_output=True, text=True).stdout)

    def wound_view(self):
        """Order 7's π form at 7.1 MHz / 50 ohm behind a 100 W, 3.5 MHz transmitter, with E12
        capacitors, the inductors re-tuned and wound on T-50-2 cores."""
        self.load()
        self.open_response_view(7, "pi")
        self.type_into("operatingFrequency", "3.5")
        self.type_into("power", "100")
        Select(self.element("capacitorSeries")).select_by_visible_text("E12")
        self.element("retune").click()
        Select(self.element("core")).select_by_value("T-50-2")
        self.wait(lambda: "T-50-2" in self.script(
            "return document.querySelector('#ResponseCommand code')?.textContent ?? ''"))

    def tick_monte_carlo(self, trials, seed):
        self.type_into("trials", trials)
        self.type_into("seed", seed)
        self.type_into("min3f0", "20")
        self.type_into("minReturnLoss", "15")
        self.element("monteCarlo").click()

    def test_a_core_shows_the_command_lines_turns_wire_and_cut_length(self):
        self.wound_view()
        headers = self.script("return [...document.querySelectorAll('#partsTable thead th')]"
                              ".map((h) => h.textContent)")
        self.assertEqual(headers[-3:], ["巻数", "線材", "線長 (mm)"])
        shown = [row[-3:] for row in self.table_rows("partsTable") if row[0].startswith("L")]
        windings = self.cli_report()["windings"]
        self.assertEqual([[turns.split("（")[0], wire.split("（")[0], length]
                          for turns, wire, length in shown],
                         [[str(w["turns"]), f"AWG {w['awg']}", str(round(w["cut_length_mm"]))]
                          for w in windings])
        # The inductors are wound: no series for them, and the curve says on which core.
        self.assertFalse(self.element("inductorSeries").is_enabled())
        self.assertIn("L: T-50-2に巻線", self.element("ResponseLegend").text)
        self.element("ResponseClose").click()

    def test_the_monte_carlo_yield_is_the_command_lines(self):
        self.wound_view()
        self.tick_monte_carlo("200", "2026")
        self.wait(lambda: self.table_rows("yieldTable") is not None)
        yield_row = self.table_rows("yieldTable")[0]
        report = self.cli_report()["monte_carlo"]
        self.assertEqual(report["trials"], 200)
        self.assertEqual(yield_row[3], f"{report['yield']['passed']} / 200")
        self.assertTrue(self.element("yieldSummary").text.startswith(f"歩留まり {yield_row[1]}"))
        # The band is drawn in both panels, and named in the legend.
        self.assertEqual(self.script("return document.querySelectorAll('#ResponsePlot polygon.band')"
                                     ".length"), 2)
        self.assertIn("許容差のばらつき（5〜95 %）", self.element("ResponseLegend").text)
        self.assertIn("--trials 200 --seed 2026",
                      self.element("ResponseCommand").text)
        self.element("ResponseClose").click()

    def test_a_change_while_it_runs_drops_the_run_and_starts_the_new_one(self):
        self.wound_view()
        self.tick_monte_carlo("3000", "1")
        progress = "return document.getElementById('monteCarloProgress').value"
        self.wait(lambda: self.script(progress) >= 300)
        self.assertEqual(self.element("yieldSummary").text, "計算中…")
        before = self.script(progress)
        # The page answers while the run goes on: typing takes effect at once.
        self.type_into("seed", "7")
        self.wait(lambda: self.script(progress) < before)
        self.wait(lambda: self.table_rows("yieldTable") is not None, seconds=300)
        self.assertIn("種 7", self.script(
            "return document.querySelector('#spreadTable caption').textContent"))
        report = self.cli_report()["monte_carlo"]
        self.assertEqual((report["trials"], report["seed"]), (3000, "7"))
        self.assertEqual(self.table_rows("yieldTable")[0][3], f"{report['yield']['passed']} / 3000")
        self.element("ResponseClose").click()

    def test_accessibility_audit_with_the_tolerance_panel_open(self):
        self.wound_view()
        self.tick_monte_carlo("100", "3")
        self.wait(lambda: self.table_rows("yieldTable") is not None)
        self.type_into("capacitorTolerance", "x")  # a refused box shows its message too
        self.wait(lambda: self.element("capacitorToleranceMessage").text != "")
        self.assertEqual(self.serious_violations(), [])
        self.assertEqual(self.element("capacitorToleranceMessage").text,
                         "数値を入力してください（例: 5）")
        self.assertEqual(self.element("yieldSummary").text, "入力に誤りがあります。")
        self.element("ResponseClose").click()


if __name__ == "__main__":
    driver.run_tests(__doc__, ("--site", "--layout", "--node", "--expected", "--axe", "--cli"))
