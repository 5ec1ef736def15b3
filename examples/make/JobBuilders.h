#pragma once

#include <wx/string.h>

// Small jobs beside the example, each with source files made for it, for
// checking exported PDFs against values worked out by hand. Every source
// page is filled with a colour that tells its number (TintOfPage) and
// carries a black square in the upper left corner of its trim, so that a
// rendered sheet shows which page landed where, and whether it was turned
// or mirrored.
//
// Kinds:
//   booklet7   seven A5 pages as a 2-up saddle-stitched booklet on SRA4
//              (the eighth page blank)
//   nup8       sixteen 100 x 70 mm pages, two-sided 8-up (2 rows, 4
//              columns) on 450 x 180 mm, position i backing page 2i + 1
//              with page 2i + 2
//   nup16      sixteen 100 x 70 mm pages, one-sided 16-up (4 rows, 4
//              columns) on 450 x 320 mm, position i showing page i + 1
//   image      a JPEG and a PNG image as the two pages of a one-sided 2-up
//              (this and the next two repeat each page over a sheet)
//   colours    a page with two layers (the second off) and a page filled
//              with the spot colour "Vorlex Red", one-sided 2-up
//   turned     a page turned by /Rotate 90 and a page whose crop box is
//              smaller than its media box, one-sided 2-up
//   across     three 100 x 70 mm pages shared by two one-sided 4-up
//              impositions (pages across the job), each page repeated
//              by its own copy count: the first imposition (250 x 180 mm)
//              takes one sheet, the second (270 x 180 mm) two
//
// Writes the sources and FOLDER/KIND.vlx; false with the reason.
bool MakeTestJob(const wxString& folder, const wxString& kind, wxString& jobPath, wxString& error);

// A job imposing every page of an existing PDF whose pages all have the same
// media box (no trim or bleed box, not turned): "booklet" (2-up saddle-
// stitched booklet) or "nup8" (two-sided 8-up n-up, each position its own
// pair of pages), both with crop marks,
// on a sheet that takes the layout. Writes FOLDER/NAME.vlx.
bool MakeLayoutJob(const wxString& folder, const wxString& name, const wxString& layout, const wxString& pdf,
                   wxString& jobPath, wxString& error);
