/*
 * Hooks the marks code into the imposition model. Installation fills slots in two service tables
 * with functions from the marks side, and an adapter lets one table call the measurement with
 * plain arrays. The measurement itself is a DrawMarks call that takes the three margin records
 * along, fed with the imposition's bleeds, sheet and grid size.
 */
#include "MarksServices.h"

#include "BarcodeDrawing.h"
#include "CommandData.h"
#include "Krizky.h"
#include "KrizkyCommands.h"
#include "MarkTextEval.h"
#include "MarkValueServices.h"
#include "Montaz.h"
#include "MontazStateServices.h"
#include "RichText.h"

namespace
{
// Each array holds left, right, top, bottom. The values go in as well as out, so what the caller
// put into the arrays reaches MeasureMarks through the records.
void MeasureInto(Montaz& imposition, double trim[4], double bleed[4], double outer[4])
{
    MarginRecord t{trim[0], trim[1], trim[2], trim[3]};
    MarginRecord b{bleed[0], bleed[1], bleed[2], bleed[3]};
    MarginRecord o{outer[0], outer[1], outer[2], outer[3]};
    MeasureMarks(imposition, t, b, o);
    const MarginRecord* records[] = {&t, &b, &o};
    double* outs[] = {trim, bleed, outer};
    for (int i = 0; i < 3; ++i)
    {
        outs[i][0] = records[i]->left;
        outs[i][1] = records[i]->right;
        outs[i][2] = records[i]->top;
        outs[i][3] = records[i]->bottom;
    }
}
} // namespace

void MeasureMarks(Montaz& imposition, MarginRecord& trim, MarginRecord& bleed, MarginRecord& outer)
{
    MarginRecord bleeds;
    bleeds.left = imposition.bleedleft;
    bleeds.right = imposition.bleedright;
    bleeds.top = imposition.bleedtop;
    bleeds.bottom = imposition.bleedbottom;
    const FRect& sheet = imposition.GetSheetRect();
    imposition.GetKrizky().DrawMarks(
        InteractiveRequestor, &imposition, nullptr, nullptr, false, imposition.IsOneSided(),
        imposition.arearect, bleeds, static_cast<unsigned>(imposition.rowscount),
        static_cast<unsigned>(imposition.columnscount), wxString(), 1, false, trim, bleed, outer,
        sheet.x + sheet.width, false, sheet, false);
}

void InstallMarksServices()
{
    // The current table is fetched, changed and set again, so slots not named here keep what was
    // installed before.
    MontazStateServices services = GetMontazStateServices();
    services.measureMarks = &MeasureInto;
    services.executeMarksCommand = &ExecuteMarksCommand;
    services.getMarksText = &GetMarksText;
    services.setMarksText = &SetMarksText;
    SetMontazStateServices(services);

    MarkValueServices values = GetMarkValueServices();
    values.evaluateMarkText = &EvaluateMarkTextOfImposition;
    values.normalizeMarkText = &NormalizeMarkText;
    SetMarkValueServices(values);

    InstallBarcodeServices();
}
