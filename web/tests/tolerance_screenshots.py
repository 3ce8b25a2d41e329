#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots of the response view's toroid cores and tolerance analysis in headless Chromium:
order 7's π form at 10 MHz / 50 Ω behind a 100 W, 7.1 MHz transmitter, E12 capacitors, the
inductors re-tuned and wound on T-50-2 cores, 200 trials of the Monte Carlo with limits of 19 dB at
2 f0 and 15 dB of return loss. At a desktop's width and a phone's (390 px), light and dark.

Usage: tolerance_screenshots.py SITE OUTPUT_DIR   (writes web-tolerance-desktop-light.png, …)
"""
import sys

from selenium.webdriver.support.ui import Select

import page_driver as driver

SIZES = {"desktop": (1320, 1000), "phone": (390, 844)}


def open_view(browser):
    driver.run_order(browser, 7, "10")
    driver.open_view(browser, 7, "pi")
    browser.find_element("id", "operatingFrequency").send_keys("7.1")
    browser.find_element("id", "power").send_keys("100")
    Select(browser.find_element("id", "capacitorSeries")).select_by_visible_text("E12")
    browser.find_element("id", "retune").click()
    Select(browser.find_element("id", "core")).select_by_value("T-50-2")
    for box, text in (("trials", "200"), ("seed", "2026"), ("min2f0", "19"),
                      ("minReturnLoss", "15")):
        browser.find_element("id", box).send_keys(text)
    browser.find_element("id", "monteCarlo").click()
    driver.wait_until(browser, "document.getElementById('yieldTable')")


def take(browser, out, name, scheme):
    open_view(browser)
    # The group of the tolerance boxes at the top, the plot with its band beside it on a desktop.
    target = "ResponsePlotArea" if name == "desktop" else "toleranceConditions"
    browser.execute_script("document.getElementById(arguments[0]).scrollIntoView();", target)
    browser.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "requestAnimationFrame(() => setTimeout(done, 100));")
    browser.save_screenshot(str(out / f"web-tolerance-{name}-{scheme}.png"))
    browser.execute_script("document.getElementById('yieldTable').scrollIntoView();")
    browser.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "requestAnimationFrame(() => setTimeout(done, 100));")
    browser.save_screenshot(str(out / f"web-tolerance-{name}-{scheme}-tables.png"))


if __name__ == "__main__":
    driver.shoot(sys.argv[1], sys.argv[2], SIZES, take)
