#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The web page's speed and size in headless Chromium (a measurement, not a test).

- First paint: the page's first contentful paint against a floor page, a static page with one
  Japanese label, loaded alternately from the same server with the cache and the service worker
  bypassed; the ratio of the medians (the aim is at most 1.5).
- A compute button's click to the boxes painted: from the click to the end of the next frame
  (requestAnimationFrame, then a task), the median (the aim is one frame, 16 ms); also the click
  to the boxes written, without the wait for the frame.
- Everything the page loads, by kind, uncompressed (the aim is at most 1 MiB).

Usage: python3 bench/web_page.py [RUNS] [SITE]   (21 runs, build/wasm/web/site by default;
build it first: cmake --build --preset wasm --target horomeru_web_site)
"""
import pathlib
import statistics
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parents[1]
sys.path.insert(0, str(ROOT / "web" / "tests"))
import browser as browsers  # noqa: E402

FLOOR = """<!DOCTYPE html>
<html lang="ja"><head><meta charset="utf-8"><title>floor</title></head>
<body><p>ホロメル</p></body></html>
"""

FIRST_PAINT = """
const done = arguments[arguments.length - 1];
const look = () => {
  const paint = performance.getEntriesByName("first-contentful-paint")[0];
  if (paint) { done(paint.startTime); } else { setTimeout(look, 10); }
};
look();
"""

CLICK = """
const done = arguments[arguments.length - 1];
const boxes = ["Text13", "Text20"].map((id) => document.getElementById(id));
for (const box of boxes) box.value = "";
const button = document.getElementById("Command5");
const start = performance.now();
let written = 0;
const watch = () => {
  if (boxes.every((box) => box.value !== "")) {
    written = performance.now() - start;
    requestAnimationFrame(() => setTimeout(() => done([written, performance.now() - start]), 0));
  } else {
    queueMicrotask(watch);
  }
};
button.click();
watch();
"""


def median_first_paint(browser, url):
    browser.get("about:blank")
    # A first visit: nothing kept from the load before. Clearing the cache rather than disabling
    # it, which would fetch the form's one symbol picture once for each of its 80 drawings.
    browser.execute_cdp_cmd("Network.clearBrowserCache", {})
    browser.get(url)
    return browser.execute_async_script(FIRST_PAINT)


def sizes(site):
    kinds = {".html": "HTML", ".js": "JavaScript", ".wasm": "WebAssembly", ".woff2": "font",
             ".css": "CSS", ".png": "pictures", ".svg": "pictures", ".webmanifest": "manifest"}
    split = {}
    for path in sorted(pathlib.Path(site).iterdir()):
        kind = kinds.get(path.suffix)
        if kind:
            split[kind] = split.get(kind, 0) + path.stat().st_size
    return split


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 21
    site = sys.argv[2] if len(sys.argv) > 2 else str(ROOT / "build/wasm/web/site")
    with tempfile.TemporaryDirectory() as floor_dir, tempfile.TemporaryDirectory() as profile:
        pathlib.Path(floor_dir, "floor.html").write_text(FLOOR, encoding="utf-8")
        page_server = browsers.start_server(site)
        floor_server = browsers.start_server(floor_dir)
        browser = browsers.start_browser(profile)
        try:
            browser.execute_cdp_cmd("Network.enable", {})
            browser.execute_cdp_cmd("Network.setBypassServiceWorker", {"bypass": True})
            page, floor = [], []
            for _ in range(runs):
                page.append(median_first_paint(browser, browsers.address(page_server)))
                floor.append(median_first_paint(browser, browsers.address(floor_server, "floor.html")))
            browser.get(browsers.address(page_server))
            browser.execute_async_script(
                "const done = arguments[arguments.length - 1];"
                "const wait = () => document.body.dataset.state === 'ready' ? done() : setTimeout(wait, 10);"
                "wait();")
            browser.find_element("id", "Text1").send_keys("7.1")
            browser.find_element("id", "Text2").send_keys("50")
            clicks = [browser.execute_async_script(CLICK) for _ in range(runs * 5)]
        finally:
            browser.quit()
            page_server.shutdown()
            floor_server.shutdown()
    page_median, floor_median = statistics.median(page), statistics.median(floor)
    print(f"first contentful paint, median of {runs} interleaved loads:")
    print(f"  page  {page_median:7.1f} ms")
    print(f"  floor {floor_median:7.1f} ms")
    print(f"  ratio {page_median / floor_median:7.2f}  (aim: at most 1.5)")
    written = statistics.median(c[0] for c in clicks)
    painted = statistics.median(c[1] for c in clicks)
    print(f"click on 5次を計算, median of {len(clicks)}:")
    print(f"  boxes written {written:6.2f} ms")
    print(f"  boxes painted {painted:6.2f} ms  (aim: at most 16 ms)")
    split = sizes(site)
    total = sum(split.values())
    print("what the page loads, uncompressed:")
    for kind, size in sorted(split.items(), key=lambda item: -item[1]):
        print(f"  {kind:12} {size / 1024:8.1f} KiB")
    print(f"  {'total':12} {total / 1024:8.1f} KiB  (aim: at most 1024 KiB)")


if __name__ == "__main__":
    main()
