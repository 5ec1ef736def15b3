#include "wxNavigArch.h"

#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "DisplayCache.h"
#include "DisplayScale.h"
#include "MenuPopup.h"
#include "MessageText.h"
#include "Montaz.h"
#include "NavigatorPictures.h"
#include "SheetFieldGtk.h"
#include "TextDraw.h"
#include "TextTable.h"
#include "WindowRegistry.h"
#include "wxRBitmap.h"
#include "wxVMenu.h"

#include <wx/animate.h>
#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/thread.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <climits>

wxDEFINE_EVENT(wxEVT_NAVIGATE, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_SHEET_ENTERED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_HOTLIGHT_CLICKED, wxCommandEvent);
wxDEFINE_EVENT(wxEVT_LINKICON_CLICKED, wxCommandEvent);

wxIMPLEMENT_DYNAMIC_CLASS(wxNavigArch, wxPanel);

const wxColour wxNavigArch::JobColour(0, 160, 255);
const wxColour wxNavigArch::PlaceholderColour(190, 190, 185);

namespace
{

constexpr int LinesSpacerId = 1;

struct ButtonLook
{
    int id;
    const char* bitmap;
    int tip;
};

const ButtonLook Buttons[6] = {
    {NavigatorId::VeryFirst, "IDB_UPRVNI", TXT_NAVIG_FFIRSTTIP},
    {NavigatorId::First, "IDB_PRVNI", TXT_NAVIG_FIRSTTIP},
    {NavigatorId::Previous, "IDB_PREDCHOZI", TXT_NAVIG_PREVTIP},
    {NavigatorId::Next, "IDB_DALSI", TXT_NAVIG_NEXTTIP},
    {NavigatorId::Last, "IDB_POSLEDNI", TXT_NAVIG_LASTTIP},
    {NavigatorId::VeryLast, "IDB_UPOSLEDNI", TXT_NAVIG_LLASTTIP},
};

int SheetsOf(Montaz& montaz)
{
    if (!montaz.layoutvalid)
        montaz.Recompute(false, false);
    return montaz.GetSheetCount();
}

bool IsAsciiSpace(wxUniChar c)
{
    return c < 127 && (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f');
}

void SetTip(wxWindow& window, const wxString& text)
{
    window.SetToolTip(text);
    window.SetHelpText(text);
}

// Whether the registered animation plays, readable off the GUI thread.
std::atomic<bool> ActivityPlaying{false};

wxNavigArch* RegisteredNavigator()
{
    wxWindow* animation = LookupWindow(NavigatorId::Animation);
    return animation ? dynamic_cast<wxNavigArch*>(animation->GetParent()) : nullptr;
}

void OnGuiThread(std::function<void()> work)
{
    if (wxIsMainThread())
        work();
    else if (wxTheApp)
        wxTheApp->CallAfter(std::move(work));
}

} // namespace

void StartPreviewActivity()
{
    OnGuiThread(
        []
        {
            if (wxNavigArch* navigator = RegisteredNavigator())
                navigator->PlayPreviewAnimation();
        });
}

void StopPreviewActivity()
{
    OnGuiThread(
        []
        {
            if (wxNavigArch* navigator = RegisteredNavigator())
                navigator->StopPreviewAnimation();
        });
}

bool IsPreviewActivityPlaying()
{
    return ActivityPlaying.load();
}

NavigatorServices ControllerNavigatorServices(CProstredi& controller)
{
    NavigatorServices s;
    CProstredi* const c = &controller;
    s.isScreenMapShown = [c] { return c->GetSettings()->ShowMousePanel; };
    s.setScreenMapShown = [c](bool show) { c->GetSettings()->ShowMousePanel = show; };
    s.jobSheetCounts = [c]
    {
        std::vector<int> counts;
        for (Montaz* m : c->GetJob()->GetJobOrder())
            counts.push_back(SheetsOf(*m));
        return counts;
    };
    s.showJobSheet = [c](int index, int sheet)
    {
        const std::vector<Montaz*> order = c->GetJob()->GetJobOrder();
        if (index < 0 || index >= static_cast<int>(order.size()))
            return;
        if (order[index] != c->GetJob()->GetCurrentMontaz())
        {
            c->GetJob()->SelectMontaz(order[index]->GetId(), true);
            if (c->GetMainFrame())
                c->GetMainFrame()->UpdateImpositionTabs();
        }
        c->SetCurrentSheet(sheet, true);
    };
    return s;
}

bool ReadNavigatorSheet(const DataProstredi*, int& sheet)
{
    const auto* navigator = dynamic_cast<const wxNavigArch*>(LookupWindow(NavigatorId::Navigator));
    if (!navigator)
        return false;
    sheet = navigator->GetSheetNumbers().sheet;
    return true;
}

SheetText FormatSheetText(const CisloArchu& n)
{
    SheetText out;
    const wxString& pattern = GetText(TXT_NAVIG_PAGEOFTOTAL);
    const wxString main =
        n.sheetcount >= 1 ? FormatMsgInt2(pattern, n.sheet, n.sheetcount) : GetText(TXT_NAVIG_EMPTY);
    const long length = static_cast<long>(main.length());
    if (n.jobsheetcount < 0)
    {
        out.text = main;
        out.tooltip = TXT_NAVIG_SHEETTIP;
        return out;
    }
    out.tooltip = TXT_NAVIG_SHEETMORETIP;
    out.jobFrom = length + 1;
    if (n.sheetcount >= 1)
    {
        out.text = main + " (" + FormatMsgInt2(pattern, n.jobsheet, n.jobsheetcount) + ")";
        return out;
    }
    // No sheet here: the job part's first number stands for no real sheet.
    // It is found where it lands in the filled text, wherever the
    // translation puts "%1".
    const wxString a = wxString::Format("%d", std::min(n.jobsheet, n.jobsheetcount));
    const wxString total = wxString::Format("%d", n.jobsheetcount);
    wxString job;
    long first = -1;
    for (size_t i = 0; i < pattern.length(); ++i)
    {
        if (pattern[i] == '%' && i + 1 < pattern.length() &&
            (pattern[i + 1] == '1' || pattern[i + 1] == '2'))
        {
            if (pattern[i + 1] == '1' && first < 0)
                first = static_cast<long>(job.length());
            job += pattern[i + 1] == '1' ? a : total;
            ++i;
            continue;
        }
        job += pattern[i];
    }
    out.text = main + " (" + job + ")";
    if (first >= 0)
    {
        out.placeholderFrom = length + 2 + first;
        out.placeholderTo = out.placeholderFrom + static_cast<long>(a.length());
    }
    return out;
}

bool ParseTypedSheet(const wxString& typed, long& value, bool& star)
{
    wxString s = typed;
    size_t i = 0;
    while (i < s.length() && (s[i] == ' ' || (s[i] >= '0' && s[i] <= '9')))
        ++i;
    star = i < s.length() && s[i] == '*';
    if (i > 0 && i < s.length())
        s.Truncate(i);
    while (!s.empty() && IsAsciiSpace(s.Last()))
        s.RemoveLast();
    long v = 0;
    if (s.empty() || !s.ToLong(&v, 10) || v > INT_MAX || v < INT_MIN)
        return false;
    value = v;
    return true;
}

bool FindJobSheet(const std::vector<int>& counts, long sheet, int& index, int& ownSheet)
{
    if (sheet < 1)
        return false;
    long sum = 0;
    for (size_t i = 0; i < counts.size(); ++i)
    {
        if (sum + counts[i] >= sheet)
        {
            index = static_cast<int>(i);
            ownSheet = static_cast<int>(sheet - sum);
            return true;
        }
        sum += counts[i];
    }
    return false;
}

bool IsNavigationEnabled(int id, const CisloArchu& n, bool first, bool last, bool& known)
{
    known = true;
    switch (id)
    {
    case NavigatorId::VeryFirst:
    case NavigatorId::Previous:
        return n.sheet > 1 || !first;
    case NavigatorId::First:
        return n.sheet > 1;
    case NavigatorId::Last:
        return n.sheet < n.sheetcount;
    case NavigatorId::VeryLast:
        if (n.jobsheetcount < 0)
        {
            known = false;
            return false;
        }
        return n.sheet < n.sheetcount || !last;
    case NavigatorId::Next:
        return n.sheet < n.sheetcount || !last;
    default:
        known = false;
        return false;
    }
}

wxNavigArch::wxNavigArch()
{
    numbers.sheet = numbers.sheetcount = numbers.jobsheet = numbers.jobsheetcount = -1;
}

wxNavigArch::wxNavigArch(wxWindow* parent, const wxString& programPath, bool rulersShown,
                         NavigatorServices servicesIn)
    : wxPanel(parent, NavigatorId::Navigator, wxDefaultPosition, wxSize(100, -1),
              wxTAB_TRAVERSAL | wxCLIP_CHILDREN, "panel"),
      services(std::move(servicesIn))
{
    jobStyle.SetTextColour(JobColour);
    placeholderStyle.SetTextColour(PlaceholderColour);
    numbers.sheet = numbers.sheetcount = numbers.jobsheet = numbers.jobsheetcount = 1;
    RegisterWindow(this);
    RegisterNavigatorPictures();
    Build(programPath, rulersShown);
}

wxNavigArch::~wxNavigArch()
{
    // The field loses the focus while it goes: nothing is committed then.
    if (field)
        field->Unbind(wxEVT_KILL_FOCUS, &wxNavigArch::OnFieldKillFocus, this);
    if (sizer)
        UnregisterWindow(this);
    if (previewActivity)
        ActivityPlaying = false;
}

void wxNavigArch::Build(const wxString& programPath, bool rulersShown)
{
    wxFont font = GetFont();
    font.SetPointSize(GetInterfaceFontSize());
    SetFont(font);

    for (int i = 0; i < 6; ++i)
    {
        wxRBitmap bitmap;
        bitmap.LoadResource(Buttons[i].bitmap);
        buttons[i] = new wxVBitmapButton(this, Buttons[i].id, bitmap, wxDefaultPosition,
                                         wxDefaultSize, wxBU_AUTODRAW, false, true);
        wxRBitmap disabled;
        disabled.LoadResource(wxString(Buttons[i].bitmap) + "D");
        buttons[i]->SetBitmapDisabled(disabled);
        SetTip(*buttons[i], GetText(Buttons[i].tip));
    }

    const wxString widest = FormatMsgInt2(GetText(TXT_NAVIG_PAGEOFTOTAL), 10000, 10000);
    const wxString sample = widest + " (" + widest + ")";
    wxCoord sampleWidth = 0;
    {
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        sampleWidth = dc.GetTextExtent(sample).x;
    }
    // A one-line field that shows the job's numbers in their own colour: a
    // multi-line rich field without scroll bars, as high as a plain one.
    int fieldHeight = 0;
    {
        wxTextCtrl probe(this, wxID_ANY, "0");
        fieldHeight = probe.GetBestSize().y;
    }
    field = new wxVTextCtrl(this, NavigatorId::SheetField, wxString(), wxDefaultPosition,
                            wxSize(std::max<int>(sampleWidth, GetHiDpiScaled(120)), fieldHeight),
                            wxTE_MULTILINE | wxTE_RICH2 | wxTE_CENTRE | wxTE_NO_VSCROLL, true);
    field->SetMinSize(field->GetSize());
    CentreFieldLine(*field);

    previewsBox = new wxVCheckBox(this, NavigatorId::ShowPreviews, GetText(TXT_NAVIG_SHOWPREVIEW),
                                  wxDefaultPosition, wxDefaultSize, 0, true);
    linesBox = new wxVCheckBox(this, NavigatorId::Lines, GetText(TXT_NAVIG_LINES),
                               wxDefaultPosition, wxDefaultSize, 0, true);
    SetTip(*linesBox, GetText(TXT_NAVIG_LINESTIP));
    dimensionsBox = new wxVCheckBox(this, NavigatorId::Dimensions, GetText(TXT_NAVIG_DIMENSIONS),
                                    wxDefaultPosition, wxDefaultSize, 0, true);
    SetTip(*dimensionsBox, GetText(TXT_NAVIG_DIMENSIONSTIP));
    for (wxCheckBox* box : {previewsBox, linesBox, dimensionsBox})
        box->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});

    animationPath = wxFileName(programPath, WorkingAnimationName(GetBitmapScale())).GetFullPath();
    if (programPath.empty())
        animationPath = WorkingAnimationName(GetBitmapScale());
    wxAnimation working;
    // A missing file is no error: the control then has nothing to play.
    if (wxFileName::FileExists(animationPath))
        working.LoadFile(animationPath, wxANIMATION_TYPE_GIF);
    animation = new wxVAnimationCtrl(this, NavigatorId::Animation, working, wxDefaultPosition,
                                     wxDefaultSize, wxBORDER_NONE, "animationctrl");
    animation->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
    animation->SetInactiveBitmap(LoadNavigatorIcon("IDI_WORKDONE"));

    const wxRBitmap linksOkBitmap = LoadNavigatorIcon("IDC_LINKSOK");
    linkIcon = new wxLBitmap(this, linksOkBitmap, linksOkBitmap.GetSize());
    SetTip(*linkIcon, GetText(TXT_NAVIG_LINKSOK));
    linkIcon->Bind(wxEVT_LEFT_DOWN,
                   [this](wxMouseEvent&)
                   {
                       NoteClicked();
                       wxCommandEvent click(wxEVT_LINKICON_CLICKED, linkIcon->GetId());
                       click.SetEventObject(linkIcon);
                       linkIcon->ProcessWindowEvent(click);
                   });

    const wxRBitmap rectBitmap = LoadNavigatorIcon("IDC_RECT");
    light = new wxHBitmap(this, rectBitmap, rectBitmap.GetSize());
    light->Bind(wxEVT_LEFT_DOWN,
                [this](wxMouseEvent&)
                {
                    NoteClicked();
                    wxCommandEvent click(wxEVT_HOTLIGHT_CLICKED, light->GetId());
                    click.SetEventObject(light);
                    light->ProcessWindowEvent(click);
                });

    coloursButton = new wxVButton(this, NavigatorId::Colours, wxString(), wxDefaultPosition,
                                  wxDefaultSize, 0, true);
    coloursButton->SetLabel(GetText(TXT_NAVIG_COLORSETTINGS));
    {
        wxClientDC dc(this);
        dc.SetFont(GetFont());
        const int statusHeight = services.statusTextHeight ? services.statusTextHeight()
                                                           : dc.GetTextExtent("Ag").y;
        coloursButton->SetMaxSize(
            wxSize(dc.GetTextExtent(coloursButton->GetLabel()).x + GetHiDpiScaled(12),
                   std::max(linkIcon->GetSize().y, statusHeight + GetHiDpiScaled(4))));
    }
    SetTip(*coloursButton, GetText(TXT_NAVIG_COLORSETTINGSTIP));
    coloursButton->Bind(wxEVT_BUTTON, &wxNavigArch::OnColours, this);

    // The navigation buttons are square-ish and of odd side, so that their
    // arrows sit on the middle pixel row.
    int side = std::min(field->GetSize().y, coloursButton->GetMaxSize().y);
    if (side % 2 == 0)
        --side;
    for (wxVBitmapButton* button : buttons)
    {
        const wxSize now = button->GetSize();
        const int b = button->GetBitmapLabel().GetWidth();
        const int pad = now.y < side ? 2 : 0;
        const wxSize wanted(now.x < b + 6 ? b + 6 + pad : now.x + pad, std::max(side, now.y));
        button->SetMinSize(wanted);
        if (wanted != now)
            button->SetSize(wanted);
        button->Bind(wxEVT_ERASE_BACKGROUND, [](wxEraseEvent&) {});
        button->Bind(wxEVT_BUTTON, &wxNavigArch::OnNavigationButton, this);
    }

    const int s1 = ScaleForFont(1, 0.7f);
    const int s2 = ScaleForFont(2, 0.7f);
    const int s4 = ScaleForFont(4, 0.7f);
    const int s8 = ScaleForFont(8, 0.7f);
    const int t1 = ScaleForFont(1, 0.8f);
    const int r19 = ScaleForFont(19, 0.93f);
    const int centre = wxALIGN_CENTER_VERTICAL;
    sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(previewsBox, 0, centre | wxRIGHT, s2);
    sizer->Add(linesBox, 0, centre | wxRIGHT, s2);
    sizer->Add(dimensionsBox, 0, centre | wxRIGHT, s2);
    sizer->Add(animation, 0, centre | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 0);
    sizer->Add(light, 0, centre | wxLEFT, 2);
    sizer->Add(linkIcon, 0, centre | wxLEFT | wxRIGHT | wxRESERVE_SPACE_EVEN_IF_HIDDEN, s2);
    sizer->AddSpacer(s2);
    sizer->Add(coloursButton, 0, centre | wxTOP | wxBOTTOM, t1);
    sizer->Add(s2, 0);
    sizer->AddStretchSpacer(1);
    sizer->Add(buttons[0], 0, centre | wxRIGHT | wxRESERVE_SPACE_EVEN_IF_HIDDEN, s4);
    sizer->Add(buttons[1], 0, centre | wxRIGHT, s4);
    sizer->Add(buttons[2], 0, centre | wxRIGHT, s8);
    sizer->Add(field, 0, centre | wxTOP | wxBOTTOM, s1);
    sizer->Add(buttons[3], 0, centre | wxLEFT, s8);
    sizer->Add(buttons[4], 0, centre | wxLEFT, s4);
    sizer->Add(buttons[5], 0, centre | wxLEFT | wxRESERVE_SPACE_EVEN_IF_HIDDEN, s4);
    // The right-hand spacers stand in for the left group's width, so that
    // the navigation group stays centred.
    const int balance = previewsBox->GetSize().x + dimensionsBox->GetSize().x + 5 * s2 +
                        coloursButton->GetMaxSize().x + linkIcon->GetSize().x +
                        animation->GetSize().x + r19;
    sizer->Add(balance, 0);
    sizer->Add(std::max(0, linesBox->GetSize().x + s2 - GetHiDpiScaled(32)), 0);
    sizer->GetItem(sizer->GetItemCount() - 1)->SetId(LinesSpacerId);
    sizer->AddStretchSpacer(1);

    screenMap = new wxMousePanel(this);
    screenMap->Bind(wxEVT_RIGHT_DOWN, &wxNavigArch::OnRightDown, this);
    ShowLinesBox(rulersShown);
    SetSizer(sizer);
    Fit();

    wxRect mainRect;
    wxRect canvasRect;
    if (services.innerScreenRect)
    {
        if (services.isScreenMapShown)
            screenMap->Show(services.isScreenMapShown());
        mainRect = services.innerScreenRect();
        if (services.canvasScreenRect)
            canvasRect = services.canvasScreenRect();
    }
    // Until the main window lays the navigator out, the height its own
    // layout asks for; a later height comes with the size event.
    LayOutScreenMap(sizer->GetMinSize().y, mainRect, canvasRect);

    field->Bind(wxEVT_SET_FOCUS, &wxNavigArch::OnFieldFocus, this);
    field->Bind(wxEVT_KILL_FOCUS, &wxNavigArch::OnFieldKillFocus, this);
    field->Bind(wxEVT_CHAR, &wxNavigArch::OnFieldChar, this);
    Bind(wxEVT_UPDATE_UI, &wxNavigArch::OnNavigationUpdate, this, NavigatorId::VeryFirst,
         NavigatorId::VeryLast);
    Bind(wxEVT_RIGHT_DOWN, &wxNavigArch::OnRightDown, this);
    Bind(wxEVT_LEFT_DOWN, &wxNavigArch::OnLeftDown, this);
    Bind(wxEVT_SIZE, &wxNavigArch::OnSize, this);
}

