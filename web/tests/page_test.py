#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The page in headless Chromium, as a person uses it: inputs typed and orders clicked, the
warnings, the keyboard, the layout, the accessibility audit, the network and working offline.

Every expected box text comes from the calculation's worked examples (tests/calc/run_examples.hpp,
printed by the web_expected_texts program), every rectangle from the layout tables (form-layout.json,
written with the page). Usage:
  page_test.py --site DIR --layout JSON --node NODE --expected JS --axe AXE_MIN_JS
"""
import argparse
import json
import subprocess
import sys
import tempfile
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

import browser as browsers

ARGUMENTS = None

# The desktop window's keyboard order (tests/window/behaviour_test.cpp walks the same one).
def numbered(prefix, first, last):
    return [f"{prefix}{n}" for n in range(first, last + 1)]


KEYBOARD_ORDER = (["Text1", "Text2", "Command1", "Text3", "Text4", "Command2", "Text5", "Text6",
                   "Text7", "Command3"] + numbered("Text", 8, 20) + ["Command4", "Command5"] +
                  numbered("Text", 21, 26) + ["Command6"] + numbered("Text", 27, 38) +
                  ["Command7"] + numbered("Text", 39, 46) + ["Command8", "Command9"] +
                  numbered("Text", 47, 62))
RESULT_BOXES = numbered("Text", 3, 62)
UNTOUCHED = "untouched"


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.expected = json.loads(subprocess.run(
            [ARGUMENTS.node, "--no-experimental-fetch", ARGUMENTS.expected],
            check=True, capture_output=True, text=True).stdout)
        with open(ARGUMENTS.layout, encoding="utf-8") as file:
            cls.layout = json.load(file)
        cls.server = browsers.start_server(ARGUMENTS.site)
        cls.profile = tempfile.TemporaryDirectory()
        cls.browser = browsers.start_browser(cls.profile.name, log_network=True)
        cls.address = browsers.address(cls.server)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.shutdown()
        cls.profile.cleanup()

    # --- helpers ---
    def load(self):
        self.browser.get(self.address)
        WebDriverWait(self.browser, 30).until(
            lambda b: b.execute_script("return document.body.dataset.state") == "ready")

    def element(self, name):
        return self.browser.find_element(By.ID, name)

    def type_into(self, name, text):
        box = self.element(name)
        box.clear()
        if len(text) <= 40:
            box.send_keys(text)
        else:  # ten thousand digits typed key by key would take minutes
            self.browser.execute_script(
                "arguments[0].value = arguments[1];"
                "arguments[0].dispatchEvent(new Event('input'));", box, text)

    def texts(self, names):
        return self.browser.execute_script(
            "return arguments[0].map((id) => document.getElementById(id).value);", names)

    def mark_result_boxes(self):
        self.browser.execute_script(
            "for (const id of arguments[0]) document.getElementById(id).value = arguments[1];",
            RESULT_BOXES, UNTOUCHED)

    def focused(self):
        return self.browser.execute_script("return document.activeElement.id")

    def open_warning(self):
        """Waits for the warning box; returns its caption and text."""
        WebDriverWait(self.browser, 10).until(
            lambda b: b.execute_script("return document.getElementById('Warning').open"))
        return self.browser.execute_script(
            "const w = document.getElementById('Warning');"
            "return [w.querySelector('#WarningCaption').textContent,"
            "        w.querySelector('#WarningText').textContent,"
            "        document.activeElement.id,"
            "        w.matches(':modal')];")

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
        self.assertEqual(self.element("Text4").get_attribute("title"), "45. pF")
        self.assertEqual(self.element("Text3").get_attribute("title"), ".1 µH")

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
        with open(ARGUMENTS.axe, encoding="utf-8") as file:
            self.browser.execute_script(file.read())
        results = self.browser.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document, {resultTypes: ['violations']})"
            "   .then((r) => done(r.violations.map((v) => [v.id, v.impact, v.nodes.length])));")
        serious = [v for v in results if v[1] in ("serious", "critical")]
        self.assertEqual(serious, [])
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


def main():
    global ARGUMENTS
    parser = argparse.ArgumentParser(description=__doc__)
    for option in ("--site", "--layout", "--node", "--expected", "--axe"):
        parser.add_argument(option, required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
