#include "SetsFile.h"

#include "DataProstredi.h"
#include "JobFileFormat.h"
#include "VDataFile.h"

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
    writeSets(file);
    return file.Close();
}
