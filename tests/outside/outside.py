"""What the outside scenarios share: the program started as the window
command starts it, and a user's means of driving it - the accessibility
bus (controls found by their role and their label or tooltip, pressed through
their accessible action), the keyboard and the window titles.  Nothing here
looks at pixel positions or into the program.

Every wait polls the bus with a bounded timeout; a scenario that fails saves
a screenshot of the display into its output folder and prints its path.
"""

import os
import re
import shutil
import subprocess
import sys
import time
import traceback

import gi

gi.require_version("Atspi", "2.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk  # noqa: E402

import pyatspi  # noqa: E402

BUILD = os.environ["VLX_BUILD_DIR"]
OUT = os.environ["VLX_OUTSIDE_OUT"]
WAIT = float(os.environ.get("VLX_OUTSIDE_WAIT", "30"))

VIEWER = os.path.join(BUILD, "platform", "viewer", "vlxviewer")
PLUGIN = os.path.join(BUILD, "plugins", "vlxplugin.so")
EXAMPLE = os.path.join(BUILD, "examples", "vlxexample")

MAIN_TITLE = "Vorlex Radozur"


class ScenarioFailed(Exception):
    pass


def fail(message):
    raise ScenarioFailed(message)


def poll(what, probe, timeout=None):
    """Asks probe until it answers something other than None or False."""
    start = time.monotonic()
    end = start + (WAIT if timeout is None else timeout)
    last_error = None
    while True:
        try:
            answer = probe()
            if answer is not None and answer is not False:
                if time.monotonic() - start > 3:
                    print(f"({time.monotonic() - start:.0f} s for {what})", flush=True)
                return answer
        except Exception as error:  # the bus may answer for a window going away
            last_error = error
        if time.monotonic() > end:
            suffix = f" ({last_error})" if last_error else ""
            fail(f"waited {timeout or WAIT:.0f} s for {what}{suffix}")
        time.sleep(0.1)


# ---------------------------------------------------------------- the bus


def states(acc):
    return acc.getState()


def showing(acc):
    return states(acc).contains(pyatspi.STATE_SHOWING)


def checked(acc):
    return states(acc).contains(pyatspi.STATE_CHECKED)


def sensitive(acc):
    return states(acc).contains(pyatspi.STATE_SENSITIVE)


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "vlxviewer":
            return app
    return None


def windows():
    app = application()
    if app is None:
        return []
    return [app.getChildAtIndex(i) for i in range(app.childCount)]


def window_titled(part):
    for w in windows():
        if w is not None and part in (w.name or "") and showing(w):
            return w
    return None


def wait_window(part, timeout=None):
    return poll(f'a window titled "{part}"', lambda: window_titled(part), timeout)


def wait_window_gone(part, timeout=None):
    return poll(f'the window "{part}" to close', lambda: window_titled(part) is None, timeout)


def main_window():
    return wait_window(MAIN_TITLE)


def descendants(root, match, visible=True):
    """Every descendant of root that matches, depth first, in the order a
    user reads them."""
    found = []
    stack = [root]
    while stack:
        acc = stack.pop()
        if acc is None:
            continue
        try:
            if visible and acc is not root and not showing(acc):
                continue
            if acc is not root and match(acc):
                found.append(acc)
            stack.extend(reversed([acc.getChildAtIndex(i) for i in range(acc.childCount)]))
        except Exception:
            continue
    return found


def named(role, name):
    """A control by its role and its accessible name (its label, else its
    tooltip)."""
    return lambda a: a.getRoleName() == role and a.name == name


def find(root, role, name, visible=True, timeout=None):
    def probe():
        hits = descendants(root() if callable(root) else root, named(role, name), visible)
        return hits[0] if hits else None

    return poll(f'the {role} "{name}"', probe, timeout)


def act(acc, action="click"):
    """Runs the control's accessible action (its "click"), as a screen
    reader does."""
    def index():
        actions = acc.queryAction()
        for i in range(actions.nActions):
            if actions.getName(i) == action:
                return (actions, i)
        return None

    actions, i = poll(f'the action "{action}" of the {acc.getRoleName()} "{acc.name}"', index)
    if not actions.doAction(i):
        fail(f'the {acc.getRoleName()} "{acc.name}" refused its action "{action}"')


def choose(root, label):
    """Chooses the radio button or check box named label (a layout button
    of a palette: its name is the label beside it)."""
    def probe():
        for a in descendants(root() if callable(root) else root,
                             lambda a: a.getRoleName() in ("radio button", "check box") and a.name == label):
            return a
        return None

    control = poll(f'the button "{label}"', probe)
    act(control)
    return control


def press(window, label):
    """Presses the button labelled label in window, once it is enabled."""
    button = find(window, "push button", label)
    poll(f'the button "{label}" to be enabled', lambda: sensitive(button))
    act(button)


MENU_ROLES = ("menu", "menu item", "check menu item", "radio menu item")


def menu(*path):
    """Chooses a menu item of the main window's menu bar, as the mouse does:
    the menu opens, then the item is chosen."""
    frame = main_window()
    at = frame
    for depth, label in enumerate(path):
        last = depth == len(path) - 1

        def item(at=at, label=label, last=last):
            entries = descendants(at, lambda a: a.getRoleName() in MENU_ROLES, visible=False)
            for a in entries:
                if a.name == label:
                    return a
            # An undo item reads "Undo" and the step's name.
            for a in entries:
                if last and (a.name or "").startswith(label + " "):
                    return a
            return None

        entry = poll(f'the menu entry "{" > ".join(path[: depth + 1])}"', item)
        if not last:
            act(entry)
            poll(f'the menu "{label}" to open', lambda e=entry: showing(e.getChildAtIndex(0)) if e.childCount else True)
        else:
            poll(f'the menu item "{label}" to be enabled', lambda e=entry: sensitive(e))
            act(entry)
        at = entry


def menu_item_checked(menu_label, item_label):
    """Whether the check item item_label of the menu menu_label is on, as
    the open menu shows it (the program sets the marks as the menu opens);
    the menu is closed again with Escape."""
    frame = main_window()
    top = poll(f'the menu "{menu_label}"', lambda: next(iter(descendants(
        frame, lambda a: a.getRoleName() == "menu" and a.name == menu_label, visible=False)), None))
    item = poll(f'the item "{item_label}"', lambda: next(iter(descendants(
        top, lambda a: a.getRoleName() == "check menu item" and a.name == item_label, visible=False)), None))
    act(top)
    poll(f'the menu "{menu_label}" to open', lambda: showing(item))
    on = checked(item)
    key("Escape")
    poll(f'the menu "{menu_label}" to close', lambda: not showing(item))
    return on


def key(keys, window=None):
    """Presses keys, one after another (xdotool's names, apart by spaces:
    "Return", "Tab Return", "ctrl+z"), through the
    X test extension, into the window titled window when given (made the
    active window first, as a click on its title would), else into the
    window that has the focus."""
    args = ["xdotool"]
    if window is not None:
        found = poll(f'a window titled "{window}"', lambda: x_window_titled(window))
        args += ["windowactivate", found, "windowfocus", "--sync", found]
    subprocess.run(args + ["key", "--clearmodifiers"] + keys.split(), check=True, timeout=30)


def x_window_titled(title, pattern=None):
    """The X window whose title is title (or matches the regular
    expression pattern), as the window manager knows it (also while the
    program does not answer on the accessibility bus)."""
    run = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern or f"^{re.escape(title)}$"],
                         capture_output=True, text=True)
    ids = run.stdout.split()
    return ids[0] if ids else None


