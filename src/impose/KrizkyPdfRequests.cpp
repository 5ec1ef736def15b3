/*
 * Answers two questions about an imposition's marks without drawing them: whether they use the PDF
 * colours, and which PDF pages the variable marks show on one side of a sheet. The walk hands each
 * page it finds to a callback, and the collector built on that walk keeps each pair of path and
 * page once.
 */
#include "Krizky.h"

#include "FFArrayStringInt.h"
#include "FileType.h"
#include "Montaz.h"

bool Krizky::UsesPdfColours() const
{
    if (!markson)
        return false;
    // The strip of kind 3 shows its own PDF page, not the side's colours.
    if (stripon && stripkind != 3)
        return true;
    if (infoon && infoshowcolors)
        return true;
    if (!custmarkson)
        return false;
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        const CustomMark& mark = *custommarks.GetMark(i);
        if (mark.kind == CustomMark::KindStrip && mark.subkind != CustomMark::SubkindPdf)
            return true;
    }
    return false;
}

void Krizky::ForEachVariablePdfPage(int sideFlags, int sheet, bool back, bool groups, const Montaz* montaz,
                                    const std::function<void(const wxString& path, int page)>& use) const
{
    const uint32_t sideMask = static_cast<uint32_t>(sideFlags);
    const int positionCount = montaz ? static_cast<int>(montaz->GetPositionCount()) : 0;
    for (int i = 0; i < custommarks.GetCount(); ++i)
    {
        const CustomMark& mark = *custommarks.GetMark(i);
        if (mark.kind != CustomMark::KindPdf || !mark.IsVariable())
            continue;
        // The places the drawing walks: the sheet, the trim box, or every
        // position.
        const int start = mark.IsOnSheet() ? -1 : (mark.IsOnTrim() ? -2 : 0);
        // A start of -1 or -2 runs the body once, as the break at the end stops a negative p. A
        // start of 0 does nothing without a montaz.
        for (int p = start; p < 0 || p < positionCount; ++p)
        {
            int pageRef = -1;
            // A p of 0 or more is reached only with a positive position count, so montaz is not
            // null here.
            if (p >= 0 && sheet >= 1 && sheet <= montaz->sheets.GetSheetCount())
            {
                pageRef = montaz->sheets.GetPage(sheet, p, back);
                // Bit 30 is set for a negative reference and cleared for others: -1 stays -1 and 5
                // stays 5.
                pageRef = pageRef < 0 ? (pageRef | (1 << 30)) : (pageRef & ~(1 << 30));
            }
            const bool shown = mark.IsShownOn(sideMask, p, sheet, groups, pageRef);
            if (shown)
            {
                bool fromData = false;
                wxString path = mark.GetPdfFileName(fromData, datafile, sheet, p, back);
                const int page = mark.GetPdfPageNumber(fromData, datafile, sheet, p, back);
                // The tests run left to right, so an empty path or a page below 1 skips the file
                // lookup.
                if (!path.empty() && page > 0 && LocateDataFile(path, datafile) && IsPdfFile(path))
                    use(path, page);
            }
            if (p < 0)
                break;
        }
    }
}

void Krizky::CollectVariablePdfFiles(int sideFlags, int sheet, bool back, bool groups,
                                     const Montaz* montaz, FFArrayStringInt& pairs) const
{
    ForEachVariablePdfPage(sideFlags, sheet, back, groups, montaz,
                           [&pairs](const wxString& path, int page)
                           {
                               if (pairs.Find(path, page) < 0)
                                   pairs.Add(path, page);
                           });
}
