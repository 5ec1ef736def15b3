/*
 * Loads a controller's settings from the configuration store and writes them back when it has a
 * window. The constructor opens the store and LoadSettings fills the fields in a fixed order: data
 * folder and histories, then the settings, then the document built from their units, then what
 * needs that document. SaveSettings copies the controller's fields back into the settings before
 * storing them. The remembered font faces travel as one quoted string between the two. Working
 * modes and tooltips are switched here as well.
 */
#include "CProstredi.h"

#include "CSkupMont.h"
#include "DocumentData.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"
#include "PdfFontTable.h"
#include "StoredColors.h"
#include "StoredPresets.h"
#include "TextTable.h"
#include "UConfig.h"
#include "UFConfig.h"
#include "UserDataFolder.h"

#include <algorithm>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/msgdlg.h>
#include <wx/tooltip.h>

namespace
{
constexpr std::size_t HistoryLength = 10;
// Faces of the font table written into "Fonts", and faces in all.
constexpr std::size_t TableFacesKept = 9;
// With 9 faces from the table at most 2 remembered ones stay; with 3 from the table up to 8 do.
constexpr std::size_t FacesKept = 11;

// Reading stops at the first missing or empty entry, so a gap after file3 hides file5. The store's
// path is left at the group.
void LoadHistory(UConfig& store, const wxString& group, wxArrayString& history)
{
    history.Clear();
    store.SetPath(group);
    for (std::size_t i = 1; i <= HistoryLength; ++i)
    {
        wxString path;
        if (!store.ReadString(wxString::Format(wxS("file%zu"), i), &path) || path.empty())
            break;
        history.Add(path);
    }
}

bool SaveHistory(UConfig& store, const wxString& group, const wxArrayString& history)
{
    // The group is emptied first; otherwise a list that became shorter would leave old entries
    // behind its end.
    store.ClearGroup(group);
    store.SetPath(group);
    bool ok = true;
    // The write stands before "&& ok" so that one failure does not keep the later entries from
    // being written.
    for (std::size_t i = 0; i < history.GetCount() && i < HistoryLength; ++i)
        ok = store.WriteString(wxString::Format(wxS("file%zu"), i + 1), history[i]) && ok;
    return ok;
}

bool Contains(const std::vector<wxString>& list, const wxString& face)
{
    return std::find(list.begin(), list.end(), face) != list.end();
}

wxString WithSeparator(const wxString& folder)
{
    // An empty folder stays empty, since a lone separator would name the root folder.
    if (folder.empty() || wxFileName::IsPathSeparator(folder.Last()))
        return folder;
    return folder + wxFileName::GetPathSeparator();
}
} // namespace

// Replaces the remembered faces with those in the text, in their order and without duplicates.
// Text between the quoted faces is skipped, so "A" "B" "A" gives A and B. The font lock is held
// throughout because the list is shared.
void ParseRememberedFonts(const wxString& value)
{
    std::lock_guard<std::recursive_mutex> lock(GetFontLock());
    std::vector<wxString>& remembered = GetRememberedFonts();
    remembered.clear();
    wxString rest = value;
    for (;;)
    {
        const int open = rest.Find('"');
        if (open == wxNOT_FOUND)
            break;
        rest = rest.Mid(static_cast<std::size_t>(open) + 1);
        const int close = rest.Find('"');
        const wxString face = close == wxNOT_FOUND ? rest : rest.Left(static_cast<std::size_t>(close));
        // An empty face or a missing closing quote ends the reading; the faces found so far are
        // kept.
        if (face.empty() || close == wxNOT_FOUND)
            break;
        if (!Contains(remembered, face))
            remembered.push_back(face);
        rest = rest.Mid(static_cast<std::size_t>(close) + 1);
    }
}

