#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Screenshots of the band panel (帯域から設計) in headless Chromium, opened from the response view
of a 5th-order run at 7.1 MHz / 50 Ω, with 40 m and 100 W: at a desktop's width and at a phone's
(390 px), in the light and the dark colour scheme; then the recommended design in the view.

Usage: band_screenshots.py SITE OUTPUT_DIR   (writes web-band-desktop-light.png … and
web-band-design-desktop-light.png …)
"""
import sys

import page_driver as driver
import screenshots


def take(browser, out, name, scheme):
    driver.run_order(browser, 5, "7.1")
    screenshots.open_response_view(browser)
    browser.find_element("id", "designForBand").click()
    driver.settle(browser, 150)
    browser.find_element("id", "bandPower").send_keys("100")
    driver.settle(browser, 150)
    browser.save_screenshot(str(out / f"web-band-{name}-{scheme}.png"))
    browser.find_element("id", "openRecommended").click()
    driver.settle(browser, 150)
    browser.save_screenshot(str(out / f"web-band-design-{name}-{scheme}.png"))


if __name__ == "__main__":
    driver.shoot(sys.argv[1], sys.argv[2], screenshots.SIZES, take)
