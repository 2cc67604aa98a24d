#!/usr/bin/env python3
"""Games exported with `troupe --web`, played in headless Chromium.

Each game is exported as a web page, served from 127.0.0.1 by a server of
this script's own, and opened in Chromium with its variables in the query
string and the page's report variables; the script waits for the page to POST
its report when the run ends and compares it with a native run:
- the example game (examples/demo) in harness mode with its golden replay:
  the exit code and standard output byte for byte, and each reported frame
  within the tolerance below with the page's WebGL renderer, and exactly with
  SDL's software renderer (SDL_RENDER_DRIVER=software in the query string);
- tests/games/storage_saves visited twice with the same browser profile, once
  saving and once loading: each visit's output as the native runs' with one
  save folder.

Usage: browser_test.py TROUPE_BINARY EXAMPLES_DIR GAMES_DIR WEB_BUILD_DIR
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
import urllib.parse

# Frames compared: the golden frames of the example game.
FRAMES = [38, 75, 113, 150]
# How far a frame drawn in the browser may be from the native one. The native
# run draws with SDL's software renderer, the page with SDL's WebGL renderer,
# as a player's browser does (headless Chromium runs WebGL on the processor),
# and harness mode reads the frame back from it. Measured on the example game's
# frames 38, 75, 113 and 150: at most 0.25% of the pixels differ, most by 1 or
# 2 in a channel (blended pixels, rounded differently), and at most 0.08% by
# more (edge pixels of one rotated crate, from frame 75 on, which the two
# renderers place on either side of its edge). The limits leave about twice that.
NEAR_DIFFERENCE = 2              # a channel difference counted as rounding
MAX_DIFFERING_PIXELS = 0.005     # share of pixels that may differ at all
MAX_FAR_PIXELS = 0.002           # share that may differ by more than NEAR_DIFFERENCE
# The whole browser run, loading included; a stuck page fails after it.
TIMEOUT_SECONDS = 120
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
    """The shares of pixels that differ at all and by more than NEAR_DIFFERENCE in a channel."""
    nw, nh, native_rows = read_bmp(native, "native " + name)
    ww, wh, web_rows = read_bmp(web, "web " + name)
    if (nw, nh) != (ww, wh):
        fail(f"{name}: the web frame is {ww}x{wh}, the native one {nw}x{nh}")
    differing = 0
    far = 0
    for native_row, web_row in zip(native_rows, web_rows):
        if native_row == web_row:
            continue
        for x in range(0, nw * 3, 3):
            difference = max(abs(a - b) for a, b in zip(native_row[x:x + 3], web_row[x:x + 3]))
            differing += difference > 0
            far += difference > NEAR_DIFFERENCE
    return differing / (nw * nh), far / (nw * nh)


def copy_demo(examples, where):
    """The example game with its golden replay as the game folder's replay file."""
    game = os.path.join(where, "demo")
    shutil.copytree(os.path.join(examples, "demo", "resources"), os.path.join(game, "resources"))
    shutil.copy(os.path.join(examples, "demo", "golden", "sdl_user_input.txt"), game)
    return game


def run_native(troupe, game, variables):
    """Exit code and standard output of a run in `game` with `variables` (headless drivers)."""
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_RENDER_DRIVER="software", SDL_AUDIODRIVER="dummy")
    for name in ("AUTOGRADER", "RENDERLOGGER", "TROUPE_RECORD", "TROUPE_SEED", "TROUPE_SAVE_DIR"):
        env.pop(name, None)
    env.update(variables)
    native = subprocess.run([troupe], cwd=game, env=env, capture_output=True, timeout=120)
    return native.returncode, native.stdout


def export(troupe, game, site, web_build):
    exported = subprocess.run([troupe, "--web", game, "-o", site], capture_output=True, timeout=120,
                              env=dict(os.environ, TROUPE_WEB_BUILD=web_build))
    if exported.returncode != 0:
        fail("troupe --web failed: " + exported.stderr.decode(errors="replace"))


class Site(http.server.ThreadingHTTPServer):
    """Serves the exported folder, and takes the page's report at /report."""

    def __init__(self, folder):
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


def serve(site_folder):
    site = Site(site_folder)
    threading.Thread(target=site.serve_forever, daemon=True).start()
    return site


