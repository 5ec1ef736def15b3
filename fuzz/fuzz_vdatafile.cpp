// Binary data files (".vlx"): a job opened as the user opens one, which
// reads the header, the impositions with their marks, the source files and
// the page groups; a job that opens is saved and opened again.

#include "FuzzTexts.h"

#include "CProstredi.h"
#include "LengthUnit.h"
#include "VDataFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::SetupWithTexts();
    const wxString path = fuzz::WriteScratchFile("job.vlx", data, size);
    {
        // The index walked as a whole, as the checks of old files do.
        VDataFile file(path, false);
        if (file.IsUsable())
        {
            unsigned value = 0;
            (void)file.FindUIntAnywhere(value, 1);
            (void)file.FindTagAnywhere(static_cast<int>(0x80000001u), true);
            (void)file.GetPageGroupCount();
        }
    }

    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    if (!controller.OpenJobFile(path))
        return 0;
    const wxString again = fuzz::ScratchPath("again.vlx");
    if (controller.SaveToFile(false, again, wxS("again.vlx"), true, false, false, false))
    {
        CProstredi reread(nullptr, UnitMillimetre, UnitPoint);
        (void)reread.OpenJobFile(again);
    }
    return 0;
}
