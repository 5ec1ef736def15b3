// The preferences' group that says what a new imposition starts from: a
// quick preset with the booklet numbering and the default marks, or a
// template job file.

#include "Predvolby.h"

#include "BarcodeOptions.h"
#include "BookletPictures.h"
#include "FileWildcard.h"
#include "QuickPresetPictures.h"
#include "BusyState.h"
#include "CProstredi.h"
#include "CSkupMont.h"
#include "ControlWrappers.h"
#include "DataInt.h"
#include "DataProstredi.h"
#include "JobFileFormat.h"
#include "Krizky.h"
#include "MessageText.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "PredvolbyData.h"
#include "RememberedAnswers.h"
#include "TextTable.h"
#include "VDataFile.h"
#include "VDataTempFile.h"
#include "WindowRegistry.h"
#include "wxImagePanel.h"
#include "wxInfo.h"
#include "wxRBitmap.h"
#include "wxWrapText.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include <wx/bmpcbox.h>
#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/filedlg.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/statline.h>

namespace
{

// One entry of the preset combo: the id is what the setting NewImpoType stores, the other two are
// the picture name and the text key.
struct Preset
{
    int id;
    const char* picture;
    const char* text;
};

// The order here is the order in the combo, and the first entry is the fallback when the stored id
// is not in the list. No id occurs in both tables, so a change of sides always ends at that
// fallback.
const Preset OneSided[] = {
    {4112, "IDB_1x2J", "QUICK/1x2_1"},          {4114, "IDB_2x1JO", "QUICK/2x1X_1"},
    {4117, "IDB_2x2J", "QUICK/2x2_1"},          {4124, "IDB_3x2J", "QUICK/3x2_1"},
    {4118, "IDB_2x2JO", "QUICK/2x2X_1"},        {4125, "IDB_2x2JK", "QUICK/2x2X_2"},
    {4120, "IDB_VIZJ", "QUICK/VIZ"},            {4121, "IDB_VIZJ", "QUICK/VIZ1"},
    {4110, "IDB_QBOOKLETO", "QUICK/BOOKLETX_1"}, {4123, "IDB_QBOOKLETK", "QUICK/BOOKLETX_2"},
};

const Preset TwoSided[] = {
    {4111, "IDB_1x2", "QUICK/1x2"},           {4113, "IDB_2x1R", "QUICK/2x1R"},
    {4116, "IDB_2x2", "QUICK/2x2"},           {4115, "IDB_2x1", "QUICK/2x1"},
    {4109, "IDB_QBOOKLET", "QUICK/BOOKLET"},  {4126, "IDB_BOOKLET2", "QUICK/BOOKLET2"},
    {4127, "IDB_BOOKLETDUP", "QUICK/BOOKLETDUP"}, {4119, "IDB_KRIZ", "QUICK/CROSS"},
    {4122, "IDB_KRIZ3", "QUICK/CROSS3"},
};

// The same id under which the menu of hidden messages lists this question, so the two have to stay
// equal.
constexpr int BookletQuestion = 25;
constexpr uint8_t DialogBusyKind = 1;
// Lies in the user data folder and is overwritten both by saving the current job as template and
// by loading another file.
const wxChar* const NewTemplateFile = wxT("NewTemplate.vlx");
const wxChar* const MarksFile = wxT("Marks.vlx");

wxString Text(const char* key)
{
    return GetTextForKey(wxString::FromUTF8(key));
}

// Sets the text twice: as the tooltip and as the context help of the window.
void SetTip(wxWindow* window, const wxString& tip)
{
    window->SetToolTip(tip);
    window->SetHelpText(tip);
}

wxFont BoldCopy(const wxFont& font)
{
    wxFont bold(font);
    bold.SetWeight(wxFONTWEIGHT_BOLD);
    return bold;
}

// The same file, also when reached by another spelling or a link.
bool SameFile(const wxString& a, const wxString& b)
{
    wxFileName first(a);
    wxFileName second(b);
    // Compares the spelling first, with dots, relative parts and the tilde resolved. This needs no
    // existing file.
    first.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    second.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE | wxPATH_NORM_TILDE);
    if (first.GetFullPath() == second.GetFullPath())
        return true;
    // Asks the file system only when the spellings differ. The error code keeps it from throwing;
    // a failed comparison, such as with a template not saved yet, counts as two different files.
    std::error_code error;
    return std::filesystem::equivalent(std::filesystem::path(a.utf8_string()),
                                       std::filesystem::path(b.utf8_string()), error) &&
           !error;
}

