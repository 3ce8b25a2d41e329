#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots of the page in headless Chromium after a 5th-order run at 7.1 MHz / 50 Ω: at a
desktop's width and at a phone's (390 px), in the light and the dark colour scheme.

Then the response view of its π form, opened from the compute button's context menu, with an
operating frequency of 7.1 MHz, 100 W and E12 capacitors.

Usage: screenshots.py SITE OUTPUT_DIR   (writes web-desktop-light.png, web-desktop-dark.png,
web-phone-light.png, web-phone-dark.png and the same with -response)
"""
import sys

from selenium.webdriver.support.ui import Select

import page_driver as driver

SIZES = {"desktop": (1320, 820), "phone": (390, 844)}


def open_response_view(browser):
    driver.open_view(browser, 5, "pi")
    browser.find_element("id", "operatingFrequency").send_keys("7.1")
    browser.find_element("id", "power").send_keys("100")
    Select(browser.find_element("id", "capacitorSeries")).select_by_visible_text("E12")
    driver.settle(browser, 100)


def take(browser, out, name, scheme):
    driver.run_order(browser, 5, "7.1")
    browser.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "requestAnimationFrame(() => setTimeout(done, 50));")
    browser.save_screenshot(str(out / f"web-{name}-{scheme}.png"))
    open_response_view(browser)
    browser.save_screenshot(str(out / f"web-{name}-{scheme}-response.png"))


if __name__ == "__main__":
    driver.shoot(sys.argv[1], sys.argv[2], SIZES, take)