wxVBitmapButton* wxNavigArch::GetNavigationButton(int id) const
{
    for (int i = 0; i < 6; ++i)
        if (Buttons[i].id == id)
            return buttons[i];
    return nullptr;
}

void wxNavigArch::NoteClicked()
{
    if (services.noteLastClicked)
        services.noteLastClicked(this);
}

void wxNavigArch::SetSheetInfo(const CisloArchu& n, bool isFirst, bool isLast)
{
    numbers.sheet = n.sheet;
    numbers.sheetcount = n.sheetcount;
    numbers.jobsheet = n.jobsheet;
    numbers.jobsheetcount = n.jobsheetcount;
    firstImposition = isFirst;
    lastImposition = isLast;
    RefreshSheetText();
}

void wxNavigArch::UpdateFromController(CProstredi& controller)
{
    CisloArchu n;
    controller.GetSheetNumbers(n);
    CSkupMont& job = *controller.GetJob();
    const Montaz* current = job.GetCurrentMontaz();
    const bool several = job.GetJobOrder().size() > 1;
    if (buttons[0])
    {
        buttons[0]->Show(several);
        buttons[5]->Show(several);
    }
    SetSheetInfo(n, job.GetPrevMontaz(current) == nullptr, job.GetNextMontaz(current) == nullptr);
    ShowPreviewAnimation(controller.navigatorpreviews);
}

