#!/usr/bin/env python3
"""The example game exported with `troupe --web`, played in headless Chromium.

Runs examples/demo natively in harness mode with its golden replay, exports
the same folder as a web page, serves it from 127.0.0.1, opens
index.html?AUTOGRADER=1 with the page's report variables in Chromium and
waits for the page to POST its report when the run ends. Passes when the
page's exit code and standard output are byte for byte the native run's, and
each reported frame is within the tolerance below of the native frame.

Usage: browser_test.py TROUPE_BINARY EXAMPLES_DIR WEB_BUILD_DIR
Exit code: 0 passed, 1 failed, 77 skipped (no web build in WEB_BUILD_DIR).
"""
import base64
import functools
import http.server
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading

# Frames compared: the golden frames of the example game.
FRAMES = [38, 75, 113, 150]
# How far a frame drawn in the browser may be from the native one: the largest
# difference of one colour channel of one pixel, and the share of pixels that
# may differ at all. Measured: 0 and 0 (both builds draw with SDL's software
# renderer, and the browser's canvas is not read back), so any difference is a
# fault; the limits are kept as names so that a renderer that blends
# differently shows in one place.
MAX_CHANNEL_DIFFERENCE = 0
MAX_DIFFERING_PIXELS = 0.0
# The whole browser run, loading included; a stuck page fails after it.
TIMEOUT_SECONDS = 300
CHROMIUM = shutil.which("chromium") or "/usr/bin/chromium"
SKIPPED = 77


def fail(message):
    print("FAIL: " + message, flush=True)
    sys.exit(1)


def read_bmp(data, name):
    """Width, height and rows of RGB bytes (top row first) of a 24-bit BMP as SDL_SaveBMP writes it."""
    if len(data) < 54 or data[:2] != b"BM":
        fail(f"{name} is not a BMP")
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    bits, = struct.unpack_from("<H", data, 28)
    if bits != 24 or width <= 0 or height == 0:
        fail(f"{name} is not a 24-bit BMP ({bits} bits, {width}x{height})")
    stride = (width * 3 + 3) & ~3
    rows = [data[offset + y * stride: offset + y * stride + width * 3] for y in range(abs(height))]
    if height > 0:
        rows.reverse()
    return width, abs(height), rows


def compare_frames(native, web, name):
    """The largest channel difference and the share of differing pixels."""
    nw, nh, native_rows = read_bmp(native, "native " + name)
    ww, wh, web_rows = read_bmp(web, "web " + name)
    if (nw, nh) != (ww, wh):
        fail(f"{name}: the web frame is {ww}x{wh}, the native one {nw}x{nh}")
    largest = 0
    differing = 0
    for native_row, web_row in zip(native_rows, web_rows):
        if native_row == web_row:
            continue
        for x in range(0, nw * 3, 3):
            difference = max(abs(a - b) for a, b in zip(native_row[x:x + 3], web_row[x:x + 3]))
            if difference:
                differing += 1
                largest = max(largest, difference)
    return largest, differing / (nw * nh)


def copy_game(examples, where):
    """The example game with its golden replay as the game folder's replay file."""
    game = os.path.join(where, "demo")
    shutil.copytree(os.path.join(examples, "demo", "resources"), os.path.join(game, "resources"))
    shutil.copy(os.path.join(examples, "demo", "golden", "sdl_user_input.txt"), game)
    return game


def run_native(troupe, game):
    env = dict(os.environ, AUTOGRADER="1", SDL_VIDEODRIVER="dummy", SDL_RENDER_DRIVER="software",
               SDL_AUDIODRIVER="dummy")
    for name in ("RENDERLOGGER", "TROUPE_RECORD", "TROUPE_SEED", "TROUPE_SAVE_DIR"):
        env.pop(name, None)
    native = subprocess.run([troupe], cwd=game, env=env, capture_output=True, timeout=120)
    frames = {}
    for frame in FRAMES:
        path = os.path.join(game, "frames", f"frame_{frame:05d}.bmp")
        if not os.path.exists(path):
            fail(f"the native run saved no frame {frame}")
        with open(path, "rb") as file:
            frames[frame] = file.read()
    return native.returncode, native.stdout, frames


