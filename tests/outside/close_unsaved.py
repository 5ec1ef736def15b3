"""Closes the window with an unsaved change (one column fewer) and answers
the question: Cancel keeps the window and the change, Yes saves the change
and ends.

The question is answered with the keyboard and found by its window title:
while it is open the program is not on the accessibility bus."""

import filecmp
import os
import shutil

import outside as o


def change_and_close(work, name):
    print(f"closing with the answer {name}", flush=True)
    job = o.make_example(os.path.join(work, name))
    shutil.copy(job, os.path.join(work, f"{name}-before.vlx"))
    program = o.Program(job, name).start()
    o.enter_number(o.field_after(o.application, "Columns"), 1)
    o.poll('the title to mark the change', lambda: o.main_window().name.endswith("booklet.vlx*"))
    o.menu("File", "Quit")
    o.poll('the question "Warning"', lambda: o.x_window_titled("Warning"))
    return job, program


def scenario(work):
    # Cancel: the window stays with its change.
    job, program = change_and_close(work, "cancel")
    o.key("Escape", window="Warning")
    o.poll("the question to close", lambda: o.x_window_titled("Warning") is None)
    o.poll("the window to answer again", lambda: o.main_window().name.endswith("booklet.vlx*"))
    if program.ended():
        o.fail("Cancel ended the program")
    program.stop()
    if not filecmp.cmp(job, os.path.join(work, "cancel-before.vlx"), shallow=False):
        o.fail("Cancel changed the job file")

    # Yes: the change is saved and the program ends; the saved job exports
    # headless as the changed layout, the job left by Cancel as it was.
    job, program = change_and_close(work, "yes")
    o.key("Return", window="Warning")
    status = program.wait_end()
    if status != 0:
        o.fail(f"after Yes the program ended with status {status}")
    if filecmp.cmp(job, os.path.join(work, "yes-before.vlx"), shallow=False):
        o.fail("Yes left the job file as it was")
    unchanged = o.pdf_pages(o.export_headless(os.path.join(work, "cancel", "booklet.vlx")))
    saved = o.pdf_pages(o.export_headless(job))
    print("unchanged", unchanged, "saved", saved)
    if saved == unchanged:
        o.fail(f"the saved job exports as the unchanged one: {saved}")


o.run(scenario)
