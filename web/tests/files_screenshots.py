#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots of the response view's files in headless Chromium: the view of the README's 40 m
ladder (5th-order T, cutoff 10 MHz, 50 Ω, operating at 7.1 MHz) with the measurement of it with
L3 8 % high open, at a desktop's width and at a phone's, light and dark; and the build sheet as
the print stylesheet lays it out.

Usage: files_screenshots.py SITE MEASURED_S2P OUTPUT_DIR   (writes web-files-desktop-light.png,
web-files-desktop-dark.png, web-files-phone-light.png, web-files-phone-dark.png and
web-build-sheet.png)
"""
import functools
import sys

import browser as browsers
import page_driver as driver

SIZES = {"desktop": (1320, 900), "phone": (390, 844)}


def open_view(browser, measured):
    driver.run_order(browser, 5, "10")
    driver.open_view(browser, 5, "t")
    browser.find_element("id", "operatingFrequency").send_keys("7.1")
    browser.find_element("id", "designNote").send_keys("40 m, T50-2")
    browser.find_element("id", "MeasuredInput").send_keys(measured)
    driver.wait_until(browser, "document.querySelector('#MeasuredFiles .fittedParts')")
    driver.settle(browser, 100)


def take(browser, out, name, scheme, measured):
    open_view(browser, measured)
    browser.execute_script("document.getElementById('MeasuredPanel').scrollIntoView()")
    browser.save_screenshot(str(out / f"web-files-{name}-{scheme}.png"))
    if name == "desktop" and scheme == "dark":
        # A4 at 96 px an inch, laid out by the print stylesheet.
        browsers.set_viewport(browser, 794, 1123)
        browser.execute_script("window.print = () => {};")
        browser.find_element("id", "printSheet").click()
        browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        driver.settle(browser, 200)
        browser.save_screenshot(str(out / "web-build-sheet.png"))


if __name__ == "__main__":
    driver.shoot(sys.argv[1], sys.argv[3], SIZES, functools.partial(take, measured=sys.argv[2]))
