#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Headless Chromium opens the page from a server on 127.0.0.1 and reads what the C++ module put
there for 7.1 MHz and 50 Ω, third order.

The shown values are held to the Butterworth closed form, not to our own formulas:
g_k = 2 sin((2k - 1) π / 2n) (Matthaei, Young, Jones, "Microwave Filters, Impedance-Matching
Networks, and Coupling Structures", 1964, eq. 4.05-1), L = g R / ω and C = g / (R ω). The window
takes 6.28 for 2π and shows few decimals, so each value is allowed half a unit of its last shown
digit and 0.1 % besides. Usage: page_test.py SITE_FOLDER (needs chromium, chromium-driver and
python3-selenium).
"""
import functools
import http.server
import math
import sys
import tempfile
import threading
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

SITE = sys.argv.pop(1) if len(sys.argv) > 1 else "."
F_MHZ, R_OHM, ORDER = 7.1, 50.0, 3


def butterworth_g(k: int, n: int) -> float:
    return 2 * math.sin((2 * k - 1) * math.pi / (2 * n))


def expected_value(kind: str, element: str) -> float:
    omega = 2 * math.pi * F_MHZ  # 10^6 rad/s: L in µH, C in µF
    g = butterworth_g(int(element[1:]), ORDER)
    return g * R_OHM / omega if kind == "L" else g / (R_OHM * omega) * 1e6  # pF


def allowed_error(text: str, value: float) -> float:
    decimals = len(text.partition(".")[2])
    return 0.5 * 10.0**-decimals + 1e-3 * value


def start_server():
    handler = functools.partial(http.server.SimpleHTTPRequestHandler, directory=SITE)
    handler.log_message = lambda *arguments: None
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(profile: str):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}"):
        options.add_argument(flag)
    service = Service(executable_path="/usr/bin/chromedriver")
    return webdriver.Chrome(service=service, options=options)


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = start_server()
        cls.profile = tempfile.TemporaryDirectory()
        cls.browser = start_browser(cls.profile.name)
        host, port = cls.server.server_address
        cls.address = f"http://{host}:{port}/index.html"

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        cls.server.shutdown()
        cls.profile.cleanup()

    def setUp(self):
        self.browser.get(self.address)
        WebDriverWait(self.browser, 30).until(
            lambda browser: browser.execute_script("return document.body.dataset.state") == "shown")

    def rows(self):
        return [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")]
                for row in self.browser.find_elements(By.CSS_SELECTOR, "#results tbody tr")]

    def test_every_element_of_both_ladders_is_shown(self):
        names = {name for _, elements, _, _ in self.rows() for name in elements.split()}
        self.assertEqual(names, {"L1", "L2", "L3", "C1", "C2", "C3"})

    def test_values_follow_the_closed_form(self):
        for ladder, elements, text, unit in self.rows():
            kind = elements[0]
            value = float(text)
            expected = expected_value(kind, elements.split()[0])
            with self.subTest(ladder=ladder, elements=elements, text=text):
                self.assertEqual(unit, "μＨ" if kind == "L" else "ｐＦ")
                self.assertLessEqual(abs(value - expected), allowed_error(text, value))

    def test_a_refused_input_shows_both_warnings(self):
        self.browser.find_element(By.ID, "frequency").clear()
        self.browser.find_element(By.ID, "frequency").send_keys("0.5")
        self.browser.find_element(By.ID, "compute").click()
        WebDriverWait(self.browser, 10).until(lambda browser: not self.rows())
        self.assertEqual(self.browser.find_element(By.ID, "warnings").text,
                         "１ＭＨｚ以上再入力 １Ω以上再入力")


if __name__ == "__main__":
    unittest.main()