// A calendar and every other layout count as n-up.
bool NumbersAsCross(const Montaz& imposition)
{
    // All three conditions are needed. OnBookletNumbering compares the result with the clicked
    // button to find layouts that are numbered the other way.
    return imposition.GetImpoType() == 1 && imposition.GetSubtype() == 0 && imposition.crossfold;
}

} // namespace

wxString Predvolby::GetNewTemplatePath() const
{
    return wxFileName(m_controller->GetUserDataPath(), NewTemplateFile).GetFullPath();
}

// Builds the group from the settings, top to bottom, and binds its events last. The fill and
// select helpers it calls rely on their control having been created just before, so the order of
// creation matters.
void Predvolby::BuildNewImpositionGroup(wxSizer& top)
{
    // Both sets of pictures are registered before the first wxRBitmap asks for one by name.
    RegisterBookletPictures();
    RegisterQuickPresetPictures();
    PredvolbyData& settings = *m_controller->GetSettings();
    m_templateMode = settings.NewTemplate;
    m_templateName = settings.GetNewTemplateName();
    // Trailing blanks would make an empty name look like a chosen file, and an empty name has its
    // own meaning: the template saved from the current job.
    m_templateName.Trim(true);

    auto* group = new wxStaticBoxSizer(wxVERTICAL, this, Text("PREF/NEWIMPO"));
    group->GetStaticBox()->SetFont(BoldCopy(GetFont()));

    auto* sides = new wxBoxSizer(wxHORIZONTAL);
    // wxRB_GROUP opens a group and the next radio button joins it, so no other radio button may be
    // created between the two.
    auto* one = new wxRadioButton(this, IdOneSided, Text("PREF/NEWONESIDE"), wxDefaultPosition,
                                  wxDefaultSize, wxRB_GROUP);
    auto* two = new wxRadioButton(this, IdTwoSided, Text("PREF/NEWTWOSIDES"));
    SetTip(one, Text("PREF/NEWIMPOTIP"));
    SetTip(two, Text("PREF/NEWIMPOTIP"));
    sides->Add(one, 0, wxALL, 3);
    sides->Add(two, 0, wxALL, 3);
    group->Add(sides, 0, wxEXPAND);

    m_presets = new wxBitmapComboBox(this, IdPresetCombo, wxString(), wxDefaultPosition, wxDefaultSize,
                                     0, nullptr, wxCB_READONLY);
    SetTip(m_presets, Text("PREF/NEWIMPOTIP"));
    // The size of the combo while it is still empty, used below as the least size.
    const wxSize before = m_presets->GetSize();
    wxSize first;
    wxSize second;
    // The list shown is filled last; both are filled so that the combo is
    // wide enough for either.
    if (settings.NewImpoOne)
    {
        first = FillTwoSidedPresets();
        second = FillOneSidedPresets();
        one->SetValue(true);
    }
    else
    {
        first = FillOneSidedPresets();
        second = FillTwoSidedPresets();
        two->SetValue(true);
    }
    // Takes the larger of both lists in each direction and adds room around it. Lists of 150 x 40
    // and 180 x 32 give 214 x 48, so switching sides later needs no new layout.
    const wxSize wanted(std::max(first.x, second.x) + 34, std::max(first.y, second.y) + 8);
    m_presets->SetMinSize(wxSize(std::max(wanted.x, before.x), std::max(wanted.y, before.y)));
    // If the stored preset is not in the list, the first entry is shown, but the setting keeps its
    // value until the user changes something.
    SelectNewImpositionPreset();
    group->Add(m_presets, 0, wxALL, 3);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(new wxWrapText(this, wxID_ANY, Text("PREF/ABOOK"), false), 0, wxEXPAND | wxALL, 3);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    const struct
    {
        int id;
        // Picture names in this order: normal, selected under the mouse, selected, under the
        // mouse, disabled. The loop below picks them by index.
        const char* names[5];
        const char* caption;
        const char* tip;
    } pictureButtons[2] = {
        {IdBookletNup,
         {"IDB_ABOOKNUP", "IDB_ABOOKNS", "IDB_ABOOKNSH", "IDB_ABOOKNH", "IDB_ABOOKNDIS"},
         "PREF/ABOOKNUP",
         "PREF/ABOOKNUPTIP"},
        {IdBookletCross,
         {"IDB_ABOOKCROS", "IDB_ABOOKCS", "IDB_ABOOKCSH", "IDB_ABOOKCH", "IDB_ABOOKCDIS"},
         "PREF/ABOOKCROSS",
         "PREF/ABOOKCROSSTIP"},
    };
    for (const auto& b : pictureButtons)
    {
        // The buttons are made single rather than as a radio group; OnBookletNumbering switches
        // the other one off itself.
        auto* button = new wxImagePanel(this, b.id, wxRBitmap(b.names[0]), Text(b.caption),
                                        wxVButPanel::WithRadio, wxRB_SINGLE);
        button->SetSelectedHoverBitmap(wxRBitmap(b.names[1]));
        button->SetSelectedBitmap(wxRBitmap(b.names[2]));
        button->SetHoverBitmap(wxRBitmap(b.names[3]));
        button->SetDisabledBitmap(wxRBitmap(b.names[4]));
        button->SetBackgroundColour(GetBackgroundColour());
        button->SetTip(Text(b.tip));
        // Exactly one of the two starts selected: with Cross on, the test is true for the cross
        // button alone, with Cross off for the n-up button alone.
        button->SetValue(settings.Cross == (b.id == IdBookletCross));
        buttons->Add(button, 0, wxALL, 3);
        (b.id == IdBookletCross ? m_bookletCross : m_bookletNup) = button;
    }
    left->Add(buttons, 0);
    columns->Add(left, 0, wxEXPAND);
    columns->Add(new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_VERTICAL), 0,
                 wxEXPAND | wxLEFT | wxRIGHT, 6);
    auto* right = new wxBoxSizer(wxVERTICAL);
    m_defaultMarksLabel = new wxStaticText(this, wxID_ANY, Text("PREF/DEFMARKS"));
    right->Add(m_defaultMarksLabel, 0, wxALL, 3);
    m_defaultMarksChoice =
        new wxVChoice(this, IdDefaultMarks, wxDefaultPosition, wxDefaultSize, wxArrayString(), 0, true);
    FillDefaultMarksChoice();
    right->Add(m_defaultMarksChoice, 0, wxEXPAND | wxALL, 3);
    columns->Add(right, 1, wxEXPAND);
    group->Add(columns, 0, wxEXPAND);

    auto* orRow = new wxBoxSizer(wxHORIZONTAL);
    orRow->Add(new wxStaticLine(this), 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    auto* orLabel = new wxStaticText(this, wxID_ANY, Text("PREF/OR"));
    orLabel->SetFont(BoldCopy(GetFont()));
    orRow->Add(orLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    orRow->Add(new wxStaticLine(this), 1, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    group->Add(orRow, 0, wxEXPAND);

    auto* grid = new wxFlexGridSizer(3);
    grid->AddGrowableCol(1);
    grid->AddGrowableCol(2);
    auto* check = new wxVCheckBox(this, IdNewTemplate, Text("PREF/NEWTEMPLATE"), wxDefaultPosition,
                                  wxDefaultSize, 0, false);
    check->SetValue(m_templateMode);
    auto* current = new wxButton(this, IdTemplateFromCurrent, Text("PREF/NEWCURRENT"));
    auto* load = new wxButton(this, IdLoadTemplate, Text("PREF/NEWLOAD"));
    grid->Add(check, 0, wxALIGN_CENTER_VERTICAL | wxALL, 3);
    grid->Add(current, 0, wxEXPAND | wxALL, 3);
    grid->Add(load, 0, wxEXPAND | wxALL, 3);
    group->Add(grid, 0, wxEXPAND);
    auto* label = new wxVStaticText(this, IdTemplateLabel, wxString());
    group->Add(label, 0, wxEXPAND | wxALL, 3);
    for (wxWindow* w : {static_cast<wxWindow*>(check), static_cast<wxWindow*>(current),
                        static_cast<wxWindow*>(load), static_cast<wxWindow*>(label)})
        SetTip(w, Text("PREF/NEWTEMPLATETIP"));
    // Three cases: no template gives an empty name, template mode without a name means the job
    // saved earlier, otherwise the path of the chosen file is shown.
    SetTemplateLabel(!m_templateMode ? wxString()
                     : m_templateName.empty() ? Text("PREF/SAVEDTEMPLATE")
                                              : m_templateName);
    label->Enable(m_templateMode);

    top.Add(group, 0, wxEXPAND | wxALL, 4);

    // Binds a range of ids, 7432 to 7433, and the booklet buttons below likewise 7426 to 7427. The
    // two ids of each pair have to stay adjacent and in this order.
    Bind(wxEVT_RADIOBUTTON, &Predvolby::OnSidesRadio, this, IdOneSided, IdTwoSided);
    Bind(wxEVT_COMBOBOX, &Predvolby::OnPresetCombo, this, IdPresetCombo);
    Bind(wxEVT_BUTTON, &Predvolby::OnBookletNumbering, this, IdBookletCross, IdBookletNup);
    Bind(wxEVT_CHOICE, &Predvolby::OnDefaultMarksChoice, this, IdDefaultMarks);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { UseCurrentAsTemplate(); }, IdTemplateFromCurrent);
    Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnLoadTemplate(); }, IdLoadTemplate);
}

