#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page in headless Chromium, as a person uses it: inputs typed and orders clicked, the
warnings, the keyboard, the layout, the accessibility audit, the network and working offline.

Every expected box text comes from the calculation's worked examples (tests/calc/run_examples.hpp,
printed by the web_expected_texts program), every rectangle from the layout tables (form-layout.json,
written with the page). The response view's downloads are held to the bytes the native horomeru-cli writes for the same
design. Usage:
  page_test.py --site DIR --layout JSON --node NODE --expected JS --axe AXE_MIN_JS --cli CLI
"""
import json
import subprocess

from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select, WebDriverWait

import browser as browsers
import page_driver as driver
from page_driver import RESULT_BOXES, UNTOUCHED, numbered

# The desktop window's keyboard order (tests/window/behaviour_test.cpp walks the same one).
KEYBOARD_ORDER = (["Text1", "Text2", "Command1", "Text3", "Text4", "Command2", "Text5", "Text6",
                   "Text7", "Command3"] + numbered("Text", 8, 20) + ["Command4", "Command5"] +
                  numbered("Text", 21, 26) + ["Command6"] + numbered("Text", 27, 38) +
                  ["Command7"] + numbered("Text", 39, 46) + ["Command8", "Command9"] +
                  numbered("Text", 47, 62))

# The desktop's context menu of an order with both forms (window/order_menus.cpp), before and
# after the order's first run.
MENU_BEFORE_A_RUN = ["T形の周波数特性と部品表（先に計算してください）",
                     "π形の周波数特性と部品表（先に計算してください）",
                     "値をコピー（先に計算してください）",
                     "T形のSPICEネットリストをコピー（先に計算してください）",
                     "π形のSPICEネットリストをコピー（先に計算してください）"]
MENU_AFTER_A_RUN = ["T形の周波数特性と部品表…", "π形の周波数特性と部品表…", "値をコピー",
                    "T形のSPICEネットリストをコピー", "π形のSPICEネットリストをコピー"]
# The view's saves and the command line's --format for each.
SAVES = [("spice", "spice", ".cir"), ("touchstone", "s2p", ".s2p"), ("csv", "csv", ".csv"),
         ("json", "json", ".json")]


class PageTest(driver.PageCase):
    log_network = True

    @classmethod
    def setUpClass(cls):
        arguments = driver.ARGUMENTS
        cls.expected = json.loads(subprocess.run(
            [arguments.node, "--no-experimental-fetch", arguments.expected],
            check=True, capture_output=True, text=True).stdout)
        with open(arguments.layout, encoding="utf-8") as file:
            cls.layout = json.load(file)
        super().setUpClass()

    def set_conditions(self, operating, power, capacitor_series):
        shown = self.browser.execute_script("return document.body.dataset.response")
        self.browser.execute_script("delete document.body.dataset.response")
        self.type_into("operatingFrequency", operating)
        self.type_into("power", power)
        Select(self.element("capacitorSeries")).select_by_visible_text(capacitor_series)
        WebDriverWait(self.browser, 10).until(lambda b: b.execute_script(
            "return document.body.dataset.response") == shown)

    # --- the tests ---
    def test_every_order_shows_the_texts_of_the_worked_examples(self):
        self.load()
        self.type_into("Text1", self.expected["frequency"])
        self.type_into("Text2", self.expected["resistance"])
        self.mark_result_boxes()
        for example in self.expected["examples"]:
            with self.subTest(order=example["order"]):
                boxes = [box for box, _ in example["texts"]]
                self.element(f"Command{example['order']}").click()
                WebDriverWait(self.browser, 10).until(
                    lambda b: UNTOUCHED not in self.texts(boxes))
                self.assertEqual([[box, text] for box, text in zip(boxes, self.texts(boxes))],
                                 example["texts"])
        written = {box for example in self.expected["examples"] for box, _ in example["texts"]}
        self.assertEqual(written, set(RESULT_BOXES), "a result box no order wrote")
        # The inputs stay as typed; a tooltip gives the whole text with its unit.
        self.assertEqual(self.texts(["Text1", "Text2"]),
                         [self.expected["frequency"], self.expected["resistance"]])
        # And, while the box holds what the run wrote, the value computed to four digits.
        self.assertEqual(self.element("Text4").get_attribute("title"), "45. pF\n計算値 45.04 pF")
        # 1.4142 x 50 / (100 x 6.28) = 0.11259 µH
        self.assertEqual(self.element("Text3").get_attribute("title"),
                         ".1 µH\n計算値 0.1126 µH（112.6 nH）")

    def test_refused_inputs_show_both_warnings_in_order_and_change_nothing(self):
        self.load()
        for row, rejected in enumerate(self.expected["rejected"]):
            order = 2 + row % 8
            with self.subTest(rejected=rejected["name"], order=order):
                self.type_into("Text1", rejected["frequency"])
                self.type_into("Text2", rejected["resistance"])
                self.mark_result_boxes()
                self.element(f"Command{order}").click()
                first = self.open_warning()
                self.element("WarningOk").click()
                second = self.open_warning()
                self.element("WarningOk").send_keys(Keys.ENTER)
                WebDriverWait(self.browser, 10).until(
                    lambda b: b.execute_script("return document.body.dataset.warnings") == "closed")
                caption = self.layout["caption"]
                self.assertEqual(first, [caption, self.expected["warnings"][0], "WarningOk", True])
                self.assertEqual(second, [caption, self.expected["warnings"][1], "WarningOk", True])
                self.assertEqual(set(self.texts(RESULT_BOXES)), {UNTOUCHED})
                self.assertEqual(self.focused(), f"Command{order}")

    def test_tab_follows_the_keyboard_order_and_wraps(self):
        self.load()
        self.assertEqual(self.focused(), "Text1")
        visited = [self.focused()]
        for _ in KEYBOARD_ORDER[1:]:
            self.browser.switch_to.active_element.send_keys(Keys.TAB)
            visited.append(self.focused())
        self.assertEqual(visited, KEYBOARD_ORDER)
        self.browser.switch_to.active_element.send_keys(Keys.TAB)
        self.assertEqual(self.focused(), "Text1")
        self.browser.switch_to.active_element.send_keys(Keys.SHIFT, Keys.TAB)
        self.assertEqual(self.focused(), "Text62")

    def test_keys_as_in_the_desktop_window(self):
        self.load()
        self.type_into("Text1", "100")
        self.type_into("Text2", "50")
        cases = [("Return in a box", "Text1", Keys.RETURN, False),
                 ("Escape in a result box", "Text30", Keys.ESCAPE, False),
                 ("Enter on a compute button", "Command5", Keys.RETURN, False),
                 ("Space on a compute button", "Command5", Keys.SPACE, True)]
        for name, control, key, computes in cases:
            with self.subTest(name):
                self.mark_result_boxes()
                self.browser.execute_script("document.getElementById(arguments[0]).focus()",
                                            control)
                self.browser.switch_to.active_element.send_keys(key)
                self.browser.execute_script("return new Promise(requestAnimationFrame)")
                changed = [box for box, text in zip(RESULT_BOXES, self.texts(RESULT_BOXES))
                           if text != UNTOUCHED]
                self.assertEqual(bool(changed), computes, changed)
                self.assertEqual(self.focused(), control)

    def test_controls_lie_at_the_rectangles_of_the_layout_tables(self):
        self.load()
        rects = self.browser.execute_script(
            "const form = document.getElementById('Form1').getBoundingClientRect();"
            "const out = {form: [form.width, form.height]};"
            "for (const e of document.querySelectorAll('#Form1 [id]')) {"
            "  const r = e.getBoundingClientRect();"
            "  out[e.id] = [r.left - form.left, r.top - form.top, r.width, r.height];"
            "}"
            "return out;")
        self.assertEqual(rects["form"], [self.layout["form"]["width"], self.layout["form"]["height"]])
        for control in self.layout["controls"]:
            expected = [control[key] for key in ("left", "top", "width", "height")]
            with self.subTest(control=control["name"]):
                shown = rects[control["name"]]
                self.assertTrue(all(abs(a - b) <= 1 for a, b in zip(shown, expected)),
                                f"{shown} against {expected}")

    def test_a_narrow_screen_scales_the_whole_form(self):
        browsers.set_viewport(self.browser, 390, 844, mobile=True)
        try:
            self.load()
            width = self.browser.execute_script("return document.documentElement.clientWidth")
            self.assertEqual(width, 390)
            scale = width / self.layout["form"]["width"]
            shown = self.browser.execute_script(
                "const f = document.getElementById('Form1').getBoundingClientRect();"
                "const r = document.getElementById('Text62').getBoundingClientRect();"
                "return [f.width, f.height, r.left - f.left, r.top - f.top, window.scrollX];")
            last = next(c for c in self.layout["controls"] if c["name"] == "Text62")
            expected = [width, self.layout["form"]["height"] * scale, last["left"] * scale,
                        last["top"] * scale, 0]
            self.assertTrue(all(abs(a - b) <= 1 for a, b in zip(shown, expected)),
                            f"{shown} against {expected}")
        finally:
            self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def test_accessibility_audit_finds_nothing_serious(self):
        self.load()
        self.type_into("Text1", "7.1")
        self.type_into("Text2", "50")
        self.element("Command5").click()
        self.assertEqual(self.serious_violations(), [])
        # Every box has its name, the desktop's screen reader name.
        names = self.browser.execute_script(
            "return [...document.querySelectorAll('#Form1 input')]"
            "    .filter((e) => !e.getAttribute('aria-label')).map((e) => e.id);")
        self.assertEqual(names, [])
        self.assertEqual(self.element("Text14").get_attribute("aria-label"),
                         "5次 T形 L3 インダクタンス (µH)")

    def test_quitting_clears_the_boxes_and_shows_the_end(self):
        self.load()
        self.type_into("Text1", "100")
        self.type_into("Text2", "50")
        self.element("Command9").click()
        self.element("Command1").click()
        WebDriverWait(self.browser, 10).until(
            lambda b: b.execute_script("return document.body.dataset.state") == "closed")
        self.assertEqual(set(self.texts(["Text1", "Text2"] + RESULT_BOXES)), {""})
        self.assertTrue(self.element("Closed").is_displayed())
        self.assertFalse(self.element("Form1").is_displayed())

    def test_the_response_view_opens_from_an_orders_menu(self):
        self.load()
        self.assertEqual(self.menu_entries("Command5"),
                         [[text, True] for text in MENU_BEFORE_A_RUN])
        self.browser.switch_to.active_element.send_keys(Keys.ESCAPE)
        self.assertTrue(self.browser.execute_script(
            "return document.getElementById('OrderMenu').hidden"))
        self.assertEqual(self.focused(), "Command5")
        self.open_response_view(5, "pi")
        self.assertTrue(self.browser.execute_script(
            "return document.getElementById('ResponseView').matches(':modal')"))
        self.assertEqual(self.element("ResponseTitle").text, "5次 π形 — 7.1 MHz, 50 Ω")
        self.assertEqual(self.focused(), "operatingFrequency")
        self.set_conditions("7.1", "100", "E12")
        tables = self.browser.execute_script(
            "return [...document.querySelectorAll('#ResponseTables table')].map((t) =>"
            "  [t.id, [...t.rows].map((r) => [...r.cells].map((c) => c.textContent))]);")
        parts = dict(tables)["partsTable"]
        self.assertEqual(parts[0], ["素子", "計算値", "実装値", "電圧 実効値 (V)", "電圧 ピーク (V)",
                                    "電流 実効値 (A)"])
        # The box's value of the π form's C1 (Text22 shows it to the window's digits) and the
        # nearest E12 value below and above it: 270 pF is the E12 neighbour of 277 pF.
        self.assertEqual(parts[1][:3], ["C1", "277.2 pF", "270 pF"])
        self.assertEqual([row[0] for row in dict(tables)["harmonicsTable"][1:]],
                         ["2 × f0", "3 × f0", "4 × f0", "5 × f0"])
        curves = self.browser.execute_script(
            "return document.querySelectorAll('#ResponsePlot polyline').length")
        self.assertEqual(curves, 4)  # design and as built, in each of the two panels
        # The keys move the pointer as on the desktop: Home and End to the sweep's ends.
        readout = self.element("ResponseReadout")
        for key, start in ((Keys.HOME, "0.71 MHz　設計値: |S21| "), (Keys.END, "71 MHz　設計値: |S21| ")):
            self.element("ResponsePlot").send_keys(key)
            WebDriverWait(self.browser, 10).until(lambda b: readout.text.startswith(start))
        # Escape closes the view; the keyboard is back on the button whose menu opened it.
        self.element("operatingFrequency").send_keys(Keys.ESCAPE)
        WebDriverWait(self.browser, 10).until(lambda b: not b.execute_script(
            "return document.getElementById('ResponseView').open"))
        self.assertEqual(self.focused(), "Command5")
        self.assertEqual(self.menu_entries("Command5"),
                         [[text, False] for text in MENU_AFTER_A_RUN])
        self.browser.switch_to.active_element.send_keys(Keys.ESCAPE)

    def set_losses_pairs_and_retune(self, inductor_q, capacitor_q):
        shown = self.browser.execute_script("return document.body.dataset.response")
        self.browser.execute_script("delete document.body.dataset.response")
        self.type_into("inductorQ", inductor_q)
        self.type_into("capacitorQ", capacitor_q)
        for check in ("parallelPairs", "retune"):
            self.element(check).click()
        WebDriverWait(self.browser, 10).until(lambda b: b.execute_script(
            "return document.body.dataset.response") == shown)

    def download(self, kinds, lossy=False):
        """Saves each kind from the view of order 5's π form at 7.1 MHz / 50 ohm, 100 W and E12
        capacitors (lossy: also Q 100 and 500, capacitor pairs and re-tuned inductors); returns,
        per kind, the downloaded bytes and the native command line's."""
        downloads = self.allow_downloads()
        self.load()
        self.open_response_view(5, "pi")
        self.set_conditions("7.1", "100", "E12")
        design = ["-f", "7.1", "-r", "50", "-n", "5", "--form", "pi", "--series", "E12",
                  "--operating", "7.1", "--power", "100", "--sweep", "0.71:71:401"]
        if lossy:
            self.set_losses_pairs_and_retune("100", "500")
            design += ["--q-inductor", "100", "--q-capacitor", "500", "--pairs", "--retune"]
        files = {}
        for kind, cli_format, suffix in SAVES:
            if kind not in kinds:
                continue
            self.element(f"save-{kind}").click()
            downloaded = self.downloaded(downloads / ("lpf5_pi_7.1MHz_50ohm_C-E12" + suffix))
            expected = subprocess.run([driver.ARGUMENTS.cli, *design, "--format", cli_format],
                                      check=True, capture_output=True).stdout
            files[kind] = (downloaded, expected)
        self.element("ResponseClose").click()
        return files

    def test_the_netlist_download_holds_the_command_lines_bytes(self):
        downloaded, expected = self.download({"spice"})["spice"]
        self.assertEqual(downloaded, expected)

    def test_the_figure_downloads_hold_the_command_lines_bytes(self):
        # Lossy parts add a complex division, re-tuning logarithms and powers: every figure is
        # computed on the one portable path (filter/portable_math.hpp) in both builds.
        for lossy in (False, True):
            saved = self.download({"touchstone", "csv", "json"}, lossy)
            for kind, (downloaded, expected) in saved.items():
                with self.subTest(kind, lossy=lossy):
                    self.assertEqual(downloaded, expected)

    def test_the_figure_downloads_agree_with_the_command_line_to_the_last_digits(self):
        for kind, (downloaded, expected) in self.download({"touchstone", "csv", "json"}).items():
            with self.subTest(kind):
                self.assert_same_figures(downloaded, expected)

    def test_accessibility_audit_with_the_response_view_open(self):
        self.load()
        self.open_response_view(7, "t")
        self.set_conditions("x", "100", "E24")  # a refused box shows its message too
        self.assertEqual(self.serious_violations(), [])
        self.assertEqual(self.element("operatingFrequencyMessage").text,
                         "数値を入力してください（例: 7.1）")
        self.element("ResponseClose").click()

    def test_zz_no_request_leaves_the_origin_and_the_page_works_offline(self):
        self.load()
        # The service worker takes over from the first load on (clients.claim).
        WebDriverWait(self.browser, 30).until(lambda b: b.execute_script(
            "return navigator.serviceWorker.controller !== null"))
        origin = self.address.rsplit("/", 1)[0] + "/"
        requested = set()
        for entry in self.browser.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                requested.add(message["params"]["request"]["url"])
        # Only what goes over a network counts: the browser's own pages (chrome://) and data: URLs
        # (the audit's) leave nothing.
        requested = {url for url in requested if url.split(":")[0] in ("http", "https", "ws", "wss")}
        self.assertIn(origin + "horomeru_web.wasm", requested)
        self.assertIn(origin + "response_view.js", requested)
        self.assertEqual({url for url in requested if not url.startswith(origin)}, set())
        # Nothing the page does is refused by its content security policy, and nothing fails.
        errors = [entry["message"] for entry in self.browser.get_log("browser")
                  if entry["level"] == "SEVERE"]
        self.assertEqual(errors, [])

        self.server.shutdown()
        self.server.server_close()
        self.load()
        example = self.expected["examples"][3]
        self.type_into("Text1", self.expected["frequency"])
        self.type_into("Text2", self.expected["resistance"])
        self.element(f"Command{example['order']}").click()
        boxes = [box for box, _ in example["texts"]]
        WebDriverWait(self.browser, 10).until(lambda b: "" not in self.texts(boxes))
        self.assertEqual([[b, t] for b, t in zip(boxes, self.texts(boxes))], example["texts"])


if __name__ == "__main__":
    driver.run_tests(__doc__, ("--site", "--layout", "--node", "--expected", "--axe", "--cli"))
