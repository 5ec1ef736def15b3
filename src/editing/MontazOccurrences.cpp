/*
 * Walks through each sheet, side and placement of the selected mark and records what the mark
 * shows there, with its size, line count and any error. ScanMarkOccurrences chooses by the kind of
 * mark how an Occurrence is filled, then passes it to the result list, which is cleared before the
 * walk begins. Text and number marks are measured, barcodes are asked for their data and failures,
 * and PDF marks have their file and page checked. PageCounts lives for one scan and spares
 * repeated page counting. A cancelled scan keeps the results gathered so far.
 */
#include "CommandData.h"
#include "CustomMark.h"
#include "CustomMarkText.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "EngineSenders.h"
#include "FileType.h"
#include "FindThr.h"
#include "ImportFile.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "VyskytyCM.h"

#include <map>
#include <memory>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/graphics.h>

namespace
{

// What one placement of the mark shows.
struct Occurrence
{
    wxString text;
    // In the unit the caller asked for; stays 0 for barcodes and PDF marks, which are not
    // measured.
    double size = 0.0;
    bool error = false;
    // Set only together with error. An error alone means that the source is there but the page or
    // number is not valid.
    bool missing = false;
};

bool IsSearchable(int kind)
{
    return kind == CustomMark::KindPdf || kind == CustomMark::KindNumber ||
           kind == CustomMark::KindText || kind == CustomMark::KindBarcode;
}

// Counts the breaks and adds one, so "a\nb" has two lines and an empty text still has one.
int LineCount(const wxString& text)
{
    return static_cast<int>(text.Freq(wxS('\n'))) + 1;
}

// Empty once the blanks at its end (and the end mark of a wrapped text)
// are gone.
bool IsBlank(wxString text)
{
    // The text is taken by value, so trimming it here leaves the caller's copy whole. It ends up
    // empty only if no other character stands in it.
    while (!text.empty() && (text.Last() == wxUniChar(1) || wxIsspace(text.Last())))
        text.RemoveLast();
    return text.empty();
}

// Page counts of the files a variable PDF mark names, asked once per file
// for the whole scan.
class PageCounts
{
public:
    explicit PageCounts(int32_t requestor) : requestor(requestor) {}

    int Get(const wxString& path)
    {
        const auto found = counts.find(path);
        if (found != counts.end())
            return found->second;
        // A file that is not a PDF counts as one page and is never sent to the engine.
        int32_t count = 1;
        if (GetInputFileType(path) == InputFilePdf)
        {
            // An engine that never answers leaves no pages.
            count = 0;
            QueueCountPages(requestor, path, &count);
        }
        // A count of 0 is kept as well, so a file that could not be counted is not asked for again
        // in this scan.
        counts[path] = count;
        return count;
    }

private:
    int32_t requestor;
    std::map<wxString, int> counts;
};

} // namespace

