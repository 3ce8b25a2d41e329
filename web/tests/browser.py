# SPDX-License-Identifier: GPL-3.0-or-later
"""What the page's tests, benchmark and screenshots share: a static server for the site on
127.0.0.1 and headless Chromium driven by Selenium (Debian's chromium, chromium-driver and
python3-selenium)."""
import functools
import http.server
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

TYPES = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
         ".js": "text/javascript", ".woff2": "font/woff2", ".svg": "image/svg+xml"}


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def log_message(self, *arguments):
        pass


def start_server(site):
    """Serves `site` on a free port of 127.0.0.1 in a thread; returns the server."""
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def address(server, page="index.html"):
    host, port = server.server_address
    return f"http://{host}:{port}/{page}"


def start_browser(profile, width=1400, height=900, log_network=False):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--no-first-run", "--disable-background-networking", "--hide-scrollbars",
                 "--disable-component-update", "--disable-sync", "--disable-dev-shm-usage",
                 "--force-device-scale-factor=1", f"--window-size={width},{height}",
                 f"--user-data-dir={profile}"):
        options.add_argument(flag)
    if log_network:
        options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    service = Service(executable_path="/usr/bin/chromedriver")
    return webdriver.Chrome(service=service, options=options)


def set_colour_scheme(browser, scheme):
    """Emulates the system's light or dark colour scheme for the page."""
    browser.execute_cdp_cmd("Emulation.setEmulatedMedia", {
        "features": [{"name": "prefers-color-scheme", "value": scheme}]})


def set_viewport(browser, width, height, mobile=False):
    """Gives the page a viewport of that size, narrower than a headless window can be."""
    browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": 1, "mobile": mobile})