// The name is put into a translated sentence, so an empty name still leaves the rest of that
// sentence on the label.
void Predvolby::SetTemplateLabel(const wxString& name)
{
    if (wxWindow* label = FindWindow(IdTemplateLabel))
        label->SetLabel(FormatMsgStr(Text("PREF/TEMPLATE"), name));
}

wxSize Predvolby::FillOneSidedPresets()
{
    return FillPresets(true);
}

wxSize Predvolby::FillTwoSidedPresets()
{
    return FillPresets(false);
}

// Replaces the content of the combo with one of the two tables and returns the room its entries
// need. It leaves nothing selected, so the caller selects an entry afterwards.
wxSize Predvolby::FillPresets(bool oneSided)
{
    const Preset* begin = oneSided ? std::begin(OneSided) : std::begin(TwoSided);
    const Preset* end = oneSided ? std::end(OneSided) : std::end(TwoSided);
    // Freezes only when the dialog is not frozen yet, and thaws only what it froze itself.
    // OnSidesRadio calls this while holding its own freeze.
    const bool freeze = !IsFrozen();
    if (freeze)
        Freeze();
    // This also deletes the DataInt objects of the old entries, so no pointer to one may be kept
    // across a refill.
    m_presets->Clear();

    std::vector<wxBitmap> pictures;
    int w = 0;
    int h = 0;
    for (const Preset* p = begin; p != end; ++p)
    {
        // A picture that failed to load is kept as well, because the second loop finds the picture
        // by its position in the table.
        pictures.push_back(wxRBitmap(p->picture));
        if (pictures.back().IsOk())
        {
            w = std::max(w, pictures.back().GetWidth());
            h = std::max(h, pictures.back().GetHeight());
        }
    }
    // Pictures of another size are centred upright on a common transparent
    // canvas so that the texts line up.
    for (wxBitmap& picture : pictures)
    {
        if (!picture.IsOk() || (picture.GetWidth() == w && picture.GetHeight() == h))
            continue;
        wxImage canvas(w, h);
        canvas.InitAlpha();
        // InitAlpha alone gives an opaque canvas; the zeros make it transparent.
        std::fill_n(canvas.GetAlpha(), static_cast<size_t>(w) * h, 0);
        // The picture stays at the left edge and is centred in height: 24 pixels on a canvas of 32
        // start at 4.
        canvas.Paste(picture.ConvertToImage(), 0, (h - picture.GetHeight()) / 2);
        picture = wxBitmap(canvas);
    }
    int t = 0;
    for (const Preset* p = begin; p != end; ++p)
    {
        const wxString text = GetTextOneLine(FindTextIndex(wxString::FromUTF8(p->text)));
        // The combo owns the DataInt. It carries the preset id, so the position of an entry never
        // has to be translated into one.
        m_presets->Append(text, pictures[static_cast<size_t>(p - begin)], new DataInt(p->id));
        t = std::max(t, GetTextExtent(text).x);
    }
    if (freeze)
        Thaw();
    // With a widest text of 120 pixels and pictures up to 48 x 40 the result is 168 x 40. The two
    // maxima may come from different entries.
    return wxSize(t + w, h);
}

