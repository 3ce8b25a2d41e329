#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots of the page in headless Chromium after a 5th-order run at 7.1 MHz / 50 Ω: at a
desktop's width and at a phone's (390 px), in the light and the dark colour scheme.

Then the response view of its π form, opened from the compute button's context menu, with an
operating frequency of 7.1 MHz, 100 W and E12 capacitors.

Usage: screenshots.py SITE OUTPUT_DIR   (writes web-desktop-light.png, web-desktop-dark.png,
web-phone-light.png, web-phone-dark.png and the same with -response)
"""
import pathlib
import sys
import tempfile

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.support.ui import Select

import browser as browsers

SIZES = {"desktop": (1320, 820), "phone": (390, 844)}


def open_response_view(browser):
    ActionChains(browser).context_click(browser.find_element("id", "Command5")).perform()
    browser.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "const wait = () => document.querySelector('#OrderMenu [data-form=pi]')"
        "  ? done() : setTimeout(wait, 10);"
        "wait();")
    browser.find_element("css selector", "#OrderMenu [data-action=open][data-form=pi]").click()
    browser.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "const wait = () => document.body.dataset.response ? done() : setTimeout(wait, 10);"
        "wait();")
    browser.find_element("id", "operatingFrequency").send_keys("7.1")
    browser.find_element("id", "power").send_keys("100")
    Select(browser.find_element("id", "capacitorSeries")).select_by_visible_text("E12")
    browser.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        "setTimeout(() => requestAnimationFrame(() => done()), 100);")


def main():
    site, out = sys.argv[1], pathlib.Path(sys.argv[2])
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
                        browser.execute_async_script(
                            "const done = arguments[arguments.length - 1];"
                            "const wait = () => document.body.dataset.state === 'ready'"
                            "  ? document.fonts.ready.then(() => done()) : setTimeout(wait, 10);"
                            "wait();")
                        browser.find_element("id", "Text1").send_keys("7.1")
                        browser.find_element("id", "Text2").send_keys("50")
                        browser.find_element("id", "Command5").click()
                        browser.execute_async_script(
                            "const done = arguments[arguments.length - 1];"
                            "requestAnimationFrame(() => setTimeout(done, 50));")
                        browser.save_screenshot(str(out / f"web-{name}-{scheme}.png"))
                        open_response_view(browser)
                        browser.save_screenshot(str(out / f"web-{name}-{scheme}-response.png"))
                    finally:
                        browser.quit()
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
