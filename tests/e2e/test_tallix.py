#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""End-to-end scenarios of the desktop program Tallix: the real program under Xvfb, typed
into with xdotool, read and driven through the accessibility bus, ended through File > Exit.

    python3 tests/e2e/test_tallix.py --program build/bin/Tallix [unittest options]

Set TALLIX_E2E_SCREENSHOTS to a folder to keep a picture of the screen of each scenario."""

import argparse
import os
import re
import shutil
import subprocess
import sys
import time
import unittest

from desktop_session import (TITLE, TallixRun, descendants, parse_settings,
                             run_on_private_desktop, wait_for)

# The main menu as the user sees it, in order; items that the program adds behind these
# (common items, Help) may follow.
MAIN_MENU = [
    ("File", ["Exit"]),
    ("Input", ["Undo", "Redo", "Available Function List...", "Add to Favorites...", "Copy",
               "Paste", "Highlight Errors", "Highlight Brackets"]),
    ("Common", ["Result To Input", "Use Windows Format", "|- Use Thousand Separator",
                "Radians", "Gradians", "Cycles", "Degrees"]),
    ("Result", [
        "Copy", "Normal Number",
        ("|-Base", ["Binary (prefix #)", "Octal (prefix 0o)", "Decimal (w/o prefix)",
                    "Hexadecimal (prefix $ or 0x)", "Custom..."]),
        "Time",
        ("|-Time Format", ["SS", "M:SS", "H:MM:SS", "HH:MM:SS", "Days, H:MM:SS"]),
        "Roman Numerals", "Text",
        ("|-Text Language", ["English Text", "French Text (français)", "Czech Text (český)"]),
        ("Precision", ["Single (32bit)", "Double (64bit)", "Extended (80bit)"]),
        "Change Precision"]),
    ("Options", ["View Functions", "View Favorites", "View Chart", "Copy Chart",
                 "Save Chart As...", "View Errors", "View Status", "Global Options...",
                 "Sounds...", "View Options File",
                 ("Log", ["View Log File", "View All Log Files",
                          ("Logging Level", ["Confirmation", "Debug", "Information", "Warning",
                                             "Error", "Fatal Error", "None"])])]),
    ("Help", ["Web Homepage", "View Messages...", "View Parameters...", "About..."]),
]


def caption(entry):
    return entry if isinstance(entry, str) else entry[0]


def menu_differences(expected, actual, path=()):
    """What of the expected menu is missing or out of order in the actual one."""
    differences = []
    position = 0
    for entry in expected:
        found = next((i for i in range(position, len(actual))
                      if caption(actual[i]) == caption(entry)), None)
        where = " > ".join(path + (caption(entry),))
        if found is None:
            differences.append(f"{where}: missing or out of order")
            continue
        position = found + 1
        if isinstance(entry, tuple) and entry[1]:
            items = actual[found][1] if isinstance(actual[found], tuple) else []
            differences += menu_differences(entry[1], items, path + (entry[0],))
    return differences


def settings(*lines):
    return "\r\n".join(lines).encode() + b"\r\n"


class Scenarios(unittest.TestCase):
    program = None
    maxDiff = None

    def add_favorite(self, run, expression, name):
        """Types the expression, waits for its result and stores it under the name."""
        run.type(expression)
        run.wait_text("EditResult", lambda text: text.strip() != "", "a result")
        run.key("ctrl+s")
        run.window(lambda title: title == "Add Favorite Name", "the name dialog")
        run.type_here(name)
        run.key_here("Return")

    def start(self, settings_bytes=None, first_run=False):
        run = TallixRun(self.program, settings_bytes, first_run)
        self.addCleanup(run.close)
        return run

    def test_typing_evaluates_live(self):
        run = self.start()
        run.type("1+2*3")
        run.wait_text("Input", lambda text: text == "1+2*3", "the typed text")
        run.wait_text("EditResult", lambda text: text.strip() == "7", "the result 7")
        status = run.text("EditStatus")
        self.assertIn("Input Text Size: 5", status)
        self.assertIn("Node Count:", status)
        self.assertEqual("", run.text("EditErrors"))
        run.screenshot("typing")
        run.exit()

    def test_errors_show_in_the_error_box_and_clear_again(self):
        run = self.start()
        run.type("2*(3")
        errors = run.wait_text("EditErrors", lambda text: text.strip(), "a message")
        self.assertRegex(errors, r"^\[\w+\] \(1, \d+\.\.\d+\): .+")
        run.screenshot("errors")
        run.type(")")
        run.wait_text("EditResult", lambda text: text.strip() == "6", "the result 6")
        self.assertEqual("", run.text("EditErrors").strip())
        run.exit()

    def test_undo_and_redo_through_the_menu(self):
        run = self.start()
        self.assertFalse(run.is_enabled("Input", "Undo"))
        self.assertFalse(run.is_enabled("Input", "Redo"))
        run.type("1+2")
        run.wait_text("Input", lambda text: text == "1+2", "the typed text")
        for expected in ["1+", "1", ""]:
            run.trigger("Input", "Undo")
            run.wait_text("Input", lambda text: text == expected, repr(expected))
        self.assertFalse(run.is_enabled("Input", "Undo"))
        self.assertTrue(run.is_enabled("Input", "Redo"))
        run.trigger("Input", "Redo")
        run.wait_text("Input", lambda text: text == "1", "'1' again")
        run.wait_text("EditResult", lambda text: text.strip() == "1", "the result 1")
        # Typing after an undo drops what Redo could have brought back.
        run.type("0")
        run.wait_text("Input", lambda text: text == "10", "'10'")
        self.assertFalse(run.is_enabled("Input", "Redo"))
        run.exit()

    def test_clipboard_and_view_commands(self):
        run = self.start()
        run.type("6*7")
        run.wait_text("EditResult", lambda text: text.strip() == "42", "the result 42")
        run.trigger("Result", "Copy")
        run.trigger("Input", "Paste")
        run.wait_text("Input", lambda text: text == "42", "the pasted result")
        run.trigger("Input", "Undo")
        run.wait_text("Input", lambda text: text == "6*7", "the text before the paste")
        self.assertTrue(run.is_showing("EditErrors"))
        run.trigger("Options", "View Errors")
        wait_for(lambda: not run.is_showing("EditErrors"), 10, "the error box to hide")
        self.assertFalse(run.is_checked("Options", "View Errors"))
        stored = parse_settings(run.exit())
        self.assertEqual("0", stored.get("View", {}).get("ViewErrors"), stored)

    def test_base_change_is_stored_at_exit(self):
        run = self.start(settings("", "[Options]", "Input=255"))
        run.wait_text("EditResult", lambda text: text.strip() == "255", "the stored input's result")
        run.trigger("Result", "|-Base", "Hexadecimal (prefix $ or 0x)")
        run.wait_text("EditResult", lambda text: text.split() == ["FF", "(16)"], "FF in base 16")
        self.assertTrue(run.is_checked("Result", "|-Base", "Hexadecimal (prefix $ or 0x)"))
        run.screenshot("base16")
        data = run.exit()
        self.assertTrue(data.startswith(b"\xef\xbb\xbf\r\n["), data[:20])
        stored = parse_settings(data)
        self.assertEqual("16", stored.get("Format", {}).get("CurrentBase"), stored)
        self.assertEqual("otNumber", stored["Format"].get("OutputType"))
        self.assertEqual("255", stored.get("Options", {}).get("Input"))

    def test_starts_from_prepared_or_damaged_settings(self):
        cases = [
            ("base and input", settings("[Format]", "CurrentBase=2", "[Options]", "Input=5"),
             ["101", "(2)"]),
            ("base beyond the range", settings("[Format]", "CurrentBase=300", "[Options]",
                                               "Input=35"), ["Z", "(36)"]),
            ("garbage before the sections", b"\x00\xff\xfe garbage \x81\n"
             + settings("[Format]", "OutputType=otNoSuchKind", "[Options]", "Input=6*7"),
             ["42"]),
        ]
        for name, prepared, expected in cases:
            with self.subTest(name):
                run = self.start(prepared)
                run.wait_text("EditResult", lambda text: text.split() == expected,
                              " ".join(expected))
                run.exit()

    def test_every_menu_item_is_reachable_by_its_caption(self):
        run = self.start(settings("[Options]", "Input=sin(90)"))
        tree, without_action = run.menu_tree()
        differences = menu_differences(MAIN_MENU, tree)
        self.assertEqual([], differences, f"the menu as found: {tree}")
        self.assertEqual([], without_action, "menu items that cannot be triggered")
        # The angle unit evaluates the unchanged input again at once.
        run.trigger("Common", "Degrees")
        run.wait_text("EditResult", lambda text: text.strip() == "1", "sin(90) in degrees")
        run.trigger("Result", "Roman Numerals")
        run.wait_text("EditResult", lambda text: text.strip() == "I", "1 in Roman numerals")
        self.assertTrue(run.is_checked("Result", "Roman Numerals"))
        self.assertFalse(run.is_checked("Result", "Normal Number"))
        self.assertTrue(run.is_checked("Common", "Degrees"))
        self.assertFalse(run.is_checked("Common", "Radians"))
        stored = parse_settings(run.exit())
        self.assertEqual("gfDeg", stored.get("Format", {}).get("GoniometricFormat"), stored)
        self.assertEqual("otRomanNumerals", stored["Format"].get("OutputType"))

    def test_companion_windows(self):
        run = self.start(settings("[Options]", "Input=x"))
        run.key("ctrl+o")
        favorites = run.window(lambda title: title == "Favorites", "the favorites window")
        run.find(favorites, lambda name: name == "Favorites", "the favorites grid")
        self.assertTrue(run.is_checked("Options", "View Favorites"))
        run.screenshot("favorites")
        run.key_here("Escape")
        wait_for(lambda: not run.is_checked("Options", "View Favorites"), 10,
                 "Escape to hide the favorites window")
        run.trigger("Options", "View Functions")
        functions = run.window(lambda title: title == "Function List", "the function list")
        run.find(functions, lambda name: name == "power", "the row of power")
        run.trigger("Options", "View Chart")
        run.window(lambda title: title.startswith("Chart"), "the chart window")
        run.trigger("Options", "Copy Chart")
        if shutil.which("xclip"):
            def targets():
                return subprocess.run(["xclip", "-selection", "clipboard", "-t", "TARGETS", "-o"],
                                      capture_output=True, text=True, timeout=10).stdout.split()
            wait_for(lambda: "image/png" in targets(), 10, "a picture on the clipboard")
        run.screenshot("companions")
        # Completion of the word before the caret: Ctrl+Space, then Enter on the first name.
        run.type("")
        run.key_here("ctrl+a")
        run.type("po")
        run.wait_text("Input", lambda text: text == "po", "the typed word alone")
        run.key("ctrl+space")
        run.window(lambda title: title == "Available Function List", "the completion window")
        run.key_here("Return")
        run.wait_text("Input", lambda text: text == "power(;)", "the completed call")
        run.exit()

    def test_chart_zooms_under_the_wheel_and_reads_out_the_pointer(self):
        run = self.start(settings("[Options]", "Input=x*0.1+1.7"))
        run.trigger("Options", "View Chart")
        window = run.window(lambda title: title.startswith("Chart"), "the chart window")
        chart = run.find(window, lambda name: name == "Chart", "the chart")
        box = chart.queryComponent().getExtents(run.pyatspi.DESKTOP_COORDS)
        middle = (str(box.x + box.width // 2), str(box.y + box.height // 2))
        run._xdotool("mousemove", *middle)
        run._xdotool("click", "--repeat", "3", "--delay", "100", "4")
        run._xdotool("mousemove_relative", "--", "7", "3")
        readout = re.compile(r"x = (-?[0-9.]+); f\(x\) = (-?[0-9.]+)")

        def read_out():
            chart.clearCache()
            found = readout.fullmatch(chart.description or "")
            return found and abs(float(found[1]) * 0.1 + 1.7 - float(found[2])) < 1e-9
        wait_for(read_out, 10, "x and f(x) under the pointer as the chart's description")
        run.screenshot("chart-zoomed")
        stored = run.exit().decode("utf-8-sig")
        self.assertIn("Zoomed=1", stored)

    def test_favorite_survives_a_restart(self):
        run = self.start()
        self.add_favorite(run, "6*7", "answer")
        stored = parse_settings(run.exit())
        self.assertEqual("1", stored.get("Favorites", {}).get("Count"), stored)
        self.assertEqual("answer", stored["Favorites"].get("Name0"))
        self.assertEqual("6*7", stored["Favorites"].get("Text0"))

        run.restart()
        run.trigger("Options", "View Favorites")
        favorites = run.window(lambda title: title == "Favorites", "the favorites window")
        run.find(favorites, lambda name: name == "answer", "the stored favorite's name")
        run.find(favorites, lambda name: name == "6*7", "the stored favorite's text")
        run.screenshot("favorite-after-restart")

    def test_favorite_survives_a_kill_after_the_minute_save(self):
        run = self.start()
        self.add_favorite(run, "6*7", "kept")

        def saved():
            with open(run.settings_file, "rb") as file:
                return parse_settings(file.read()).get("Favorites", {}).get("Name0") == "kept"
        # The settings are written every minute while the program runs.
        wait_for(saved, 75, "the favorite in the settings file after the minute's save")
        run.kill()

        run.restart()
        run.trigger("Options", "View Favorites")
        favorites = run.window(lambda title: title == "Favorites", "the favorites window")
        run.find(favorites, lambda name: name == "kept", "the favorite saved before the kill")
        run.find(favorites, lambda name: name == "6*7", "its expression")
        run.wait_text("Input", lambda text: text == "6*7", "the input saved before the kill")

    def test_screen_readers_read_what_the_windows_show(self):
        run = self.start(settings(
            "[Favorites]", "Count=2", "Name0=two", "Text0=1+1", "Name1=three", "Text1=1+2"))
        run.trigger("Options", "View Favorites")
        favorites = run.window(lambda title: title == "Favorites", "the favorites window")
        # The status bar's count is text a screen reader reaches.
        run.find(favorites, lambda name: name == "2 items", "the count of favorites")
        run.press("Favorites", "Escape")

        # A window started or put away minimized keeps its name on the bus.
        subprocess.run([run.program, "-Minimized"], env=run.env, cwd=run.home,
                       capture_output=True, timeout=30)
        wait_for(lambda: run.find_window(TITLE) is not None, 10,
                 "the minimized window by its name")
        run.exit()

    def test_history_keeps_a_calculation_after_a_pause(self):
        run = self.start()
        run.type("12")
        run.wait_text("EditResult", lambda text: text.strip() == "12", "the result 12")
        # The input rests long enough to be recorded, then the same expression goes on: the
        # longer one replaces the entry.
        time.sleep(2.5)
        run.type("*3")
        run.wait_text("EditResult", lambda text: text.strip() == "36", "the result 36")
        time.sleep(2.5)
        run.key("ctrl+k")
        history = run.window(lambda title: title == "History", "the history window")
        run.find(history, lambda name: name == "12*3", "the recorded expression")
        run.find(history, lambda name: name == "36", "its result")
        history.clearCache()
        self.assertNotIn("12", [a.name for a in descendants(history)],
                         "the shorter expression is replaced")
        run.screenshot("history")
        run.exit()
        with open(os.path.join(os.path.dirname(run.settings_file), "History.txt"), "rb") as file:
            self.assertIn(b"\t12*3\t36", file.read())

    def test_first_start_opens_the_global_options_after_the_window(self):
        run = self.start(first_run=True)
        dialog = run.wait_window("Global Options")
        run.frame.clearCache()
        self.assertTrue(run.frame.getState().contains(run.pyatspi.STATE_SHOWING))
        # Each editor is named as its label reads, not by the key it is stored under.
        editors = {a.name for a in descendants(dialog)
                   if a.getRole() in (run.pyatspi.ROLE_CHECK_BOX, run.pyatspi.ROLE_SPIN_BUTTON,
                                      run.pyatspi.ROLE_PUSH_BUTTON)}
        for option in ("Start Menu Icon", "Desktop Icon", "Run After Start Up",
                       "Check For Update Days Period", "Window Background Color"):
            self.assertIn(option, editors)
        self.assertNotIn("StartMenuIcon", editors)
        # The first run puts the program into the applications menu.
        entry = os.path.join(run.data, "applications", "Tallix.desktop")
        self.assertTrue(os.path.isfile(entry), entry)
        run.screenshot("global-options")
        run.press("Global Options", "Escape")
        run.wait_window_gone("Global Options")
        # The update check, due since there was none, follows the dialog; the web is out of
        # reach here, which the check at start writes to the log without a box.
        log_file = os.path.join(os.path.dirname(run.settings_file), "Log", "Tallix.log")

        def failure_logged():
            if not os.path.isfile(log_file):
                return False
            with open(log_file, encoding="utf-8-sig") as file:
                return "can not receive project version from" in file.read()
        wait_for(failure_logged, 30, "the failed update check in the log")
        self.assertIsNone(run.find_window("Warning"))
        stored = parse_settings(run.exit())
        self.assertNotEqual("0", stored.get("Options", {}).get("LastUpdate", "0"), stored)
        self.assertEqual("1", stored.get("Statistics", {}).get("RunCount"), stored)
        self.assertEqual("1", stored.get("Global Options", {}).get("StartMenuIcon"), stored)
        self.assertEqual("0", stored["Global Options"].get("DesktopIcon"))

    def test_help_menu_items_open_their_windows(self):
        run = self.start()
        self.assertTrue(run.is_checked("Options", "Log", "Logging Level", "Information"))
        for item, title in [("About...", "About Tallix"), ("View Messages...", "Messages"),
                            ("View Parameters...", "Information")]:
            with self.subTest(item):
                run.choose("Help", item)
                run.wait_window(title)
                run.screenshot(title.replace(" ", "-").lower())
                run.press(title, "Escape")
                run.wait_window_gone(title)
        # The parameter list was a message, so it is listed among the messages now.
        run.choose("Help", "View Messages...")
        messages = run.wait_window("Messages")
        rows = [a.name for a in descendants(messages)]
        self.assertTrue(any(name.startswith("Parameter") for name in rows), rows)
        run.press("Messages", "Escape")
        run.wait_window_gone("Messages")
        run.exit()

    def test_a_second_start_hands_its_command_line_to_the_running_one(self):
        run = self.start()
        second = subprocess.run([run.program, "-Exit"], env=run.env, cwd=run.home,
                                capture_output=True, text=True, timeout=30)
        self.assertEqual(1, second.returncode, second.stdout + second.stderr)
        # "-Exit" reached the running program, which ends as through File > Exit.
        self.assertEqual(0, run.process.wait(timeout=15), run.output())


def main():
    run_on_private_desktop(timeout=600)
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--program", required=True)
    known, rest = parser.parse_known_args()
    if not os.access(known.program, os.X_OK):
        sys.exit(f"e2e: the program {known.program} is not built")
    Scenarios.program = os.path.abspath(known.program)
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == "__main__":
    main()