void wxNavigArch::PlayPreviewAnimation()
{
    if (!animation)
        return;
    previewActivity = true;
    ActivityPlaying = true;
    // A missing animation file leaves nothing to play: the tip still says
    // what goes on.
    if (animation->GetAnimation().IsOk() && !animation->IsPlaying())
        animation->Play();
    SetTip(*animation, GetText(TXT_NAVIG_PREVWORKINGTIP));
}

void wxNavigArch::StopPreviewAnimation()
{
    if (!animation)
        return;
    previewActivity = false;
    ActivityPlaying = false;
    if (animation->IsPlaying())
        animation->Stop();
    SetTip(*animation, GetText(TXT_NAVIG_PREVREADYTIP));
}

void wxNavigArch::ShowPreviewAnimation(bool previewsOn)
{
    if (!animation)
        return;
    if (!previewsOn && previewActivity)
        StopPreviewAnimation();
    if (animation->IsShown() != previewsOn)
        animation->Show(previewsOn);
}

void wxNavigArch::RefreshSheetText()
{
    if (!field)
        return;
    const SheetText look = FormatSheetText(numbers);
    field->ChangeValue(look.text);
    if (look.jobFrom >= 0)
        field->SetStyle(look.jobFrom, field->GetLastPosition(), jobStyle);
    if (look.placeholderFrom >= 0)
        field->SetStyle(look.placeholderFrom, look.placeholderTo, placeholderStyle);
    SetTip(*field, GetText(look.tooltip));
}