def visit(site, variables, profile, frames=()):
    """Opens the page `site` serves with `variables` in its query string in headless
    Chromium (its storage kept in `profile`) and returns the page's report of the run.
    The browser keeps a page's storage by its address, port included: visits that
    share saves share a server."""
    site.report = None
    site.reported.clear()
    query = dict(variables, TROUPE_WEB_REPORT="/report")
    if frames:
        query["TROUPE_WEB_REPORT_FRAMES"] = ",".join(map(str, frames))
    url = f"http://127.0.0.1:{site.server_port}/index.html?{urllib.parse.urlencode(query)}"
    log_path = profile + ".log"
    with open(log_path, "ab") as log:
        browser = subprocess.Popen(
            [CHROMIUM, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
             "--no-first-run", "--disable-background-networking", "--disable-component-update",
             "--disable-sync", "--user-data-dir=" + profile, "--enable-logging=stderr", url],
            stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        try:
            reported = site.reported.wait(TIMEOUT_SECONDS)
        finally:
            # Asked to end, Chromium writes what the page stored before it goes.
            os.killpg(browser.pid, signal.SIGTERM)
            try:
                browser.wait(30)
            except subprocess.TimeoutExpired:
                os.killpg(browser.pid, signal.SIGKILL)
                browser.wait()
    if not reported:
        with open(log_path, "rb") as log:
            tail = log.read()[-4000:].decode(errors="replace")
        fail(f"no report from the page within {TIMEOUT_SECONDS} s; Chromium's log ends:\n{tail}")
    report = site.report
    report["stdout"] = base64.b64decode(report["stdout"])
    report["stderr"] = base64.b64decode(report["stderr"]).decode(errors="replace")
    if report.get("problem"):
        fail(f"the page reported: {report['problem']}\nstandard error:\n{report['stderr']}")
    return report


def expect_as_native(what, report, native_exit, native_out):
    if report["exit_code"] != native_exit:
        fail(f"{what}: exit code {report['exit_code']} in the browser, {native_exit} natively\n"
             + report["stderr"])
    if report["stdout"] != native_out:
        fail(f"{what}: standard output differs.\n--- native\n{native_out.decode(errors='replace')}"
             f"\n--- browser\n{report['stdout'].decode(errors='replace')}"
             f"\n--- browser's standard error\n{report['stderr']}")


def check_demo(troupe, examples, web_build, work):
    """The example game's harness run with its golden replay: the same output, and the
    same frames, within the tolerance with the page's own renderer (WebGL) and exactly
    with SDL's software renderer, which the native run uses."""
    native_game = copy_demo(examples, os.path.join(work, "native"))
    native_exit, native_out = run_native(troupe, native_game, {"AUTOGRADER": "1"})
    site = os.path.join(work, "demo-site")
    export(troupe, copy_demo(examples, os.path.join(work, "web")), site, web_build)
    server = serve(site)
    renderers = [("WebGL", {}, MAX_DIFFERING_PIXELS, MAX_FAR_PIXELS),
                 ("software", {"SDL_RENDER_DRIVER": "software"}, 0.0, 0.0)]
    for renderer, variables, max_differing, max_far in renderers:
        report = visit(server, dict(variables, AUTOGRADER="1"),
                       os.path.join(work, "demo-profile-" + renderer), FRAMES)
        expect_as_native(f"the example game ({renderer})", report, native_exit, native_out)
        for frame in FRAMES:
            path = os.path.join(native_game, "frames", f"frame_{frame:05d}.bmp")
            if not os.path.exists(path):
                fail(f"the native run saved no frame {frame}")
            if str(frame) not in report["frames"]:
                fail(f"the page reported no frame {frame} ({renderer})")
            with open(path, "rb") as file:
                differing, far = compare_frames(file.read(), base64.b64decode(report["frames"][str(frame)]),
                                                f"frame {frame}")
            print(f"frame {frame} ({renderer}): {100 * differing:.3f}% of pixels differ, "
                  f"{100 * far:.3f}% by more than {NEAR_DIFFERENCE}")
            if differing > max_differing or far > max_far:
                fail(f"frame {frame} ({renderer}) differs beyond the tolerance ({100 * max_differing}% "
                     f"of pixels, {100 * max_far}% by more than {NEAR_DIFFERENCE})")
        print(f"the example game ({renderer}): {len(native_out)} bytes of standard output as natively, "
              f"{len(FRAMES)} frames within the tolerance")


def check_saves(troupe, games, web_build, work):
    """Saves made in one visit are there in the next, as in a second native run."""
    game = os.path.join(work, "storage_saves")
    shutil.copytree(os.path.join(games, "storage_saves"), game)
    site = os.path.join(work, "saves-site")
    export(troupe, game, site, web_build)
    native_saves = os.path.join(work, "native-saves")
    profile = os.path.join(work, "saves-profile")
    server = serve(site)
    for step in ("save", "load"):
        native_exit, native_out = run_native(troupe, game, {"STEP": step, "TROUPE_SAVE_DIR": native_saves})
        report = visit(server, {"STEP": step}, profile)
        expect_as_native(f"the {step} visit", report, native_exit, native_out)
    print("saves: kept between two visits of the page")


def main():
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    troupe, examples, games, web_build = sys.argv[1:]
    if not all(os.path.isfile(os.path.join(web_build, f)) for f in ("troupe.js", "troupe.wasm")):
        print(f"skipped: no web build in {web_build} (make web)")
        return SKIPPED
    if not os.path.exists(CHROMIUM):
        fail("chromium is not installed (scripts/install-deps.sh installs it)")
    work = tempfile.mkdtemp(prefix="troupe_web_")
    try:
        check_demo(troupe, examples, web_build, work)
        check_saves(troupe, games, web_build, work)
        return 0
    finally:
        if "TROUPE_KEEP_RUNS" in os.environ:
            print("kept in " + work)
        else:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
