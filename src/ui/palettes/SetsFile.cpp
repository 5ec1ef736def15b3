/*
 * Writes and reads the files of saved mark sets through VDataFile. Both readers take the units
 * from the header, load one set after another into a fresh object until a load fails, convert it
 * to the document's units and pass it to the caller's function. The writer puts down the header
 * with the document's units, which later lets a document with other units read the same sets.
 */
#include "SetsFile.h"

#include "CustomMark.h"
#include "DataProstredi.h"
#include "JobFileFormat.h"
#include "Krizky.h"
#include "LengthUnit.h"
#include "VDataFile.h"

namespace
{

// The units the sets were written in: the header's, else millimetres and
// points.
void ReadHeaderUnits(VDataFile& file, unsigned& unit, unsigned& lineUnit)
{
    unit = UnitMillimetre;
    lineUnit = UnitPoint;
    if (file.FindTagAnywhere(JobFile::HeaderBlock, true))
    {
        file.FindUInt(unit, JobFile::TagLengthUnit);
        file.FindUInt(lineUnit, JobFile::TagLineUnit);
        file.LeaveBlock();
    }
}

} // namespace

bool WriteSetsFile(const wxString& path, const DataProstredi& document,
                   const std::function<void(VDataFile& file)>& writeSets)
{
    VDataFile file(path, true);
    if (!file.IsUsable())
        return false;
    file.BeginBlock(JobFile::HeaderBlock);
    file.PutUInt(SetsFileVersion, JobFile::TagKind);
    file.PutUInt(static_cast<unsigned>(document.GetLengthUnit()), JobFile::TagLengthUnit);
    file.PutUInt(static_cast<unsigned>(document.GetWidthUnit()), JobFile::TagLineUnit);
    file.EndBlock();
    // Runs after the header block is closed, so the sets follow the header and do not lie inside
    // it.
    writeSets(file);
    return file.Close();
}

bool ReadPrinterMarkSets(const wxString& path, DataProstredi& document, int& reply,
                         const std::function<void(const wxString& name, Krizky& set)>& take)
{
    VDataFile file(path, false);
    if (!file.IsUsable())
        return false;
    unsigned unit = UnitMillimetre;
    unsigned lineUnit = UnitPoint;
    ReadHeaderUnits(file, unit, lineUnit);
    // Passed to Load both by value and by address, so what one set leaves in it goes into the
    // loading of the next.
    bool fontFlag = true;
    for (;;)
    {
        Krizky set;
        wxString name;
        // A false from Load is the loop's only way out; the function then still returns true, with
        // the earlier sets already handed over.
        if (!set.Load(document.GetRequestorId(), &document, fontFlag, file, name, false, static_cast<int>(unit),
                      static_cast<int>(lineUnit), true, false, &fontFlag, &reply))
            break;
        set.SetUnits(document.GetLengthUnit());
        set.SetLineWidthUnits(document.GetWidthUnit());
        // The set lives only for this pass of the loop, so take has to copy or move out what it
        // wants to keep.
        take(name, set);
    }
    return true;
}

bool ReadCustomMarkSets(const wxString& path, const DataProstredi& document, const CustomMarkFontArgs& fonts,
                        const std::function<void(const wxString& name, CustomMarksGroup& set)>& take)
{
    VDataFile file(path, false);
    if (!file.IsUsable())
        return false;
    unsigned unit = UnitMillimetre;
    unsigned lineUnit = UnitPoint;
    ReadHeaderUnits(file, unit, lineUnit);
    for (;;)
    {
        CustomMarksGroup set;
        wxString name;
        if (!set.Load(fonts, file, name, static_cast<int>(unit), static_cast<int>(lineUnit)))
            break;
        set.name = name;
        // Compared with the document's marks and put into them in the
        // document's units.
        for (CustomMark& mark : set.marks)
        {
            mark.SetUnit(document.GetLengthUnit());
            mark.SetLineUnit(document.GetWidthUnit());
        }
        take(name, set);
    }
    return true;
}