void wxNavigArch::CommitSheetNumber()
{
    if (!field)
        return;
    long v = 0;
    bool star = false;
    if (!ParseTypedSheet(field->GetValue(), v, star))
    {
        RefreshSheetText();
        return;
    }
    if (v <= numbers.sheetcount && !star)
    {
        numbers.sheet = static_cast<int32_t>(v);
        RefreshSheetText();
        wxCommandEvent entered(wxEVT_SHEET_ENTERED, NavigatorId::Navigator);
        entered.SetEventObject(this);
        entered.SetInt(static_cast<int>(v));
        ProcessWindowEvent(entered);
        return;
    }
    int index = 0;
    int own = 0;
    if (services.jobSheetCounts && services.showJobSheet &&
        FindJobSheet(services.jobSheetCounts(), v, index, own))
    {
        services.showJobSheet(index, own);
        return;
    }
    RefreshSheetText();
}

bool wxNavigArch::SetLinkStatus(int state, bool ok, bool data)
{
    if (state == linkState && ok == linksOk && data == dataOk)
        return false;
    wxString text;
    if (ok && state != 2)
    {
        linkIconName = data ? "IDC_LINKSOK" : "IDC_LINKSWARN";
        text = GetText(data ? TXT_NAVIG_LINKSOK : TXT_NAVIG_LINKSDATAERROR);
    }
    else
    {
        linkIconName = "IDC_LINKSERR";
        text = GetText(TXT_NAVIG_LINKSERR) + GetText(TXT_NAVIG_LINKSERRUPDATE);
    }
    if (linkIcon)
    {
        linkIcon->SetBitmap(LoadNavigatorIcon(linkIconName));
        SetTip(*linkIcon, text);
    }
    linkState = state;
    linksOk = ok;
    dataOk = data;
    return true;
}