def field_after(root, label):
    """The text field that follows the label label in reading order: how a
    number field of a palette reads to a screen reader user."""
    def probe():
        seen = False
        for a in descendants(root() if callable(root) else root, lambda a: True):
            role = a.getRoleName()
            if role == "label" and a.name == label:
                seen = True
            elif seen and role == "text":
                return a
        return None

    return poll(f'the field "{label}"', probe)


def text_described(root, tip):
    """The text field whose tooltip (its accessible description) is tip."""
    def probe():
        hits = descendants(root() if callable(root) else root,
                           lambda a: a.getRoleName() == "text" and a.description == tip)
        return hits[0] if hits else None

    return poll(f'the field "{tip}"', probe)


def text_of(acc):
    t = acc.queryText()
    return t.getText(0, t.characterCount)


def activate_main_window():
    """Makes the main window the active one, as a click on its title
    does."""
    found = poll("the main window on the display", lambda: x_window_titled(None, f"^{MAIN_TITLE}"))
    subprocess.run(["xdotool", "windowactivate", found, "windowfocus", "--sync", found], check=True, timeout=30)


def enter_number(field, value, until, what, in_main_window=True):
    """Puts value into a number field and moves on with Tab, as a user
    does, until until() says the value took effect (what, for the report).
    The field does not always take the focus at the first request; the
    steps are repeated then, within the bounded wait. A field of a floating
    palette (not in_main_window) takes the keys of its own window, which
    the request for the focus brings forward."""
    def attempt():
        if in_main_window:
            activate_main_window()
        field.queryComponent().grabFocus()
        field.queryEditableText().setTextContents(str(value))
        # The field may already show the value with its unit.
        poll("the typed value", lambda: text_of(field).split()[:1] == [str(value)])
        key("Tab", window=main_window().name if in_main_window else None)
        try:
            return poll(what, until, 5)
        except ScenarioFailed:
            return False

    return poll(what, attempt)


