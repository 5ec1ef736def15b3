"""Changes the example's layout in the palettes - the N-up button, the
columns, the sheet's width - and sees each change in the exported PDF; then
undoes every change from the Edit menu and exports the job as it was."""

import os

import outside as o

A5_MM = (148, 210)


def mm(points):
    return round(points * 25.4 / 72)


def scenario(work):
    job = o.make_example(os.path.join(work, "job"))
    folder = os.path.dirname(job)
    program = o.Program(job).start()
    app = o.application
    first = o.pdf_pages(o.export_from_menu(folder))
    print("first", first)

    nup = o.choose(app, "N-up")
    o.poll('the N-up button to be on', lambda: o.checked(nup))
    booklet = o.poll('the Booklet button', lambda: next(iter(o.descendants(app(), lambda a: a.getRoleName() == "radio button" and a.name == "Booklet")), None))
    o.poll('the Booklet button to be off', lambda: not o.checked(booklet))
    pages = o.pdf_pages(o.export_from_menu(folder))
    print("nup", pages)

    columns = o.field_after(app, "Columns")
    o.enter_number(columns, 1)
    pages = o.pdf_pages(o.export_from_menu(folder))
    print("columns 1", pages)

    width = o.field_after(app, "Width")
    o.enter_number(width, 200)
    pages = o.pdf_pages(o.export_from_menu(folder))
    print("width", pages)

    for _ in range(3):
        o.menu("Edit", "Undo")
    again = o.pdf_pages(o.export_from_menu(folder))
    print("again", again)
    if again != first:
        o.fail(f"after undoing every change the export has the pages {again}, at first {first}")


o.run(scenario)