wxString wxNavigArch::GetLinkStatusText() const
{
    return linkIcon ? linkIcon->GetToolTipText() : wxString();
}

void wxNavigArch::ShowLinesBox(bool show)
{
    if (!linesBox)
        return;
    linesBox->Show(show);
    if (wxSizerItem* spacer = sizer ? sizer->GetItemById(LinesSpacerId) : nullptr)
        spacer->Show(show);
}

void wxNavigArch::SetViewRects(const wxRect& mainWindow, const wxRect& canvas)
{
    if (screenMap)
        screenMap->SetViewRects(mainWindow, canvas);
    Refresh();
}

void wxNavigArch::RebuildScreenMap()
{
    if (!screenMap)
        return;
    wxRect mainRect;
    wxRect canvasRect;
    if (services.innerScreenRect)
    {
        mainRect = services.innerScreenRect();
        if (services.canvasScreenRect)
            canvasRect = services.canvasScreenRect();
    }
    LayOutScreenMap(GetSize().y, mainRect, canvasRect);
}

void wxNavigArch::LayOutScreenMap(int height, const wxRect& mainRect, const wxRect& canvasRect)
{
    if (IsDisplayCacheStale())
        RefreshDisplayCache();
    screenMap->LayoutMap(height, GetDisplayBounds());
    screenMap->SetDisplayRects(GetDisplayRectList(), mainRect, canvasRect);
    PlaceScreenMap();
}

