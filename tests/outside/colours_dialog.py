"""Opens the example job, presses the navigator's "Colours..." button and
reads the window stacking as the X server keeps it: the modal dialog is
above the main window and above every palette, also after the user has
clicked each of them (the window manager activates the window clicked). OK
closes the dialog, and the palettes are where they were before it opened.

The palettes are the program's windows other than the main window and the
dialog (each a frame of its own on the bus); their places are the screen
extents the bus tells, read once two reads agree."""

import re
import subprocess

import pyatspi

import outside as o

DIALOG = "Select colour"


def palettes():
    """The screen extents of the palettes shown, in a stable order."""
    found = []
    for window in o.windows():
        name = window.name or ""
        if not o.showing(window) or name.startswith(o.MAIN_TITLE) or DIALOG in name:
            continue
        box = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        found.append((box.x, box.y, box.width, box.height))
    return sorted(found)


def settled_palettes(what):
    last = [None]

    def probe():
        now = palettes()
        same = now and now == last[0]
        last[0] = now
        return now if same else None

    return o.poll(what, probe)


def x_children(window):
    """The children of an X window, bottom first, as the server stacks
    them (xwininfo lists them top first)."""
    tree = subprocess.run(["xwininfo", "-id", window, "-children"], capture_output=True, text=True,
                          check=True).stdout
    listed = re.findall(r"^\s+(0x[0-9a-f]+) ", tree.split("child", 1)[-1], re.MULTILINE)
    return [int(w, 16) for w in reversed(listed)]


def x_parent(window):
    tree = subprocess.run(["xwininfo", "-id", str(window), "-children"], capture_output=True, text=True,
                          check=True).stdout
    return int(re.search(r"Parent window id: (0x[0-9a-f]+)", tree).group(1), 16)


def x_root():
    tree = subprocess.run(["xwininfo", "-root"], capture_output=True, text=True, check=True).stdout
    return int(re.search(r"Window id: (0x[0-9a-f]+)", tree).group(1), 16)


def x_program_windows():
    """The X ids of the program's mapped top-level windows: the window
    manager's frame of the main window and the dialog, the palettes (tool
    windows) as they are."""
    run = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "vlxviewer"], capture_output=True,
                         text=True)
    return [int(w) for w in run.stdout.split()]


def stacked_under_root(window, root):
    """The child of the root window that holds window (the window manager
    frames some windows)."""
    while True:
        parent = x_parent(window)
        if parent == root:
            return window
        window = parent


def scenario(work):
    job = o.make_example(work + "/job")
    o.Program(job).start()
    before = settled_palettes("the palettes to take their places")
    if not before:
        o.fail("no palette is shown")

    o.act(o.find(o.application, "push button", "Colours..."))
    o.wait_window(DIALOG)
    dialog = int(o.poll("the dialog's X window", lambda: o.x_window_titled(DIALOG)))
    main = int(o.poll("the main window's X window", lambda: o.x_window_titled(None, f"^{o.MAIN_TITLE}")))

    def above_all():
        root = x_root()
        order = x_children(hex(root))
        mine = {stacked_under_root(w, root) for w in x_program_windows()}
        top_dialog = stacked_under_root(dialog, root)
        others = mine - {top_dialog}
        if len(others) < 1 + len(before):
            return None  # not every palette is mapped yet
        over = [w for w in others if order.index(w) > order.index(top_dialog)]
        return "above" if not over else [hex(w) for w in over]

    answer = o.poll("the program's windows to be stacked", above_all)
    if answer != "above":
        o.fail(f"the dialog is under the windows {answer} (the main window is {hex(main)})")

    # The user clicks each palette and the main window while the dialog
    # waits: the window manager activates the window clicked, and the
    # dialog stays on top.
    for window in x_program_windows():
        if window == dialog:
            continue
        subprocess.run(["xdotool", "windowactivate", str(window)], capture_output=True, timeout=30)
        answer = o.poll("the program's windows to be stacked", above_all)
        if answer != "above":
            try:
                answer = o.poll("the dialog to come back on top", lambda: above_all() == "above", 5)
            except o.ScenarioFailed:
                o.fail(f"after a click on the window {hex(window)} the dialog is under the windows {answer}")

    o.press(o.window_titled(DIALOG), "OK")
    o.wait_window_gone(DIALOG)
    after = settled_palettes("the palettes to settle after the dialog")
    if after != before:
        o.fail(f"the palettes moved when the dialog closed: {before} became {after}")


o.run(scenario)
