#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots of the response view's toroid cores and tolerance analysis in headless Chromium:
order 7's π form at 10 MHz / 50 Ω behind a 100 W, 7.1 MHz transmitter, E12 capacitors, the
inductors re-tuned and wound on T-50-2 cores, 200 trials of the Monte Carlo with limits of 19 dB at
2 f0 and 15 dB of return loss. At a desktop's width and a phone's (390 px), light and dark.

Usage: tolerance_screenshots.py SITE OUTPUT_DIR   (writes web-tolerance-desktop-light.png, …)
"""
import pathlib
import sys
import tempfile

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.support.ui import Select

import browser as browsers

SIZES = {"desktop": (1320, 1000), "phone": (390, 844)}
WAIT = ("const done = arguments[arguments.length - 1];"
        "const wait = () => ({}) ? done() : setTimeout(wait, 20);"
        "wait();")


def wait_for(browser, condition):
    browser.execute_async_script(WAIT.format(condition))


def open_view(browser):
    browser.find_element("id", "Text1").send_keys("10")
    browser.find_element("id", "Text2").send_keys("50")
    browser.find_element("id", "Command7").click()
    ActionChains(browser).context_click(browser.find_element("id", "Command7")).perform()
    wait_for(browser, "document.querySelector('#OrderMenu [data-form=pi]')")
    browser.find_element("css selector", "#OrderMenu [data-action=open][data-form=pi]").click()
    wait_for(browser, "document.body.dataset.response")
    browser.find_element("id", "operatingFrequency").send_keys("7.1")
    browser.find_element("id", "power").send_keys("100")
    Select(browser.find_element("id", "capacitorSeries")).select_by_visible_text("E12")
    browser.find_element("id", "retune").click()
    Select(browser.find_element("id", "core")).select_by_value("T-50-2")
    for box, text in (("trials", "200"), ("seed", "2026"), ("min2f0", "19"),
                      ("minReturnLoss", "15")):
        browser.find_element("id", box).send_keys(text)
    browser.find_element("id", "monteCarlo").click()
    wait_for(browser, "document.getElementById('yieldTable')")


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
                        wait_for(browser, "document.body.dataset.state === 'ready'")
                        open_view(browser)
                        # The group of the tolerance boxes at the top, the plot with its band
                        # beside it on a desktop.
                        target = "ResponsePlotArea" if name == "desktop" else "toleranceConditions"
                        browser.execute_script(
                            "document.getElementById(arguments[0]).scrollIntoView();", target)
                        browser.execute_async_script(
                            "const done = arguments[arguments.length - 1];"
                            "requestAnimationFrame(() => setTimeout(done, 100));")
                        browser.save_screenshot(str(out / f"web-tolerance-{name}-{scheme}.png"))
                        browser.execute_script(
                            "document.getElementById('yieldTable').scrollIntoView();")
                        browser.execute_async_script(
                            "const done = arguments[arguments.length - 1];"
                            "requestAnimationFrame(() => setTimeout(done, 100));")
                        browser.save_screenshot(
                            str(out / f"web-tolerance-{name}-{scheme}-tables.png"))
                    finally:
                        browser.quit()
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
