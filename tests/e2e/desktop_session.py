# SPDX-License-Identifier: GPL-3.0-or-later
"""A private desktop for driving the real Tallix program: an Xvfb display, a private D-Bus
session with the accessibility bus, one program run with a fresh home, typing through xdotool
and reading and triggering through AT-SPI. It knows nothing about what the program computes.

Every wait has a time-out, so a missing package, a program that does not start or a window
that never shows makes the tests fail with a message instead of hanging."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import warnings

PRIVATE_BUS_MARK = "TALLIX_E2E_PRIVATE_BUS"
TITLE = "Tallix Calculator"
STEP = 0.05


def fail(message):
    sys.stderr.write(f"e2e: {message}\n")
    sys.exit(2)


def wait_for(probe, timeout, what):
    """Polls probe() until it returns a true value, which it returns; raises on time-out."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = probe()
            if value:
                return value
        except Exception as error:  # the program may be half started or gone
            last_error = error
        if time.monotonic() > deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}{detail}")
        time.sleep(STEP)


def start_xvfb():
    """Starts Xvfb on a display it picks itself; returns (process, display name)."""
    if not shutil.which("Xvfb"):
        fail("Xvfb is not installed (package xvfb)")
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + 15
    with os.fdopen(read_end, "rb", buffering=0) as pipe:
        os.set_blocking(pipe.fileno(), False)
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or xvfb.poll() is not None:
                xvfb.kill()
                fail("Xvfb did not report a display within 15 s")
            chunk = pipe.read(16)
            if chunk:
                number += chunk
            else:
                time.sleep(STEP)
    display = ":" + number.decode().strip()
    # Xvfb may report its number before it takes connections; a client started at once could
    # then fail to reach it.
    env = dict(os.environ, DISPLAY=display)
    try:
        wait_for(lambda: subprocess.run(["xdotool", "getdisplaygeometry"], env=env, timeout=5,
                                        capture_output=True).returncode == 0,
                 15, f"the display {display} to take connections")
    except TimeoutError as error:
        xvfb.kill()
        fail(str(error))
    return xvfb, display


def run_on_private_desktop(timeout):
    """Runs this script again inside Xvfb and a private D-Bus session and exits with its code.
    Returns only inside that second run."""
    if os.environ.get(PRIVATE_BUS_MARK):
        return
    for tool in ("dbus-run-session", "xdotool"):
        if not shutil.which(tool):
            fail(f"{tool} is not installed")
    xvfb, display = start_xvfb()
    env = dict(os.environ, DISPLAY=display, **{PRIVATE_BUS_MARK: "1"})
    env.pop("DBUS_SESSION_BUS_ADDRESS", None)
    env.pop("AT_SPI_BUS_ADDRESS", None)
    inner = subprocess.Popen(["dbus-run-session", "--", sys.executable, *sys.argv],
                             env=env, start_new_session=True)

    def stop(number, _frame):
        raise SystemExit(128 + number)
    # A test runner that gives up on us must not leave the programs and the display behind.
    signal.signal(signal.SIGTERM, stop)
    signal.signal(signal.SIGINT, stop)
    code = 3
    try:
        code = inner.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        sys.stderr.write(f"e2e: the tests did not finish within {timeout} s\n")
    finally:
        if inner.poll() is None:
            os.killpg(inner.pid, signal.SIGKILL)
            inner.wait()
        xvfb.terminate()
        xvfb.wait()
    sys.exit(code)


def import_atspi():
    # pyatspi calls interfaces of libatspi that it marks deprecated itself.
    warnings.filterwarnings("ignore", category=DeprecationWarning)
    warnings.filterwarnings("ignore", category=ImportWarning)
    try:
        import pyatspi
    except ImportError:
        fail(f"pyatspi is not available to {sys.executable} (package python3-pyatspi)")
    return pyatspi


def descendants(accessible):
    for child in accessible:
        if child is not None:
            yield child
            yield from descendants(child)


def text_of(accessible):
    return accessible.queryText().getText(0, -1)


