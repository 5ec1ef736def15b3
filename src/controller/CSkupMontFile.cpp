/*
 * Stamps the job with the time and moves its settings to and from a data file. Saving and loading
 * use the same tags in the same order, with the export settings last, so a change to one side must
 * be made in the other. Loading ends by stamping the time.
 */
#include "CSkupMont.h"

#include "DataFile.h"
#include "Montaz.h"

#include <chrono>

namespace
{
constexpr int TagTemplateName = 247;
constexpr int TagBaseName = 248;
constexpr int TagHasFileName = 246;
constexpr int TagGroupMode = 251;
} // namespace

void CSkupMont::StampJobTime()
{
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    const int64_t seconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count() / 1000;
    jobtime = seconds < 0 ? -1 : seconds;
}

void CSkupMont::SaveJobSettings(DataFile& file, bool withNames, int unit,
                                const ExportSetting* inForce)
{
    // Without names, empty values are still written, so the block keeps the same fields.
    file.PutString(withNames ? templatename : wxString(), TagTemplateName);
    file.PutString(withNames ? basename : wxString(), TagBaseName);
    file.PutBool(withNames && hasfilename, TagHasFileName);
    file.PutUInt(groupmode, TagGroupMode);
    (inForce ? *inForce : exportsetting).Save(file, unit);
    file.EndBlock();
}

bool CSkupMont::LoadJobSettings(DataFile& file, int unit)
{
    // For a text file that is not at the common block the settings in force stay, yet the result
    // is still true.
    if (file.IsBinary() || file.IsAtCommonBlock())
    {
        file.GetString(templatename, TagTemplateName);
        file.GetString(basename, TagBaseName);
        file.GetBool(hasfilename, TagHasFileName);
        unsigned mode = groupmode;
        if (file.FindUInt(mode, TagGroupMode))
            groupmode = mode;
        exportsetting.Serialize(file, unit);
        file.LeaveBlock();
    }
    StampJobTime();
    return true;
}