# ------------------------------------------------------------ the program


RUNNING = []


class Program:
    """The main window as the window command opens it: the viewer with the
    plug-in, the command's arguments (a job, a PDF or nothing) and the
    display's scale.  Stopped once the scenario has ended (after the
    screenshot of a failure)."""

    def __init__(self, file=None, name="window"):
        self.file = file
        self.log_path = os.path.join(OUT, f"{name}.log")
        env = dict(os.environ, GDK_SCALE="1", GDK_BACKEND="x11")
        args = [VIEWER, "--plugin", PLUGIN, "--keep-running", "--choose", "FELK:Vorlex"]
        if file:
            args.append(file)
        self.log = open(self.log_path, "w")
        # Started from the scenario's work folder: where a file chooser
        # opens first, and never the checkout.
        self.process = subprocess.Popen(args, env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                        cwd=os.path.join(OUT, "work"))
        RUNNING.append(self)

    def start(self):
        """Waits for the main window to show the file given and answers the
        start message, which a first start (every scenario has a profile of
        its own) shows once the job it was given is open."""
        main_window()
        self.answered = False
        poll("the window to show the file and the start message", self._settled, max(WAIT, 60))
        return self

    def _settled(self):
        info = window_titled("Information")
        if info is not None:
            press(info, "OK")
            self.answered = True
            return False
        if window_titled("Please wait") is not None:
            return False
        title = main_window().name or ""
        # A PDF given becomes the viewer's document: the window starts with
        # a new job of its pages, named after it; without a file, with an
        # untitled empty job.
        if self.file is None:
            expected = "Untitled"
        elif self.file.endswith(".pdf"):
            expected = os.path.splitext(os.path.basename(self.file))[0] + "_imposed.vlx"
        else:
            expected = os.path.basename(self.file)
        return title.endswith(" - " + expected) and self.answered

    def ended(self):
        return self.process.poll() is not None

    def wait_end(self, timeout=None):
        poll("the program to end", self.ended, timeout)
        return self.process.returncode

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def make_example(folder):
    """The example job (an eight-page A5 document and its booklet) in
    folder; returns the job's path."""
    os.makedirs(folder, exist_ok=True)
    return subprocess.run([EXAMPLE, folder], check=True, capture_output=True, text=True).stdout.strip()


