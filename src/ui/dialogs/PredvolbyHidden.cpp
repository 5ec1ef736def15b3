// The menu behind the preferences' restore button: the messages the user
// hid, each to be shown again, or all of them together.
#include "Predvolby.h"

#include "CProstredi.h"
#include "MenuPopup.h"
#include "MessageText.h"
#include "PredvolbyData.h"
#include "RememberedAnswers.h"
#include "TextTable.h"
#include "wxVMenu.h"

#include <algorithm>
#include <memory>

#include <wx/checkbox.h>
#include <wx/dcclient.h>

namespace
{

// Custom button codes remembered for the export-done messages 12 and 39.
constexpr int AnswerToViewer = 6400;
constexpr int AnswerCloseProgram = 6401;
constexpr int AnswerContinue = 6402;

// Gives the text key of a message whose menu item is one plain text. Null is not an error: it
// sends HiddenMessageText on to its own switch, where items are composed from several texts or
// depend on the remembered answer.
const char* SimpleKey(int id)
{
    switch (id)
    {
    case 1: return "MSG/SWITCHBOOKLET";
    case 2: return "MSG/PAGENOTFOUND";
    case 5: return "MSG/PDFCHANGE";
    case 11: return "MSG/ANOTHERPAGE";
    case 13: return "MSG/ASSIGNTOSELECTEDPOS";
    case 14: return "MSG/SWITCHQUICKOFF";
    case 15: return "MSG/NEWERFILE";
    case 16: return "MSG/OLDERFILE";
    case 17: return "MSG/OPENTEMPLATE";
    case 20:
    case 21: return "MSG/ERRMODE";
    case 23: return "MSG/PREFLIGHTERROR";
    case 24: return "MSG/PREFLIGHTWARNING";
    case 25: return "MSG/SETAUTOBOOKLETFORIMPO";
    case 26: return "MSG/SWITCHTOBOOKLETERRTWOSIDES";
    case 27: return "MSG/SWITCHTOBOOKLETAUTOFILL";
    case 29: return "HOT/EDITINFO";
    case 31: return "MSG/DROPDELETEPAGES";
    case 32: return "MSG/ANOTHERPAGEBOOKLETDROPFILE";
    case 33: return "MSG/ANOTHERPAGECUTSTACKDROPFILE";
    case 34: return "MSG/AUTOROT_OFF";
    case 35: return "MSG/NEVERSAVED";
    case 36: return "APPEXPORT/FILEEXIST";
    case 37: return "PREF/HOTDIALCLOSE";
    case 38: return "MSG/AUTOFILLOFF";
    case 40: return "EXPORTOPTIONS/DELETE";
    case 41: return "EXPORTOPTIONS/CHANGEORIENTATION";
    case 43: return "MSG/PERFECTORROTATEBACK";
    case 45: return "MSG/ASSIGNTOPOSITION";
    case 46: return "MSG/SETREPEATALL";
    case 47: return "MSG/LAYOUTERROR";
    case 48: return "MSG/RECOMMENDDISABLEAUTO";
    case 49: return "MSG/DISABLEQUICK";
    case 50: return "MSG/VALUECANNOTBESET";
    default: return nullptr;
    }
}

wxString T(const char* key)
{
    return GetTextForKey(key);
}

// Gives the remembered button code, or -1 when nothing is stored for the id. None of the three
// answer codes is -1, so callers can compare without a separate check.
int Answer(int id)
{
    int answer = -1;
    return GetRememberedAnswers().Find(id, &answer) ? answer : -1;
}

// The item text of a hidden message; empty for an id without an item.
wxString HiddenMessageText(int id, wxDC& dc, int limit)
{
    if (const char* key = SimpleKey(id))
        return T(key);
    wxString text;
    switch (id)
    {
    case 7:
    case 44:
        text = T(id == 7 ? "MSG/FILEMOREPAGES" : "MSG/FILELESSPAGES");
        // Drops the first placeholder together with its blank, since the menu has no page count to
        // put there.
        text.Replace("%1 ", "");
        return text;
    case 9:
        return T("MSG/MOREIMPO") + " " + T("MSG/ONLYACTUAL") + "/" + T("MSG/SEPARATEPDF") + "/" +
               T("MSG/ONEPDF");
    case 12:
    case 39:
    {
        text = T("MSG/EXPORTOK");
        // The text is shortened before the answer is added, so a line break or closing sign in it
        // cannot end up in the middle of the item. The caller then fits the joined text once more.
        FitMenuText(text, dc, limit, true);
        const int answer = Answer(id);
        // The added part tells the user which answer is being repeated silently. Code 6401 reads
        // differently for the two ids, and 6402 adds something for 12 only; another code leaves
        // the plain text.
        if (answer == AnswerToViewer)
            text += ": " + T("MSG/TOACROBAT");
        else if (answer == AnswerCloseProgram)
            text += ": " + T(id == 12 ? "MSG/CLOSEVORLEX" : "MSG/CONTINUE");
        else if (answer == AnswerContinue && id == 12)
            text += ": " + T("MSG/CONTINUE");
        return text;
    }
    case 19:
        text = T("MSG/SWITCHTOBOOKLET");
        // Joins all lines here, unlike the cases above and below, because the second text
        // continues the whole message.
        FitMenuText(text, dc, limit, false);
        return text + T("MSG/SWITCHTOBOOKLET2");
    case 22:
        text = T("INTRO/AUTOMODE");
        FitMenuText(text, dc, limit, true);
        return text + " / " + T("INTRO/STANDARDMODE");
    case 42:
        return FormatMsgStr(T("SEARCH/NOTFOUND"), T("CUSTOM/SHOWON"));
    default:
        return wxString();
    }
}

// The other id of a pair that shares one item.
int PartnerOf(int id)
{
    switch (id)
    {
    case 12: return 39;
    case 39: return 12;
    case 20: return 21;
    case 21: return 20;
    default: return 0;
    }
}

} // namespace