bool Montaz::ScanMarkOccurrences(FindThr* thread, VyskytyCM* results, Montaz* liveImposition,
                                 int unit)
{
    CustomMark* mark = marks.GetSelectedMark();
    // Returns before the list is cleared, so results of an earlier scan survive a refused one.
    if (mark == nullptr || results == nullptr || !IsSearchable(mark->GetKind()))
        return false;
    const int kind = mark->GetKind();
    results->Clear();
    // The results are tied to the live imposition and the mark's id, while the scan itself reads
    // the marks and sheets of this object.
    results->SetSearchedMark(liveImposition, mark->id, kind);
    results->SetLabel(mark->GetListName(marks.GetSelectedMarkIndex(), true));

    const int32_t requestor =
        document != nullptr ? document->GetRequestorId() : InteractiveRequestor;
    // Texts and numbers are measured on a context of their own, which
    // touches no window: the scan runs off the GUI thread.
    std::unique_ptr<wxBitmap> bitmap;
    // The declaration order matters: locals are destroyed in reverse, so the context goes before
    // the DC it draws on, and the DC before the bitmap selected into it.
    std::unique_ptr<wxMemoryDC> dc;
    std::unique_ptr<wxGraphicsContext> context;
    const bool measures = kind == CustomMark::KindText || kind == CustomMark::KindNumber;
    if (measures)
    {
        bitmap = std::make_unique<wxBitmap>(1, 1);
        dc = std::make_unique<wxMemoryDC>(*bitmap);
        context.reset(CreateMarkGraphicsContext(requestor, dc.get(), *mark, mark->formats));
        // Measuring on the new context must not start from a font remembered from earlier work.
        marks.lastfont.Forget();
    }

    const ImportFile& data = GetImportFile();
    PageCounts pageCounts(requestor);
    std::vector<int> placements;
    // A mark that does not sit on positions gets the single placement -1, so the loops below visit
    // it once per sheet side.
    if (mark->IsOnPositions())
        for (unsigned i = 0; i < GetPositionCount(); ++i)
            placements.push_back(static_cast<int>(i));
    else
        placements.push_back(-1);

    // At least one sheet is scanned, even when sheetcount is 0.
    const int lastSheet = sheetcount > 1 ? sheetcount : 1;
    for (int sheet = 1; sheet <= lastSheet; ++sheet)
        for (const bool back : {false, true})
        {
            if (back && onesided)
                continue;
            const uint32_t mask = GetCustomMarkSheetMask(sheet, back);
            for (const int place : placements)
            {
                const int pageRef = place >= 0 ? sheets.GetPage(sheet, place, back) : -1;
                if (mark->IsShownOn(mask, place, sheet, groupssheet, pageRef))
                {
                    Occurrence o;
                    if (measures)
                    {
                        const double width =
                            marks.MeasureTextMark(requestor, context.get(), dc.get(), *mark, *this,
                                                  place, sheet, back, o.text);
                        o.size = ConvertUnit(width, UnitPoint, unit);
                        // A negative record value marks a placement for which the number has no
                        // valid value.
                        if (kind == CustomMark::KindNumber)
                            o.error = mark->recordTable.GetValue(sheet, place, back) < 0;
                    }
                    else if (kind == CustomMark::KindBarcode)
                    {
                        if (Barcode* barcode = mark->GetBarcode())
                        {
                            mark->UpdateBarcodeSize(*this, sheet, place, back, false, nullptr);
                            o.text = barcode->GetDataText(*mark, *this, sheet, place, back, false);
                            o.error = o.missing = barcode->IsPlacementFailed(sheet, place, back);
                        }
                    }
                    else if (mark->IsVariable())
                    {
                        bool fromData = false;
                        o.text = mark->GetPdfFilePath(fromData, data, sheet, place, back);
                        const int page = mark->GetPdfPageNumber(fromData, data, sheet, place, back);
                        if (o.text.empty())
                            o.error = o.missing = true;
                        else if (page < 1)
                            o.error = true;
                        else if (page == 1)
                        {
                            // Locating works on a copy, so o.text keeps the name as the mark gives
                            // it. For page 1 it is enough that the file is found; its pages are
                            // not counted.
                            wxString located = o.text;
                            o.error = o.missing = !LocateDataFile(located, data);
                        }
                        else
                        {
                            // Page 5 of a three-page file is an error but not missing; a count of
                            // 0 makes it both.
                            const int count = pageCounts.Get(o.text);
                            o.error = count < page;
                            o.missing = count < 1;
                        }
                    }
                    else
                        // A folder is no file.
                        o.error = o.missing =
                            !wxFileName::FileExists(mark->GetPdfPage().GetFilePath());
                    results->Add(sheet, place, back, o.size, LineCount(o.text), o.error, o.missing,
                                 IsBlank(o.text), kind);
                }
                // Progress is reported for placements that do not show the mark too, so a long
                // stretch without results still moves on and can be cancelled. Cancelling also
                // returns true.
                if (thread != nullptr)
                {
                    thread->ReportProgress();
                    if (thread->IsCancelled())
                        return true;
                }
            }
        }
    return true;
}
