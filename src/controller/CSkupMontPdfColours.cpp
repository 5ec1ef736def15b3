/*
 * Finds the PDF pages whose colours the variable marks will need and has them read by one
 * FetchPageColours call. A first pass decides whether that is needed at all, and a second one goes
 * through the sheets, counted from 1, and their printed sides to collect the requests. The id only
 * affects the first pass.
 */
#include "CSkupMont.h"

#include "FFArrayStringInt.h"
#include "Krizky.h"
#include "Montaz.h"

void CSkupMont::PrefetchVariablePdfColours(int id)
{
    bool drawsColours = false;
    bool variable = false;
    if (id >= 0)
    {
        const Montaz* const given = FindMontaz(id);
        if (!given)
            return;
        drawsColours = given->GetKrizky().UsesPdfColours();
        variable = given->GetKrizky().HasVariableMarks(true, false);
    }
    else
    {
        for (std::size_t i = 0; i < impositions.size(); ++i)
        {
            const Krizky& marks = impositions[i].GetKrizky();
            drawsColours = drawsColours || marks.UsesPdfColours();
            variable = variable || marks.HasVariableMarks(true, false);
        }
    }
    // With a negative id the two conditions may come from different impositions: one that uses PDF
    // colours and another with variable marks are enough together.
    if (!drawsColours || !variable)
        return;

    // The pages of every imposition are read in one go: the export draws
    // the whole job.
    FFArrayStringInt requests;
    for (std::size_t i = 0; i < impositions.size(); ++i)
    {
        const Montaz& m = impositions[i];
        const Krizky& marks = m.GetKrizky();
        for (int sheet = 1; sheet <= m.sheetcount; ++sheet)
        {
            // Side, first and last sheet and, with sheet groups, the
            // sheet's group flags.
            marks.CollectVariablePdfFiles(static_cast<int>(m.GetCustomMarkSheetMask(sheet, false)),
                                          sheet, false, m.groupssheet, &m, requests);
            if (!m.onesided)
                marks.CollectVariablePdfFiles(
                    static_cast<int>(m.GetCustomMarkSheetMask(sheet, true)), sheet, true,
                    m.groupssheet, &m, requests);
        }
    }
    FetchPageColours(requests);
}
