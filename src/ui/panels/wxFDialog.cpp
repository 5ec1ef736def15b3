/*
 * Asks the user for a font and hands the face, size, weight and slant back through the request
 * object. ShowModal runs the dialog directly on the GUI thread or hands the request over from a
 * worker, and both routes meet in RunDialog, which copies the outcome from the controls before
 * deleting the dialog. Picking a face sets the style mask to awaited, draws a preview and queues a
 * style probe; the reply sets the mask, and with it the toggles and OK. UpdatePreview is the
 * centre: it reads mask, selection and toggles, and remembers what it last showed. The updating
 * flag stops the dialog's own changes from starting another preview.
 */
#include "wxFDialog.h"

#include "BusyState.h"
#include "ControlWrappers.h"
#include "DisplayScale.h"
#include "KitState.h"
#include "LengthUnit.h"
#include "ModalRunner.h"
#include "NumberText.h"
#include "TextTable.h"
#include "WindowRegistry.h"

#include <algorithm>
#include <cmath>

#include <wx/clipbrd.h>
#include <wx/listbox.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

// BuildSample counts how many of these twelve characters a face covers, so the text also decides
// whether the face is treated as a symbol face.
const wxString FontSampleText = wxS("abcdABCD0123");
const wxString FontDashLine = wxS("----------------");

namespace
{

constexpr int DialogId = 7491;
// The two toggle ids double as the source argument of UpdatePreview and ResolveStyles, where 0
// means that no toggle was clicked.
constexpr int BoldId = 7829;
constexpr int ItalicId = 7828;
constexpr int CopyId = 5032;
// The busy-stack entry of a dialog.
constexpr uint8_t DialogBusyKind = 1;
// The toolkit's "default size" code.
constexpr int DefaultSizeCode = 70;


// One bit for each combination: regular 1, bold 2, italic 4, bold italic 8. A mask of 5 therefore
// allows regular and italic but nothing bold.
int StyleBit(bool bold, bool italic)
{
    if (bold)
        return italic ? 8 : 2;
    return italic ? 4 : 1;
}

// On Windows a leading "@" marks the vertical-writing variant of a face. Probes, fonts and the
// result use the plain name, while the list and the name field keep the mark.
wxString WithoutAt(const wxString& face)
{
    return face.StartsWith(wxS("@")) ? face.Mid(1) : face;
}

// At most three decimals, trailing zeros dropped.
wxString FormatPoints(double points)
{
    // FromCDouble writes a point in any locale, so the search for "." also works where the decimal
    // sign is a comma. 10.5 becomes "10.500" and then "10.5 pt"; 12 becomes "12.000", then "12."
    // and finally "12 pt".
    wxString text = wxString::FromCDouble(points, 3);
    if (text.Contains(wxS(".")))
    {
        while (text.EndsWith(wxS("0")))
            text.RemoveLast();
        if (text.EndsWith(wxS(".")))
            text.RemoveLast();
    }
    return text + wxS(" pt");
}

int PixelsOfPoints(double points)
{
    const wxSize ppi = wxGetDisplayPPI();
    // There are 72 points to an inch, so 60 points at 96 ppi give 80 pixels. A display that
    // reports no resolution counts as 96 ppi, and the added half rounds to the nearest pixel.
    return static_cast<int>(points * (ppi.y > 0 ? ppi.y : 96) / 72.0 + 0.5);
}

} // namespace

// ---------------------------------------------------------------- request

wxFontDialArr::wxFontDialArr(const wxArrayString& faces, const wxString& face, double size, int style,
                             int weight, bool showSize, const wxString& title, const wxString& fallbackFace)
    : showSize(showSize), title(title), fallbackFace(fallbackFace), faces(faces), face(face), size(size),
      style(style), weight(weight)
{
}

int wxFontDialArr::ShowModal()
{
    // Set first, so that each early return below answers Cancel.
    result = wxID_CANCEL;
    // No GUI: nobody can be asked, and a window made now would crash.
    if (!IsGuiThreadRunning())
        return result;
    if (!IsOnGuiThread())
    {
        // RunOnGuiThread stores the result before it releases the worker, so the value is complete
        // when the wait ends.
        HandOverAndWait(*this, WorkerRequestId::FontDialog);
        return result;
    }
    BusyState& busy = GetBusyState();
    // A refused entry means no dialog and the answer Cancel. An accepted one has to be matched by
    // EndBusy after the dialog is gone.
    if (!busy.BeginBusy(DialogBusyKind))
        return result;
    RunDialog();
    busy.EndBusy();
    return result;
}

