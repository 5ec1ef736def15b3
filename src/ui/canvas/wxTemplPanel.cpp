/*
 * Implements a template's tile in the list: a button with a wrapped name, an optional summary
 * panel, a context menu, dragging and renaming in place. The list is reached through the
 * TemplTileOwner interface, which may be absent, so most work that goes beyond the tile checks for
 * it first. Mouse events of the child windows are converted to tile coordinates and join the
 * tile's own handlers, and menu choices pass through OnMenu to RunCommand. Renaming swaps the
 * label for a text editor in the sizer, and EndEditName must undo each of those sizer changes.
 */
#include "wxTemplPanel.h"

#include "DisplayScale.h"
#include "MessageText.h"
#include "TextTable.h"
#include "wxTemplInfo.h"
#include "wxVMenu.h"
#include "wxWrapText.h"

#include <cstdlib>
#include <initializer_list>
#include <memory>

#include <wx/app.h>
#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/sizer.h>

TemplCont::TemplCont(wxTemplPanel* tileWindow, const wxString& entryName)
    : name(entryName), tile(tileWindow), tileId(tileWindow ? tileWindow->GetId() : -1)
{
}

namespace
{

wxString T(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

bool IsBreak(wxUniChar c)
{
    return c == ' ' || c == '-' || c == '_';
}

} // namespace

// Adds one character at a time and breaks once the line measures wider than the width. At one unit
// per character and width 6, "ab cdefg" becomes "ab" and "cdefg", the space being dropped, while
// "ab cd-efg" becomes "ab cd-" and "efg", as a hyphen or underscore stays on its line.
wxString WrapTemplateName(const wxString& text, int width,
                          const std::function<int(const wxString&)>& measure)
{
    wxArrayString lines;
    wxString line;
    int lastBreak = -1; // index in line of the last break opportunity
    for (const wxUniChar c : text)
    {
        if (c == '\n')
        {
            lines.Add(line);
            line.clear();
            lastBreak = -1;
            continue;
        }
        line += c;
        if (IsBreak(c))
            lastBreak = static_cast<int>(line.length()) - 1;
        if (measure(line) <= width)
            continue;
        // The break must lie before the character just added, or nothing would be left for the
        // next line. The remainder holds no break, since lastBreak was the last one.
        if (lastBreak >= 0 && lastBreak + 1 < static_cast<int>(line.length()))
        {
            const size_t at = static_cast<size_t>(lastBreak);
            lines.Add(line[at] == ' ' ? line.Left(at) : line.Left(at + 1));
            line = line.Mid(at + 1);
            lastBreak = -1;
        }
        else if (line.length() >= 3)
        {
            // Without a usable break the line is cut before its last character. The minimum length
            // of 3 leaves at least two characters on the cut line, even if the width is zero or
            // negative.
            lines.Add(line.Left(line.length() - 1));
            line = line.Right(1);
            lastBreak = IsBreak(line[0]) ? 0 : -1;
        }
    }
    lines.Add(line);
    return wxJoin(lines, '\n', '\0');
}

void WrapLabel(wxWrapText* label, const wxString& text, int width)
{
    if (!label)
        return;
    wxClientDC dc(label);
    dc.SetFont(label->GetFont());
    label->SetLabel(WrapTemplateName(text, width, [&dc](const wxString& line) {
        return dc.GetTextExtent(line).GetWidth();
    }));
}

wxTemplPanel::wxTemplPanel(wxWindow* list, int id, const wxString& name, unsigned flags)
    : wxVButPanel(list, id, name, Plain), m_owner(dynamic_cast<TemplTileOwner*>(list)),
      m_showTips((flags & TemplViewTips) != 0), m_colours((flags & TemplViewColours) != 0),
      m_name(name)
{
    for (wxWindow* child : std::initializer_list<wxWindow*>{label, labelPanel})
        if (child)
            BindTileChild(child);
    Bind(wxEVT_PAINT, &wxTemplPanel::OnTilePaint, this);
    Bind(wxEVT_MOTION, &wxTemplPanel::OnMotion, this);
    Bind(wxEVT_RIGHT_DOWN, &wxTemplPanel::OnRightDown, this);
    Bind(wxEVT_MENU, &wxTemplPanel::OnMenu, this);
    // Must be set before ShowInfo, which passes it to the summary panel as the line height to fit.
    m_singleLineHeight = GetBestSize().GetHeight() + 2 * ScaleForFont(2, 0.8f);
    if (flags & TemplViewInfo)
        ShowInfo();
}

wxTemplPanel::~wxTemplPanel() = default;

void wxTemplPanel::OnTilePaint(wxPaintEvent&)
{
    // The button's look, then the list's drop marker where it crosses the
    // tile.
    wxAutoBufferedPaintDC dc(this);
    DrawLook(dc, GetLookFlags());
    if (m_owner)
        m_owner->DrawDropMarker(dc, this);
}

wxWindow* wxTemplPanel::GetLabelHost() const
{
    return labelPanel ? labelPanel : static_cast<wxWindow*>(label);
}

// Mouse events do not propagate from a child to its parent, so each child forwards these two
// itself.
void wxTemplPanel::BindTileChild(wxWindow* child)
{
    child->Bind(wxEVT_MOTION, &wxTemplPanel::OnChildMotion, this);
    child->Bind(wxEVT_RIGHT_DOWN, &wxTemplPanel::OnChildRightDown, this);
}

int wxTemplPanel::DisplayFlags() const
{
    return TemplViewIf(m_info, TemplViewInfo) | TemplViewIf(m_colours, TemplViewColours) |
           TemplViewIf(m_showTips, TemplViewTips);
}

// A new panel starts with an empty entry and shows no text until SetTemplate is called. Calling
// this again while a panel exists does nothing.
void wxTemplPanel::ShowInfo()
{
    if (m_info)
        return;
    m_info = new wxTemplInfo(this, m_colours, m_singleLineHeight);
    m_info->SetShowTips(m_showTips);
    BindTileChild(m_info);
    BindChildEvents(m_info);
    InsertFirstInRow(m_info, wxEXPAND | wxLEFT | wxTOP | wxBOTTOM, 2);
}

void wxTemplPanel::HideInfo()
{
    if (!m_info)
        return;
    wxTemplInfo* info = m_info;
    // Cleared first, so that nothing called during the destruction finds the old panel through
    // m_info.
    m_info = nullptr;
    info->Destroy();
}

void wxTemplPanel::SetTemplate(const TemplCont& entry, bool force)
{
    if (m_info)
        m_info->SetTemplate(entry, force);
    wxString tipText;
    if (entry.state & TemplMissing)
    {
        SetLabelColour(*wxRED);
        if (m_showTips)
            tipText = FormatMsgStr(T("TEMPLATES/FILENOTFOUND"), entry.path);
    }
    else
    {
        SetLabelColour(*wxBLACK);
        if (m_showTips)
            tipText = FormatMsgStr(T("TEMPLATES/ITEMTIP"), entry.path);
    }
    // With tips off the tooltip is left alone, and an unchanged text is not set again.
    if (m_showTips && GetToolTipText() != tipText)
    {
        SetToolTip(tipText);
        SetTip(tipText);
    }
}

// Switching on restores the summary panel's tip at once, but the tile's own tip waits for the next
// SetTemplate call.
void wxTemplPanel::SetShowTips(bool show)
{
    m_showTips = show;
    if (!show)
    {
        UnsetToolTip();
        SetTip(wxString());
    }
    if (m_info)
        m_info->SetShowTips(show);
}

void wxTemplPanel::SetColours(bool colours)
{
    m_colours = colours;
    if (m_info)
        m_info->SetColours(colours);
}

void wxTemplPanel::SetLabelColour(const wxColour& colour)
{
    if (!label || label->GetForegroundColour() == colour)
        return;
    label->SetForegroundColour(colour);
    Refresh();
}

// Fits the name into the list width less margins and summary panel: width 300, margin 2 and a
// panel of 60 leave 300 - 4 - 60 - 9 = 227. A hidden label, as during renaming, ends the call
// early.
void wxTemplPanel::LayoutToWidth(int width)
{
    if (!label || !GetLabelHost()->IsShown() || !label->IsShown())
        return;
    const int margin = m_owner ? m_owner->GetTileMargin() : ScaleForFont(2, 0.7f);
    const int infoWidth = m_info && m_info->IsShown() ? m_info->GetMinSize().GetWidth() : 0;
    const int budget = width - 2 * margin - infoWidth - 9;
    // A label that is already wrapped is wrapped afresh from m_name, so that a wider list can join
    // its lines again.
    const bool unwrapped = label->GetLabel() == m_name;
    if (!unwrapped || label->GetBestSize().GetWidth() > budget)
    {
        WrapLabel(label, m_name, budget);
        if (labelPanel && labelPanel->GetMaxSize() != wxSize(budget + 2, -1))
            labelPanel->SetMaxSize(wxSize(budget + 2, -1));
    }
    if (GetMaxSize() != wxSize(width - 2 * margin, -1))
        SetMaxSize(wxSize(width - 2 * margin, -1));
    // The fixed single-line height applies to a one-line name without a summary panel; otherwise
    // -1 leaves the height to the content.
    const bool oneLine = !label->GetLabel().Contains("\n");
    const wxSize minimum(-1, !m_info && oneLine ? m_singleLineHeight : -1);
    if (GetMinSize() != minimum)
        SetMinSize(minimum);
}

// The caller owns the returned menu. Items that act on a template need both templateItems and a
// tile, while the docking item appears when templateItems is false. A tile without an owner or
// entry still gets a menu, with the choices that depend on them left out.
wxMenu* wxTemplPanel::BuildMenu(wxTemplPanel* tile, bool templateItems, bool dockingChecked,
                                bool notAssigned, int displayFlags, bool tipsAvailable)
{
    const TemplTileOwner* owner = tile ? tile->Owner() : nullptr;
    const Accel* shortcuts = owner ? owner->GetShortcuts() : nullptr;
    wxVMenu* menu = templateItems && tile && shortcuts ? new wxVMenu(shortcuts, true) : new wxVMenu();
    const auto add = [menu](int id, const char* key, bool enabled) {
        menu->Append(id, T(key));
        menu->Enable(id, enabled);
    };
    if (templateItems && tile)
    {
        const TemplCont* entry = owner ? owner->FindEntryOfTile(tile->GetId()) : nullptr;
        const bool severalInJob = owner && owner->GetJobImpositionCount() > 1;
        const bool groupTemplate = entry && entry->state == 2;
        // With several impositions in the job, a template that is not a group can go to one or to
        // all; otherwise a single apply item remains.
        if (severalInJob && !groupTemplate && !notAssigned)
        {
            add(TemplCmd::Apply, "TEMPLATES/MNU/APPLYTHIS", true);
            add(TemplCmd::ApplyAll, "TEMPLATES/MNU/APPLYALL", true);
        }
        else
            add(TemplCmd::Apply, "TEMPLATES/MNU/APPLY", !notAssigned);
        if (entry && (entry->layoutFlags & TemplWithPages))
            add(TemplCmd::ApplyPages, "TEMPLATES/MNU/APPLYPAGES", !notAssigned);
        menu->AppendSeparator();
        add(TemplCmd::EditName, "TEMPLATES/MNU/EDITNAME", !notAssigned);
        add(TemplCmd::ReplaceCurrent, "TEMPLATES/MNU/REPLACECURRENT", true);
        add(TemplCmd::ReplaceFile, "TEMPLATES/MNU/REPLACEFILE", true);
        add(TemplCmd::Delete, "TEMPLATES/MNU/DELETE", !notAssigned);
        add(TemplCmd::ShowFile, "TEMPLATES/MNU/SHOWFILE", !notAssigned);
        menu->AppendSeparator();
    }
    add(TemplCmd::AddCurrent, "TEMPLATES/MNU/ADDCURRENT", true);
    add(TemplCmd::AddFile, "TEMPLATES/MNU/ADDFILE", true);
    menu->AppendSeparator();
    menu->AppendCheckItem(TemplCmd::ShowInfo, T("TEMPLATES/MNU/SHOWINFO"));
    menu->Check(TemplCmd::ShowInfo, (displayFlags & TemplViewInfo) != 0);
    menu->AppendCheckItem(TemplCmd::ShowInfoColours, T("TEMPLATES/MNU/SHOWINFOCOLORS"));
    menu->Check(TemplCmd::ShowInfoColours, (displayFlags & TemplViewColours) != 0);
    menu->Enable(TemplCmd::ShowInfoColours, (displayFlags & TemplViewInfo) != 0);
    menu->AppendCheckItem(TemplCmd::ShowTips, T("TEMPLATES/MNU/SHOWCONTEXTINFO"));
    menu->Enable(TemplCmd::ShowTips, tipsAvailable);
    menu->Check(TemplCmd::ShowTips, tipsAvailable && (displayFlags & TemplViewTips) != 0);
    if (!templateItems)
    {
        menu->AppendSeparator();
        menu->AppendCheckItem(TemplCmd::PaletteDocking, T("MNU/PALETTEDOCKING"));
        menu->Check(TemplCmd::PaletteDocking, dockingChecked);
    }
    return menu;
}

// Without an owner no command runs, not even renaming. For the unassigned tile the rename, delete,
// show and apply commands do nothing, while the replace commands still run. The entry may be null,
// so it is tested before use.
void wxTemplPanel::RunCommand(int id, bool checked)
{
    TemplTileOwner* owner = Owner();
    if (!owner)
        return;
    const int tileId = GetId();
    const bool notAssigned = tileId == TemplNotAssignedId;
    const TemplCont* entry = owner->FindEntryOfTile(tileId);
    switch (id)
    {
    case TemplCmd::EditName:
        if (label && !notAssigned)
            StartEditName(m_name);
        break;
    case TemplCmd::ReplaceCurrent:
        owner->AddCurrentJob(tileId, entry && (entry->layoutFlags & TemplWithPages));
        break;
    case TemplCmd::ReplaceFile:
        owner->AddTemplateFile(tileId);
        break;
    case TemplCmd::Delete:
        if (!notAssigned)
        {
            // OnTemplateCommand carries no tile id, so the id is queued first. The tile must
            // outlive this call, as OnRightDown still uses it once PopupMenu returns.
            owner->QueueTileRemoval(tileId);
            owner->OnTemplateCommand(id, checked);
        }
        break;
    case TemplCmd::ShowFile:
        if (!notAssigned)
            owner->ShowPathTip(this, entry ? entry->path : wxString(), m_clickPos);
        break;
    case TemplCmd::Apply:
    case TemplCmd::ApplyAll:
        if (!notAssigned)
            owner->ApplyTemplate(tileId, id == TemplCmd::ApplyAll, false);
        break;
    case TemplCmd::ApplyPages:
        if (!notAssigned)
            owner->ApplyTemplate(tileId, true, true);
        break;
    default:
        owner->OnTemplateCommand(id, checked);
        break;
    }
}

void wxTemplPanel::OnMenu(wxCommandEvent& event)
{
    RunCommand(event.GetId(), event.IsChecked());
}

void wxTemplPanel::OnRightDown(wxMouseEvent& event)
{
    TemplTileOwner* owner = Owner();
    m_menuOpen = true;
    m_clickPos = event.GetPosition();
    // PopupMenu does not take ownership, so the menu is held here. The chosen command runs before
    // PopupMenu returns and may read m_clickPos, which is why that is stored beforehand.
    std::unique_ptr<wxMenu> menu(BuildMenu(this, true, false, GetId() == TemplNotAssignedId,
                                           DisplayFlags(), owner && owner->AreToolTipsOn()));
    m_busy = true;
    Refresh();
    PopupMenu(menu.get(), event.GetPosition());
    menu.reset();
    m_busy = false;
    Refresh();
    m_menuOpen = false;
}

void wxTemplPanel::OnChildRightDown(wxMouseEvent& event)
{
    auto* from = dynamic_cast<wxWindow*>(event.GetEventObject());
    wxMouseEvent moved(event);
    moved.SetId(GetId());
    // The position goes through screen coordinates because the event holds it relative to the
    // child.
    if (from && from != this)
        moved.SetPosition(ScreenToClient(from->ClientToScreen(event.GetPosition())));
    OnRightDown(moved);
}

void wxTemplPanel::OnMotion(wxMouseEvent& event)
{
    event.Skip();
    HandleMotion(event.GetPosition(), event.LeftIsDown());
}

void wxTemplPanel::OnChildMotion(wxMouseEvent& event)
{
    event.Skip();
    auto* from = dynamic_cast<wxWindow*>(event.GetEventObject());
    const wxPoint at = from && from != this ? ScreenToClient(from->ClientToScreen(event.GetPosition()))
                                            : event.GetPosition();
    HandleMotion(at, event.LeftIsDown());
}

void wxTemplPanel::HandleMotion(const wxPoint& position, bool leftDown)
{
    TemplTileOwner* owner = Owner();
    // m_busy keeps motion events that arrive during a drag or an open menu from starting another
    // drag.
    if (!leftDown || !IsPressed() || !owner || owner->GetTemplateCount() <= 1 || m_busy)
        return;
    const wxPoint down = GetDownPos();
    // One pixel of movement on either axis still counts as a click: from (50, 20), (51, 21) is
    // ignored and (52, 20) starts the drag.
    if (std::abs(position.x - down.x) <= 1 && std::abs(position.y - down.y) <= 1)
        return;
    m_busy = true;
    owner->DragTile(this);
    ResetPressed();
    m_busy = false;
    Refresh();
}

void wxTemplPanel::ResetPressed()
{
    pressed = false;
    // ReleaseMouse may be called only by the window that holds the capture.
    if (HasCapture())
        ReleaseMouse();
    RefreshLook();
}

void wxTemplPanel::StartEditName(const wxString& name)
{
    if (m_editor)
        return;
    if (wxWindow* host = GetLabelHost())
        host->Hide();
    // These styles let the editor receive Enter and Tab, which would otherwise serve dialog
    // navigation.
    long style = wxTE_PROCESS_ENTER | wxTE_PROCESS_TAB;
    if (label && label->GetLabel().Contains("\n"))
        style |= wxTE_MULTILINE;
    m_editor = new wxTextCtrl(this, TemplCmd::NameEditor, name, wxDefaultPosition, wxDefaultSize,
                              style);
    // The editor takes the hidden label's place in the tile's row and is the
    // part that grows while it is there.
    size_t index = 0;
    for (wxSizerItem* item : sizer->GetChildren())
    {
        if (item->GetWindow() == GetLabelHost())
            break;
        ++index;
    }
    if (index > sizer->GetItemCount())
        index = m_info ? 1 : 0;
    // Inserting a column shifts the indices of those after it, so the growable columns are saved
    // and removed here, and EndEditName restores them once the editor's column is gone.
    m_savedGrowableCols.clear();
    for (int col = 0; col < sizer->GetCols(); ++col)
        if (sizer->IsColGrowable(static_cast<size_t>(col)))
            m_savedGrowableCols.push_back(static_cast<size_t>(col));
    for (size_t col : m_savedGrowableCols)
        sizer->RemoveGrowableCol(col);
    // The hidden label keeps its cell, so the editor needs an extra column to stay in the same
    // row.
    sizer->SetCols(sizer->GetCols() + 1);
    sizer->Insert(index, m_editor, 0, wxEXPAND | wxLEFT | wxRIGHT, 2);
    sizer->AddGrowableCol(index);
    m_editorColumn = index;
    m_editor->SetMinSize(wxSize(-1, GetSize().GetHeight()));
    m_editor->Bind(wxEVT_KILL_FOCUS, &wxTemplPanel::OnEditKillFocus, this);
    m_editor->Bind(wxEVT_KEY_DOWN, &wxTemplPanel::OnEditKeyDown, this);
    if (GetParent())
        GetParent()->Layout();
    Layout();
    m_editor->SetFocus();
    m_editor->SelectAll();
}

// Taking the editor away can make it lose focus, which calls this method again; the cleared
// m_editor and m_ending turn that second call into a no-op. The sizer steps reverse those of
// StartEditName, and the saved columns come back last.
void wxTemplPanel::EndEditName(bool accept)
{
    if (!m_editor || m_ending)
        return;
    m_ending = true;
    wxTextCtrl* editor = m_editor;
    m_editor = nullptr;
    const wxString text = accept ? editor->GetValue() : wxString();
    sizer->RemoveGrowableCol(m_editorColumn);
    sizer->Detach(editor);
    sizer->SetCols(sizer->GetCols() - 1);
    for (size_t col : m_savedGrowableCols)
        sizer->AddGrowableCol(col);
    editor->Hide();
    // The editor may be inside its own key or focus handler.
    wxTheApp->ScheduleForDestruction(editor);
    // An empty text is treated like a cancel and keeps the old name.
    if (accept && !text.empty())
    {
        m_name = text;
        if (label)
            label->SetLabel(text);
        if (m_owner)
            m_owner->RenameEntry(GetId(), text);
    }
    // The label must be visible again before LayoutToWidth, which returns early for a hidden one
    // and would leave the new name unwrapped.
    if (wxWindow* host = GetLabelHost())
        host->Show();
    if (m_owner)
        LayoutToWidth(m_owner->GetListWidth());
    if (GetParent())
        GetParent()->Layout();
    if (m_owner)
        m_owner->LayoutTiles();
    m_ending = false;
}

void wxTemplPanel::OnEditKillFocus(wxFocusEvent& event)
{
    event.Skip();
    // Leaving the editor by a click elsewhere keeps the typed name; Escape is the way to discard
    // it.
    EndEditName(true);
}

void wxTemplPanel::OnEditKeyDown(wxKeyEvent& event)
{
    // The keys that end the editing are not skipped, so the text control does not also insert a
    // line break or tab. Other keys must be skipped, or typing would have no effect.
    switch (event.GetKeyCode())
    {
    case WXK_TAB:
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        EndEditName(true);
        break;
    case WXK_ESCAPE:
        EndEditName(false);
        break;
    default:
        event.Skip();
        break;
    }
}