// Looks for the stored id among the entries of the current list. It changes the selection only;
// writing the fallback to the settings is left to OnSidesRadio.
void Predvolby::SelectNewImpositionPreset()
{
    const int wanted = m_controller->GetSettings()->NewImpoType;
    const unsigned count = m_presets->GetCount();
    if (count == 0)
        return;
    for (unsigned i = 0; i < count; ++i)
        if (auto* data = static_cast<DataInt*>(m_presets->GetClientObject(i)); data && data->value == wanted)
        {
            m_presets->SetSelection(static_cast<int>(i));
            return;
        }
    m_presets->SetSelection(0);
}

// Refills the combo for the chosen side and stores the preset that ends up selected. The lists
// share no ids, so going from two-sided 4116 to one-sided selects and stores 4112, the first
// entry.
void Predvolby::OnSidesRadio(wxCommandEvent&)
{
    PredvolbyData& settings = *m_controller->GetSettings();
    Freeze();
    settings.NewImpoOne = static_cast<wxRadioButton*>(FindWindow(IdOneSided))->GetValue();
    if (settings.NewImpoOne)
        FillOneSidedPresets();
    else
        FillTwoSidedPresets();
    SelectNewImpositionPreset();
    // Read after the selection, so that the stored type belongs to the side stored above and not
    // to the list just removed.
    const int item = m_presets->GetSelection();
    if (item != wxNOT_FOUND)
        if (auto* data = static_cast<DataInt*>(m_presets->GetClientObject(static_cast<unsigned>(item))))
            settings.NewImpoType = data->value;
    Thaw();
}

