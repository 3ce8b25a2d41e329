#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The band panel (帯域から設計) in headless Chromium, opened from the response view as on the
desktop: the comparison for a band, the recommended design opened in the view and its download
held to the native horomeru-cli's file for the same band, a Butterworth recommendation typed into
the calculator, and the accessibility audit with the panel open. Usage:
  band_test.py --site DIR --axe AXE_MIN_JS --cli CLI
"""
import subprocess

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

import browser as browsers
import page_driver as driver


class BandTest(driver.PageCase):
    def compared(self, change):
        """Does `change`, then waits for the panel's next comparison."""
        before = self.browser.execute_script(
            "return document.getElementById('BandPanel').dataset.compared")
        change()
        WebDriverWait(self.browser, 10).until(lambda b: b.execute_script(
            "return document.getElementById('BandPanel').dataset.compared") != before)

    def open_band_panel(self):
        """Opens the view of order 5's T form at 7.1 MHz, then its band panel."""
        self.load()
        self.open_response_view(5, "t")
        self.element("designForBand").click()
        WebDriverWait(self.browser, 10).until(lambda b: b.execute_script(
            "const d = document.getElementById('BandPanel'); return d !== null && d.open"))

    def rows(self):
        return self.browser.execute_script(
            "return [...document.querySelectorAll('#bandComparison tbody tr')]"
            "    .map((r) => [...r.cells].map((c) => c.textContent));")

    def test_the_recommended_design_for_40m_opens_in_the_view_and_saves_the_command_lines_file(self):
        downloads = self.allow_downloads()
        self.open_band_panel()
        self.assertTrue(self.browser.execute_script(
            "return document.getElementById('BandPanel').matches(':modal')"))
        self.assertEqual(self.focused(), "bandPreset")
        # From another band back to 40 m: the edges follow the band chosen.
        self.compared(lambda: Select(self.element("bandPreset")).select_by_visible_text(
            "20m (14〜14.35 MHz)"))
        self.compared(lambda: Select(self.element("bandPreset")).select_by_visible_text(
            "40m (7〜7.2 MHz)"))
        self.assertEqual(self.texts(["bandLow", "bandHigh"]), ["7", "7.2"])
        # The desktop's figures (tests/response/band_panel_test.cpp; the closed forms in
        # module_test.js): Butterworth 9 fails at 32 dBc, Chebyshev 7, elliptic 5 with 7 parts.
        self.assertEqual([[r[0], r[1], r[2], r[5], r[11]] for r in self.rows()],
                         [["バタワース", "9", "9", "32.00", "×"],
                          ["チェビシェフ", "7", "7", "52.11", "○"],
                          ["楕円関数", "5", "7", "53.84", "○"]])
        self.assertEqual(self.element("bandVerdict").text,
                         "推奨: 楕円関数 5次（部品 7 個）、遮断周波数 7.2 MHz")
        self.assertFalse(self.element("applyToCalculator").is_displayed())

        self.element("openRecommended").click()
        WebDriverWait(self.browser, 10).until(lambda b: self.element("ResponseTitle").text.startswith("楕円関数"))
        self.assertEqual(self.element("ResponseTitle").text, "楕円関数 5次 T形 — 通過域端 7.2 MHz, 50 Ω")
        self.assertFalse(self.browser.execute_script(
            "return document.getElementById('BandPanel').open"))
        self.assertEqual(self.element("operatingFrequency").get_attribute("value"), "7.2")
        parts = self.browser.execute_script(
            "return [...document.querySelectorAll('#partsTable tbody th')].map((c) => c.textContent);")
        self.assertEqual(len(parts), 7)
        # As the desktop's window of a band's ladder: no design file, and the button says why.
        save = self.element("saveDesign")
        self.assertFalse(save.is_enabled())
        self.assertIn("帯域から設計したはしご回路は設計ファイルに保存できません", save.get_attribute("title"))
        command = self.element("ResponseCommand").find_element(By.TAG_NAME, "code").text
        self.assertEqual(command, "horomeru-cli -f 7.2 -r 50 -n 5 --form t --family elliptic "
                                  "--return-loss 20 --stopband-edge 14 --operating 7.2 "
                                  "--sweep 0.72:72:401")
        # The conditions still work on it: a power gives the parts' voltages.
        self.type_into("power", "100")
        WebDriverWait(self.browser, 10).until(lambda b: "100 W" in b.execute_script(
            "return document.querySelector('#partsTable + .note').textContent"))
        self.type_into("power", "")
        WebDriverWait(self.browser, 10).until(lambda b: "100 W" not in b.execute_script(
            "return document.querySelector('#partsTable + .note').textContent"))

        self.element("save-touchstone").click()
        downloaded = self.downloaded(downloads / "lpf5_t_7.2MHz_50ohm.s2p")
        cli = driver.ARGUMENTS.cli
        by_band = subprocess.run([cli, "--band", "40m", "-r", "50", "--form", "t",
                                  "--operating", "7.2", "--sweep", "0.72:72:401", "--format", "s2p"],
                                 check=True, capture_output=True).stdout
        by_family = subprocess.run([cli, *command.split()[1:], "--format", "s2p"],
                                   check=True, capture_output=True).stdout
        self.assertEqual(by_band, by_family)
        self.assert_same_figures(downloaded, by_band)
        self.element("ResponseClose").click()

    def test_a_butterworth_recommendation_is_typed_into_the_calculator(self):
        self.open_band_panel()
        # So lax that order 3 of every family meets: the tie goes to Butterworth.
        self.compared(lambda: self.type_into("bandHarmonics", "10"))
        self.compared(lambda: self.type_into("bandReturnLoss", "6"))
        self.assertTrue(self.element("bandVerdict").text.startswith("推奨: バタワース 3次"))
        self.element("applyToCalculator").click()
        WebDriverWait(self.browser, 10).until(lambda b: not b.execute_script(
            "return document.getElementById('ResponseView').open"))
        # The -3 dB point where 7.2 MHz keeps 6 dB return loss, fc = 7.2 (10^0.6 - 1)^(1/6),
        # scaled by 2 pi / 6.28 for the calculator's arithmetic, to six digits.
        frequency = 7.2 * (10 ** 0.6 - 1) ** (1 / 6) * 2 * 3.141592653589793 / 6.28
        self.assertEqual(self.texts(["Text1", "Text2"]), [f"{frequency:.6g}", "50"])
        WebDriverWait(self.browser, 10).until(
            lambda b: "" not in self.texts(["Text5", "Text6", "Text7", "Text8"]))
        self.assertEqual(self.browser.execute_script("return document.activeElement.dataset.order"),
                         "3")

    def test_accessibility_audit_with_the_band_panel_open_also_on_a_phone(self):
        self.open_band_panel()
        self.compared(lambda: self.type_into("bandLow", "x"))  # a refused box shows its message
        self.assertEqual(self.element("bandLowMessage").text, "数値を入力してください（例: 7.0）")
        self.assertEqual(self.element("bandPreset").get_attribute("value"), "")
        self.assertFalse(self.element("openRecommended").is_enabled())
        self.assertEqual(self.serious_violations(), [])
        # 390 px: the panel fits the screen, its wide table scrolls on its own.
        browsers.set_viewport(self.browser, 390, 844, mobile=True)
        try:
            self.compared(lambda: self.type_into("bandLow", "7"))
            widths = self.browser.execute_script(
                "const d = document.getElementById('BandPanel').getBoundingClientRect();"
                "const t = document.querySelector('#BandPanel .table');"
                "return [d.left >= 0 && d.right <= 390, t.scrollWidth > t.clientWidth];")
            self.assertEqual(widths, [True, True])
            self.assertTrue(self.element("openRecommended").is_enabled())
        finally:
            self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        # Escape closes the panel as it closes a dialog; the keyboard is back on its button, and
        # the panel opens anew with its first texts.
        self.element("bandLow").send_keys(Keys.ESCAPE)
        WebDriverWait(self.browser, 10).until(lambda b: not b.execute_script(
            "return document.getElementById('BandPanel').open"))
        self.assertEqual(self.focused(), "designForBand")
        self.element("designForBand").click()
        WebDriverWait(self.browser, 10).until(lambda b: b.execute_script(
            "return document.getElementById('BandPanel').open"))
        self.assertEqual(self.texts(["bandLow", "bandHigh", "bandPower"]), ["7.0", "7.2", ""])


if __name__ == "__main__":
    driver.run_tests(__doc__, ("--site", "--axe", "--cli"))
