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
import pathlib
import sys
import tempfile

from selenium.webdriver.common.action_chains import ActionChains

import browser as browsers

SIZES = {"desktop": (1320, 900), "phone": (390, 844)}


def wait(browser, condition):
    browser.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        f"const wait = () => ({condition}) ? done() : setTimeout(wait, 10);"
        "wait();")


def open_view(browser, measured):
    browser.find_element("id", "Text1").send_keys("10")
    browser.find_element("id", "Text2").send_keys("50")
    browser.find_element("id", "Command5").click()
    ActionChains(browser).context_click(browser.find_element("id", "Command5")).perform()
    wait(browser, "document.querySelector('#OrderMenu [data-form=t]')")
    browser.find_element("css selector", "#OrderMenu [data-action=open][data-form=t]").click()
    wait(browser, "document.body.dataset.response")
    browser.find_element("id", "operatingFrequency").send_keys("7.1")
    browser.find_element("id", "designNote").send_keys("40 m, T50-2")
    browser.find_element("id", "MeasuredInput").send_keys(measured)
    wait(browser, "document.querySelector('#MeasuredFiles .fittedParts')")
    browser.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "setTimeout(() => requestAnimationFrame(() => done()), 100);")


def main():
    site, measured, out = sys.argv[1], sys.argv[2], pathlib.Path(sys.argv[3])
    out.mkdir(parents=True, exist_ok=True)
    server = browsers.start_server(site)
    try:
        for name, (width, height) in SIZES.items():
            for scheme in ("light", "dark"):
                with tempfile.TemporaryDirectory() as profile:
                    browser = browsers.start_browser(profile, width, height)
                    try:
                        browsers.set_viewport(browser, width, height, mobile=name == "phone")
                        browsers.set_colour_scheme(browser, scheme)
                        browser.get(browsers.address(server))
                        wait(browser, "document.body.dataset.state === 'ready'")
                        open_view(browser, measured)
                        browser.execute_script(
                            "document.getElementById('MeasuredPanel').scrollIntoView()")
                        browser.save_screenshot(str(out / f"web-files-{name}-{scheme}.png"))
                        if name == "desktop" and scheme == "dark":
                            # A4 at 96 px an inch, laid out by the print stylesheet.
                            browsers.set_viewport(browser, 794, 1123)
                            browser.execute_script("window.print = () => {};")
                            browser.find_element("id", "printSheet").click()
                            browser.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                                    {"media": "print"})
                            browser.execute_async_script(
                                "const done = arguments[arguments.length - 1];"
                                "setTimeout(() => requestAnimationFrame(() => done()), 200);")
                            browser.save_screenshot(str(out / "web-build-sheet.png"))
                    finally:
                        browser.quit()
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
