#!/usr/bin/env python3
"""The desktop host's live view in a real browser.

Starts `qor-desktop --web` with no script, opens the page it leads to in headless Chromium through
WebDriver, sees the frames change, and plays the first start to the main scene with the mouse on the
frame and the page's text field, asserting each step from the page's log panel. An address without the
key is refused. The host and the page never show the key, nor an identifier in clear.

    live_view_test.py QOR_DESKTOP

Chromium and its WebDriver are found on PATH (chromium, chromedriver) unless QOR_CHROMIUM and
QOR_CHROMEDRIVER name them.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

DESIGN_WIDTH = 640
DESIGN_HEIGHT = 1136
STEP_SECONDS = 25
UUID_IN_CLEAR = re.compile(r"[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-")
TREE_LINE = re.compile(r"^\s*\S+ '(?P<name>[^']*)' at \(.*screen centre \((?P<x>-?\d+), (?P<y>-?\d+)\)(?P<hidden> hidden)?")

HOST = None


def find_tool(setting, *names):
    path = os.environ.get(setting) or next(filter(None, map(shutil.which, names)), None)
    if not path:
        raise RuntimeError(f"no {names[0]} on PATH: scripts/setup.sh installs it, or {setting} names it")
    return path


class Host:
    """qor-desktop --web, its output gathered as it comes."""

    def __init__(self, executable):
        self.lines = []
        self.process = subprocess.Popen([executable, "--web"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True, encoding="utf-8", errors="replace")
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.rstrip("\n"))

    def wait_for_line(self, pattern, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            for line in list(self.lines):
                found = re.search(pattern, line)
                if found:
                    return found
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        raise AssertionError(f"the host should have printed a line matching {pattern!r}; it printed:\n"
                             + "\n".join(self.lines))

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            status = self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.process.kill()
            status = self.process.wait()
        self.reader.join()
        self.process.stdout.close()
        return status


class LiveViewTest(unittest.TestCase):
    def setUp(self):
        self.host = Host(HOST)
        self.addCleanup(self.host.stop)
        found = self.host.wait_for_line(r"web: the live view is at (http://127\.0\.0\.1:\d+/) behind a key; "
                                        r"open file://(\S+) ", 20)
        self.origin, self.address_file = found.group(1), found.group(2)
        with open(self.address_file, encoding="utf-8") as lead:
            self.address = re.search(r'url=([^"]+)"', lead.read()).group(1)
        self.key = self.address[len(self.origin):].strip("/")

        profile = tempfile.mkdtemp(prefix="qor-web-test-")
        self.addCleanup(shutil.rmtree, profile, True)
        options = webdriver.ChromeOptions()
        options.binary_location = find_tool("QOR_CHROMIUM", "chromium", "chromium-browser")
        for flag in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--window-size=1100,1000",
                     f"--user-data-dir={profile}"):
            options.add_argument(flag)
        # Chromium will not start as root with its sandbox; nobody else needs it turned off.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        service = Service(executable_path=find_tool("QOR_CHROMEDRIVER", "chromedriver"))
        self.browser = webdriver.Chrome(service=service, options=options)
        self.addCleanup(self.browser.quit)
        self.seen = 0

    # --- The page

    def log_lines(self):
        return self.browser.execute_script(
            "return Array.from(document.getElementById('log').children, row => row.textContent);")

    def await_line(self, pattern, what):
        """The first line of the log panel after the last one awaited that matches; later steps look below it."""
        expression = re.compile(pattern)

        def matched(_):
            lines = self.log_lines()
            for index in range(self.seen, len(lines)):
                found = expression.search(lines[index])
                if found:
                    self.seen = index + 1
                    return found
            return None

        try:
            return WebDriverWait(self.browser, STEP_SECONDS, poll_frequency=0.05).until(matched)
        except TimeoutException:
            raise AssertionError(f"{what}: the log panel should show a line matching {pattern!r}; its last lines:\n"
                                 + "\n".join(self.log_lines()[-40:])) from None

    def tree_centre(self, find):
        """Asks for the tree and gives what find makes of its lines once it finds something, else None."""
        self.browser.find_element(By.ID, "tree").click()
        self.await_line(r"^> tree$", "the tree button")
        start = self.seen
        try:
            # The tree's lines come right after its echo, though not always in the same reply.
            return WebDriverWait(self.browser, 2, poll_frequency=0.05).until(
                lambda _: find(self.log_lines()[start:]))
        except TimeoutException:
            return None

    def settled_centre(self, find, what):
        """Where a node shows once two trees in a row agree on it (a popup may still be moving)."""
        last = None
        for _ in range(10):
            centre = self.tree_centre(find)
            if centre is not None and centre == last:
                return centre
            last = centre
        raise AssertionError(f"the tree should show {what} where it stays; its last lines:\n"
                             + "\n".join(self.log_lines()[-60:]))

    def click(self, name):
        def node(lines):
            for line in lines:
                found = TREE_LINE.match(line)
                if found and found.group("name") == name and not found.group("hidden"):
                    return int(found.group("x")), int(found.group("y"))
            return None

        self.click_at(*self.settled_centre(node, f"a node '{name}'"))

    def click_box_in(self, container):
        """The edit box in a named container: the tree lists it on the line after the container's."""
        def box(lines):
            for line, below in zip(lines, lines[1:]):
                found, inside = TREE_LINE.match(line), TREE_LINE.match(below)
                if found and found.group("name") == container and inside and "EditBox" in below:
                    return int(inside.group("x")), int(inside.group("y"))
            return None

        self.click_at(*self.settled_centre(box, f"an edit box in '{container}'"))

    def click_at(self, x, y):
        """A mouse click on the frame at a point in design coordinates (origin at the bottom left)."""
        screen = self.browser.find_element(By.ID, "screen")
        box = screen.rect
        dx = x / DESIGN_WIDTH * box["width"] - box["width"] / 2
        dy = (1 - y / DESIGN_HEIGHT) * box["height"] - box["height"] / 2
        ActionChains(self.browser).move_to_element_with_offset(screen, dx, dy).click().perform()

    def type_text(self, text):
        field = self.browser.find_element(By.ID, "text")
        field.clear()
        field.send_keys(text)
        self.browser.find_element(By.ID, "enter").click()
        self.await_line(r"^> enter " + re.escape(text) + "$", f"typing {text!r}")

    def frame_fingerprint(self):
        return self.browser.execute_script("""
            const screen = document.getElementById('screen');
            const pixels = screen.getContext('2d').getImageData(0, 0, screen.width, screen.height).data;
            let hash = 0;
            for (let i = 0; i < pixels.length; i += 61) hash = (hash * 31 + pixels[i]) | 0;
            return [Number(screen.dataset.frame), hash];""")

    def await_picture(self, since, what):
        """A frame on the page (a new one, and unlike the given one, when one is given)."""
        def shown(_):
            frame, fingerprint = self.frame_fingerprint()
            if frame >= 1 and (since is None or (frame > since[0] and fingerprint != since[1])):
                return frame, fingerprint
            return None

        try:
            return WebDriverWait(self.browser, STEP_SECONDS, poll_frequency=0.05).until(shown)
        except TimeoutException:
            raise AssertionError(f"{what}: the page should show a new picture after {since}; "
                                 f"it shows {self.frame_fingerprint()}") from None

    # --- The road

    def test_a_person_plays_the_first_start_with_the_mouse(self):
        self.browser.get("file://" + self.address_file)
        WebDriverWait(self.browser, STEP_SECONDS).until(lambda b: b.current_url.startswith(self.origin))
        self.await_line(r"^web: the live view is at", "the page shows the host's lines from its start")

        self.await_line(r"^scene TitleScene$", "the splash leads to the title")
        self.await_line(r"^popup LicenseView", "the first start shows the terms")
        terms = self.await_picture(None, "the page shows the frames")
        self.click("Button_license")
        gate = self.await_line(r"^popup AdultApporvalDialog: .*?(\d+)\+(\d+)=\?", "accepting the terms opens the gate")
        self.await_picture(terms, "the frame changes as the gate opens")
        self.click("TextField_input")
        self.type_text(str(int(gate.group(1)) + int(gate.group(2))))
        self.click("Button_ok")
        self.click("TitleScene")
        self.await_line(r"^request api 2000 ", "a tap on the title logs in")
        self.await_line(r"^scene RegisterScene$", "a new player registers")

        self.click("Button_ok")
        for box, name in (("01_default_0001", "Hanako"), ("01_default_0006", "Sweets")):
            self.click_box_in(box)
            self.type_text(name)
        self.click("Button_ok")
        self.await_line(r"^request api 3360 where 'Hanako'", "the owner's name is checked")
        self.await_line(r"^request api 3360 where 'Sweets'", "the shop's name is checked")
        self.click("Button_ok")
        self.await_line(r"^request api 2020 where '' update 'Hanako,Sweets,1'$", "the player is registered")
        self.click("Button_go")
        self.await_line(r"^scene MainScene$", "go opens the main scene")

        shown = "\n".join(self.log_lines())
        self.assertIsNone(UUID_IN_CLEAR.search(shown), "the page shows identifiers only masked")
        self.assertNotIn(self.key, shown, "the page's lines never hold the key")
        self.assertNotIn(self.key, "\n".join(self.host.lines), "the host never prints the key")
        self.assertEqual(self.host.stop(), 0, "the host ends cleanly when told to stop")
        self.assertFalse(os.path.exists(self.address_file), "the address goes with the host")

    def test_an_address_without_the_key_is_refused(self):
        wrong = "0" * len(self.key) if self.key != "0" * len(self.key) else "1" * len(self.key)
        self.browser.get(self.origin + wrong + "/")
        self.assertIn("does not carry the live view's key", self.browser.find_element(By.TAG_NAME, "body").text)
        self.assertEqual(self.browser.find_elements(By.ID, "screen"), [], "no live view behind a wrong key")
        request = urllib.request.Request(self.origin + wrong + "/input", data=b"command background", method="POST")
        with self.assertRaises(urllib.error.HTTPError) as refused:
            urllib.request.urlopen(request, timeout=10)
        self.assertEqual(refused.exception.code, 403, "nobody without the key sends the game anything")
        self.browser.get(self.address)
        self.assertEqual(len(self.browser.find_elements(By.ID, "screen")), 1, "the whole address opens the page")


if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    HOST = sys.argv.pop(1)
    unittest.main()
