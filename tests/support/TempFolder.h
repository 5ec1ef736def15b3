#pragma once

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/string.h>

// A private folder for one test's files, removed with everything in it when
// the test ends.
class TempFolder
{
public:
    explicit TempFolder(const wxString& prefix = wxS("vlxtest"))
    {
        m_path = wxFileName::CreateTempFileName(prefix);
        wxRemoveFile(m_path);
        wxFileName::Mkdir(m_path, 0700, wxPATH_MKDIR_FULL);
    }
    ~TempFolder() { wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const wxString& Path() const { return m_path; }
    wxString File(const wxString& name) const { return wxFileName(m_path, name).GetFullPath(); }

private:
    wxString m_path;
};
