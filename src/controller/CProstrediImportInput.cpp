// The shared entry for adding PDF and image files to the page groups, and
// the default name of a job.

#include "CProstredi.h"

#include "CSkupMont.h"
#include "DocumentData.h"
#include "ExportServices.h"
#include "HotFolderOptions.h"
#include "InputEntries.h"
#include "LinksThread.h"
#include "PageGroups.h"
#include "TextTable.h"

#include <wx/filename.h>

namespace
{

DocumentData& Own(DataProstredi& document)
{
    return static_cast<DocumentData&>(document);
}

wxString Stem(const wxString& path)
{
    return wxFileName(path).GetName();
}

} // namespace

bool CProstredi::ImportInputFiles(bool hostDocument, const wxString& folder, wxArrayString& names,
                                  bool replace, bool newGroup, bool pushUndo, int* newGroupId,
                                  int targetGroup, int insertBefore, bool append, bool /*fromDrop*/)
{
    if (newGroupId)
        *newGroupId = -1;
    // One preview error of the new files is shown; an error the engine
    // reports while they are read takes the flag, so it is set again below.
    previewerror = true;
    // The periodic linked-file check skips while the pages come in.
    const bool loadingBefore = SourcePagesLoading.exchange(true);
    // A folder entry becomes the accepted files inside it, every entry its
    // full path; the walk goes on after the entries put in. The names are
    // full paths from here on.
    for (int i = 0; i < static_cast<int>(names.size()); ++i)
    {
        const wxString path =
            folder.empty() || wxFileName(names[i]).IsAbsolute() ? names[i] : folder + wxS("/") + names[i];
        const wxString original = names[i];
        const std::size_t count = names.size();
        ResolveInputEntry(path, hostDocument, true, names, i);
        // Neither a folder nor an input: the entry stays, under its full name.
        if (names.size() == count && names[i] == original)
            names[i] = path;
    }
    if (mainwindow && !folder.empty())
        lastpdfpath = folder;
    int groupId = -1;
    const bool done = ImportFiles(document->GetRequestorId(), hostDocument, wxString(), names,
                                  replace, newGroup, &groupId, nullptr, false, targetGroup,
                                  insertBefore, append, false);
    if (done && newGroup && newGroupId)
        *newGroupId = groupId;
    if (done)
    {
        CSkupMont& job = Own(*document).GetOwnSkupMont();
        const ExportServices services = GetExportServices();
        if (mainwindow && services.dropPreviewsOfFile)
        {
            for (const wxString& name : names)
                services.dropPreviewsOfFile(name);
        }
        job.CollectMarkColours();
        if (pushUndo)
        {
            NotifyDataChanged(true);
            job.InvalidateLayouts();
            UpdateImpositionTabs();
            PushUndo(wxS("UNDO/LOADPAGES"), false);
        }
        for (std::size_t i = 0; i < names.size() && i < 2; ++i)
        {
            if (!job.hasfilename)
                jobname = MakeDefaultFileName(wxString(), Stem(names[i]), false, wxString());
        }
    }
    SourcePagesLoading.store(loadingBefore);
    if (mainwindow && !commandrunning && !IsStartingUp())
        CheckLinkedFiles();
    previewerror = true;
    return done;
}

bool CProstredi::ImportInputFilesBatch(bool hostDocument, const wxString& folder,
                                       wxArrayString& names, bool replace, bool pushUndo,
                                       int targetGroup, int insertBefore, bool append)
{
    return ImportInputFiles(hostDocument, folder, names, replace, false, pushUndo, nullptr,
                            targetGroup, insertBefore, append, false);
}

wxString CProstredi::MakeDefaultFileName(const wxString& templateName, const wxString& inputName,
                                         bool templateOnly, const wxString& templatePath)
{
    DocumentData& doc = Own(*document);
    CSkupMont& job = doc.GetOwnSkupMont();
    if (job.hasfilename)
        return jobname;

    const PageGroups& groups = doc.GetOwnPageGroups();
    const PdfSoubory& sources = groups.GetSourceFiles();
    const wxString more = GetTextForKey(wxS("FILENAME/MORE"));
    const wxString suffix = GetTextForKey(wxS("FILENAME/SUFFIX"));
    // Without a main window the hot folder's renaming option decides.
    const bool addSuffix = mainwindow ? settings.AddSuffix : GetHotFolderOptions().renameOutput;

    wxString result;
    if (!templateOnly)
    {
        if (!inputName.empty() && job.basename.empty())
            job.basename = inputName;
        // The main input is kept as a name without folder and extension:
        // it is looked up among the sources by that name.
        if (sources.FindFile(job.basename, true) < 0)
            job.basename = sources.GetCount() > 0 ? Stem(sources.GetFileName(0)) : wxString();
        result = job.basename;
        if (!result.empty() && sources.GetCount() > 1 && addSuffix &&
            !(mainwindow && result.EndsWith(more + suffix)))
            result += more;
    }
    if (!templateName.empty())
        job.templatename = templateName;
    if (!templatePath.empty())
        job.templatepath = templatePath;
    if (settings.TemplInName && !job.templatename.empty())
    {
        if (!result.empty())
            result += GetTextForKey(wxS("FILENAME/SEPAR"));
        result += Stem(job.templatename);
    }
    const bool hasPages =
        groups.GetGroupCount() > 1 ||
        (groups.GetGroupCount() == 1 && groups.GetGroupAt(0).GetPageCount() > 0);
    if (!templateOnly && !result.empty() && hasPages && addSuffix &&
        !(mainwindow && result.EndsWith(suffix)))
        result += suffix;
    if (!result.empty())
        result += wxS(".vlx");
    return result;
}

void CProstredi::UpdateDefaultFileName(const wxString& templateName, const wxString& inputName,
                                       const wxString& templatePath)
{
    if (!Own(*document).GetOwnSkupMont().hasfilename)
        jobname = MakeDefaultFileName(templateName, inputName, false, templatePath);
}