// Writes the table's faces first and the remembered ones after them, in the form
// ParseRememberedFonts reads. It also shortens the remembered list itself, not just the text.
wxString BuildRememberedFonts()
{
    std::lock_guard<std::recursive_mutex> lock(GetFontLock());
    const ParamFontu& table = GetParamFontu();
    // The table holds its newest entry first: the newest entries are kept.
    // The table itself stays whole; it is the cache of the engine's answers.
    const std::size_t tableCount = std::min(table.GetCount(), TableFacesKept);
    std::vector<wxString> tableFaces;
    for (std::size_t i = 0; i < tableCount; ++i)
        tableFaces.push_back(table.GetFace(i));

    std::vector<wxString>& remembered = GetRememberedFonts();
    // Faces the table already supplies go first, so that they do not take up places in the limit
    // applied below.
    remembered.erase(std::remove_if(remembered.begin(), remembered.end(),
                                    [&](const wxString& face) { return Contains(tableFaces, face); }),
                     remembered.end());
    // The remembered faces were written newest first: the oldest go.
    while (!remembered.empty() && remembered.size() + tableCount > FacesKept)
        remembered.pop_back();

    std::vector<wxString> written;
    wxString value;
    for (const std::vector<wxString>* list : {&tableFaces, &remembered})
        for (const wxString& face : *list)
        {
            // A face is written once even if the table lists it twice.
            if (Contains(written, face))
                continue;
            written.push_back(face);
            value << wxS('"') << face << wxS("\" ");
        }
    return value;
}

// The units passed on serve only until LoadSettings builds the document in the preferred ones. The
// separator has to be in place before that call, which appends the language file's name directly
// to the folder. Log messages from wxWidgets are silenced until the constructor ends.
CProstredi::CProstredi(const wxString& programFolder, ControllerMainWindow* window, bool light)
    : CProstredi(window, UnitMillimetre, UnitPoint)
{
    wxLogNull quiet;
    programfolder = WithSeparator(programFolder);
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    LoadSettings(store, light);
}

