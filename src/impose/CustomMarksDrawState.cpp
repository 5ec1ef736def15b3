#include "Barcode.h"
#include "CustomMark.h"
#include "CustomMarks.h"

void CustomMarks::ResetDrawState()
{
    for (CustomMark& mark : marks)
    {
        if (mark.kind != CustomMark::KindBarcode || !mark.barcode)
            continue;
        Barcode& barcode = *mark.barcode;
        barcode.errorPlacements.clear();
        barcode.sheetErrorFront = false;
        barcode.sheetErrorBack = false;
        barcode.errorSheet = -1;
        // The size of a barcode whose data is the same everywhere stays
        // measured; only the per-placement entries go.
        barcode.sizeCache.clear();
    }
}
