# SPDX-License-Identifier: GPL-3.0-or-later
"""What the page's browser tests and screenshot scripts share on top of browser.py: the tests'
arguments and their class with the server, the browser and the steps a person takes on the page;
the screenshots' loop over sizes and colour schemes and their waits."""
import argparse
import pathlib
import re
import sys
import tempfile
import unittest

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

import browser as browsers

# The test's command line options, parsed by run_tests.
ARGUMENTS = None


def numbered(prefix, first, last):
    return [f"{prefix}{n}" for n in range(first, last + 1)]


RESULT_BOXES = numbered("Text", 3, 62)
UNTOUCHED = "untouched"


def run_tests(description, options):
    """Parses the required `options` into ARGUMENTS, then runs the calling script's tests."""
    global ARGUMENTS
    parser = argparse.ArgumentParser(description=description)
    for option in options:
        parser.add_argument(option, required=True)
    ARGUMENTS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


class PageCase(unittest.TestCase):
    """The site served and one headless browser for all tests of a class."""
    log_network = False

    @classmethod
    def setUpClass(cls):
        cls.server = browsers.start_server(ARGUMENTS.site)
        cls.profile = tempfile.TemporaryDirectory()
        cls.browser = browsers.start_browser(cls.profile.name, log_network=cls.log_network)
        cls.address = browsers.address(cls.server)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.shutdown()
        cls.profile.cleanup()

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

    def menu_entries(self, button):
        ActionChains(self.browser).context_click(self.element(button)).perform()
        WebDriverWait(self.browser, 10).until(lambda b: b.execute_script(
            "const m = document.getElementById('OrderMenu');"
            "return !m.hidden && m.children.length > 0"))
        return self.browser.execute_script(
            "return [...document.querySelectorAll('#OrderMenu button')]"
            "    .map((b) => [b.textContent, b.disabled]);")

    def open_response_view(self, order, form, frequency="7.1"):
        """Runs order `order` at `frequency` MHz / 50 ohm and opens the view of `form` from its
        menu."""
        self.type_into("Text1", frequency)
        self.type_into("Text2", "50")
        self.element(f"Command{order}").click()
        self.menu_entries(f"Command{order}")
        self.browser.find_element(
            By.CSS_SELECTOR, f"#OrderMenu [data-action=open][data-form={form}]").click()
        WebDriverWait(self.browser, 10).until(lambda b: b.execute_script(
            "return document.body.dataset.response") == f"{order}{form}")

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

    def serious_violations(self):
        """The accessibility audit's (axe-core) serious and critical findings on the page."""
        with open(ARGUMENTS.axe, encoding="utf-8") as file:
            self.browser.execute_script(file.read())
        results = self.browser.execute_async_script(
            "const done = arguments[arguments.length - 1];"
            "axe.run(document, {resultTypes: ['violations']})"
            "   .then((r) => done(r.violations.map((v) => [v.id, v.impact, v.nodes.length])));")
        return [v for v in results if v[1] in ("serious", "critical")]

    def allow_downloads(self):
        """Lets the browser save downloads into a folder of this test; returns the folder."""
        downloads = tempfile.TemporaryDirectory()
        self.addCleanup(downloads.cleanup)
        self.browser.execute_cdp_cmd("Browser.setDownloadBehavior",
                                     {"behavior": "allow", "downloadPath": downloads.name})
        return pathlib.Path(downloads.name)

    def downloaded(self, path):
        """Waits until the download to `path` is complete; returns its bytes."""
        WebDriverWait(self.browser, 20).until(lambda b: path.exists())
        WebDriverWait(self.browser, 20).until(
            lambda b: not pathlib.Path(str(path) + ".crdownload").exists())
        return path.read_bytes()

    def assert_same_figures(self, downloaded, expected):
        """The same text around the numbers, the same count of numbers, each within a few units
        in the last place of the command line's: 1e-12 relative, or absolute below one (a decibel
        figure near 0 dB carries the absolute error of a log; the browser's C library may round a
        log's last digit the other way)."""
        number = re.compile(rb"-?\d+(?:\.\d+)?(?:e-?\d+)?")
        self.assertEqual(number.sub(b"#", downloaded), number.sub(b"#", expected))
        pairs = list(zip(number.findall(downloaded), number.findall(expected)))
        self.assertGreater(len(pairs), 1000)
        apart = [(a, b) for a, b in pairs
                 if abs(float(a) - float(b)) > 1e-12 * max(abs(float(b)), 1)]
        self.assertEqual(apart, [])


# --- screenshots ---
def wait_until(browser, condition):
    """Waits until the JavaScript expression `condition` holds on the page."""
    browser.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        f"const wait = () => ({condition}) ? done() : setTimeout(wait, 10);"
        "wait();")


def settle(browser, milliseconds=100):
    """Lets the page finish drawing before a screenshot."""
    browser.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "setTimeout(() => requestAnimationFrame(() => done()), arguments[0]);", milliseconds)


def run_order(browser, order, frequency):
    browser.find_element("id", "Text1").send_keys(frequency)
    browser.find_element("id", "Text2").send_keys("50")
    browser.find_element("id", f"Command{order}").click()


def open_view(browser, order, form):
    """Opens the response view of a computed order's `form` from its context menu."""
    ActionChains(browser).context_click(browser.find_element("id", f"Command{order}")).perform()
    entry = f"#OrderMenu [data-action=open][data-form={form}]"
    wait_until(browser, f"document.querySelector('{entry}')")
    browser.find_element("css selector", entry).click()
    wait_until(browser, "document.body.dataset.response")


def shoot(site, out, sizes, take):
    """For each of `sizes` ({name: (width, height)}, "phone" as a mobile) in the light and the dark
    colour scheme: a fresh browser on the loaded page, handed to take(browser, out, name, scheme)
    to write its screenshots into the folder `out`."""
    out = pathlib.Path(out)
    out.mkdir(parents=True, exist_ok=True)
    server = browsers.start_server(site)
    try:
        for name, (width, height) in sizes.items():
            for scheme in ("light", "dark"):
                with tempfile.TemporaryDirectory() as profile:
                    browser = browsers.start_browser(profile, width, height)
                    try:
                        browsers.set_viewport(browser, width, height, mobile=name == "phone")
                        browsers.set_colour_scheme(browser, scheme)
                        browser.get(browsers.address(server))
                        browser.execute_async_script(
                            "const done = arguments[arguments.length - 1];"
                            "const wait = () => document.body.dataset.state === 'ready'"
                            "  ? document.fonts.ready.then(() => done()) : setTimeout(wait, 10);"
                            "wait();")
                        take(browser, out, name, scheme)
                    finally:
                        browser.quit()
    finally:
        server.shutdown()
