"""Starts the window with a PDF (the viewer's document; the window's new
job of its pages is named after it but not saved), imports it again from
the File menu, chooses the booklet in the Layout palette,
exports and saves the job as the file chooser offers it (the job's name,
beside the PDF): the export passes qpdf's check, is the booklet of the
eight A5 pages, two to a side, and has the pages and sizes of the saved
job's headless export."""

import os

import outside as o


def radio(label):
    return o.poll(f'the button "{label}"', lambda: next(iter(o.descendants(
        o.application(), lambda a: a.getRoleName() == "radio button" and a.name == label)), None))


def scenario(work):
    job = o.make_example(os.path.join(work, "import"))
    folder = os.path.dirname(job)
    os.remove(job)
    pdf = os.path.join(folder, "pages.pdf")
    o.Program(pdf).start()
    o.menu("File", "Import the open PDF")
    o.poll("the imported job in the title", lambda: o.main_window().name.endswith(" - pages_imposed.vlx*"))
    o.choose(o.application, "Booklet")
    question = o.window_saying("Warning", "A booklet switches autofill off. Do you want to continue?")
    o.press(question, "Yes")
    o.wait_window_gone("Warning")
    o.poll("Booklet to be chosen", lambda: o.checked(radio("Booklet")) and not o.checked(radio("N-up")))
    exported = o.export_from_menu(folder)
    o.qpdf_check(exported)
    got = o.pdf_pages(exported)
    # Eight A5 pages (148 x 210 mm) with 3 mm of bleed, two to a side
    # sharing the spine: a sheet 302 x 216 mm, two sheets printed on both
    # sides.
    if got != [(856.1, 612.3)] * 4:
        o.fail(f"the booklet has the pages {got}, not four of 302 x 216 mm")

    saved = os.path.join(folder, "pages_imposed.vlx")
    # The new job has no file yet: File > Save asks for its name, and
    # offers the job's name beside the PDF (the program runs in another
    # folder).
    o.menu("File", "Save")
    o.save_as_offered("pages_imposed.vlx")
    o.wait_file(saved)
    o.poll("the title to show the job saved", lambda: o.main_window().name.endswith(" - pages_imposed.vlx"))
    expected = o.pdf_pages(o.export_headless(saved))
    if got != expected:
        o.fail(f"the window's export has the pages {got}, the saved job's headless export {expected}")


o.run(scenario)
