// Makes the example job: an eight-page A5 source document and a job that
// imposes it as a 2-up saddle-stitched booklet on SRA4 sheets with crop
// marks. Both files go into the folder given on the command line:
//
//   vlxexample FOLDER      writes FOLDER/pages.pdf and FOLDER/booklet.vlx
//   vlxexample FOLDER KIND writes the small test job KIND and its sources
//                          (see JobBuilders.h)
//   vlxexample FOLDER longmarks
//                          writes FOLDER/pages.pdf and FOLDER/longmarks.vlx,
//                          the example with 5 mm crop marks, which need 1 mm
//                          more than the sheet's height (a job the check
//                          finds fault with)
//   vlxexample FOLDER LAYOUT NAME PDF
//                          writes FOLDER/NAME.vlx, imposing PDF as LAYOUT
//                          ("booklet" or "nup8")
//
// The job refers to its source by the full path in FOLDER, so it is made
// where it is used.

#include "ExamplePages.h"
#include "JobBuilders.h"

#include "ARect.h"
#include "Barvy.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "DocumentData.h"
#include "FRect.h"
#include "FSides.h"
#include "FileStamp.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "MontazCommandGroups.h"
#include "PageGroups.h"
#include "SourcePage.h"

#include <wx/filename.h>
#include <wx/init.h>

#include <cstdio>
#include <string>

namespace {

constexpr int PageCount = 8;
constexpr double Bleed = 3.0;       // mm
constexpr double TrimWidth = 148.0; // A5, mm
constexpr double TrimHeight = 210.0;
constexpr int TwoUpBooklet = 4109;  // the quick layout of a 2-up booklet

int32_t Fixed(double millimetres)
{
    return ToFixedPoints(millimetres, UnitMillimetre);
}

// A page of the example document as the engine reads it (the trim box 3 mm
// inside the media box, which is also the bleed box), given to the imposition.
SourcePage ExamplePage(const wxString& path, int32_t number, int32_t imposition)
{
    const double mediaWidth = TrimWidth + 2 * Bleed;
    const double mediaHeight = TrimHeight + 2 * Bleed;
    // Rectangles as the engine gives them: left, top (y upwards), width,
    // height; the trim box in millimetres, the crop box in points.
    const FRect trim(Bleed, Bleed + TrimHeight, TrimWidth, TrimHeight);
    const ARect trimFixed(Fixed(Bleed), Fixed(Bleed + TrimHeight), Fixed(Bleed + TrimWidth), Fixed(Bleed));
    const ARect bleedFixed(Fixed(Bleed), Fixed(Bleed), Fixed(Bleed), Fixed(Bleed));
    const ARect mediaFixed(0, Fixed(mediaHeight), Fixed(mediaWidth), 0);
    const double pt = 72.0 / 25.4;
    const FRect crop(0, mediaHeight * pt, mediaWidth * pt, mediaHeight * pt);
    return SourcePage(path, number, imposition, trim, trimFixed, bleedFixed, mediaFixed, FSides(Bleed, Bleed, Bleed, Bleed),
                      Barvy(), crop, 0, UnitMillimetre);
}

bool MakeJob(const wxString& folder, const wxString& name, double markLength, wxString& error)
{
    const wxString pdf = wxFileName(folder, "pages.pdf").GetFullPath();
    const wxString job = wxFileName(folder, name + ".vlx").GetFullPath();
    std::string pdfError;
    if (!WriteExamplePages(std::string(pdf.utf8_str()), PageCount, pdfError))
    {
        error = "cannot write " + pdf + ": " + wxString::FromUTF8(pdfError);
        return false;
    }

    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    DocumentData& document = static_cast<DocumentData&>(controller.GetDocument());
    CSkupMont& impositions = document.GetOwnSkupMont();
    Montaz* booklet = impositions.GetCurrentMontaz();
    booklet->SetName("Booklet A5");
    wxString undo;
    ApplyQuickPreset(*booklet, TwoUpBooklet, undo);
    // SRA4 across: room for two A5 pages side by side with bleed and marks.
    booklet->SetSheetSize(320.0, 225.0, FSides(0, 0, 0, 0), 0, 0, false);
    Krizky& marks = booklet->GetKrizky();
    marks.markson = true;
    marks.trimon = true;
    // The marks stand 3 mm off the trim; crop marks 4 mm long need 2 x 7 mm
    // beside the 296 x 210 mm of the two trims, which the sheet has (the
    // usual 5 mm of the long-marks job need 226 mm of its 225 mm height, and
    // the check rightly says that the layout does not fit).
    marks.commonlength = markLength;

    PageGroups& groups = document.GetOwnPageGroups();
    if (groups.GetGroupCount() == 0)
        groups.AddGroup(0);
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    if (!GetFileStamp(pdf, size, time, type))
    {
        error = "cannot read the stamp of " + pdf;
        return false;
    }
    groups.GetSourceFiles().SetFile(pdf, PageCount, size, time, type);
    PageGroup& group = groups.GetGroupAt(0);
    for (int32_t n = 1; n <= PageCount; ++n)
        group.InsertPage(booklet->GetId(), ExamplePage(pdf, n, booklet->GetId()), group.GetPageCount());

    if (!controller.SaveToFile(false, job, wxFileName(job).GetFullName(), true, false, false, false))
    {
        error = "cannot write " + job;
        return false;
    }
    std::printf("%s\n", static_cast<const char*>(job.utf8_str()));
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 3 && argc != 5)
    {
        std::fprintf(stderr, "usage: %s FOLDER [KIND | LAYOUT NAME PDF]\n", argv[0]);
        return 1;
    }
    wxInitializer toolkit;
    if (!toolkit.IsOk())
    {
        std::fprintf(stderr, "%s: the toolkit did not start\n", argv[0]);
        return 1;
    }
    wxFileName folder = wxFileName::DirName(wxString::FromUTF8(argv[1]));
    folder.MakeAbsolute();
    if (!folder.DirExists() && !folder.Mkdir(0755, wxPATH_MKDIR_FULL))
    {
        std::fprintf(stderr, "%s: cannot make the folder %s\n", argv[0], argv[1]);
        return 1;
    }
    wxString error;
    if (argc == 3 && std::string(argv[2]) == "longmarks")
    {
        if (!MakeJob(folder.GetPath(), "longmarks", 5.0, error))
        {
            std::fprintf(stderr, "%s: %s\n", argv[0], static_cast<const char*>(error.utf8_str()));
            return 1;
        }
        return 0;
    }
    if (argc > 2)
    {
        wxString job;
        const bool made = argc == 3 ? MakeTestJob(folder.GetPath(), wxString::FromUTF8(argv[2]), job, error)
                                    : MakeLayoutJob(folder.GetPath(), wxString::FromUTF8(argv[3]),
                                                    wxString::FromUTF8(argv[2]), wxString::FromUTF8(argv[4]), job,
                                                    error);
        if (!made)
        {
            std::fprintf(stderr, "%s: %s\n", argv[0], static_cast<const char*>(error.utf8_str()));
            return 1;
        }
        std::printf("%s\n", static_cast<const char*>(job.utf8_str()));
        return 0;
    }
    if (!MakeJob(folder.GetPath(), "booklet", 4.0, error))
    {
        std::fprintf(stderr, "%s: %s\n", argv[0], static_cast<const char*>(error.utf8_str()));
        return 1;
    }
    return 0;
}
