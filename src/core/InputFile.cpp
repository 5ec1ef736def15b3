/*
 * Merges and looks up a job's input files by linear scans that ignore letter case.
 */
#include "InputFile.h"

#include "Crc32.h"

#include <wx/filename.h>

void PoleInputFile::AddUnique(const InputFile& file)
{
    for (InputFile& entry : *this)
    {
        if (IsSameTextNoCase(entry.path, file.path))
        {
            // An action already set wins: 0 merged with 2 becomes 2, but 1 merged with 2 stays 1.
            if (entry.endAction == InputFile::KeepAction)
                entry.endAction = file.endAction;
            return;
        }
    }
    Add(file);
}

int PoleInputFile::FindByFileName(const wxString& path) const
{
    const wxString name = wxFileName(path).GetFullName();
    for (std::size_t i = 0; i < GetCount(); ++i)
    {
        if (IsSameTextNoCase(wxFileName(Item(i).path).GetFullName(), name))
            return static_cast<int>(i);
    }
    return -1;
}
