"""Closes the window with an unsaved change (the N-up layout) with the
keyboard (Alt+F4) and gives each answer to the question "Do you want to
save the changes to booklet.vlx?": Cancel keeps the window, its change and
the job file; No ends and leaves the job file as it was; Yes saves the
change and ends."""

import filecmp
import os
import shutil

import outside as o

QUESTION = "Do you want to save the changes to booklet.vlx?"


def change(work, name):
    job = o.make_example(os.path.join(work, name))
    before = os.path.join(work, f"{name}-before.vlx")
    shutil.copy(job, before)
    program = o.Program(job, name).start()
    o.choose(o.application, "N-up")
    o.poll("the title to mark the change", lambda: o.main_window().name.endswith("booklet.vlx*"))
    return job, before, program


def answer(button):
    o.key("alt+F4", window=o.main_window().name)
    question = o.window_saying("Warning", QUESTION)
    o.press(question, button)


def ended_well(program):
    status = program.wait_end()
    if status != 0:
        o.fail(f"the program ended with status {status}")


def scenario(work):
    # Cancel: the window stays with its change; then No: it ends, and the
    # job file is as it was.
    job, before, program = change(work, "no")
    answer("Cancel")
    o.wait_window_gone("Warning")
    o.poll("the window to answer again", lambda: o.main_window().name.endswith("booklet.vlx*"))
    if program.ended():
        o.fail("Cancel ended the program")
    answer("No")
    ended_well(program)
    if not filecmp.cmp(job, before, shallow=False):
        o.fail("No changed the job file")

    # Yes: the change is saved and the program ends; the saved job still
    # exports headless.
    job, before, program = change(work, "yes")
    answer("Yes")
    ended_well(program)
    if filecmp.cmp(job, before, shallow=False):
        o.fail("Yes left the job file as it was")
    o.qpdf_check(o.export_headless(job))


o.run(scenario)
