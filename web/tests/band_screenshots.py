#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots of the band panel (帯域から設計) in headless Chromium, opened from the response view
of a 5th-order run at 7.1 MHz / 50 Ω, with 40 m and 100 W: at a desktop's width and at a phone's
(390 px), in the light and the dark colour scheme; then the recommended design in the view.

Usage: band_screenshots.py SITE OUTPUT_DIR   (writes web-band-desktop-light.png … and
web-band-design-desktop-light.png …)
"""
import pathlib
import sys
import tempfile

import browser as browsers
import screenshots

WAIT = ("const done = arguments[arguments.length - 1];"
        "setTimeout(() => requestAnimationFrame(() => done()), 150);")


def main():
    site, out = sys.argv[1], pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    server = browsers.start_server(site)
    try:
        for name, (width, height) in screenshots.SIZES.items():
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
                        screenshots.open_response_view(browser)
                        browser.find_element("id", "designForBand").click()
                        browser.execute_async_script(WAIT)
                        browser.find_element("id", "bandPower").send_keys("100")
                        browser.execute_async_script(WAIT)
                        browser.save_screenshot(str(out / f"web-band-{name}-{scheme}.png"))
                        browser.find_element("id", "openRecommended").click()
                        browser.execute_async_script(WAIT)
                        browser.save_screenshot(str(out / f"web-band-design-{name}-{scheme}.png"))
                    finally:
                        browser.quit()
    finally:
        server.shutdown()


if __name__ == "__main__":
    main()
