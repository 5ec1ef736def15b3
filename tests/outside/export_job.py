"""Opens the example job in the window, exports it through File > Export PDF
and answers the dialogs: the PDF is named after the job, passes qpdf's
check and has the pages of the job's headless export.  Saves the picture of
the main window with the job (docs/window.png is made from it)."""

import os

import outside as o


def scenario(work):
    job = o.make_example(os.path.join(work, "window"))
    headless_job = o.make_example(os.path.join(work, "headless"))
    o.Program(job).start()
    frame = o.main_window()
    exported = o.export_from_menu(os.path.dirname(job))
    o.settled_picture(frame).savev(os.path.join(o.OUT, "window.png"), "png", [])
    if os.path.basename(exported) != "booklet.pdf":
        o.fail(f"the export is named {os.path.basename(exported)}, not after the job")
    o.qpdf_check(exported)
    expected = o.pdf_pages(o.export_headless(headless_job))
    got = o.pdf_pages(exported)
    if got != expected:
        o.fail(f"the window's export has the pages {got}, the headless export {expected}")

o.run(scenario)
