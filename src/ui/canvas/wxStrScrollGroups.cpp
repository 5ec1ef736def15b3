// The page list's commands on whole groups and files: a new group, another
// letter for the group, deleting the group, and opening the current page's
// file.

#include "wxStrScroll.h"

#include "CProstredi.h"
#include "CSkupMont.h"
#include "CommandData.h"
#include "ControllerQuestions.h"
#include "DataProstredi.h"
#include "EngineSenders.h"
#include "GtkScreen.h"
#include "KitEvents.h"
#include "LinksThread.h"
#include "PageGroup.h"
#include "PageGroups.h"
#include "PaletteOwner.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxStrPanel.h"

#include <wx/filename.h>

namespace
{

// Both ends are included, so the range holds 31 window ids; AddPageGroup takes the lowest one with
// no registered window.
constexpr int FirstStripId = 3500;
constexpr int LastStripId = 3530;

} // namespace

// Returns -1 without a controller, otherwise what the controller's own AddPageGroup returns. The
// lambda handed over opens a floating palette for the group id it receives.
int AddPageGroup(CProstredi* controller)
{
    if (!controller)
        return -1;
    return controller->AddPageGroup(
        [controller](int groupId)
        {
            // Zero stands for no free id: the search ends at the first id without a window, and
            // when 3500 to 3530 are all taken no palette is made.
            int windowId = 0;
            for (int w = FirstStripId; w <= LastStripId && windowId == 0; ++w)
                if (!LookupWindow(w))
                    windowId = w;
            ControllerMainWindow* main = controller->GetMainFrame();
            if (windowId == 0 || !main || !main->GetWindow())
                return;
            auto* strip = new wxStrPanel(main->GetWindow(), windowId, GetText(TXT_PAGES_TITLEGROUP),
                                         "Pages", DockState::Floating, controller, groupId);
            strip->RestorePlacement(true);
        });
}

void wxStrScroll::SendGroupsChanged()
{
    wxCommandEvent event(wxEVT_PAGE_GROUPS_CHANGED, GetId());
    event.SetEventObject(this);
    // Handled before the call returns, so SetGroupLetter sends it after the new id is in place in
    // the group, the list and the palette.
    ProcessWindowEvent(event);
}

// Menu ids 5700 to 5725 stand for group ids 0 to 25, so 5703 asks for 3. An id already in use, the
// group's own included, is refused with nothing changed.
bool wxStrScroll::SetGroupLetter(int id)
{
    PageGroups* groups = Groups();
    const int newId = id - 5700;
    if (!groups || newId < 0 || newId >= 26 || groups->HasGroup(newId) || !groups->HasGroup(groupId))
        return false;
    // The group is looked up under its old id first. Then its own id, the list's groupId and the
    // palette's key change together, because the list finds its group by groupId.
    PageGroup& group = groups->FindGroup(groupId);
    group.groupId = newId;
    group.changeStamp = -1;
    groupId = newId;
    if (palette)
        palette->SetGroupKey(newId);
    groups->SetCurrentGroupId(newId);
    groups->RenumberGroups();
    SendGroupsChanged();
    RefreshWithLayouts();
    PushUndoStep(GetText(TXT_UNDO_PAGESCHANGE));
    return true;
}

bool wxStrScroll::DeleteShownGroup()
{
    PageGroups* groups = Groups();
    // Fetched before the removal, since the steps after it work through this pointer and not
    // through the list.
    CProstredi* controller = GetStripController();
    if (!groups || !controller || !groups->HasGroup(groupId))
        return false;
    // The palette that holds this list closes with the group; its frame is
    // destroyed later, never inside this handler. Nothing of the list is
    // touched after the removal.
    if (!groups->RemoveGroup(groupId, true))
        return false;
    if (CSkupMont* job = controller->GetJob())
        job->CollectMarkColours();
    controller->UpdateDefaultFileName(wxString(), wxString(), wxString());
    controller->RefreshWithLayouts();
    controller->PushUndo(GetText(TXT_UNDO_PAGESDELETEGROUP), false);
    if (!SourcePagesLoading.load())
        if (ControllerMainWindow* main = controller->GetMainFrame())
            main->RequestLinksCheck(true);
    return true;
}

void wxStrScroll::OpenCurrentFile(bool chooser)
{
    const PageGroup& group = GetShownGroup();
    // No current page, or a page without a file name, ends the call without a message.
    const int current = group.GetCurrentPageIndex();
    if (current < 0)
        return;
    const SourcePage& page = group.GetPage(current);
    const wxString path = page.GetFileName();
    if (path.empty())
        return;
    if (!wxFileName::FileExists(path))
    {
        ControllerQuestion box;
        box.parent = GetParent();
        box.messageId = 3;
        // The text names the file it could not find.
        box.message = GetText(TXT_PAGES_FILENOTFOUND) + "\n" + path;
        box.title = GetTextForKey(wxS("MSG/ERROR"));
        box.standardButtons = QuestionOk;
        AskControllerQuestion(box, QuestionOk);
        return;
    }
    // The viewer gets the page number less one, so page 1 is passed as 0; the chosen application
    // gets just the path.
    if (chooser)
        OpenFileWithChosenApplication(this, path);
    else
        ShowFileInViewer(InteractiveRequestor, path, page.GetPageNumber() - 1);
}
