"""Steps through the example's two sheets with the navigator's picture
buttons (found by the names their tooltips give them), fits the sheet into
the window and turns the rulers on and off from the View menu."""

import os

import outside as o


def navigator_reads(text):
    field = o.text_described(o.application, "The sheet shown")
    o.poll(f'the navigator to read "{text}"', lambda: o.text_of(field).strip() == text)


def scenario(work):
    job = o.make_example(os.path.join(work, "job"))
    o.Program(job).start()
    frame = o.main_window()
    navigator_reads("1 of 2")
    o.press(frame, "Next sheet")
    navigator_reads("2 of 2")
    o.press(frame, "Previous sheet")
    navigator_reads("1 of 2")
    o.press(frame, "Last sheet")
    navigator_reads("2 of 2")
    o.press(frame, "First sheet")
    navigator_reads("1 of 2")

    o.menu("View", "Fit in window")
    was = o.menu_item_checked("View", "Rulers")
    o.menu("View", "Rulers")
    o.poll("the Rulers item to change", lambda: o.menu_item_checked("View", "Rulers") != was)
    o.menu("View", "Rulers")
    o.poll("the Rulers item to change back", lambda: o.menu_item_checked("View", "Rulers") == was)


o.run(scenario)
