/*
 * Answers the questions of the controller, source check, mark, job-file and font code with modal
 * wxInfo, wxVFileDialog and wxFontDialArr boxes. Each function turns a request into a dialog,
 * waits for it, and translates the result into the codes its caller works with.
 * InstallKitDialogSeams registers them all, so it has to run before that code asks anything
 * through these handlers. Results go back through return values and reference parameters.
 */
#include "KitDialogSeams.h"

#include "ControllerQuestions.h"
#include "JobFileFormat.h"
#include "KitState.h"
#include "FontQuery.h"
#include "MarkPdfSources.h"
#include "PaletteServices.h"
#include "PdfOutputFonts.h"
#include "RememberedAnswers.h"
#include "SourceCheckDialogs.h"
#include "wxFDialog.h"
#include "wxInfo.h"
#include "wxVFileDialog.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

namespace
{

constexpr int DialogOk = 5100;

int AskQuestion(ControllerQuestion& question)
{
    wxInfo box(question.parent, question.messageId, question.offerDontShowAgain, question.standardButtons,
               question.message, question.title);
    // The buttons keep the order of question.buttons, on which the disabled positions below rely.
    for (const auto& [answer, label] : question.buttons)
        box.customButtons.Add(Nadpis(label, answer));
    // The box disables by position, not by answer: if the answer belongs to the third button,
    // DisabledButtonBase + 2 is stored. An answer that matches no button is ignored.
    for (int answer : question.disabledAnswers)
    {
        const auto it = std::find_if(question.buttons.begin(), question.buttons.end(),
                                     [answer](const auto& button) { return button.first == answer; });
        if (it != question.buttons.end())
            box.disabledButtons.push_back(DisabledButtonBase + static_cast<int>(it - question.buttons.begin()));
    }
    box.neverRemembered = question.neverRemembered;
    // 0 answers no button: the question has no Escape answer then.
    box.escapeAnswer = question.escapeAnswer > 0 ? question.escapeAnswer : -1;
    box.checkLabel = question.checkBoxText;
    box.checkValue = question.checked;
    box.choices = question.choices;
    box.choiceIndex = question.choice;
    box.noParentAnswer = question.noAskAnswer;
    // Only the button-column layout shows a choice.
    box.buttonColumn = !question.choices.empty();
    if (question.describeChoice)
    {
        // The box reports the chosen entry as text, while describeChoice wants its index. The
        // lambda owns copies of both, so it does not depend on the question object. With two equal
        // entries Index gives the first.
        const wxArrayString entries = question.choices;
        const auto describe = question.describeChoice;
        box.choiceCallback = [entries, describe](const wxString& entry, double*, int, bool)
        { return describe(entries.Index(entry)); };
    }
    // The tick, the check box and the choice are read only after the box has ended, and go back to
    // the caller whatever the answer was.
    const int answer = box.ShowModal();
    question.dontShowAgain = box.dontShowTicked;
    question.checked = box.checkValue;
    question.choice = box.choiceIndex;
    return answer;
}

// 0 means that no answer is stored, so the caller can tell it from a real one without a second
// result.
int RememberedAnswerOrNone(int messageId)
{
    int answer = 0;
    return GetRememberedAnswers().Find(messageId, &answer) ? answer : 0;
}

int ShowSourceMessage(const SourceCheckMessage& message)
{
    wxInfo box(message.parent, message.messageId, message.showCheckBox, message.buttons, message.message,
               message.title);
    box.yesLabel = message.yesLabel;
    box.noLabel = message.noLabel;
    box.extraLabel = message.extraLabel;
    return box.ShowModal();
}

// chosenPath is written only on success; a cancelled dialog or an empty path leaves it as it was.
bool ChooseOneFile(wxWindow* parent, const wxString& message, const wxString& folder, const wxString& fileName,
                   const wxString& wildcard, wxString& chosenPath)
{
    wxVFileDialog dialog(parent, message, folder, fileName, wildcard, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (dialog.ShowModal() != DialogOk || dialog.GetPath().empty())
        return false;
    chosenPath = dialog.GetPath();
    return true;
}

bool ChooseSourceFileOf(const wxString& message, const wxString& folder, const wxString& fileName,
                        const wxString& wildcard, wxString& chosenPath)
{
    return ChooseOneFile(nullptr, message, folder, fileName, wildcard, chosenPath);
}

// A result that is neither OK nor Cancel comes back as Other, so the caller can tell it from a
// plain refusal.
MissingFileAnswer AskFileNotFound(const MissingFileQuestion& question)
{
    wxInfo box(question.parent, question.messageId, question.offerDontShowAgain, InfoOk | InfoCancel,
               question.message, question.title);
    switch (box.ShowModal())
    {
    case InfoOk:
        return MissingFileAnswer::Ok;
    case InfoCancel:
        return MissingFileAnswer::Cancel;
    default:
        return MissingFileAnswer::Other;
    }
}

// Returns the dialog's raw result, unlike ChooseOneFile, and changes path only when that is
// DialogOk.
int ChooseMarkFile(const MissingFileDialog& request, wxString& path)
{
    wxVFileDialog dialog(request.parent, request.message, request.defaultFolder, request.defaultFile,
                         request.wildcard, request.style);
    const int result = dialog.ShowModal();
    if (result == DialogOk)
        path = dialog.GetPath();
    return result;
}

// The job-file commands name no window: their boxes belong to the main
// window.
wxWindow* JobDialogParent()
{
    // The top window is asked for only on the GUI thread; a worker takes the parent kept for it in
    // workerDialogParent.
    if (IsOnGuiThread() && wxTheApp)
        return wxTheApp->GetTopWindow();
    return workerDialogParent.load();
}

// Translates wx button bits into those of wxInfo: wxYES | wxNO becomes InfoYes | InfoNo. Other
// bits, such as icon styles, are dropped.
int InfoFlagsOf(long buttons)
{
    int flags = 0;
    if (buttons & wxOK)
        flags |= InfoOk;
    if (buttons & wxCANCEL)
        flags |= InfoCancel;
    if (buttons & wxYES)
        flags |= InfoYes;
    if (buttons & wxNO)
        flags |= InfoNo;
    return flags;
}

// Whatever is not OK, Yes or No counts as Cancel, so an unexpected result never passes for
// consent.
int DialogIdOf(int answer)
{
    switch (answer)
    {
    case InfoOk:
        return wxID_OK;
    case InfoYes:
        return wxID_YES;
    case InfoNo:
        return wxID_NO;
    default:
        return wxID_CANCEL;
    }
}

// Takes and returns wx codes, with wxInfo's own used only inside. remember may be null when the
// caller has no use for the tick.
int ShowJobMessage(int messageId, const wxString& text, const wxString& title, long buttons, bool offerRemember,
                   bool* remember)
{
    wxInfo box(JobDialogParent(), messageId, offerRemember, InfoFlagsOf(buttons), text, title);
    // The job-file code keeps the answers itself, by its own rule.
    if (offerRemember)
        box.neverRemembered = {InfoOk, InfoCancel, InfoYes, InfoNo};
    const int answer = DialogIdOf(box.ShowModal());
    if (remember)
        *remember = box.dontShowTicked;
    return answer;
}

bool ChooseJobFiles(bool save, bool multiple, const wxString& title, const wxString& filter, const wxString& folder,
                    const wxString& defaultName, wxArrayString& paths)
{
    // Saving asks before overwriting, opening demands existing files. multiple has no effect on a
    // save, which names one target.
    long style = save ? (wxFD_SAVE | wxFD_OVERWRITE_PROMPT) : (wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (multiple && !save)
        style |= wxFD_MULTIPLE;
    wxVFileDialog dialog(JobDialogParent(), title, folder, defaultName, filter, style);
    if (dialog.ShowModal() != DialogOk || dialog.GetPaths().empty())
        return false;
    paths = dialog.GetPaths();
    return true;
}

} // namespace

// style and weight come by value and only preset the dialog; the picked ones return inside font.
// After a cancel font and size are unchanged.
bool ChooseFontForEngine(wxFont& font, const wxString& missingFace, double& size, int style, int weight,
                         bool showSize, const wxString& title)
{
    wxFontDialArr request(ListFontFamilies(), missingFace, size, style, weight, showSize, title,
                          font.IsOk() ? font.GetFaceName() : wxString());
    if (request.ShowModal() != DialogOk)
        return false;
    size = request.size;
    // A size of 0 or less cannot build a font, so the normal font's size steps in. The caller's
    // size still gets the dialog's value: -1 stays -1.
    const double points = size > 0 ? size : wxNORMAL_FONT->GetPointSize();
    font = wxFont(wxFontInfo(points)
                      .Family(wxFONTFAMILY_SWISS)
                      .FaceName(request.GetFace())
                      .Bold(request.weight == FontWeightBold)
                      .Italic(request.style == FontStyleItalic));
    return true;
}

namespace
{

// The mark font commands: the same loop for the interactive user; a size
// below 0 is not offered and stays.
bool ChooseMarkFont(DataProstredi*, const wxString& title, wxString& face, double& size, int& style, int& weight)
{
    // Packs face, style and weight into a wxFont, from which the picked values are read back after
    // the dialog.
    wxFont font(wxFontInfo(size > 0 ? size : wxNORMAL_FONT->GetPointSize())
                    .Family(wxFONTFAMILY_SWISS)
                    .FaceName(face)
                    .Bold(weight == FontWeightBold)
                    .Italic(style == FontStyleItalic));
    // The dialog works on a copy, so that a negative size, meaning it is not offered, reaches the
    // end unchanged. A size of 0 is offered and may be replaced.
    double chosenSize = size;
    if (!ChooseReplacementFont(0, font, face, chosenSize, style, weight, size >= 0, title))
        return false;
    // Narrows the font to the two styles and two weights used here: an extra-bold weight counts as
    // bold, a semi-bold one as normal, and a slanted style as normal.
    face = font.GetFaceName();
    style = font.GetStyle() == wxFONTSTYLE_ITALIC ? FontStyleItalic : FontStyleNormal;
    weight = font.GetWeight() >= wxFONTWEIGHT_BOLD ? FontWeightBold : FontWeightNormal;
    if (size >= 0)
        size = chosenSize;
    return true;
}

} // namespace

// Plain function pointers and lambdas without captures are registered, so nothing here has to
// outlive the call.
void InstallKitDialogSeams()
{
    SetControllerQuestionHandler(&AskQuestion);
    SetRememberedAnswerLookup(&RememberedAnswerOrNone);

    SetSourceCheckMessageHandler(&ShowSourceMessage);
    SetSourceCheckFileHandler(&ChooseSourceFileOf);

    MarkFileDialogServices marks;
    marks.askFileNotFound = &AskFileNotFound;
    marks.chooseFile = &ChooseMarkFile;
    SetMarkFileDialogServices(marks);

    JobFileDialogs jobs;
    // Both job messages share ShowJobMessage; this one offers no check box, hence the null
    // remember.
    jobs.showMessage = [](int messageId, const wxString& text, const wxString& title, long buttons)
    { return ShowJobMessage(messageId, text, title, buttons, false, nullptr); };
    jobs.askRememberable = [](int messageId, const wxString& text, const wxString& title, long buttons,
                              bool& remember)
    { return ShowJobMessage(messageId, text, title, buttons, true, &remember); };
    jobs.chooseFiles = &ChooseJobFiles;
    SetJobFileDialogs(jobs);

    SetReplacementFontDialog(&ChooseFontForEngine);
    // The record holds the main window's entries too: only the font
    // dialog's is changed.
    PaletteServices palette = GetPaletteServices();
    palette.chooseFont = &ChooseMarkFont;
    SetPaletteServices(palette);
}
