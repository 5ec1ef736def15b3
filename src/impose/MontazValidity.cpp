#include "Montaz.h"

#include "DataProstredi.h"
#include "JobNavigation.h"

#include <algorithm>

namespace
{
void Invalidate(Montaz& imposition)
{
    imposition.alignindex = -1;
    imposition.layoutvalid = false;
    imposition.uniquepositions = -1;
}
} // namespace

void Montaz::SetLayoutValid(bool valid)
{
    // Answers cached from the old layout are asked again.
    if (!valid)
    {
        clipstate = 0;
        autofillstate = -1;
        orderstate = 2;
    }
    if (!valid && document && document->IsAutoFill())
    {
        // Pages run across the job: a change to one imposition moves the
        // pages of all of them.
        const std::vector<Montaz*> job = GetJobOrder(document);
        if (job.size() > 1)
        {
            for (Montaz* member : job)
                Invalidate(*member);
            // A working copy is not in the job's list but shares its
            // document; it must not stay valid either.
            Invalidate(*this);
            return;
        }
    }
    alignindex = -1;
    layoutvalid = valid;
    if (!valid)
        uniquepositions = -1;
}

void Montaz::MarkJobLayoutsValid()
{
    std::vector<Montaz*> job = GetJobOrder(document);
    if (std::find(job.begin(), job.end(), this) == job.end())
        job.push_back(this);
    for (Montaz* member : job)
    {
        member->alignindex = -1;
        member->layoutvalid = true;
    }
}

double Montaz::AlignOnSheet()
{
    if (autosheetsize || (freemode && !enablesheetalign))
        return MoveContentTo(0, 0);

    const FSides margins = sheetnonprint ? GetNonPrintMargins(false) : FSides();
    ComputeTrimBox();
    const double width = arearect.width;
    const double height = arearect.height;
    const double sheetWidth = sheetrect.width;
    const double sheetHeight = sheetrect.height;

    double x = 0.0;
    switch (alignhoriz)
    {
    case 0:
        x = margins.left;
        break;
    case 1:
        x = margins.left + (sheetWidth - margins.left - margins.right - width) / 2;
        break;
    case 2:
        x = sheetWidth - width - margins.right;
        break;
    default:
        break;
    }
    double y = 0.0;
    switch (alignvert)
    {
    case 0:
        y = margins.top;
        break;
    case 1:
        y = margins.top + (sheetHeight - margins.top - margins.bottom - height) / 2;
        break;
    case 2:
        y = sheetHeight - height - margins.bottom;
        break;
    default:
        break;
    }
    return MoveContentTo(x, y);
}

double Montaz::MoveContentTo(double x, double y)
{
    ComputeTrimBox();
    FPoint offset;
    if (!freemode || enablesheetalign)
    {
        sheetrect.x = 0.0;
        sheetrect.y = 0.0;
        // Content larger than the sheet cannot start left of (or above) the
        // layout's origin in a grid: the sheet starts further in instead,
        // and the content goes to the origin.
        if (x < 0 && !freemode)
        {
            sheetrect.x = -x;
            x = 0.0;
        }
        if (y < 0 && !freemode)
        {
            sheetrect.y = -y;
            y = 0.0;
        }
        offset = FPoint(x - arearect.x, y - arearect.y);
    }
    else
    {
        offset = FPoint(-sheetrect.x, -sheetrect.y);
        sheetrect.x = 0.0;
        sheetrect.y = 0.0;
    }
    for (Pozice& p : positions)
    {
        p.Move(offset);
        p.UpdateBleedRect();
    }
    return ComputeTrimBox();
}