void wxNavigArch::ShowScreenMap(bool show)
{
    if (!services.setScreenMapShown || !screenMap)
        return;
    services.setScreenMapShown(show);
    screenMap->Show(show);
}

void wxNavigArch::PlaceScreenMap()
{
    if (screenMap)
        screenMap->Move(GetSize().x - screenMap->GetMinSize().x, 0);
}

void wxNavigArch::OnFieldChar(wxKeyEvent& event)
{
    NoteClicked();
    switch (event.GetKeyCode())
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        CommitSheetNumber();
        return;
    case WXK_ESCAPE:
        RefreshSheetText();
        return;
    default:
        event.Skip();
    }
}

void wxNavigArch::OnFieldFocus(wxFocusEvent& event)
{
    NoteClicked();
    event.Skip();
}

void wxNavigArch::OnFieldKillFocus(wxFocusEvent& event)
{
    NoteClicked();
    CommitSheetNumber();
    event.Skip();
}

void wxNavigArch::OnNavigationButton(wxCommandEvent& event)
{
    NoteClicked();
    wxCommandEvent navigate(wxEVT_NAVIGATE, event.GetId());
    navigate.SetEventObject(this);
    ProcessWindowEvent(navigate);
}

void wxNavigArch::OnNavigationUpdate(wxUpdateUIEvent& event)
{
    bool known = false;
    const bool enabled =
        IsNavigationEnabled(event.GetId(), numbers, firstImposition, lastImposition, known);
    if (known)
        event.Enable(enabled);
}

