// The menu commands of the main window that the controller carries out.

#include "CProstredi.h"

#include "BusyState.h"
#include "CSkupMont.h"
#include "DocumentData.h"
#include "EditingServices.h"
#include "ExportServices.h"
#include "IsAcceptedInputFile.h"
#include "IsXmlFile.h"
#include "JobFileFormat.h"
#include "Krizky.h"
#include "Montaz.h"
#include "Pozice.h"
#include "PageGroups.h"
#include "TextTable.h"
#include "VDataFile.h"
#include "XDataFile.h"

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include <wx/clntdata.h>
#include <wx/event.h>
#include <wx/filename.h>
#include <wx/gdicmn.h>
#include <wx/window.h>

namespace
{

// OnMenuCommand offers one id to a chain of handlers, and the later ones run one after another, so
// the ids here and in the tables below must stay distinct. An id placed in two of them could run
// two commands.
constexpr int MenuNew = 3701;
constexpr int MenuOpen = 3702;
constexpr int MenuSave = 3703;
constexpr int MenuSaveAs = 3704;
constexpr int MenuQuit = 3705;
constexpr int MenuOpenAsTemplate = 3706;
constexpr int MenuAppendImposition = 3707;
constexpr int MenuAppendFromTemplate = 3708;
constexpr int MenuSaveAsTemplate = 3709;
constexpr int MenuCheckPages = 3745;
// These two ids also stand in ImportCommands with the NewGroup placement. They are named here
// because OnMenuCommand makes the new group current only for them, so both places must change
// together.
constexpr int MenuImportNewGroup = 3716;
constexpr int MenuHostNewGroup = 3724;

// Message ids under which the user may keep an answer.
constexpr int OpenTemplateQuestionId = 17;
constexpr int ModeQuestionId = 3;

// The cast is unchecked: the object passed must really be a DocumentData. The handlers use it to
// reach the live job and page groups while the views still show the snapshot.
DocumentData& Own(DataProstredi& document)
{
    return static_cast<DocumentData&>(document);
}

// Where the pages of an import go.
enum class Placement
{
    // Goes before the current page of the current group. RunImportCommand works out that page
    // index; the other placements need none.
    Insert,
    Append,
    Replace,
    NewGroup,
};

// A row tells RunImportCommand where the file names come from and where the pages go, so a new
// import command normally needs only a new row.
struct ImportCommand
{
    int id;
    // True when the path arrives as string data on the event instead of from the file dialog.
    bool hostDocument;
    Placement placement;
    // The dialog command a host-document command falls back to when the
    // host has no document; 0: none.
    int fallback;
};

// A fallback must itself be the id of a row here, since its lookup result is used without a null
// check. 3722 and 3770 have no fallback, so without a host document they do nothing.
constexpr ImportCommand ImportCommands[] = {
    {3714, false, Placement::Insert, 0},   {3769, false, Placement::Append, 0},
    {3715, false, Placement::Replace, 0},  {3720, false, Placement::Replace, 0},
    {3716, false, Placement::NewGroup, 0}, {3722, true, Placement::Insert, 0},
    {3770, true, Placement::Append, 0},    {3723, true, Placement::Replace, 3715},
    {3725, true, Placement::Replace, 3715}, {3724, true, Placement::NewGroup, 3716},
};

// Returns a pointer into the constant table, so it stays valid and nobody frees it. Null means
// that the id is no import command, and OnMenuCommand uses this as its test.
const ImportCommand* FindImportCommand(int id)
{
    for (const ImportCommand& c : ImportCommands)
    {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

// Export commands and the kind of export each starts.
struct ExportCommand
{
    int id;
    // Handed to StartExport as it stands. Several menu ids may share a kind, as 3718 and 4008 do.
    int kind;
};

constexpr ExportCommand ExportCommands[] = {
    {3718, 1}, {4008, 1}, {7517, 1}, {7518, 1}, {7519, 1}, {3766, 2}, {3767, 4}, {3768, 6},
};

// Layout commands of the Imposition menu and the imposition command each
// is forwarded as, with the item's checked state as its value.
struct ForwardedCommand
{
    int id;
    int command;
};

// The pairs follow no fixed offset, hence a table: 3740 goes to 6648 but 3741 to 6650, and 6649
// belongs to 3743.
constexpr ForwardedCommand ForwardedCommands[] = {
    {3736, 6644}, {3737, 6645}, {3738, 6646}, {3739, 6647}, {3740, 6648}, {3741, 6650},
    {3742, 6651}, {3743, 6649}, {3744, 6652}, {3751, 6653}, {3779, 6654},
};

// These two items are opposite sides of one layer option and are both sent as
// ImpositionLayerCommand.
constexpr int MenuToBackground = 3762;
constexpr int MenuToForeground = 3763;
constexpr int MenuCustomMarks = 3754;
constexpr int ImpositionLayerCommand = 6519;
constexpr int ImpositionMarkModeCommand = 6641;
// This and GuideTool are compared with the main window's tool state, which decides what selecting,
// deleting and reordering act on.
constexpr int MarkTool = 4;
constexpr int GuideTool = 6;
// The copy submenus of the mark context menu: 6500 + id copies to the
// imposition id, 6700 + id copies and links.
constexpr int FirstCopyCommand = 6500;
// The two ranges meet here, which leaves room for imposition ids 0 to 199 in each: 6503 copies to
// imposition 3 and 6703 copies and links to it, while 6500 + 200 would already read as a linked
// copy to imposition 0.
constexpr int FirstLinkedCopyCommand = 6700;
constexpr int LastCopyCommand = 6899;
constexpr int ShowCustomMarksCommand = 3833;
constexpr int HelpWebCommand = 5601;
// RunMarkCommand handles the same id as a literal 3756. The name serves OnMenuCommand, which skips
// the recompute for it.
constexpr int MenuCopyMarks = 3756;
constexpr int MenuShowCoordinates = 3776;
// The canvas states in which it chooses the positions of a custom mark.
constexpr int FirstMarkPositionDrag = 10;
constexpr int LastMarkPositionDrag = 12;
// The content modes of the main toolbar's palettes for the layout styles.
constexpr int TableLayoutContent = 1;
constexpr int FreeLayoutContent = 2;

// Both ends of the range count, so states 10, 11 and 12 answer true. While this holds, select all
// and deselect act on the mark's positions instead of on the marks themselves.
bool ChoosesMarkPositions(const Montaz& imposition)
{
    const int state = GetCanvasState(imposition);
    return state >= FirstMarkPositionDrag && state <= LastMarkPositionDrag;
}

// The new-mark items of the context menu and the imposition command that
// adds a mark of each kind.
struct NewMarkCommand
{
    int id;
    int command;
};

constexpr NewMarkCommand NewMarkCommands[] = {
    {6907, 6727}, {6908, 6726}, {6909, 6725}, {6910, 6724}, {6911, 6728}, {6912, 6723},
    {6913, 6719}, {6914, 6720}, {6915, 6721}, {6916, 6722}, {6917, 6729},
};

// The offset of an anchored edge from a point along one axis: reference
// edge e and size s.
double AnchorOffset(int anchor, double point, double edge, double size)
{
    // With edge 10, size 100 and point 30, anchor 0 gives 20 from the near edge, anchor 1 gives
    // -30 from the middle at 60, and anchor 2 gives 80 measured back from the far edge at 110. Any
    // other anchor keeps the raw coordinate 30.
    switch (anchor)
    {
    case 0:
        return point - edge;
    case 1:
        return point - (edge + size * 0.5);
    case 2:
        return edge + size - point;
    default:
        return point;
    }
}

// The toolbar class is looked up by name at run time, so a class that is not registered yields
// null and the answer is simply false, as it is for an event without a source object.
bool FromToolbar(const wxCommandEvent& event)
{
    const wxObject* source = event.GetEventObject();
    const wxClassInfo* toolbar = wxClassInfo::FindClass(wxS("wxAuiToolBar"));
    return source && toolbar && source->IsKindOf(toolbar);
}

} // namespace

// Runs one menu command between a snapshot and a refresh. The handlers edit the live document and
// report failure by returning false; a failure brings the snapshot back, otherwise it is dropped.
// Each way out must settle the snapshot and clear commandrunning, as the quit branch does for
// itself.
void CProstredi::OnMenuCommand(wxCommandEvent& event, bool fromContextMenu, wxPoint contextPoint)
{
    const int id = event.GetId();
    lastactionid = id;
    if (!mainwindow)
        return;

    commandrunning = true;
    bool recompute = true;
    // The views show the unchanged snapshot while the command edits the
    // document.
    TakeSnapshot(true);
    // Closing is handled apart from the other commands: it settles the snapshot and returns before
    // the refresh at the end.
    if (id == MenuQuit)
    {
        mainwindow->GetWindow()->Close(false);
        DropSnapshot();
        commandrunning = false;
        return;
    }

    const bool check = event.GetInt() != 0;
    bool failed = false;
    // Stays -1 unless the import reports a group, and a negative value leaves the current group
    // alone.
    int newGroupId = -1;
    // RunFileCommand also answers true for ids it does not know and for dialogs the user cancels,
    // so true here means only that nothing has to be undone and the chain goes on.
    if (!RunFileCommand(id))
        failed = true;
    else if (FindImportCommand(id))
        failed = !RunImportCommand(id, event, newGroupId);
    else if (id == MenuCheckPages)
    {
        NotifyDataChanged(true);
        failed = !ReloadInputDocuments(true, true, true);
    }
    else
    {
        // From here on nothing sets failed: these handlers return quietly when they have nothing
        // to do, and the snapshot is then dropped.
        for (const ExportCommand& c : ExportCommands)
        {
            if (c.id == id)
                StartExport(wxString(), c.kind, wxString(), wxString());
        }
        // The imposition commands change the current imposition as the
        // document shows it: the live one from here on, not the copy the
        // views were left with while the command runs (their change would go
        // with that copy).
        const bool forwarded = std::any_of(std::begin(ForwardedCommands), std::end(ForwardedCommands),
                                           [id](const ForwardedCommand& c) { return c.id == id; });
        if (forwarded || id == MenuToBackground || id == MenuToForeground || id == MenuCustomMarks)
            document->ResetCurrent();
        for (const ForwardedCommand& c : ForwardedCommands)
        {
            if (c.id == id)
                DoImpositionCommand(c.command, check ? 1 : 0, true, false);
        }
        // Comparing the item with its check folds both items into one value: background checked
        // and foreground unchecked give 1, background unchecked and foreground checked give 0.
        if (id == MenuToBackground || id == MenuToForeground)
            DoImpositionCommand(ImpositionLayerCommand, (id == MenuToBackground) == check ? 1 : 0,
                                true, false);
        else if (id == MenuCustomMarks)
        {
            // A toolbar button sends no state: it toggles the mark tool.
            const int value = FromToolbar(event) ? mainwindow->GetToolState() != MarkTool : check;
            DoImpositionCommand(ImpositionMarkModeCommand, value, false, false);
        }
        // The handlers run in turn without an else because each ignores ids that are not its own.
        // A handler that acted on foreign ids would break this.
        RunModeCommand(id, check);
        RunEditCommand(id, check);
        RunMarkCommand(id);
        // Copying marks to the clipboard changes nothing shown.
        if (id == MenuCopyMarks)
            recompute = false;
        RunViewCommand(id, check, recompute);
        // The copy range also holds imposition command numbers such as 6519 and 6641, so an id in
        // it is read as a copy only when it comes from the context menu.
        if (id >= FirstCopyCommand && id <= LastCopyCommand && fromContextMenu)
            CopyMarksTo(id);
        // Must be able to take any id: it looks the id up in NewMarkCommands and returns when
        // there is no match.
        AddMarkOfKind(id, fromContextMenu, contextPoint);
    }

    // Restoring discards whatever the command had edited before it failed, such as a half-loaded
    // file. The success branch must drop the snapshot before the refresh below, or the views would
    // go on showing the old state.
    if (failed)
        RestoreSnapshot();
    else
    {
        DropSnapshot();
        GetBusyState().DropPendingPreviewErrors();
        if ((id == MenuImportNewGroup || id == MenuHostNewGroup) && newGroupId >= 0)
        {
            // The group the import made becomes current; the frame's group
            // menu follows at the refresh below.
            PageGroups& groups = Own(*document).GetOwnPageGroups();
            if (groups.HasGroup(newGroupId))
                groups.SetCurrentGroupId(newGroupId);
        }
    }
    // Set only by the open command, but cleared here for success and failure alike. Both flags are
    // reset before RefreshViews, so the refresh no longer runs as part of the command.
    fileoperation = false;
    commandrunning = false;
    RefreshViews(recompute, recompute, recompute, false, true);
}

// False asks the caller to restore the snapshot and is returned only when opening, loading or
// appending fails. A cancelled dialog or question returns true, as nothing has been touched by
// then.
bool CProstredi::RunFileCommand(int id)
{
    switch (id)
    {
    case MenuNew:
        if (AskSaveChanges(true))
        {
            NotifyDataChanged(true);
            NewJob();
        }
        return true;
    case MenuOpen:
        if (!AskSaveChanges(true))
            return true;
        fileoperation = true;
        return OpenChosenFile();
    case MenuSave:
    case MenuSaveAs:
    {
        // The dialog works on local copies, so cancelling it leaves the job's own path and name as
        // they were.
        wxString path = jobpath;
        wxString name = jobname;
        // A plain save goes straight to the old path only if the job has one and the file is still
        // there. A job never saved, or one whose file has been moved or deleted, gets the dialog
        // just as Save As does.
        const bool known = id == MenuSave && !path.empty() && wxFileName::FileExists(path);
        if (!known)
        {
            path.clear();
            if (!ChooseSavePath(path, name, false))
                return true;
        }
        SaveToFile(true, path, name, true, false, false, true);
        return true;
    }
    case MenuOpenAsTemplate:
    {
        wxString path;
        wxString name;
        // The order matters: the file dialog appears only after the question about unsaved changes
        // has been settled, and stopping at either one leaves the job alone.
        if (!AskSaveChanges(true) || !ChooseOpenPath(true, path, name, false))
            return true;
        // The reader is chosen by the kind of file but used through the common base. It has to
        // outlive the load because CheckOldFile reads it once more at the end.
        std::unique_ptr<DataFile> file;
        if (IsXmlFile(path))
            file = std::make_unique<XDataFile>(path, false);
        else
            file = std::make_unique<VDataFile>(path, false);
        bool changed = false;
        if (!LoadImpositions(*file, name, false, false, true, &changed, false, false, true, false, false, false,
                             false))
            return false;
        // Reached only after a successful load, so a template that fails to load does not change
        // the remembered folder.
        lasttemplpath = wxFileName(path).GetPath();
        InvalidateLayout(true);
        mainwindow->UpdateImpositionTabs();
        PushUndo(wxS("UNDO/LOADTEMPLATE"), false);
        CheckOldFile(*file);
        return true;
    }
    case MenuAppendImposition:
        NotifyDataChanged(true);
        AppendImposition();
        return true;
    case MenuAppendFromTemplate:
    {
        // No save question: the job only grows. A failed append puts the
        // job back itself.
        wxString path;
        wxString name;
        // A cancelled dialog makes the first half true and counts as success; only a chosen
        // template that fails to append gives false.
        return !ChooseOpenPath(true, path, name, false) || AppendFromTemplate(path);
    }
    case MenuSaveAsTemplate:
    {
        // The template is proposed under the job's default name.
        wxString name = MakeDefaultFileName(wxString(), wxString(), true, wxString());
        if (name.empty())
            name = GetJobTitle(true, false, true);
        wxString path;
        if (ChooseSavePath(path, name, true))
            SaveToFile(true, path, name, false, false, false, true);
        return true;
    }
    default:
        return true;
    }
}

// Takes one of two routes. An accepted input file is imported as pages; anything else is opened as
// a job or template. The return value follows RunFileCommand: false only if the import or the
// opening fails, true also after a cancel.
bool CProstredi::OpenChosenFile()
{
    wxString path;
    wxString name;
    if (!ChooseOpenPath(false, path, name, true))
        return true;
    const wxFileName chosen(path);
    if (IsAcceptedInputFile(chosen, false))
    {
        lastpdfpath = chosen.GetPath();
        wxArrayString names;
        names.Add(chosen.GetFullName());
        // Read against the call in RunImportCommand, these flags replace the present pages and
        // make no new group, and the null pointer means that no group id is wanted back.
        return ImportInputFiles(false, lastpdfpath, names, true, false, true, nullptr, -1, -1,
                                false, false);
    }
    std::unique_ptr<DataFile> file;
    const bool xml = IsXmlFile(path);
    if (xml)
        file = std::make_unique<XDataFile>(path, false);
    else
        file = std::make_unique<VDataFile>(path, false);
    const bool isTemplate = IsTemplateFile(*file);
    // The conditions run left to right, so the question appears only for a template that is not
    // XML. Only a cancel stops here; every other answer goes on to open the file.
    if (!xml && isTemplate &&
        AskJobFileQuestion(OpenTemplateQuestionId, GetTextForKey(wxS("MSG/OPENTEMPLATE")),
                           GetTextForKey(wxS("MSG/WARNING")), wxYES_NO | wxCANCEL, {wxID_CANCEL},
                           wxID_YES) == wxID_CANCEL)
        return true;
    bool changed = false;
    lastopenedfile = path;
    if (!OpenJob(*file, name, true, &changed, false, true))
        return false;
    // Templates and jobs keep separate last folders, and the conditional picks which member is
    // assigned. An XML file changes neither.
    if (!xml)
        (isTemplate ? lasttemplpath : lastimpopath) = chosen.GetPath();
    InvalidateLayout(true);
    mainwindow->UpdateImpositionTabs();
    // The second argument is true only for a job that loading left unchanged; a template, or a job
    // altered on the way in, passes false.
    PushUndo(wxS("UNDO/LOAD"), !isTemplate && !changed);
    if (!xml)
        CheckOldFile(*file);
    return true;
}

// First settles which files to import, then turns the placement into the arguments of
// ImportInputFiles. The id must be in ImportCommands, since the row is used unchecked;
// OnMenuCommand tests that beforehand.
bool CProstredi::RunImportCommand(int id, wxCommandEvent& event, int& newGroupId)
{
    const ImportCommand* command = FindImportCommand(id);
    wxString folder;
    wxArrayString names;
    bool host = false;
    if (command->hostDocument)
    {
        // An event without string data is ignored altogether, whereas an empty string means that
        // the host has no document and leads to the fallback row.
        const auto* data = dynamic_cast<const wxStringClientData*>(event.GetClientObject());
        if (!data)
            return true;
        const wxString path = data->GetData();
        if (path.empty())
        {
            if (!command->fallback)
                return true;
            // Only the row changes, and names stays empty, so the file dialog below opens with the
            // placement of the fallback. For example, 3724 with an empty path continues as 3716
            // and still makes a new group.
            command = FindImportCommand(command->fallback);
        }
        else
        {
            folder = wxFileName(path).GetPath();
            names.Add(wxFileName(path).GetFullName());
            host = true;
        }
    }
    // A host document has already supplied its one name, so the dialog is skipped and lastpdfpath
    // keeps the folder of the last choice made by hand.
    if (names.empty())
    {
        wxString first;
        if (!ChoosePdfFiles(first, names))
            return true;
        folder = wxFileName(first).GetPath();
        lastpdfpath = folder;
    }
    // -1 stands for no given position. It remains for the other placements, and for an insert when
    // there is no current group or its id no longer exists.
    int insertBefore = -1;
    if (command->placement == Placement::Insert)
    {
        const PageGroups& groups = Own(*document).GetOwnPageGroups();
        const int32_t current = groups.GetCurrentGroupId();
        if (current >= 0 && groups.HasGroup(current))
            insertBefore = groups.FindGroup(current).GetCurrentPageIndex();
    }
    // Replace, new group and append each set their own flag. Insert sets none of them and is
    // carried by insertBefore alone.
    return ImportInputFiles(host, folder, names,
                            command->placement == Placement::Replace,
                            command->placement == Placement::NewGroup, true, &newGroupId, -1,
                            insertBefore, command->placement == Placement::Append, false);
}

void CProstredi::RunModeCommand(int id, bool check)
{
    switch (id)
    {
    case 3721:
    case 4006:
    {
        NotifyDataChanged(true);
        // Unchecking quick mode goes back to expert or standard mode, whichever IsExpertMode
        // reports.
        const int mode = check ? DataProstredi::ModeQuick
                         : IsExpertMode() ? DataProstredi::ModeExpert
                                          : DataProstredi::ModeStandard;
        if (!ConfirmModeSwitch(mode, wxS("MSG/SWITCHQUICK")))
            return;
        SetMode(mode, true, true, 1);
        CheckLinkedFiles();
        return;
    }
    case 3752:
        NotifyDataChanged(true);
        SetMode(check ? DataProstredi::ModeExpert : DataProstredi::ModeStandard, true, true, 0);
        CheckLinkedFiles();
        return;
    // Only checking this item acts. Leaving standard mode is done by choosing another mode, so an
    // unchecked event is ignored.
    case 3753:
        if (!check)
            return;
        NotifyDataChanged(true);
        if (!ConfirmModeSwitch(DataProstredi::ModeStandard, wxS("MSG/SWITCHBASICMODE")))
            return;
        SetMode(DataProstredi::ModeStandard, true, true, 0);
        CheckLinkedFiles();
        return;
    case 3795:
    case 3796:
    {
        // 3795 turns the free layout on with its check, 3796 off.
        const bool free = id == 3795 ? check : !check;
        NotifyDataChanged(true);
        const bool quick = GetMode() == DataProstredi::ModeQuick;
        const int fullMode = IsExpertMode() ? DataProstredi::ModeExpert : DataProstredi::ModeStandard;
        // The free layout has no place in quick mode: it is left. Otherwise
        // the main toolbar shows the tools of the new style.
        if (quick && free)
            SetMode(fullMode, true, false, 2);
        else
            mainwindow->SetMainToolbarContentMode(fullMode,
                                                  free ? FreeLayoutContent : TableLayoutContent);
        // The live job: the views show the snapshot's until the end.
        Montaz* current = Own(*document).GetOwnSkupMont().GetCurrentMontaz();
        if (!current)
            return;
        current->SetFreeLayout(free, true);
        UpdateToolPalettes();
        PushUndo(free ? wxS("UNDO/FREE") : wxS("UNDO/TABLE"), false);
        CheckLinkedFiles();
        return;
    }
    default:
        return;
    }
}

// Asks only when the mode cannot be used as things stand, and then only OK lets the switch go on.
// Callers must not call SetMode after a false.
bool CProstredi::ConfirmModeSwitch(int mode, const wxString& messageKey)
{
    if (CanUseMode(mode))
        return true;
    // showMessage may be unset, so it is tested before the call; the && then gives false without
    // calling it.
    const JobFileDialogs& dialogs = GetJobFileDialogs();
    // Nobody to ask: the mode stays.
    return dialogs.showMessage &&
           dialogs.showMessage(ModeQuestionId, GetTextForKey(messageKey),
                               GetTextForKey(wxS("MSG/WARNING")), wxOK | wxCANCEL) == wxID_OK;
}

void CProstredi::RunEditCommand(int id, bool check)
{
    // The live imposition: the views show the snapshot's until the end.
    Montaz* imposition = Own(*document).GetOwnSkupMont().GetCurrentMontaz();
    if (!imposition)
        return;
    const int tool = mainwindow->GetToolState();
    const bool quick = GetMode() == DataProstredi::ModeQuick;
    // Sets both sides of each position together and recomputes afterwards, so the selection of
    // front and back cannot differ after these commands.
    const auto selectPositions = [imposition](bool on)
    {
        for (unsigned i = 0; i < imposition->GetPositionCount(); ++i)
            imposition->positions[i].selectedfront = imposition->positions[i].selectedback = on;
        imposition->Recompute(false, false);
    };
    switch (id)
    {
    // What gets selected depends on the tool: positions outside the mark tool, marks inside it.
    // With custom marks switched off, the mark tool selects nothing.
    case 3726:
        if (tool != MarkTool)
            selectPositions(true);
        else if (!imposition->GetKrizky().IsCustomMarksOn())
            return;
        // While the canvas chooses the positions of a mark, all positions
        // become the mark's.
        else if (ChoosesMarkPositions(*imposition))
        {
            selectPositions(true);
            imposition->SyncMarkPositionSelection();
        }
        else
            imposition->GetKrizky().GetCustomMarks().SelectAll();
        return;
    // Positions are deselected whichever tool is active; the mark tool then also clears its marks,
    // or brings the mark's positions into line while they are being chosen.
    case 3727:
        selectPositions(false);
        if (tool != MarkTool)
            return;
        if (ChoosesMarkPositions(*imposition))
            imposition->SyncMarkPositionSelection();
        else
            imposition->GetKrizky().ClearMarkSelection();
        return;
    case 3728:
        DeleteSelection();
        return;
    // Unlike 3728, which deletes with any tool, this item acts only while the mark tool is active.
    case 3781:
        if (tool == MarkTool)
            DeleteSelection();
        return;
    case 3729:
    case 3730:
    case 3748:
        if (quick)
            return;
        NotifyDataChanged(true);
        imposition->RotateLayout(id == 3729 ? 1 : id == 3730 ? 3 : 2);
        return;
    case 3731:
        NotifyDataChanged(true);
        imposition->ResetPositions();
        return;
    case 9168:
        ToggleBackRotation(*imposition);
        return;
    case 3800:
    case 3801:
    case 3802:
    {
        // 3800 fits the width only, 3801 the height only, and 3802 both, because each test
        // excludes just the opposite item.
        const bool width = id != 3801;
        const bool height = id != 3800;
        if (!imposition->FitPositionsToPages(width, height, false))
            return;
        const bool free = imposition->IsFreeLayout();
        // The conditions are read in order, so in the free layout all three items get the
        // position-size text; the column and row texts are left to the table layout.
        PushUndo(id == 3802 || free ? wxS("UNDO/POSITIONSIZE")
                 : id == 3800      ? wxS("UNDO/COLWIDTH")
                                   : wxS("UNDO/ROWHEIGHT"),
                 false);
        return;
    }
    case 3771:
    case 3772:
    {
        // The cross-fold item and the identical-orientation item are the
        // two sides of one option.
        const bool cross = id == 3771 ? check : !check;
        // An undo step is added only if SetCrossFold reports a change. Its text names the item
        // that was clicked, not the state reached: unchecking 3772 turns cross folding on under
        // the ABOOKNUP text.
        if (imposition->SetCrossFold(cross))
            PushUndo(id == 3771 ? wxS("PREF/ABOOKCROSS") : wxS("PREF/ABOOKNUP"), false);
        return;
    }
    default:
        return;
    }
}

// The active tool decides what is deleted: marks, the selected guide, or otherwise the selected
// pages. The current imposition is used unchecked, so it must exist; RunEditCommand has already
// returned when there is none.
void CProstredi::DeleteSelection()
{
    NotifyDataChanged(true);
    CSkupMont& job = Own(*document).GetOwnSkupMont();
    Montaz& imposition = *job.GetCurrentMontaz();
    const int tool = mainwindow->GetToolState();
    if (tool == MarkTool)
    {
        bool variablePdf = false;
        // Nothing deleted means no rebuild, no refresh and no undo step. The flag filled in here
        // is passed on to the rebuild of the colour list.
        if (!imposition.GetKrizky().GetCustomMarks().DeleteSelected(&variablePdf))
            return;
        job.PruneMarkFiles();
        job.RebuildColourList(variablePdf);
        imposition.SetLayoutValid(false);
        RefreshViews(true, false, false, false, true);
        PushUndo(wxS("UNDO/CUSTOMMARKDELETE"), false);
    }
    else if (tool == GuideTool)
    {
        const int selected = imposition.guidelines.GetSelected();
        if (selected < 0)
            return;
        imposition.guidelines.RemoveAt(selected);
        PushUndo(wxS("UNDO/GUIDELINE"), false);
    }
    else
        imposition.DeleteSelectedPages();
}

// Works on the selected positions, or on all of them when none is selected, and gives them one
// common state. With two selected, one on and one off, anyOn becomes true and both end up off; a
// second call then turns both on.
void CProstredi::ToggleBackRotation(Montaz& imposition)
{
    if (imposition.IsOneSided())
        return;
    const unsigned count = imposition.GetPositionCount();
    // Selection on either side is enough, although only the rotation of the back is changed.
    const auto selected = [&](unsigned i)
    { return imposition.positions[i].selectedfront || imposition.positions[i].selectedback; };
    bool anySelected = false;
    for (unsigned i = 0; i < count; ++i)
        anySelected = anySelected || selected(i);
    // All off turns them on; all on or mixed turns them off.
    bool anyOn = false;
    for (unsigned i = 0; i < count; ++i)
    {
        if (!anySelected || selected(i))
            anyOn = anyOn || imposition.positions[i].posrotback180;
    }
    bool changed = false;
    for (unsigned i = 0; i < count; ++i)
    {
        if (anySelected && !selected(i))
            continue;
        // The old value has to be compared before the next line overwrites it. A position equal to
        // anyOn is one that flips, so changed stays false only if there are no positions at all.
        changed = changed || imposition.positions[i].posrotback180 == anyOn;
        imposition.positions[i].posrotback180 = !anyOn;
    }
    if (!changed)
        return;
    PushUndo(wxS("UNDO/ROTBACK180"), false);
    NotifyDataChanged(true);
    // Invalidates the layouts of the whole job, not just that of the imposition passed in.
    Own(*document).GetOwnSkupMont().InvalidateLayouts();
}

// The common ending for mark and order changes: call it once, after the edit is complete, so that
// the undo step is pushed with the change in place and the layout marked as outdated.
void CProstredi::CommitMenuChange(const wxString& undoText)
{
    InvalidateLayout(false);
    PushUndo(undoText, false);
}

void CProstredi::RunMarkCommand(int id)
{
    Montaz* imposition = Own(*document).GetOwnSkupMont().GetCurrentMontaz();
    if (!imposition)
        return;
    Krizky& krizky = imposition->GetKrizky();
    CustomMarks& marks = krizky.GetCustomMarks();
    switch (id)
    {
    case 3755:
        if (marks.DuplicateSelected())
            CommitMenuChange(wxS("UNDO/CUSTOMMARKADD"));
        return;
    case 3756:
    {
        // Tested before the clipboard is cleared, so copying with nothing selected keeps the marks
        // copied earlier.
        if (!marks.HasSelection())
            return;
        markclipboard.Clear();
        std::vector<CustomMark*> selected;
        marks.GetSelected(selected);
        for (CustomMark* mark : selected)
        {
            // The reference is to the mark stored in the clipboard, so the two lines below change
            // that copy and leave the selected mark in the imposition alone.
            CustomMark& copy = markclipboard.AddMark(*mark, true);
            copy.selected = false;
            copy.changed = 1;
        }
        // The selected flags were written directly on the copies, so the clipboard's summary of
        // them is brought up to date once the loop is done.
        markclipboard.UpdateSelectionSummary();
        return;
    }
    case 3757:
        PasteMarks(*imposition);
        return;
    case 3787:
    case 3788:
    {
        int index = -1;
        const int place = marks.SelectAdjacent(id == 3788, &index);
        // The marks palette edits the mark found, at its first place.
        krizky.editmark = index;
        // -3 leaves the editing context as it was. Any other value becomes the sheet being edited,
        // with the front side showing.
        if (place != -3)
        {
            krizky.editcontextset = true;
            krizky.editsheet = place;
            krizky.editback = false;
        }
        return;
    }
    // The four ids combine a direction with a distance: 3758 is up one step, 3759 down one step,
    // 3760 fully up and 3761 fully down. Outside the mark tool the same ids reorder positions
    // instead.
    case 3758:
    case 3759:
    case 3760:
    case 3761:
        if (mainwindow->GetToolState() == MarkTool)
        {
            const bool fully = id == 3760 || id == 3761;
            const bool up = id == 3758 || id == 3760;
            if (up ? marks.MoveSelectedUp(fully) : marks.MoveSelectedDown(fully))
                CommitMenuChange(wxS("UNDO/CUSTOMMARK"));
        }
        else
            MovePositionsInOrder(*imposition, id);
        return;
    default:
        return;
    }
}

// Adds the clipboard's marks to the imposition and leaves the clipboard filled, so the same marks
// can be pasted again, also into another imposition.
void CProstredi::PasteMarks(Montaz& imposition)
{
    if (markclipboard.GetCount() == 0)
        return;
    Krizky& krizky = imposition.GetKrizky();
    krizky.ClearMarkSelection();
    const DocumentData& doc = Own(*document);
    bool added = false;
    for (int i = 0; i < markclipboard.GetCount(); ++i)
    {
        // The units are set on a local copy, because the clipboard's mark may be pasted again
        // later into a document with other units.
        CustomMark copy = *markclipboard.GetMark(i);
        copy.SetUnit(doc.GetLengthUnit());
        copy.SetLineUnit(doc.GetWidthUnit());
        // A mark whose page file is missing is placed only once the user
        // has chosen one; a cancel leaves that mark out.
        if (copy.NeedsPdf() && !imposition.ChoosePdfForPage(&copy.GetPdfPage(),
                                                            GetTextForKey(wxS("MARKSDET/PDFSELECT")),
                                                            false))
            continue;
        krizky.AddCustomMark(copy, true);
        added = true;
    }
    // If the user cancelled the file choice for each mark, nothing was added and no undo step is
    // made.
    if (!added)
        return;
    Own(*document).GetOwnSkupMont().RebuildColourList(false);
    CommitMenuChange(wxS("UNDO/CUSTOMMARKADD"));
}

// Reorders the array itself, since the order of the positions is what decides which lies on top.
// Only the free layout is handled; otherwise the command does nothing.
void CProstredi::MovePositionsInOrder(Montaz& imposition, int id)
{
    if (!imposition.IsFreeLayout())
        return;
    const unsigned count = imposition.GetPositionCount();
    // The count is unsigned, so count - 1 would wrap to a huge index on an empty array. The other
    // two ids do not subtract and need no such check.
    if ((id == 3758 || id == 3759) && count == 0)
        return;
    PoziceArray& positions = imposition.positions;
    const bool twoSided = !imposition.IsOneSided();
    // In a one-sided imposition a back selection left on a position is ignored.
    const auto selected = [&](unsigned i)
    { return positions[i].selectedfront || (twoSided && positions[i].selectedback); };
    switch (id)
    {
    // Running from the end downwards moves a selected block as a whole. With B and C selected, A B
    // C D becomes A B D C and then A D B C. Running upwards would carry B on to the top in one go.
    // If the last position is selected, none moves.
    case 3758:
        // Later is on top: each selected position passes the one after it.
        if (!selected(count - 1))
            for (unsigned i = count - 1; i-- > 0;)
                if (selected(i))
                    std::swap(positions[i], positions[i + 1]);
        break;
    // The mirror image, so it runs upwards: with B and C selected, A B C D becomes B A C D and
    // then B C A D.
    case 3759:
        if (!selected(0))
            for (unsigned i = 1; i < count; ++i)
                if (selected(i))
                    std::swap(positions[i], positions[i - 1]);
        break;
    case 3760:
    case 3761:
    {
        // A stable split: the selected to the end (top) or the front.
        std::vector<Pozice> chosen;
        std::vector<Pozice> others;
        for (unsigned i = 0; i < count; ++i)
            (selected(i) ? chosen : others).push_back(positions[i]);
        // With A and C selected, A B C D becomes B D A C for 3760 and A C B D for 3761. Both
        // groups are copies, so the array can be overwritten while they are read.
        const std::vector<Pozice>& first = id == 3760 ? others : chosen;
        const std::vector<Pozice>& last = id == 3760 ? chosen : others;
        unsigned at = 0;
        for (const Pozice& p : first)
            positions[at++] = p;
        for (const Pozice& p : last)
            positions[at++] = p;
        break;
    }
    default:
        return;
    }
    CommitMenuChange(wxS("UNDO/POSITIONORDER"));
}

// The caller starts with recompute set to true. Only the two toggles for showing the coordinates
// and their outline set it to false, which spares a new layout.
void CProstredi::RunViewCommand(int id, bool check, bool& recompute)
{
    switch (id)
    {
    case 3719:
        navigatorpreviews = check;
        return;
    case MenuShowCoordinates:
        // The navigator's dimensions and the coordinates are not shown
        // together: the dimensions give way, which changes the layout.
        if (settings.NavigatorDimensions)
        {
            // Here the coordinates are switched on rather than toggled, and recompute keeps the
            // caller's true.
            settings.NavigatorDimensions = false;
            settings.CoordsShown = true;
            return;
        }
        settings.CoordsShown = !settings.CoordsShown;
        recompute = false;
        return;
    case 3804:
        settings.CoordsOutline = !settings.CoordsOutline;
        recompute = false;
        return;
    case HelpWebCommand:
        mainwindow->ShowHelpStartPage();
        return;
    default:
        return;
    }
}

// Copies the selected marks of the current imposition to the one whose id is coded in the command.
// A linked copy also records where it came from.
void CProstredi::CopyMarksTo(int id)
{
    CSkupMont& job = Own(*document).GetOwnSkupMont();
    const bool link = id >= FirstLinkedCopyCommand;
    Montaz* source = job.GetCurrentMontaz();
    Montaz* target = job.FindMontaz(id - (link ? FirstLinkedCopyCommand : FirstCopyCommand));
    // The menu id may name an imposition that the job does not have, and copying onto the source
    // itself is refused.
    if (!source || !target || target == source)
        return;
    std::vector<CustomMark*> selected;
    source->GetKrizky().GetCustomMarks().GetSelected(selected);
    bool copied = false;
    for (CustomMark* mark : selected)
    {
        // The target's old selection is cleared only once, when the first mark is about to be
        // copied. With nothing selected in the source, the target keeps its selection.
        if (!copied)
            target->GetKrizky().ClearMarkSelection();
        mark->changed = 1;
        CustomMark* copy = target->GetKrizky().AddCustomMark(*mark, true);
        if (copy && link)
        {
            // The link is kept as two ids, not as pointers, so it does not depend on where the
            // source mark lies in memory.
            copy->linkImposition = source->GetId();
            copy->linkMark = mark->id;
        }
        copied = true;
    }
    if (copied)
    {
        job.RebuildColourList(false);
        // If the target has its custom marks switched off, they are switched on so that the copies
        // can be seen.
        if (!target->GetKrizky().IsCustomMarksOn())
        {
            wxString undoText;
            target->GetKrizky().ExecuteCommand(0, ShowCustomMarksCommand, true, undoText, document.get(),
                                              *target);
        }
    }
    target->SetLayoutValid(false);
    PushUndo(wxString(), false);
}

// Runs for each menu id that gets this far; command stays 0 for ids outside NewMarkCommands, and
// the method then returns before touching anything.
void CProstredi::AddMarkOfKind(int id, bool fromContextMenu, const wxPoint& contextPoint)
{
    int command = 0;
    for (const NewMarkCommand& c : NewMarkCommands)
    {
        if (c.id == id)
            command = c.command;
    }
    Montaz* imposition = Own(*document).GetOwnSkupMont().GetCurrentMontaz();
    if (!command || !imposition)
        return;
    // Clearing the old selection first lets GetSingleSelected below find the new mark; a mark
    // still selected from before would make two.
    imposition->GetKrizky().ClearMarkSelection();
    if (mainwindow->GetToolState() != MarkTool)
        DoImpositionCommand(ImpositionMarkModeCommand, 1, false, false);
    wxString undoText;
    bool pushUndo = true;
    // A false result ends here, before a mark is placed and before an undo step is pushed.
    if (!imposition->ExecuteCommand(command, true, undoText, pushUndo))
        return;
    CustomMark* mark = imposition->GetKrizky().GetCustomMarks().GetSingleSelected();
    if (fromContextMenu && mark)
        PlaceMarkAt(*imposition, *mark, contextPoint);
    PushUndo(undoText, false);
}

// Works out the offsets that put the mark's anchor at the clicked point, measured from the whole
// sheet or from the trim box according to what the mark is assigned to.
void CProstredi::PlaceMarkAt(Montaz& imposition, CustomMark& mark, const wxPoint& contextPoint)
{
    FPoint point;
    bool back = false;
    imposition.WindowToSheetPoint(point, contextPoint, &back);
    FRect reference(0.0, 0.0, imposition.sheetrect.width, imposition.sheetrect.height);
    if (!mark.IsOnSheet())
    {
        // A mark on positions is taken off them and anchored to the
        // imposed area, where the point lies.
        if (!mark.IsOnTrim())
            mark.AssignToTrimBox();
        reference = imposition.GetTrimBoxRect(back);
    }
    // Can be negative or no longer match a position, so it is checked before being used as an
    // index, the sign first because the cast would hide it. Without a valid position the turn
    // counts as 0.
    const int position = mark.selectedAt;
    const int turn = position >= 0 && static_cast<unsigned>(position) < imposition.GetPositionCount()
                         ? imposition.positions[static_cast<unsigned>(position)].GetSideRotation(back)
                         : 0;
    // Only the back of a two-sided imposition is mirrored. The turn and this flag decide which
    // edge the anchor means, so they must be known before the offsets are worked out.
    const bool mirrored = back && !imposition.IsOneSided();
    const int anchorH = mark.GetBookletAnchorH(turn, mirrored);
    const int anchorV = mark.GetBookletAnchorV(turn, mirrored);
    const double x = AnchorOffset(anchorH, point.x, reference.x, reference.width);
    const double y = AnchorOffset(anchorV, point.y, reference.y, reference.height);
    if (!mark.selected)
        return;
    // A strip keeps a horizontal offset of 0 wherever the click was; only its vertical offset
    // follows the point.
    mark.offsetX = mark.kind == CustomMark::KindStrip ? 0.0 : x;
    mark.offsetY = y;
}