bool FitMenuText(wxString& text, wxDC& dc, int limit, bool cutAtLineBreak)
{
    // With cutAtLineBreak, "Saved.\nOpen it?" ends as "Saved"; without it, as "Saved. Open it?".
    if (text.Find('\n') != wxNOT_FOUND)
    {
        if (cutAtLineBreak)
            text = text.BeforeFirst('\n');
        else
            text.Replace("\n", " ");
    }
    if (text.empty())
        return false;
    const wxChar last = text.Last();
    // Takes off one closing sign at most. A text that was nothing but that sign is empty
    // afterwards, hence the second check for empty.
    if (last == '.' || last == ':' || last == ',')
        text.RemoveLast();
    if (text.empty())
        return false;
    if (dc.GetTextExtent(text).x > limit)
    {
        // Drops one character at a time and measures again, because the characters differ in
        // width. The limit applies to the text before the dots are added.
        while (!text.empty() && dc.GetTextExtent(text).x > limit)
            text.RemoveLast();
        if (text.empty())
            return false;
        text += "...";
    }
    return true;
}

wxMenu* Predvolby::BuildHiddenDialogsMenu()
{
    const PredvolbyData& settings = *m_controller->GetSettings();
    auto menu = std::make_unique<wxVMenu>();
    wxClientDC dc(this);
    dc.SetFont(GetFont());
    const wxString heading =
        FormatMsgStr(GetText(TXT_PREF_SHOWDIALOGSMENU), GetText(TXT_NEXTNOSHOW));
    // Items may be as wide as the heading or the reset item, and at least 600 pixels, so a short
    // heading does not force early cuts.
    const int limit = std::max({600, dc.GetTextExtent(heading).x,
                                dc.GetTextExtent(GetText(TXT_PREF_RESET)).x});

    // Build the items first: whether "reset" is offered depends on them.
    std::vector<std::pair<int, wxString>> items;
    bool answerWithoutItem = false;
    std::vector<int> listed;
    const std::vector<std::pair<int, int>> pairs = GetRememberedAnswers().GetPairs();
    for (const auto& [id, answer] : pairs)
    {
        // An id is skipped when its partner already made the item. With answers for both 12 and
        // 39, the first one met puts both into listed, and the second adds nothing.
        if (std::find(listed.begin(), listed.end(), id) != listed.end())
            continue;
        wxString text = HiddenMessageText(id, dc, limit);
        if (!FitMenuText(text, dc, limit, true))
        {
            // No usable text came back, for instance for id 3, which neither switch knows. The
            // answer still counts as hidden, so it is noted for the reset item below.
            answerWithoutItem = true;
            continue;
        }
        listed.push_back(id);
        if (const int partner = PartnerOf(id))
            listed.push_back(partner);
        items.emplace_back(id, text);
    }
    // These two are settings and not remembered answers, so they get ids from 1001 up, clear of
    // the message ids, and OnHiddenDialogsMenu can tell them apart.
    if (!settings.ShowOpenDial)
    {
        wxString text = T("APPEXPORT/OPEN");
        if (FitMenuText(text, dc, limit, true))
            items.emplace_back(MenuShowOpenDialog, text);
    }
    if (!settings.Preflight)
    {
        wxString text = GetText(TXT_PREF_PREFLIGHT);
        if (FitMenuText(text, dc, limit, true))
            items.emplace_back(MenuPreflight, text);
    }

    // A hidden answer without an item of its own can be cleared only by
    // "reset", so it is offered then as well.
    if (GetHiddenCount() > 1 || answerWithoutItem)
        menu->Append(MenuRestoreAll, GetText(TXT_PREF_RESET));
    menu->Append(wxID_ANY, heading);
    menu->AppendSeparator();
    for (const auto& [id, text] : items)
        menu->Append(id, text);
    return menu.release();
}

