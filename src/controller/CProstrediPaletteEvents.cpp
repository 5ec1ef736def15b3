#include "CProstredi.h"

#include "DataVstup.h"
#include "PaletteData.h"

namespace
{
// The value codes of the marks values a palette hands over.
bool IsPaletteValueCode(int code)
{
    return code == 10 || code == 11 || code == 12 || code == 17;
}
} // namespace

void CProstredi::ApplyBoolCommand(int id, DataBool* data)
{
    if (!data)
        return;
    DoImpositionBoolCommand(id, *data, data->pushUndo);
}

void CProstredi::ApplyPaletteValue(DataVstup* data)
{
    if (!data || !IsPaletteValueCode(data->GetKind()))
        return;
    ApplyLayoutText(*data);
}