void wxNavigArch::OnColours(wxCommandEvent&)
{
    NoteClicked();
    if (wxTheApp)
        wxQueueEvent(wxTheApp, new wxThreadEvent(wxEVT_THREAD, NavigatorId::ColoursThreadEvent));
}

void wxNavigArch::ShowContextMenu(wxWindow& clicked, const wxPoint& position)
{
    wxVMenu menu;
    const int itemId = wxWindow::NewControlId();
    menu.AppendCheckItem(itemId, GetText(TXT_NAVIG_MNU_SHOWMOUSEPANEL));
    menu.Check(itemId, services.isScreenMapShown && services.isScreenMapShown());
    menu.Bind(wxEVT_MENU, [this](wxCommandEvent& event) { ShowScreenMap(event.IsChecked()); },
              itemId);
    RunMenuPopup(clicked, menu, position);
    wxWindow::UnreserveControlId(itemId);
}

void wxNavigArch::OnRightDown(wxMouseEvent& event)
{
    wxWindow* clicked = wxDynamicCast(event.GetEventObject(), wxWindow);
    ShowContextMenu(clicked ? *clicked : *this, event.GetPosition());
}

void wxNavigArch::OnLeftDown(wxMouseEvent& event)
{
    NoteClicked();
    event.Skip();
}

void wxNavigArch::OnSize(wxSizeEvent& event)
{
    // A navigator given another height gets a map of that height.
    if (screenMap && event.GetSize().y > 0 && event.GetSize().y != screenMap->GetMinSize().y)
    {
        const ScreenMapGeometry& geometry = screenMap->GetGeometry();
        LayOutScreenMap(event.GetSize().y, wxRect(geometry.GetRawMainRect()),
                        wxRect(geometry.GetRawCanvasRect()));
    }
    PlaceScreenMap();
    event.Skip();
}