// With light set, the custom check and the colours are not loaded. A missing window also skips the
// folder preparation, the accelerators and the panel placements, and forces expert mode.
void CProstredi::LoadSettings(UConfig& store, bool light)
{
    store.SetPath(wxS("/"));

    // The user data folder and the names of the data files.
    wxString folder;
    // The second key is read only if the first one is missing.
    if (!store.ReadString(wxS("/Path/User Data Path"), &folder))
        store.ReadString(wxS("/Path/Data Path"), &folder);
    DataFileNames& names = CurrentDataFileNames();
    const struct
    {
        const wxChar* key;
        wxString* name;
    } fileKeys[] = {{wxS("/Path/PageSizes"), &names.pageSizes},
                    {wxS("/Path/Marks"), &names.marks},
                    {wxS("/Path/CustMarks"), &names.customMarks},
                    {wxS("/Path/Last"), &names.lastState},
                    {wxS("/Path/NewTemplate"), &names.newTemplate}};
    for (const auto& entry : fileKeys)
        store.ReadString(entry.key, entry.name);
    folder = WithSeparator(folder);
    // Only a controller with a window prepares the folder: headless jobs
    // never create or change it.
    if (mainwindow)
    {
        UserDataFolder data(names);
        if (data.EnsureUserDataFolder(!store.HasGroup(wxS("/Page Sizes")), folder))
        {
            store.WriteString(wxS("/Path/User Data Path"), folder);
            for (const auto& entry : fileKeys)
                store.WriteString(entry.key, *entry.name);
        }
    }
    userdatafolder = folder;
    laststatename = names.lastState;
    newtemplatename = names.newTemplate;
    marksname = names.marks;

    LoadHistory(store, wxS("/LastTemplate"), templatehistory);
    LoadHistory(store, wxS("/LastImpo"), jobhistory);

    // LoadHistory left the store at the last history group, so the path is set again before the
    // settings are read.
    store.SetPath(wxS("/Main"));
    {
        UFConfig reader(&store);
        settings.Load(reader);
        if (!light)
            settings.LoadCustomCheck(reader);
    }
    LoadRememberedAnswers(store);
    // If the settings name a language whose text file is not in the program folder, EN is used.
    // This needs both the folder and the loaded settings.
    if (!wxFileName::FileExists(programfolder + wxS("Vorlex") + settings.GetLanguage() + wxS(".lng")))
        settings.SetLanguage(wxS("EN"));
    if (!light)
        LoadColors(settings, store);
    store.SetPath(wxS("/Main"));

    // The document in the preferred units.
    {
        // The lock covers only the exchange of the document; the settings must be loaded by now,
        // as they give its units.
        std::lock_guard<std::mutex> lock(documentlock);
        document = std::make_unique<DocumentData>(settings.GetUnits(), settings.GetUnitsWidth(), this,
                                                  this);
    }
    document->SetDefaultBleed(settings.GetDefaultBleed());
    document->GetSkupMont()->bleedlimit = settings.GetDefaultBleed();
    if (mainwindow)
    {
        // A stored mode outside 1 to 4 leaves the new document's mode alone. The expert flag is
        // read only if a mode is stored, and is otherwise false.
        long mode = 0;
        expertmode = false;
        if (store.ReadLong(wxS("/Main/Mod"), &mode))
        {
            store.ReadBool(wxS("/Main/Emod"), &expertmode);
            if (mode >= 1 && mode <= 4)
                document->SetMode(static_cast<int>(mode), false);
        }
    }
    else
    {
        document->SetMode(DataProstredi::ModeExpert, false);
        expertmode = true;
    }

    store.SetPath(wxS("/Main"));
    store.ReadString(wxS("LastImpoPath"), &lastimpopath);
    store.ReadString(wxS("LastTemplPath"), &lasttemplpath);
    store.ReadString(wxS("LastPdfPath"), &lastpdfpath);
    store.ReadString(wxS("SamplesPath"), &samplespath);
    store.ReadString(wxS("TemplatesPath"), &templatespath);
    // This comes after the document is built, because the values are loaded for its length unit.
    exportsetting.LoadCurrent(store, document->GetLengthUnit());
    impoexportsetting = settings.ImpoExportSetting;
    preflight = settings.Preflight;
    closeafterexport = settings.Close;
    SetUndoLevels(settings.UndoLevels);

    store.SetPath(wxS("/Main"));
    wxString fonts;
    if (store.ReadString(wxS("Fonts"), &fonts) && !fonts.empty())
        ParseRememberedFonts(fonts);

    if (mainwindow)
    {
        // A default set replaces one that fails to load. RebuildAccelerators must come after this,
        // since without a set it would open a store and load one itself.
        accelerators = std::make_unique<Accel>(AccelBindings(), AccelBindings());
        if (!accelerators->Load(store, nullptr))
            accelerators = std::make_unique<Accel>();
        RebuildAccelerators();
        panelplacements.LoadPanelPlacements(store);
        SetToolTips(settings.ToolTip);
    }
    store.SetPath(wxS("/"));
    currentundo = -1;
    NotifyDataChanged(true);
}

// Without a window nothing is stored and the result is still true, so a headless run does not
// count as a failed save.
bool CProstredi::SaveSettings()
{
    if (!mainwindow)
        return true;
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    return SaveSettings(store);
}