class TallixRun:
    """One run of the program with its own home and settings folder."""

    def __init__(self, program, settings=None, first_run=False):
        """A first run starts without the program's settings folder, as after installing;
        otherwise the folder exists (with settings when given), so that no first-run dialog
        opens."""
        self.pyatspi = import_atspi()
        self.home = tempfile.mkdtemp(prefix="tallix-e2e-")
        self.config = os.path.join(self.home, ".config")
        self.data = os.path.join(self.home, ".local", "share")
        self.settings_file = os.path.join(self.config, "Orvane", "Tallix", "Tallix.ini")
        if not first_run:
            os.makedirs(os.path.dirname(self.settings_file))
            # The update check due at start would warn that the web cannot be reached; only
            # the first-run scenario lets it run.
            with open(self.settings_file, "wb") as file:
                file.write((settings or b"")
                           + b"\r\n[Global Options]\r\nAutomaticallyCheckForUpdate=0\r\n")
        runtime = os.path.join(self.home, "runtime")
        os.mkdir(runtime, 0o700)
        self.program = program
        self.env = dict(os.environ, HOME=self.home, XDG_CONFIG_HOME=self.config,
                        XDG_DATA_HOME=self.data, XDG_RUNTIME_DIR=runtime,
                        QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                        QT_ACCESSIBILITY="1",
                        # English texts whatever the machine's language, and an update check
                        # that fails at once instead of reaching out to the web.
                        LC_ALL="C.UTF-8", http_proxy="http://127.0.0.1:9",
                        https_proxy="http://127.0.0.1:9")
        self.log = None
        self._launch()

    def _launch(self):
        if self.log is not None:
            self.log.close()
        self.log = open(os.path.join(self.home, "output.txt"), "w+")
        self.process = subprocess.Popen([self.program], env=self.env, cwd=self.home,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        self._boxes = {}
        try:
            self.frame = wait_for(self._find_frame, 20,
                                  f'the window "{TITLE}" on the accessibility bus')
            # The splash screen stays over the window for its two seconds; the scenarios begin
            # once it is gone.
            self.wait_window_gone("Splash")
            self.window_id = self._xdotool("search", "--sync", "--all", "--onlyvisible", "--pid",
                                           str(self.process.pid), "--name",
                                           f"^{TITLE}$").split()[0]
        except BaseException:
            self.close()
            raise

    def restart(self):
        """Starts the program again with the same home and settings, after exit()."""
        self._launch()

    def _find_frame(self):
        return self.find_window(TITLE)

    def _windows(self):
        """The program's top-level windows on the accessibility bus."""
        if self.process.poll() is not None:
            raise RuntimeError(f"the program ended with code {self.process.returncode}: "
                               + self.output())
        for app in self.pyatspi.Registry.getDesktop(0):
            if app is not None and app.get_process_id() == self.process.pid:
                yield from (window for window in app if window is not None)

    def find_window(self, name):
        """The program's top-level window of this accessible name (its title), or None."""
        return next((window for window in self._windows() if window.name == name), None)

    def wait_window(self, name, timeout=10):
        return wait_for(lambda: self.find_window(name), timeout, f'the window "{name}"')

    def wait_window_gone(self, name, timeout=10):
        def gone():
            window = self.find_window(name)
            if window is None:
                return True
            window.clearCache()
            return not window.getState().contains(self.pyatspi.STATE_SHOWING)
        wait_for(gone, timeout, f'the window "{name}" to close')

    def press(self, title, key):
        """Presses a key in the program's window whose title starts with title."""
        window = self._xdotool("search", "--sync", "--all", "--onlyvisible", "--pid",
                               str(self.process.pid), "--name", f"^{title}").split()[0]
        # Into the focused window: keys sent to a given window are synthetic, which Qt ignores.
        self._xdotool("windowfocus", "--sync", window)
        self._xdotool("key", key)

    def _xdotool(self, *arguments):
        return subprocess.run(["xdotool", *arguments], check=True, capture_output=True,
                              text=True, timeout=15).stdout

    def output(self):
        self.log.seek(0)
        return self.log.read()

    def box(self, name):
        """The control with this accessible name (Input, EditErrors, EditStatus, EditResult)."""
        if name not in self._boxes:
            self._boxes[name] = wait_for(
                lambda: next((a for a in descendants(self.frame)
                              if a.name == name and "Text" in a.get_interfaces()), None),
                10, f"a text box named {name}")
        return self._boxes[name]

    def text(self, name):
        return text_of(self.box(name))

    def wait_text(self, name, check, what):
        """Waits until check(text of the box) holds; returns the text."""
        texts = []

        def probe():
            texts.append(self.text(name))
            return check(texts[-1])
        try:
            wait_for(probe, 10, f"{name} to show {what}")
        except TimeoutError as error:
            raise AssertionError(f"{error}; it shows {texts[-1]!r}" if texts else str(error)) from None
        return texts[-1]

    def type(self, keys):
        """Types into the input box, a key at a time, as a user would."""
        self._xdotool("windowfocus", "--sync", self.window_id)
        self.box("Input").queryComponent().grabFocus()
        self._xdotool("type", "--delay", "30", keys)

    def key(self, *keys):
        """Presses keys ("ctrl+o") in the main window."""
        self._xdotool("windowfocus", "--sync", self.window_id)
        self._xdotool("key", "--delay", "30", *keys)

    def key_here(self, *keys):
        """Presses keys in whatever window has the keyboard (a dialog, a companion window)."""
        self._xdotool("key", "--delay", "30", *keys)

    def type_here(self, text):
        self._xdotool("type", "--delay", "30", text)

    def window(self, check, what):
        """Waits for a shown window of the program whose title passes check; returns it."""
        return wait_for(
            lambda: next((window for window in self._windows() if check(window.name or "")
                          and window.getState().contains(self.pyatspi.STATE_SHOWING)), None),
            10, what)

    def find(self, root, check, what):
        """Waits for a descendant of root whose accessible name passes check; returns it."""
        def probe():
            root.clearCache()
            return next((a for a in descendants(root) if check(a.name or "")), None)
        return wait_for(probe, 10, what)

    def menu_tree(self):
        """The main menu as a list of (caption, [items]) for submenus and captions for leaves,
        separators left out, and the captions of the leaves that offer no action."""
        bar = wait_for(lambda: next((a for a in descendants(self.frame)
                                     if a.getRole() == self.pyatspi.ROLE_MENU_BAR), None),
                       10, "the menu bar")
        without_action = []
        return self._menu_items(bar, without_action), without_action

    def _menu_items(self, accessible, without_action):
        items = []
        for child in accessible:
            if child is None or child.getRole() == self.pyatspi.ROLE_SEPARATOR:
                continue
            popup = next((c for c in child if c is not None and c.childCount > 0), None)
            if popup is not None:
                items.append((child.name, self._menu_items(popup, without_action)))
            elif child.getRole() in (self.pyatspi.ROLE_POPUP_MENU, self.pyatspi.ROLE_MENU):
                items.extend(self._menu_items(child, without_action))
            elif child.name:
                items.append(child.name)
                if child.queryAction().nActions == 0:
                    without_action.append(child.name)
        return items

    def menu_item(self, *path):
        """The menu item reached by its captions from the menu bar, e.g. ("Input", "Undo")."""
        current = self.frame
        for caption in path:
            current = wait_for(
                lambda: next((a for a in descendants(current) if a.name == caption
                              and a.getRole() in (self.pyatspi.ROLE_MENU_ITEM,
                                                  self.pyatspi.ROLE_MENU,
                                                  self.pyatspi.ROLE_CHECK_MENU_ITEM,
                                                  self.pyatspi.ROLE_RADIO_MENU_ITEM)), None),
                10, f"the menu item {' > '.join(path)}")
        return current

    def is_showing(self, name):
        box = self.box(name)
        box.clearCache()
        return box.getState().contains(self.pyatspi.STATE_SHOWING)

    def is_enabled(self, *path):
        item = self.menu_item(*path)
        item.clearCache()
        return item.getState().contains(self.pyatspi.STATE_ENABLED)

    def is_checked(self, *path):
        item = self.menu_item(*path)
        item.clearCache()
        return item.getState().contains(self.pyatspi.STATE_CHECKED)

    def trigger(self, *path):
        """Triggers a menu item through its accessible action, as a screen reader would."""
        action = self.menu_item(*path).queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        if not names:
            raise AssertionError(f"the menu item {' > '.join(path)} offers no action")
        index = next((i for i, name in enumerate(names) if name.lower() in ("press", "click")), 0)
        action.doAction(index)

    def choose(self, menu, item):
        """Chooses an item of a top-level menu by keyboard: Alt and the menu's first letter,
        Down to the item, Enter. For items that open a modal window: their accessible action
        would not return before the window closes."""
        tree, _ = self.menu_tree()
        items = next(entry[1] for entry in tree if isinstance(entry, tuple) and entry[0] == menu)
        index = [entry if isinstance(entry, str) else entry[0] for entry in items].index(item)
        self._xdotool("windowfocus", "--sync", self.window_id)
        self._xdotool("key", "--delay", "100", f"alt+{menu[0].lower()}", *["Down"] * index,
                      "Return")

    def screenshot(self, name):
        """Saves the screen as PNG in $TALLIX_E2E_SCREENSHOTS when that folder is given."""
        folder = os.environ.get("TALLIX_E2E_SCREENSHOTS")
        if folder and shutil.which("import"):
            os.makedirs(folder, exist_ok=True)
            subprocess.run(["import", "-window", "root", os.path.join(folder, name + ".png")],
                           timeout=15, check=False)

    def exit(self):
        """Ends the program through File > Exit; returns the settings file's bytes."""
        try:
            self.trigger("File", "Exit")
        except Exception:
            if self.process.poll() is None:  # the reply may be lost when the program ends
                raise
        try:
            code = self.process.wait(timeout=15)
        except subprocess.TimeoutExpired:
            raise AssertionError("the program did not end within 15 s of File > Exit")
        if code != 0:
            raise AssertionError(f"the program ended with code {code}: {self.output()}")
        if not os.path.isfile(self.settings_file):
            raise AssertionError(f"no settings file {self.settings_file} after File > Exit")
        with open(self.settings_file, "rb") as file:
            return file.read()

    def kill(self):
        """Ends the program with SIGKILL, as a crash or a power cut would: nothing is saved."""
        self.process.kill()
        self.process.wait()

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log.close()
        shutil.rmtree(self.home, ignore_errors=True)


def parse_settings(data):
    """The sections of a settings file as {section: {key: value}}, first occurrence winning."""
    sections = {}
    current = None
    for line in data.decode("utf-8-sig").splitlines():
        if line.startswith("["):
            current = sections.setdefault(line[1:].removesuffix("]"), {})
        elif line and current is not None:
            key, _, value = line.partition("=")
            current.setdefault(key, value)
    return sections
