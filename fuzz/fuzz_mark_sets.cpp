// Saved mark sets: the printer's-marks sets ("Marks.vlx") and the
// custom-mark sets ("CustMarks.vlx") of the user data folder, read as the
// mark palettes read them. What was read is written back as the palettes
// write it and read again: it must give as many sets, with the same names.
//
// Input: the sets file; it is read both ways.

#include "FuzzTexts.h"

#include "CProstredi.h"
#include "CustomMark.h"
#include "DataProstredi.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "SetsFile.h"
#include "VDataFile.h"

#include <memory>
#include <vector>

namespace
{

struct PrinterSets
{
    std::vector<wxString> names;
    std::vector<std::unique_ptr<Krizky>> sets;
};

struct CustomSets
{
    std::vector<wxString> names;
    std::vector<CustomMarksGroup> sets;
};

PrinterSets ReadPrinterSets(const wxString& path, DataProstredi& document)
{
    PrinterSets read;
    int reply = 3;
    ReadPrinterMarkSets(path, document, reply,
                        [&read](const wxString& name, Krizky& set)
                        {
                            read.names.push_back(name);
                            read.sets.push_back(std::make_unique<Krizky>(set));
                        });
    return read;
}

CustomSets ReadCustomSets(const wxString& path, const DataProstredi& document)
{
    CustomSets read;
    // The palette's start: the font question not yet answered.
    int status = 3;
    CustomMarkFontArgs fonts;
    fonts.requestor = document.GetRequestorId();
    fonts.replaceAll = &status;
    ReadCustomMarkSets(path, document, fonts,
                       [&read](const wxString& name, CustomMarksGroup& set)
                       {
                           read.names.push_back(name);
                           read.sets.push_back(set);
                       });
    return read;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::SetupWithTexts();
    const wxString path = fuzz::WriteScratchFile("Marks.vlx", data, size);
    const wxString again = fuzz::ScratchPath("again.vlx");
    CProstredi controller(nullptr, UnitMillimetre, UnitPoint);
    DataProstredi& document = controller.GetDocument();
    constexpr int Positions = 4;

    PrinterSets printer = ReadPrinterSets(path, document);
    if (!printer.sets.empty())
    {
        if (!WriteSetsFile(again, document,
                           [&printer](VDataFile& file)
                           {
                               for (size_t i = 0; i < printer.sets.size(); ++i)
                                   printer.sets[i]->Save(file, printer.names[i], Positions, false);
                           }))
            __builtin_trap();
        if (ReadPrinterSets(again, document).names != printer.names)
            __builtin_trap();
    }

    CustomSets custom = ReadCustomSets(path, document);
    if (!custom.sets.empty())
    {
        if (!WriteSetsFile(again, document,
                           [&custom](VDataFile& file)
                           {
                               for (size_t i = 0; i < custom.sets.size(); ++i)
                                   custom.sets[i].Save(file, custom.names[i], Positions);
                           }))
            __builtin_trap();
        if (ReadCustomSets(again, document).names != custom.names)
            __builtin_trap();
    }
    return 0;
}