void Predvolby::OnPresetCombo(wxCommandEvent&)
{
    PredvolbyData& settings = *m_controller->GetSettings();
    // The side is written along with the type, so the two settings always describe the same list.
    settings.NewImpoOne = static_cast<wxRadioButton*>(FindWindow(IdOneSided))->GetValue();
    const int item = m_presets->GetSelection();
    if (item != wxNOT_FOUND)
        if (auto* data = static_cast<DataInt*>(m_presets->GetClientObject(static_cast<unsigned>(item))))
            settings.NewImpoType = data->value;
}

// Offers "no marks" followed by the named sets in the user's marks file. Each entry carries its
// exact name in the client data, which is what selection and reading back go by.
void Predvolby::FillDefaultMarksChoice()
{
    auto* none = new DataComboIndex(-1);
    m_defaultMarksChoice->Append(Text("PREF/DEFMARKSNONE"), none);

    const wxString path = wxFileName(m_controller->GetUserDataPath(), MarksFile).GetFullPath();
    if (!m_controller->GetUserDataPath().empty() && wxFileName::FileExists(path))
    {
        // A damaged or foreign file gives what could be read before the
        // damage, and at worst only the "no marks" entry.
        wxLogNull quiet;
        VDataFile file(path, false);
        if (file.IsUsable() && !file.HasError())
        {
            // The values used when the file has no header block or the header lacks a tag.
            int unit = 1;
            int lineUnit = 5;
            if (file.FindTagAnywhere(JobFile::HeaderBlock, true))
            {
                unit = file.GetIntOr(1, JobFile::TagLengthUnit);
                lineUnit = file.GetIntOr(5, JobFile::TagLineUnit);
                // Leaves the header again so that the marks below are read from the outer level.
                file.LeaveBlock();
            }
            DataProstredi& document = m_controller->GetDocument();
            // One object is loaded over and over, since only the name of each set is wanted here.
            Krizky scratch;
            for (;;)
            {
                wxString name;
                // The first set that cannot be loaded ends the loop, be it the end of the file or
                // damage. The names read before it stay in the list.
                if (!scratch.Load(document.GetRequestorId(), nullptr, false, file, name, false, unit,
                                  lineUnit, true, false, nullptr, nullptr))
                    break;
                auto* data = new DataComboIndex(-1);
                data->text = name;
                m_defaultMarksChoice->Append(name, data);
            }
        }
    }
    // A stored name that is no longer in the file leaves nothing selected, and m_defaultMarks is
    // then not touched.
    SelectDefaultMarks(m_controller->GetSettings()->GetDefMarks());
    const int item = m_defaultMarksChoice->GetSelection();
    if (item != wxNOT_FOUND)
        m_defaultMarks =
            static_cast<DataComboIndex*>(m_defaultMarksChoice->GetClientObject(static_cast<unsigned>(item)))
                ->text;
}