// Both ways out must reach FinishWorkerRequest, or the worker would wait forever. It comes last
// because the released worker may return from ShowModal and drop the request, so no member may be
// touched afterwards.
void wxFontDialArr::RunOnGuiThread()
{
    BusyState& busy = GetBusyState();
    if (!busy.BeginBusy(DialogBusyKind))
    {
        result = wxID_CANCEL;
        FinishWorkerRequest(*this);
        return;
    }
    RunDialog();
    busy.EndBusy();
    FinishWorkerRequest(*this);
}

void wxFontDialArr::RunDialog()
{
    CreateDialog();
    result = RunModalDialog(*dialog) == wxID_OK ? wxID_OK : wxID_CANCEL;
    // These fields are overwritten after Cancel too, so a caller has to check the result before
    // using them.
    face = dialog->GetFaceName();
    size = dialog->GetFontSize();
    style = dialog->GetItalicToggle()->GetValue() ? FontStyleItalic : FontStyleNormal;
    weight = dialog->GetBoldToggle()->GetValue() ? FontWeightBold : FontWeightNormal;
    // Gone at once: a worker may ask again before the loop idles, and the
    // style reply must not find a dialog on its way out.
    delete dialog;
    dialog = nullptr;
}

void wxFontDialArr::CreateDialog()
{
    dialog = new wxFDialog(title);
    // Paired with the UnregisterWindow call in the dialog's destructor.
    RegisterWindow(dialog);
    dialog->Build(*this);
}

// ----------------------------------------------------------------- dialog

wxFDialog::wxFDialog(const wxString& title)
    : wxDialog(nullptr, DialogId, title, wxDefaultPosition, wxDefaultSize, wxCAPTION | wxCLOSE_BOX | wxSYSTEM_MENU,
               wxS("dialog"))
{
    wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
    // The dialog's font has to be final before Build: SetToggleLook derives its sizes from it, and
    // ResolveFace and the dash line use its face.
    font.SetPointSize(GetInterfaceFontSize());
    SetFont(font);
    // Coverage and extents are measured here, apart from any window.
    measureBitmap.Create(1, 1);
    // A memory DC can measure text only while a bitmap is selected into it; one pixel is enough,
    // as nothing is drawn.
    dc.SelectObject(measureBitmap);
}

wxFDialog::~wxFDialog()
{
    // The bitmap has to leave the DC before it is destroyed.
    dc.SelectObject(wxNullBitmap);
    UnregisterWindow(this);
}