bool CProstredi::SaveSettings(UConfig& store)
{
    if (!mainwindow)
        return true;
    // The histories are written only if there is an underlying store, and their outcome does not
    // count in the result.
    if (store.GetStore())
    {
        SaveHistory(store, wxS("/LastTemplate"), templatehistory);
        SaveHistory(store, wxS("/LastImpo"), jobhistory);
    }
    store.SetPath(wxS("/Main"));
    // The position presets are converted before Save writes them, and only when the document's
    // unit differs from the settings' unit.
    if (settings.GetUnits() != document->GetLengthUnit())
        settings.ConvertPosPresetUnits(document->GetLengthUnit());
    settings.UnitsWidth = document->GetWidthUnit();
    settings.SetDefaultBleed(document->GetDefaultBleed());
    // LoadSettings copied these three into the controller's own fields; without the way back,
    // changes made there would be lost.
    settings.ImpoExportSetting = impoexportsetting;
    settings.Preflight = preflight;
    settings.Close = closeafterexport;

    bool ok = settings.Save(store, document->GetMode(), expertmode);
    // Colours and remembered answers: their outcome is not reported.
    SaveColors(store);
    SaveRememberedAnswers(store);
    store.SetPath(wxS("/Main"));
    // As in SaveHistory, each value is written even after an earlier failure, and a single message
    // at the end covers them all.
    ok = store.WriteString(wxS("LastImpoPath"), lastimpopath) && ok;
    ok = store.WriteString(wxS("LastTemplPath"), lasttemplpath) && ok;
    ok = store.WriteString(wxS("LastPdfPath"), lastpdfpath) && ok;
    ok = GetExportSetting().SaveCurrent(store, document->GetLengthUnit()) && ok;
    store.SetPath(wxS("/Main"));
    const wxString fonts = BuildRememberedFonts();
    // With no faces at all nothing is written and a stored value stays.
    if (!fonts.empty())
        ok = store.WriteString(wxS("Fonts"), fonts) && ok;
    ok = panelplacements.SavePanelPlacements(store) && ok;
    store.SetPath(wxS("/"));
    if (!ok)
        ShowMessage(0, wxS("It is not possible to write a value to the registry"),
                    GetTextForKey(wxS("MSG/ERROR")));
    return ok;
}

int CProstredi::GetMode() const
{
    return document->GetMode();
}

// Quick mode also drops the layouts and sets the job's group mode anew. Without a window the
// document still changes, and only the notice to the window is left out.
void CProstredi::SetMode(int mode, bool refresh, bool undo, int panelFlag)
{
    if (mode & DataProstredi::ModeExpert)
        expertmode = true;
    else if (mode == DataProstredi::ModeStandard)
        expertmode = false;
    lastactionid = mode;
    document->SetMode(mode, true);
    CSkupMont& job = *document->GetSkupMont();
    if (mode == DataProstredi::ModeQuick)
    {
        NotifyDataChanged(true);
        job.InvalidateLayouts();
        const PageGroups* const groups = document->GetPageGroups();
        bool allAutomatic = true;
        const int count = groups ? groups->GetGroupCount() : 0;
        // Groups with modes 3 and 3 give the job 3; modes 3 and 1 give 0. Fewer than two groups
        // always give 3.
        for (int i = 0; i < count; ++i)
            allAutomatic = allAutomatic && groups->GetGroupAt(i).autoOrientMode == 3;
        job.groupmode = count < 2 || allAutomatic ? 3 : 0;
    }
    if (!mainwindow)
        return;
    mainwindow->OnModeChanged(mode, refresh, undo, panelFlag);
}

// Quick and standard mode need at most one page group, at most one imposition, no auto-fill and a
// first imposition that fits the mode. Other modes are accepted without a check.
bool CProstredi::CanUseMode(int mode) const
{
    if (mode != DataProstredi::ModeQuick && mode != DataProstredi::ModeStandard)
        return true;
    DocumentData& doc = static_cast<DocumentData&>(*document);
    if (doc.GetOwnPageGroups().GetGroupCount() >= 2)
        return false;
    const CSkupMont& job = doc.GetOwnSkupMont();
    if (job.GetCount() >= 2 || doc.autofill)
        return false;
    const Montaz* const first = job.GetFirstMontaz();
    return !first || first->FitsWorkingMode(mode);
}

void CProstredi::SetToolTips(bool on)
{
    // The choice is kept even without a window; wxToolTip::Enable acts on the whole application,
    // so it is called only where there is one.
    settings.ToolTip = on;
    if (mainwindow)
        wxToolTip::Enable(on);
}