void Predvolby::SelectDefaultMarks(const wxString& name)
{
    const unsigned count = m_defaultMarksChoice->GetCount();
    for (unsigned i = 0; i < count; ++i)
    {
        auto* data = static_cast<DataComboIndex*>(m_defaultMarksChoice->GetClientObject(i));
        // Compares the stored text and not the visible caption, because the "no marks" caption is
        // translated while its stored text is empty.
        if (data && data->text == name)
        {
            m_defaultMarksChoice->SetSelection(static_cast<int>(i));
            return;
        }
    }
    m_defaultMarksChoice->SetSelection(wxNOT_FOUND);
}

// Changes only the working copy, not the settings. UpdateNewImpositionControls uses that copy to
// restore the selection when template mode ends.
void Predvolby::OnDefaultMarksChoice(wxCommandEvent&)
{
    const int item = m_defaultMarksChoice->GetSelection();
    if (item != wxNOT_FOUND)
        m_defaultMarks =
            static_cast<DataComboIndex*>(m_defaultMarksChoice->GetClientObject(static_cast<unsigned>(item)))
                ->text;
}

// Stores the numbering for new impositions and, if the open job is numbered otherwise, asks
// whether to change it too. The setting is kept whatever the answer.
void Predvolby::OnBookletNumbering(wxCommandEvent& event)
{
    PredvolbyData& settings = *m_controller->GetSettings();
    // While this is on, UpdateNewImpositionControls returns at once, so update events arriving
    // during the question do not touch the controls.
    m_updating = true;
    const bool cross = event.GetId() == IdBookletCross;
    (cross ? m_bookletNup : m_bookletCross)->SetValue(false);
    (cross ? m_bookletCross : m_bookletNup)->SetValue(true);
    settings.Cross = cross;

    CSkupMont* job = m_controller->GetJob();
    bool differs = false;
    // One imposition that numbers the other way is enough to ask. Without a job, or when all agree
    // already, there is no question.
    if (job)
        for (unsigned i = 0; i < job->GetCount(); ++i)
            if (const Montaz* imposition = job->GetMontaz(static_cast<int>(i)))
                if (NumbersAsCross(*imposition) != cross)
                    differs = true;
    if (differs)
    {
        Freeze();
        wxInfo question(this, BookletQuestion, true, InfoYes | InfoNo,
                        Text(job->GetCount() > 1 ? "MSG/SETAUTOBOOKLETFORALLIMPO"
                                                 : "MSG/SETAUTOBOOKLETFORIMPO"),
                        Text("MSG/QUERY"));
        if (question.ShowModal() == InfoYes)
        {
            // Released before the job changes, so that updates set off by refreshing the views
            // reach the controls again.
            m_updating = false;
            job->SetBookletCross(cross);
            m_controller->RefreshViews(true, false, false, false, true);
            m_controller->PushUndo(wxString(), false);
        }
        Thaw();
    }
    m_updating = false;
}

// Ticking the box takes up the template named in the settings again if its file is still there;
// otherwise the current job is saved as the template.
void Predvolby::OnNewTemplateCheck(wxCommandEvent& event)
{
    PredvolbyData& settings = *m_controller->GetSettings();
    wxWindow* current = FindWindow(IdTemplateFromCurrent);
    if (event.IsChecked())
    {
        m_templateName = settings.GetNewTemplateName();
        if (!m_templateName.empty() && wxFileName::FileExists(m_templateName))
        {
            settings.NewTemplate = true;
            settings.SetNewTemplateName(m_templateName);
            SetTemplateLabel(m_templateName);
            current->Enable();
            m_templateMode = true;
        }
        else
            UseCurrentAsTemplate();
        return;
    }
    // The template name stays in the settings, so ticking the box again finds the same file.
    m_templateMode = false;
    settings.NewTemplate = false;
    // UseCurrentAsTemplate may have disabled this button, so it is made available again.
    current->Enable();
    SetTemplateLabel(wxString());
}

// Saves the open job as the template file and switches to template mode. Nothing is changed until
// the save has succeeded.
void Predvolby::UseCurrentAsTemplate()
{
    PredvolbyData& settings = *m_controller->GetSettings();
    // A failed save has shown its message; with no template file behind it
    // the choice stays as it was.
    if (!m_controller->SaveToFile(true, GetNewTemplatePath(), wxString(), false, false, true, true))
        return;
    m_templateMode = true;
    SetTemplateLabel(Text("PREF/CURRENT"));
    // The current job has just been saved, so the button is off until another template is loaded
    // or the box is clicked again.
    FindWindow(IdTemplateFromCurrent)->Disable();
    settings.NewTemplate = true;
    // An empty name stands for the template saved from the current job; BuildNewImpositionGroup
    // shows its own text for it next time.
    settings.SetNewTemplateName(wxString());
    m_templateName.clear();
}