void wxFDialog::Build(const wxFontDialArr& request)
{
    styleMask = StyleMaskAwaited;
    fallbackFace = request.fallbackFace;
    lastWeight = lastStyle = 0;
    // Forgetting the last face makes the first UpdatePreview build the glyph list and the sample
    // instead of reusing old ones.
    lastFace.clear();
    // Held until the end of Build. UpdatePreview restores the value it found, so the first preview
    // does not release the flag early.
    updating = true;
    startSize = request.size;
    // A negative size, which means not editable, appears as 8 pt in a combo that is disabled
    // below.
    lastValidSize = request.size < 0 ? 8.0 : request.size;

    auto* main = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxStaticText(this, wxID_ANY, GetTextForKey(wxS("SELFONT/FONT"))), 0,
              wxEXPAND | wxLEFT | wxRIGHT | wxTOP, GetHiDpiScaled(5));
    nameField = new wxVTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(GetHiDpiScaled(200), -1), wxTE_READONLY,
                                false);
    left->Add(nameField, 0, wxEXPAND | wxALL, GetHiDpiScaled(5));
    faceList = new wxListBox(this, wxID_ANY, wxDefaultPosition, wxSize(GetHiDpiScaled(200), GetHiDpiScaled(200)), request.faces,
                             wxLB_SINGLE | wxLB_SORT);
    faceList->SetMinSize(wxSize(GetHiDpiScaled(300), GetHiDpiScaled(300)));
    // The match is case-sensitive. When the requested face is not in the list nothing is selected
    // here, and ResolveFace chooses a fallback during the first preview.
    const int requested = faceList->FindString(request.face, true);
    if (requested != wxNOT_FOUND)
        faceList->SetSelection(requested);
    left->Add(faceList, 1, wxEXPAND | wxALL, GetHiDpiScaled(5));
    main->Add(left, 0, wxEXPAND | wxLEFT | wxTOP | wxBOTTOM, GetHiDpiScaled(5));

    auto* middle = new wxBoxSizer(wxVERTICAL);
    sizeLabel = new wxStaticText(this, wxID_ANY, GetTextForKey(wxS("SELFONT/SIZE")));
    // A hidden label or combo keeps its space, so the layout is the same with and without the
    // size.
    middle->Add(sizeLabel, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP | wxRESERVE_SPACE_EVEN_IF_HIDDEN, GetHiDpiScaled(5));
    sizeLabel->Show(request.showSize);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    wxArrayString sizes;
    for (const char* entry : {"8", "9", "10", "11", "12", "14", "18", "24"})
        sizes.Add(wxString(entry) + wxS(" pt"));
    sizeCombo = new wxVComboBox(this, wxID_ANY, FormatPoints(request.size < 0 ? 8.0 : request.size),
                                wxDefaultPosition, wxSize(GetHiDpiScaled(100), -1), sizes, 0, false);
    sizeCombo->Enable(request.size >= 0);
    sizeCombo->Show(request.showSize);
    row->Add(sizeCombo, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxTOP | wxBOTTOM | wxRESERVE_SPACE_EVEN_IF_HIDDEN,
             GetHiDpiScaled(5));
    // Fitted to their letter: GTK's buttons are otherwise far wider than
    // one letter.
    boldToggle = new wxVToggleButton(this, BoldId, wxS("B"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    italicToggle = new wxVToggleButton(this, ItalicId, wxS("I"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    for (wxToggleButton* toggle : {boldToggle, italicToggle})
    {
        toggle->SetForegroundColour(*wxBLACK);
        SetToggleLook(toggle, false);
        const wxSize best = toggle->GetBestSize();
        // Width follows the letter and height follows the combo. The same value serves as minimum
        // and maximum because the pressed look has a larger font, which would otherwise shift the
        // row at each click.
        const wxSize fixed(best.x + GetHiDpiScaled(5), sizeCombo->GetBestSize().y);
        toggle->SetMinSize(fixed);
        toggle->SetMaxSize(fixed);
        row->Add(toggle, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, GetHiDpiScaled(5));
    }
    SetToggle(boldToggle, request.weight == FontWeightBold);
    SetToggle(italicToggle, request.style == FontStyleItalic);
    middle->Add(row, 0);

    middle->Add(new wxStaticText(this, wxID_ANY, GetTextForKey(wxS("SELFONT/PREV"))), 0,
                wxEXPAND | wxLEFT | wxRIGHT, GetHiDpiScaled(5));
    samplePanel = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxBORDER_SUNKEN);
    samplePanel->SetMaxSize(wxSize(GetHiDpiScaled(400), GetHiDpiScaled(250)));
    samplePanel->SetMinSize(wxSize(GetHiDpiScaled(400), GetHiDpiScaled(100)));
    auto* grid = new wxFlexGridSizer(1);
    grid->AddGrowableCol(0);
    grid->AddGrowableRow(0);
    sample = new wxStaticText(samplePanel, wxID_ANY, FontSampleText, wxDefaultPosition, wxDefaultSize,
                              wxALIGN_CENTRE_HORIZONTAL);
    grid->Add(sample, 0, wxALIGN_CENTER | wxALL, GetHiDpiScaled(5));
    samplePanel->SetSizer(grid);
    middle->Add(samplePanel, 0, wxEXPAND | wxLEFT | wxRIGHT, GetHiDpiScaled(5));

    charMap = new wxCharMap(this);
    charMap->SetMinSize(wxSize(-1, GetHiDpiScaled(100)));
    middle->Add(charMap, 1, wxEXPAND | wxALL, GetHiDpiScaled(5));

    auto* copyRow = new wxBoxSizer(wxHORIZONTAL);
    charField = new wxTextCtrl(this, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                               wxS("text"));
    charField->SetMaxSize(wxSize(-1, charField->GetBestSize().y));
    copyRow->Add(charField, 1, wxEXPAND | wxLEFT | wxBOTTOM, GetHiDpiScaled(5));
    auto* copy = new wxVButton(this, CopyId, GetTextForKey(wxS("SELFONT/COPY")), wxDefaultPosition,
                               wxSize(-1, charField->GetBestSize().y), 0, false);
    copy->SetToolTip(GetTextForKey(wxS("SELFONT/COPYTIP")));
    copyRow->Add(copy, 0, wxLEFT | wxBOTTOM, GetHiDpiScaled(5));
    middle->Add(copyRow, 0, wxEXPAND);
    main->Add(middle, 1, wxEXPAND | wxTOP | wxBOTTOM, GetHiDpiScaled(5));

    auto* right = new wxBoxSizer(wxVERTICAL);
    okButton = new wxVButton(this, wxID_OK, GetTextForKey(wxS("OK")), wxDefaultPosition, wxDefaultSize, 0, false);
    right->Add(okButton, 0, wxEXPAND | wxALL, 5);
    right->Add(new wxVButton(this, wxID_CANCEL, GetTextForKey(wxS("CANCEL")), wxDefaultPosition, wxDefaultSize, 0,
                             false),
               0, wxEXPAND | wxALL, 5);
    main->Add(right, 0, wxEXPAND | wxRIGHT | wxTOP | wxBOTTOM, GetHiDpiScaled(5));

    SetSizer(main);
    Layout();
    Fit();
    // Centring needs the final size, so it follows Fit.
    Centre();

    // Key and focus events do not travel up to the parent, so they are bound on the controls
    // themselves. The text, list and button events further down are command events that do, and
    // one binding on the dialog catches them from its children.
    sizeCombo->Bind(wxEVT_KEY_DOWN, &wxFDialog::OnEnterKey, this);
    faceList->Bind(wxEVT_KEY_DOWN, &wxFDialog::OnEnterKey, this);
    for (wxWindow* window : std::initializer_list<wxWindow*>{nameField, faceList, sizeCombo, samplePanel, charField, copy})
        window->Bind(wxEVT_SET_FOCUS, &wxFDialog::OnFocus, this);
    sizeCombo->Bind(wxEVT_KILL_FOCUS, &wxFDialog::OnSizeKillFocus, this);
    sizeCombo->Bind(wxEVT_COMBOBOX, &wxFDialog::OnSizeChoice, this);
    Bind(wxEVT_TEXT, &wxFDialog::OnText, this);
    Bind(wxEVT_LISTBOX, &wxFDialog::OnFaceSelected, this);
    Bind(wxEVT_LISTBOX_DCLICK, &wxFDialog::OnFaceDoubleClick, this);
    Bind(wxEVT_BUTTON, &wxFDialog::OnButton, this);
    Bind(wxEVT_TOGGLEBUTTON, &wxFDialog::OnButton, this);

    // The preview comes before the probe because ResolveFace may select a fallback in the list,
    // and the probe asks only about the selected face.
    UpdatePreview(0);
    QueueStyleProbe();
    updating = false;
}

void wxFDialog::Finish(int code)
{
    SetReturnCode(code);
    // EndModal is valid only while a modal loop runs; otherwise the stored return code is the
    // whole effect.
    if (IsModal())
        EndModal(code);
}

void wxFDialog::SetToggleLook(wxToggleButton* toggle, bool pressed)
{
    wxFont font = GetFont();
    // Based on the dialog's font and not on the toggle's own, so repeated calls do not add up:
    // with a 9 point dialog the letter has 11 points released and 12 pressed.
    font.SetPointSize(GetFont().GetPointSize() + (pressed ? 3 : 2));
    font.SetWeight(pressed ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    font.SetStyle(toggle == italicToggle ? wxFONTSTYLE_ITALIC : wxFONTSTYLE_NORMAL);
    toggle->SetFont(font);
}

void wxFDialog::SetToggle(wxToggleButton* toggle, bool pressed)
{
    // SetValue raises no toggle event, so the look has to be changed here, and OnButton is not
    // entered again.
    toggle->SetValue(pressed);
    SetToggleLook(toggle, pressed);
}

// Turns the mask into toggle states: one that cannot be on is released and disabled, one that
// cannot be off is pressed and disabled, and the others can be clicked. Mask 2 (bold only) locks
// bold on and italic off; mask 9 (regular and bold italic) leaves both enabled, and ResolveStyles
// then moves them together. Mask 0 releases and disables both.
void wxFDialog::SetStyleMask(int mask)
{
    styleMask = mask;
    const auto apply = [this, mask](wxToggleButton* toggle, int bits, int otherBits)
    {
        if (!(mask & bits))
        {
            SetToggle(toggle, false);
            toggle->Disable();
        }
        else if (!(mask & otherBits))
        {
            SetToggle(toggle, true);
            toggle->Disable();
        }
        else
            toggle->Enable();
    };
    // Italic bits 4 and 8 against the upright ones 1 and 2; bold bits 2
    // and 8 against the normal ones 1 and 4.
    apply(italicToggle, 4 | 8, 1 | 2);
    apply(boldToggle, 2 | 8, 1 | 4);
}

void wxFDialog::QueueStyleProbe()
{
    const int selection = faceList->GetSelection();
    if (selection != wxNOT_FOUND)
        QueueFontStyleProbe(WithoutAt(faceList->GetString(static_cast<unsigned>(selection))));
}

bool wxFDialog::OnStyleProbeReply(const wxString& face, int mask)
{
    // The comparison drops the "@" because the probe was sent without it. An answer for a face the
    // user has since left changes nothing.
    const int selection = faceList->GetSelection();
    if (selection == wxNOT_FOUND || WithoutAt(faceList->GetString(static_cast<unsigned>(selection))) != face)
        return false;
    SetStyleMask(mask);
    // With source 0 the preview also moves the toggles to an allowed combination and settles
    // whether OK is enabled.
    UpdatePreview(0);
    return true;
}

void wxFDialog::AppendText(const wxString& text)
{
    charField->AppendText(text);
}

wxString wxFDialog::GetFaceName() const
{
    // UpdatePreview fills the name field from the list selection, so the name is empty when
    // nothing is selected.
    return WithoutAt(nameField->GetValue());
}

// Accepts a plain number or an expression, with or without "pt", and takes points as the default
// unit. Empty, unreadable, infinite, zero and negative input gives false and leaves the caller's
// value untouched.
bool wxFDialog::ParseSize(double& points) const
{
    wxString text = sizeCombo->GetValue();
    text.Trim(true).Trim(false);
    if (text.EndsWith(wxS("pt")))
        text = text.Left(text.length() - 2);
    double value = 0.0;
    // The trim runs first and removes the space left in front of "pt": "12 pt" has become "12 "
    // and is evaluated as "12".
    if (text.Trim(true).empty() || !EvaluateExpression(&value, text, UnitPoint) || !std::isfinite(value) ||
        value <= 0.0)
        return false;
    points = value;
    return true;
}

double wxFDialog::GetFontSize() const
{
    double typed = 0.0;
    if (!ParseSize(typed))
        return startSize;
    double shownStart = 0.0;
    // The start size goes through the same three decimals the field shows, so an untouched field
    // gives back the exact value: 10.12345 is shown as 10.123, and reading 10.123 returns
    // 10.12345.
    wxString::FromCDouble(startSize, 3).ToCDouble(&shownStart);
    if (std::fabs(typed - shownStart) < 1e-6)
        return startSize;
    return typed;
}

void wxFDialog::ResolveStyles(int source, bool newState)
{
    const bool bold = boldToggle->GetValue();
    const bool italic = italicToggle->GetValue();
    // The clicked toggle keeps its new state and the other one gives way. With mask 9, pressing
    // bold from regular asks for bit 2, which is missing, so italic is pressed too and the result
    // is bit 8. Once SetStyleMask has run, an enabled toggle has an allowed combination for both
    // its states, so one flip is enough.
    if (source == BoldId)
    {
        if (!(styleMask & StyleBit(newState, italic)))
            SetToggle(italicToggle, !italic);
        return;
    }
    if (source == ItalicId)
    {
        if (!(styleMask & StyleBit(bold, newState)))
            SetToggle(boldToggle, !bold);
        return;
    }
    if (source != 0 || (styleMask & StyleBit(bold, italic)))
        return;
    struct Pick
    {
        bool bold;
        bool italic;
    };
    // The three other combinations in order of preference for each starting one. Bold italic under
    // mask 5 tries bold (2), which is missing, and then takes italic (4). When none is allowed, as
    // with an awaited mask, the toggles stay as they are.
    const Pick boldItalic[] = {{true, false}, {false, true}, {false, false}};
    const Pick italicOnly[] = {{false, false}, {true, true}, {true, false}};
    const Pick boldOnly[] = {{false, false}, {true, true}, {false, true}};
    const Pick regular[] = {{true, false}, {false, true}, {true, true}};
    const Pick* order = bold ? (italic ? boldItalic : boldOnly) : (italic ? italicOnly : regular);
    for (int i = 0; i < 3; ++i)
        if (styleMask & StyleBit(order[i].bold, order[i].italic))
        {
            SetToggle(boldToggle, order[i].bold);
            SetToggle(italicToggle, order[i].italic);
            return;
        }
}

wxString wxFDialog::ResolveFace()
{
    const wxString own = GetFont().GetFaceName();
    wxString face;
    // The selection wins, then the request's fallback, then the dialog's own face. A fallback
    // found in the list is selected there, which the rest of UpdatePreview relies on for the name
    // field and for showing the sample.
    const int selection = faceList->GetSelection();
    if (selection != wxNOT_FOUND)
        face = faceList->GetString(static_cast<unsigned>(selection));
    else
    {
        face = fallbackFace.empty() ? own : fallbackFace;
        int index = faceList->FindString(face, true);
        if (index == wxNOT_FOUND)
        {
            face = own;
            index = faceList->FindString(face, true);
        }
        if (index != wxNOT_FOUND)
            faceList->SetSelection(index);
    }
    face = WithoutAt(face);
    return face.empty() ? own : face;
}

wxFont wxFDialog::SampleFont(double points, bool dashLine) const
{
    wxFont font(wxFontInfo(1).Family(wxFONTFAMILY_SWISS)
                    .FaceName(dashLine ? GetFont().GetFaceName() : lastFace)
                    .Bold(!dashLine && boldToggle->GetValue())
                    .Italic(!dashLine && italicToggle->GetValue()));
    // The lower limit keeps the font valid when FitSample scales a wide text down to almost
    // nothing.
    font.SetFractionalPointSize(std::max(1.0, points));
    // A face with no usable style is shown struck through; the dash line is not.
    font.SetStrikethrough(styleMask == 0 && !dashLine);
    return font;
}

bool wxFDialog::BuildSample(const FontFaceKey& key, wxString& text)
{
    FontQuery& query = GetFontQuery();
    std::vector<CharRange> ranges;
    // Failing here leaves the text and the glyph list as the caller prepared them, so the dash
    // line stays.
    if (!query.GetRanges(key, ranges))
        return false;
    const std::vector<unsigned> chars = CharsOfRanges(ranges);
    charMap->glyphs.clear();
    charMap->glyphs.reserve(chars.size());
    for (unsigned ch : chars)
        charMap->glyphs.emplace_back(ch);

    // Stands in for sample characters the face lacks: an underscore, else a hyphen, else the
    // face's fallback glyph.
    unsigned placeholder = '_';
    if (!query.HasGlyph(key, '_'))
        placeholder = query.HasGlyph(key, '-') ? '-' : query.GetFallbackGlyph(key);
    int covered = 0;
    for (wxUniChar ch : FontSampleText)
        if (query.HasGlyph(key, ch.GetValue()))
            ++covered;
    // Fewer than half covered: with twelve characters, five make a symbol face and six do not.
    const bool symbolFace = covered * 2 < static_cast<int>(FontSampleText.length());
    size_t next = 0;
    text.clear();
    for (wxUniChar ch : FontSampleText)
    {
        if (query.HasGlyph(key, ch.GetValue()))
        {
            text += ch;
            continue;
        }
        unsigned replacement = placeholder;
        if (symbolFace)
        {
            // A symbol face shows its own characters in place of the missing ones, in coverage
            // order and without controls and the space. With coverage 0x20, 0x2701, 0x2702 the
            // first two gaps get 0x2701 and 0x2702, and later ones the placeholder.
            while (next < chars.size() && chars[next] <= 0x20)
                ++next;
            if (next < chars.size())
                replacement = chars[next++];
        }
        text += wxUniChar(replacement);
    }
    return true;
}

void wxFDialog::FitSample(const wxString& text, bool dashLine)
{
    // The size used for measuring must not equal the toolkit's default code: a scaled 100 gives
    // 60, while 117 would give 70 and is moved to 71.
    const int base = GetHiDpiScaled(100) * 6 / 10 == DefaultSizeCode ? DefaultSizeCode + 1 : GetHiDpiScaled(100) * 6 / 10;
    const wxFont baseFont = SampleFont(base, dashLine);
    dc.SetFont(baseFont);
    wxCoord width = 0;
    wxCoord height = 0;
    dc.GetTextExtent(text, &width, &height);
    wxSize panel = samplePanel->GetClientSize();
    const wxSize least = samplePanel->GetMinSize();
    // Before the layout has run the client area can be smaller than the panel's minimum, which
    // would shrink the sample too far.
    panel.x = std::max(panel.x, least.x);
    panel.y = std::max(panel.y, least.y);
    const int glyphHeight = sampleGlyphHeight > 0 ? sampleGlyphHeight : height;
    double scale = 1.0;
    // Text grows in proportion to its font, so one measurement is enough, and the tighter
    // direction decides. A text 700 wide and 50 high in a 400 by 100 panel gives 340/700 and
    // 70/50; the smaller, about 0.49, turns 60 points into about 29.
    if (width > 0 && glyphHeight > 0)
        scale = std::min((panel.x - 60) / static_cast<double>(width), (panel.y - 30) / static_cast<double>(glyphHeight));
    if (sample->GetLabel() != text)
        sample->SetLabel(text);
    sample->SetFont(SampleFont(base * scale, dashLine));
    // The panel behind the sample is painted again with it.
    samplePanel->Refresh();
}

bool wxFDialog::UpdatePreview(int source, bool newState)
{
    // Saved and restored rather than cleared, since Build calls this with the flag already set.
    const bool wasUpdating = updating;
    updating = true;
    ResolveStyles(source, newState);
    if (styleMask != StyleMaskAwaited)
    {
        // Ends the freeze begun by OnFaceSelected once the mask is known. Thaw must match an
        // earlier Freeze, hence the test.
        for (wxToggleButton* toggle : {boldToggle, italicToggle})
            if (toggle->IsFrozen())
                toggle->Thaw();
    }
    okButton->Enable(styleMask != StyleMaskAwaited && styleMask != 0);
    sample->Enable(styleMask != 0);

    const wxString face = ResolveFace();
    const bool bold = boldToggle->GetValue();
    const bool italic = italicToggle->GetValue();
    const int weight = bold ? FontWeightBold : FontWeightNormal;
    const int style = italic ? FontStyleItalic : FontStyleNormal;
    // Reading coverage and glyph boxes is needed only when face, weight or slant changed; typing
    // in a field just fits the stored sample again.
    if (face != lastFace || weight != lastWeight || style != lastStyle)
    {
        lastFace = face;
        lastWeight = weight;
        lastStyle = style;
        const FontFaceKey key{face, bold, italic};
        FontQuery& query = GetFontQuery();
        lastOutline = query.HasOutlines(key);
        // The dash line is assumed first and replaced only when BuildSample succeeds, so a face
        // without outlines or with unreadable coverage keeps it.
        lastDashLine = true;
        lastSampleText = FontDashLine;
        sampleGlyphHeight = 0;
        charMap->glyphs.clear();
        if (!lastOutline)
            SetStyleMask(0);
        else if (BuildSample(key, lastSampleText))
        {
            lastDashLine = false;
            // The sample's height is that of its glyphs' black boxes, as
            // the map measures them.
            const int pixels = PixelsOfPoints(GetHiDpiScaled(100) * 6 / 10);
            int up = 0;
            int down = 0;
            for (wxUniChar ch : lastSampleText)
            {
                GlyphBox box;
                if (query.GetGlyphBox(key, pixels, ch.GetValue(), box))
                {
                    // Largest rise above the baseline and deepest drop below it, taken separately
                    // because they may come from different glyphs. Boxes with origin 44, height 44
                    // and origin 30, height 40 give 44 + 10 = 54. Without a single box the sum is
                    // 0, and FitSample uses the text height.
                    up = std::max(up, box.originY);
                    down = std::max(down, box.height - box.originY);
                }
            }
            sampleGlyphHeight = up + down;
        }
        charMap->suspended = false;
        charMap->SetFont(SampleFont(GetHiDpiScaled(100) * 6 / 10, false));
        if (lastOutline && styleMask == 0 && lastDashLine)
            okButton->Disable();
    }
    // Set again because a face without outlines has put the mask to 0 since the first time.
    okButton->Enable(styleMask != StyleMaskAwaited && styleMask != 0);
    sample->Enable(styleMask != 0);
    FitSample(lastSampleText, lastDashLine);

    sample->Show(faceList->GetSelection() != wxNOT_FOUND);
    samplePanel->Layout();
    const int selection = faceList->GetSelection();
    // ChangeValue raises no text event, unlike SetValue, so OnText is not called for it.
    nameField->ChangeValue(selection != wxNOT_FOUND ? faceList->GetString(static_cast<unsigned>(selection))
                                                    : wxString());
    charMap->SetState(styleMask == 0, lastOutline && styleMask != 0);
    updating = wasUpdating;
    return lastOutline;
}

void wxFDialog::OnFaceSelected(wxCommandEvent&)
{
    if (updating)
        return;
    for (wxToggleButton* toggle : {boldToggle, italicToggle})
    {
        // Another face may be picked while the toggles are still frozen for the last one; a second
        // Freeze would need a second Thaw.
        if (!toggle->IsFrozen())
            toggle->Freeze();
        SetToggle(toggle, false);
    }
    // Must precede the preview, which disables OK on seeing the awaited mask. A face without
    // outlines gets mask 0 there and needs no probe.
    styleMask = StyleMaskAwaited;
    if (UpdatePreview(0))
        QueueStyleProbe();
    else
        sample->Disable();
}

void wxFDialog::OnFaceDoubleClick(wxCommandEvent&)
{
    if (!updating)
        UpdatePreview(0);
    // While the style answer is pending OK is disabled, and a double click then only selects the
    // face.
    if (okButton->IsEnabled())
        Finish(wxID_OK);
}

void wxFDialog::OnText(wxCommandEvent&)
{
    if (!updating)
        UpdatePreview(0);
}

void wxFDialog::OnEnterKey(wxKeyEvent& event)
{
    const int code = event.GetKeyCode();
    // Return accepts the dialog only while OK is enabled; otherwise the key goes on to the
    // control.
    if ((code == WXK_RETURN || code == WXK_NUMPAD_ENTER) && okButton->IsEnabled())
    {
        Finish(wxID_OK);
        return;
    }
    event.Skip();
}

void wxFDialog::OnFocus(wxFocusEvent& event)
{
    if (charMap->GetHoveredCell().x >= 0)
        charMap->HideMagnifier();
    // Focus events have to be passed on, or the native control may not handle the focus change.
    event.Skip();
}

void wxFDialog::OnSizeChoice(wxCommandEvent& event)
{
    double points = 0.0;
    if (ParseSize(points))
        lastValidSize = points;
    event.Skip();
}

void wxFDialog::OnSizeKillFocus(wxFocusEvent& event)
{
    double points = 0.0;
    // Leaving the field rewrites it: "12" becomes "12 pt", and unreadable text gives way to the
    // last valid size.
    if (ParseSize(points))
        lastValidSize = points;
    const bool wasUpdating = updating;
    updating = true;
    sizeCombo->ChangeValue(FormatPoints(lastValidSize));
    updating = wasUpdating;
    event.Skip();
}

void wxFDialog::OnButton(wxCommandEvent& event)
{
    const int id = event.GetId();
    switch (id)
    {
    case CopyId:
        if (wxTheClipboard->Open())
        {
            // The clipboard takes over the data object, so it is not deleted here. When the
            // clipboard cannot be opened, nothing is copied.
            wxTheClipboard->SetData(new wxTextDataObject(charField->GetValue()));
            wxTheClipboard->Close();
        }
        break;
    case wxID_OK:
    case wxID_CANCEL:
        Finish(id);
        // Returns without Skip, so the toolkit's own OK and Cancel handling does not end the
        // dialog a second time.
        return;
    case BoldId:
    case ItalicId:
    {
        auto* toggle = id == BoldId ? boldToggle : italicToggle;
        // The toggle has already switched when its event arrives, so only its look is updated and
        // the new state is passed on.
        SetToggleLook(toggle, toggle->GetValue());
        UpdatePreview(id, toggle->GetValue());
        break;
    }
    default:
        UpdatePreview(id);
        break;
    }
    event.Skip();
}
