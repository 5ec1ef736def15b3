"""Changes the example's layout in the palettes - the N-up button, the
columns, the sheet's width - and sees each change in the exported PDF; then
undoes every change from the Edit menu and exports the job as it was.

The example is a booklet of eight A5 pages, two to a side of a 320 x 225 mm
sheet printed on both sides: two sheets, four PDF pages."""

import os

import outside as o

SHEET = (907.1, 637.8)  # 320 x 225 mm in points
NARROW = (566.9, 637.8)  # 200 x 225 mm


def counts_sheets(count):
    """Whether the navigator counts count sheets."""
    navigator = o.text_described(o.application, "The sheet shown")
    return o.text_of(navigator).strip() == f"1 of {count}"


def sheets_shown(count):
    o.poll(f"the navigator to read 1 of {count}", lambda: counts_sheets(count))


def radio(label):
    return o.poll(f'the button "{label}"', lambda: next(iter(o.descendants(
        o.application(), lambda a: a.getRoleName() == "radio button" and a.name == label)), None))


def expect(pages, wanted, what):
    if pages != wanted:
        o.fail(f"{what}: the export has the pages {pages}, expected {wanted}")


def scenario(work):
    job = o.make_example(os.path.join(work, "job"))
    folder = os.path.dirname(job)
    o.Program(job).start()
    sheets_shown(2)
    first = o.pdf_pages(o.export_from_menu(folder))
    expect(first, [SHEET] * 4, "the example")

    # N-up through the button's accessible action: N-up on, Booklet off.
    o.choose(o.application, "N-up")
    o.poll("N-up to be chosen", lambda: o.checked(radio("N-up")) and not o.checked(radio("Booklet")))
    # One column: the N-up layout puts one page on a side, eight sides on
    # four sheets (a booklet of one column would need five).
    o.enter_number(o.field_after(o.application, "Columns"), 1, lambda: counts_sheets(4),
                   "the navigator to read 1 of 4")
    expect(o.pdf_pages(o.export_from_menu(folder)), [SHEET] * 8, "N-up, one column")

    width = o.text_described(o.application, "The width of the sheet")
    # The field shows the value with its unit once it has taken it.
    o.enter_number(width, 200, lambda: o.text_of(width).strip() == "200 mm", "the width to read 200 mm",
                   in_main_window=False)
    expect(o.pdf_pages(o.export_from_menu(folder)), [NARROW] * 8, "a sheet 200 mm wide")

    for _ in range(3):
        o.menu("Edit", "Undo")
    sheets_shown(2)
    o.poll("Booklet to be chosen again", lambda: o.checked(radio("Booklet")) and not o.checked(radio("N-up")))
    o.poll("the sheet's width to read 320 mm", lambda: o.text_of(width).strip() == "320 mm")
    expect(o.pdf_pages(o.export_from_menu(folder)), first, "every change undone")


o.run(scenario)
