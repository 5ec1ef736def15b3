"""Changes the example's layout (N-up, one column), saves the job under a
new name through File > Save as and the file chooser (the name typed into
its field), and reopens the saved job headless: it exports the sheets the
window shows and exports, and the example's own file is left as it was.

The example is a booklet of eight A5 pages on a 320 x 225 mm sheet; N-up
with one column puts one page on a side: four sheets, eight PDF pages."""

import filecmp
import os
import shutil

import outside as o

SHEET = (907.1, 637.8)  # 320 x 225 mm in points


def counts_sheets(count):
    navigator = o.text_described(o.application, "The sheet shown")
    return o.text_of(navigator).strip() == f"1 of {count}"


def scenario(work):
    job = o.make_example(os.path.join(work, "job"))
    folder = os.path.dirname(job)
    before = os.path.join(work, "booklet-before.vlx")
    shutil.copy(job, before)
    o.Program(job).start()
    o.choose(o.application, "N-up")
    o.enter_number(o.field_after(o.application, "Columns"), 1, lambda: counts_sheets(4),
                   "the navigator to read 1 of 4")

    # File > Save as chosen over the bus: the item's action returns at once
    # and the chooser, open meanwhile, is read and filled over the bus.
    saved = os.path.join(folder, "one column.vlx")
    o.menu("File", "Save as...")
    o.save_as_in_chooser(saved, offered="booklet.vlx")
    o.wait_file(saved)
    o.poll("the title to name the saved job", lambda: o.main_window().name.endswith(" - one column.vlx"))
    if not filecmp.cmp(job, before, shallow=False):
        o.fail("Save as changed the job it was opened from")

    shown = o.pdf_pages(o.export_from_menu(folder))
    if shown != [SHEET] * 8:
        o.fail(f"the window's export has the pages {shown}, expected eight of 320 x 225 mm")
    reopened = o.export_headless(saved)
    o.qpdf_check(reopened)
    if o.pdf_pages(reopened) != shown:
        o.fail(f"the saved job exports headless the pages {o.pdf_pages(reopened)}, the window {shown}")


o.run(scenario)