void Predvolby::OnLoadTemplate()
{
    BusyState& busy = GetBusyState();
    // When the program is busy already, the click does nothing. After a successful start, EndBusy
    // has to follow on every way out, so it is called right after the dialog, before the answer is
    // looked at.
    if (!busy.BeginBusy(DialogBusyKind))
        return;
    FileDialogRun run;
    run.parent = this;
    run.message = Text("PREF/FINDTEMPLATE");
    // Starts in the folder of the template in use; without one, no folder is requested.
    run.directory = m_templateName.empty() ? wxString() : wxFileName(m_templateName).GetPath();
    run.wildcard = MakeFileWildcard({{Text("OPEN/VORLEX"), wxS("*.vlx")}});
    run.style = wxFD_OPEN | wxFD_FILE_MUST_EXIST;
    const int answer = RunModalFileDialog(run);
    busy.EndBusy();
    if (answer != wxID_OK)
        return;

    const wxString chosen = run.path;
    if (!wxFileName::FileExists(chosen))
    {
        m_templateMode = true;
        m_templateName.clear();
        return;
    }
    const wxString target = GetNewTemplatePath();
    // Choosing the saved template itself needs no copy: a copy onto itself
    // could only empty it. The copy replaces the saved template only once it
    // is whole, so one that fails leaves the old template as it was.
    if (!SameFile(chosen, target))
    {
        if (!CopyFileOver(chosen, target))
        {
            // The template choice stays as it was, and the user hears why.
            wxInfo failed(this, NeverRememberedMessageId, false, InfoOk,
                          FormatMsgStr(Text("MSG/SAVEERRORFILENAME"), target), Text("MSG/ERROR"));
            failed.ShowModal();
            return;
        }
    }
    // Reached only when the template file is in place, so mode, name and settings change together
    // or not at all. The name stored is the file the user chose, not the path of the copy.
    PredvolbyData& settings = *m_controller->GetSettings();
    m_templateMode = true;
    m_templateName = chosen;
    settings.NewTemplate = true;
    settings.SetNewTemplateName(chosen);
    SetTemplateLabel(chosen);
    FindWindow(IdTemplateFromCurrent)->Enable();
}

// Brings the group in line with m_templateMode: either the presets, booklet buttons and marks are
// enabled, or the template label is. It is written to be called repeatedly and does little when
// nothing changed.
void Predvolby::UpdateNewImpositionControls()
{
    auto* check = dynamic_cast<wxCheckBox*>(FindWindow(IdNewTemplate));
    wxWindow* label = FindWindow(IdTemplateLabel);
    wxWindow* one = FindWindow(IdOneSided);
    wxWindow* two = FindWindow(IdTwoSided);
    // Does nothing while the numbering question is up or as long as one of the controls does not
    // exist yet.
    if (m_updating || !check || !m_presets || !one || !two || !m_bookletNup || !m_bookletCross || !label ||
        !m_defaultMarksChoice || !m_defaultMarksLabel)
        return;
    // Set on every call, so a tick whose template could not be saved does not stay visible.
    check->SetValue(m_templateMode);
    // The preset combo serves as the sign of the last state applied. In template mode with the
    // combo still enabled both are true and the work goes on; afterwards they differ and the call
    // ends here. A control added to this group must be switched below together with the combo.
    if (m_presets->IsEnabled() != m_templateMode)
        return;
    Freeze();
    const bool presets = !m_templateMode;
    for (wxWindow* w : {static_cast<wxWindow*>(m_presets), one, two, static_cast<wxWindow*>(m_bookletNup),
                        static_cast<wxWindow*>(m_bookletCross), static_cast<wxWindow*>(m_defaultMarksChoice),
                        static_cast<wxWindow*>(m_defaultMarksLabel)})
        w->Enable(presets);
    label->Enable(m_templateMode);
    // Template mode shows no marks selected but leaves m_defaultMarks alone, so the user's choice
    // comes back when the mode is left.
    if (m_templateMode)
        m_defaultMarksChoice->SetSelection(wxNOT_FOUND);
    else
        SelectDefaultMarks(m_defaultMarks);
    Thaw();
}