void Predvolby::ShowHiddenDialogsMenu()
{
    // Takes over the menu from the builder and keeps it alive until the popup has run.
    std::unique_ptr<wxMenu> menu(BuildHiddenDialogsMenu());
    const wxPoint at = IsShown() ? ScreenToClient(wxGetMousePosition()) : wxPoint(0, 0);
    RunMenuPopup(*this, *menu, at);
}

void Predvolby::OnHiddenDialogsMenu(wxCommandEvent& event)
{
    PredvolbyData& settings = *m_controller->GetSettings();
    // Turns the setting on and shows it in the check box. The setting is written directly because
    // SetValue on a wxCheckBox sends no event.
    auto checkPreflight = [this, &settings]() {
        settings.Preflight = true;
        if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(IdPreflight)))
            box->SetValue(true);
    };
    const int id = event.GetId();
    switch (id)
    {
    case 12:
    case 39:
        // Has to look at the answer before it is removed below. Forgetting "close the program" for
        // message 12 also turns off closing after export, in the setting and in its check box.
        if (id == 12 && Answer(12) == AnswerCloseProgram)
        {
            settings.Close = false;
            if (auto* box = dynamic_cast<wxCheckBox*>(FindWindow(IdCloseAfterExport)))
                box->SetValue(false);
        }
        // Both ids go together because the menu showed one item for the pair; leaving one behind
        // would keep the message hidden.
        RemoveRememberedAnswer(12);
        RemoveRememberedAnswer(39);
        return;
    case 20:
    case 21:
        RemoveRememberedAnswer(21);
        RemoveRememberedAnswer(20);
        return;
    case 23:
    case 24:
        // Showing a preflight message again makes sense only with the preflight on, so that is
        // switched on first.
        if (!settings.Preflight)
            checkPreflight();
        RemoveRememberedAnswer(id);
        return;
    case MenuRestoreAll:
        // Clearing the answers does not touch the two settings that also count as hidden, so they
        // are set separately.
        ClearRememberedAnswers();
        settings.ShowOpenDial = true;
        checkPreflight();
        return;
    case MenuShowOpenDialog:
        settings.ShowOpenDial = true;
        return;
    case MenuPreflight:
        checkPreflight();
        // Turning the preflight back on also forgets the answers to its error and warning
        // messages, so its results become visible again.
        RemoveRememberedAnswer(23);
        RemoveRememberedAnswer(24);
        return;
    default:
        // Accepts only the range of message ids, so an id from elsewhere in the menu cannot remove
        // anything.
        if (id >= 1 && id <= 50)
            RemoveRememberedAnswer(id);
        return;
    }
}
