#include "AcroFunc.h"
#include "HostTables.h"

#include "PdfFonts.h"

#include <podofo/podofo.h>

void AcroFunc::ReleaseScratchFonts()
{
    // Registry entries point at measuring fonts: they go first.
    host::InHostFrame([&] { fontRegistry.ReleaseAll(); });
    if (scratchDocument)
        ClearDocumentFonts(*scratchDocument);
    fontRecords.Clear();
}