def export_headless(job):
    """Exports job as the run command does without a window; returns the
    PDF's path."""
    env = dict(os.environ, GDK_SCALE="1", GDK_BACKEND="x11")
    run = subprocess.run([VIEWER, "--plugin", PLUGIN, job], env=env, capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        fail(f"the headless export of {job} failed: {run.stderr.strip()}")
    pdfs = [line for line in run.stdout.splitlines() if line.endswith(".pdf")]
    if not pdfs:
        fail(f"the headless export of {job} named no PDF")
    return pdfs[-1]


def pdf_pages(path):
    """The page count and each page's size in points, as pdfinfo reads
    them."""
    count = None
    info = subprocess.run(["pdfinfo", path], check=True, capture_output=True, text=True).stdout
    for line in info.splitlines():
        if line.startswith("Pages:"):
            count = int(line.split()[1])
    if count is None:
        fail(f"pdfinfo read no page count in {path}")
    sizes = subprocess.run(["pdfinfo", "-f", "1", "-l", str(count), path], check=True, capture_output=True,
                           text=True).stdout
    pages = []
    for line in sizes.splitlines():
        if line.startswith("Page") and "size:" in line:
            parts = line.split("size:")[1].split()
            pages.append((round(float(parts[0]), 1), round(float(parts[2]), 1)))
    return pages


def qpdf_check(path):
    run = subprocess.run(["qpdf", "--check", path], capture_output=True, text=True)
    if run.returncode != 0:
        fail(f"qpdf --check {path}: {run.stdout.strip()} {run.stderr.strip()}")


def wait_file(path, timeout=None):
    return poll(f"the file {path}", lambda: os.path.isfile(path) and os.path.getsize(path) > 0, timeout)


def window_saying(title, text):
    """The window titled title that shows the text text."""
    def probe():
        w = window_titled(title)
        if w is not None and descendants(w, lambda a: a.getRoleName() == "label" and text in a.name):
            return w
        return None

    return poll(f'the window "{title}" saying "{text}"', probe)


def pdfs_in(folder):
    return {name for name in os.listdir(folder) if name.endswith(".pdf")}


def export_from_menu(folder):
    """File > Export PDF, and Continue in the closing message; returns the
    path of the PDF that appeared in folder."""
    before = pdfs_in(folder)
    menu("File", "Export PDF")
    message = window_saying("Export", "The PDF was exported.")
    press(message, "Continue")
    wait_window_gone("Export")
    made = poll(f"a new PDF in {folder}", lambda: sorted(pdfs_in(folder) - before))
    if len(made) != 1:
        fail(f"one export made the files {made}")
    path = os.path.join(folder, made[0])
    wait_file(path)
    return path


def save_as_in_chooser(path, title="Save as", offered=None):
    """Types path (a full path) into the name field of the open file
    chooser titled title, over the bus, and presses its Save button; with
    offered, the field must first offer that name."""
    chooser = wait_window(title)
    # The name field is the chooser's first text field.
    name = poll("the chooser's name field", lambda: next(iter(descendants(
        chooser, lambda a: a.getRoleName() == "text")), None))
    if offered is not None:
        try:
            poll(f'the chooser to offer "{offered}"', lambda: text_of(name) == offered, 5)
        except ScenarioFailed:
            fail(f'the chooser offers the name "{text_of(name)}", not "{offered}"')
    name.queryEditableText().setTextContents(path)
    poll("the typed name", lambda: text_of(name) == path)
    press(chooser, "Save")
    wait_window_gone(title)


def save_as_offered(name, title="Save as"):
    """Presses Save in the open file chooser titled title once its name
    field offers name, and returns: the file goes into the folder the
    chooser starts in."""
    chooser = wait_window(title)
    field = poll("the chooser's name field", lambda: next(iter(descendants(
        chooser, lambda a: a.getRoleName() == "text")), None))
    try:
        poll(f'the chooser to offer "{name}"', lambda: text_of(field) == name, 5)
    except ScenarioFailed:
        fail(f'the chooser offers the name "{text_of(field)}", not "{name}"')
    press(chooser, "Save")
    wait_window_gone(title)


# ------------------------------------------------------------- screenshots


def settled_picture(window=None):
    """The display (or window's part of it) once two pictures taken one
    after the other are equal: the window has drawn what it shows."""
    last = [None]

    def probe():
        root = Gdk.get_default_root_window()
        x, y, w, h = 0, 0, root.get_width(), root.get_height()
        if window is not None:
            box = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            x, y, w, h = max(box.x, 0), max(box.y, 0), box.width, box.height
        pixbuf = Gdk.pixbuf_get_from_window(root, x, y, w, h)
        pixels = pixbuf.get_pixels() if pixbuf is not None else None
        same = pixels is not None and pixels == last[0]
        last[0] = pixels
        return pixbuf if same else None

    return poll("the window to be drawn", probe)


def screenshot(path, window=None):
    """Saves the display, or only window's part of it, as a PNG."""
    root = Gdk.get_default_root_window()
    x, y, w, h = 0, 0, root.get_width(), root.get_height()
    if window is not None:
        box = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y, w, h = max(box.x, 0), max(box.y, 0), box.width, box.height
    pixbuf = Gdk.pixbuf_get_from_window(root, x, y, w, h)
    if pixbuf is None:
        return None
    pixbuf.savev(path, "png", [], [])
    return path


def run(scenario):
    """Runs scenario(work_folder) and reports as a test does: exit status 0
    when it passed, else the reason and a screenshot of the display."""
    work = os.path.join(OUT, "work")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    try:
        scenario(work)
    except Exception as error:
        shot = None
        try:
            shot = screenshot(os.path.join(OUT, "failure.png"))
        except Exception:
            pass
        if isinstance(error, ScenarioFailed):
            print(f"FAILED: {error}", file=sys.stderr)
        else:
            traceback.print_exc()
        if shot:
            print(f"screenshot of the display: {shot}", file=sys.stderr)
        for program in RUNNING:
            if program.ended():
                print(f"the program had ended with status {program.process.returncode}; its log: {program.log_path}",
                      file=sys.stderr)
        sys.exit(1)
    finally:
        for program in RUNNING:
            program.stop()
    print("passed")