class Site(http.server.ThreadingHTTPServer):
    """Serves the exported folder, and takes the page's report at /report."""

    def __init__(self, folder):
        self.folder = folder
        self.report = None
        self.reported = threading.Event()
        super().__init__(("127.0.0.1", 0), functools.partial(Handler, directory=folder))


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_POST(self):
        if self.path != "/report":
            self.send_error(404)
            return
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        self.send_response(204)
        self.end_headers()
        self.server.report = json.loads(body)
        self.server.reported.set()

    def log_message(self, format, *args):
        pass


def run_in_browser(site_folder, work):
    site = Site(site_folder)
    threading.Thread(target=site.serve_forever, daemon=True).start()
    url = (f"http://127.0.0.1:{site.server_port}/index.html?AUTOGRADER=1"
           f"&TROUPE_WEB_REPORT=/report&TROUPE_WEB_REPORT_FRAMES={','.join(map(str, FRAMES))}")
    log_path = os.path.join(work, "chromium.log")
    with open(log_path, "wb") as log:
        browser = subprocess.Popen(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--user-data-dir=" + os.path.join(work, "profile"),
             "--enable-logging=stderr", url],
            stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            reported = site.reported.wait(TIMEOUT_SECONDS)
        finally:
            os.killpg(browser.pid, signal.SIGKILL)
            browser.wait()
            site.shutdown()
    if not reported:
        with open(log_path, "rb") as log:
            tail = log.read()[-4000:].decode(errors="replace")
        fail(f"no report from the page within {TIMEOUT_SECONDS} s; Chromium's log ends:\n{tail}")
    return site.report


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    troupe, examples, web_build = sys.argv[1:]
    if not all(os.path.isfile(os.path.join(web_build, f)) for f in ("troupe.js", "troupe.wasm")):
        print(f"skipped: no web build in {web_build} (make web)")
        return SKIPPED
    if not os.path.exists(CHROMIUM):
        fail("chromium is not installed (scripts/install-deps.sh installs it)")
    work = tempfile.mkdtemp(prefix="troupe_web_")
    try:
        native_game = copy_game(examples, os.path.join(work, "native"))
        native_exit, native_out, native_frames = run_native(troupe, native_game)

        web_game = copy_game(examples, os.path.join(work, "web"))
        site_folder = os.path.join(work, "site")
        export = subprocess.run([troupe, "--web", web_game, "-o", site_folder], capture_output=True,
                                env=dict(os.environ, TROUPE_WEB_BUILD=web_build), timeout=120)
        if export.returncode != 0:
            fail("troupe --web failed: " + export.stderr.decode(errors="replace"))

        report = run_in_browser(site_folder, work)
        web_out = base64.b64decode(report["stdout"])
        web_err = base64.b64decode(report["stderr"]).decode(errors="replace")
        if report.get("problem"):
            fail(f"the page reported: {report['problem']}\nstandard error:\n{web_err}")
        if report["exit_code"] != native_exit:
            fail(f"exit code {report['exit_code']} in the browser, {native_exit} natively\n{web_err}")
        if web_out != native_out:
            fail("standard output differs.\n--- native\n" + native_out.decode(errors="replace") +
                 "\n--- browser\n" + web_out.decode(errors="replace") + "\n--- browser's standard error\n" +
                 web_err)
        for frame in FRAMES:
            if str(frame) not in report["frames"]:
                fail(f"the page reported no frame {frame}")
            largest, share = compare_frames(native_frames[frame], base64.b64decode(report["frames"][str(frame)]),
                                            f"frame {frame}")
            print(f"frame {frame}: largest channel difference {largest}, "
                  f"{100 * share:.3f}% of pixels differ")
            if largest > MAX_CHANNEL_DIFFERENCE or share > MAX_DIFFERING_PIXELS:
                fail(f"frame {frame} differs beyond the tolerance ({MAX_CHANNEL_DIFFERENCE}, "
                     f"{100 * MAX_DIFFERING_PIXELS}%)")
        print(f"passed: {len(native_out)} bytes of standard output identical, "
              f"{len(FRAMES)} frames within the tolerance")
        return 0
    finally:
        if "TROUPE_KEEP_RUNS" in os.environ:
            print("kept in " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
