// Layout edits made in the main window reach the exported PDF, end to end
// under a display (run under Xvfb; skipped without one): the viewer loads
// the plug-in through its real entry, the menu item opens the window, a job
// of the example program is handed over, the edit is made through the
// palette, button or menu the operator uses, and the export is read with
// qpdf against the export made before the edit. Dialogs, questions and
// popped-up menus are answered by script; the only waits are bounded idle
// loops.

#include "CProstredi.h"
#include "ControllerQuestions.h"
#include "CustomMark.h"
#include "CustomMarks.h"
#include "DataProstredi.h"
#include "GtkScreen.h"
#include "GuiThread.h"
#include "HostTestViewer.h"
#include "Krizky.h"
#include "LayerMenu.h"
#include "MenuPopup.h"
#include "ModalRunner.h"
#include "Montaz.h"
#include "PdfiumLibrary.h"
#include "PluginApp.h"
#include "PointerSource.h"
#include "RunCommand.h"
#include "SaveQuestion.h"
#include "TextTable.h"
#include "ToolkitAssertions.h"
#include "WindowRegistry.h"
#include "WindowSession.h"
#include "wxInfo.h"
#include "wxMainFrm.h"
#include "wxPlocha.h"
#include "wxRotation.h"
#include "wxRBPanel.h"
#include "wxVButPanel.h"
#include "LengthUnit.h"
#include "SpinText.h"

#include "hostsdk/HostCoreTables.h"

#include <gtest/gtest.h>

#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/menu.h>

// The plug-in module's entry, compiled into this test from the module's
// own source, so that the windows come in as the viewer gets them.
extern "C" bool PlugInMain(uint32_t hostHandshakeVersion, uint32_t* agreedVersion, hostsdk::SetupProc* setup,
                           const hostsdk::WindowData* window);

namespace
{

namespace fs = std::filesystem;
constexpr int Bound = 30000;
constexpr double PointsPerMm = 72 / 25.4;

vlxviewer::Viewer& Viewer()
{
    return HostTestViewer::viewer();
}

wxMainFrm* MainFrame()
{
    auto* app = dynamic_cast<host::PluginApp*>(wxTheApp);
    return app ? dynamic_cast<wxMainFrm*>(app->GetMainWindow()) : nullptr;
}

template <typename Result>
bool OnGui(std::function<Result()> call, Result& result)
{
    return RunOnGuiThread(std::move(call), result, Bound);
}

// Runs a step on the interface thread; false when it did not run or said
// it could not be done.
bool Do(std::function<bool()> step)
{
    bool done = false;
    return OnGui(std::move(step), done) && done;
}

// Sends a command to the main window as its menu does, with the value of a
// check item.
bool SendCommand(int id, int value)
{
    return Do(
        [id, value]
        {
            wxMainFrm* frame = MainFrame();
            if (!frame)
                return false;
            wxCommandEvent event(wxEVT_MENU, id);
            event.SetInt(value);
            event.SetEventObject(frame);
            frame->ProcessWindowEvent(event);
            return true;
        });
}

// Clicks a button of a palette or page as the toolkit sends its click; a
// disabled button takes no click.
bool PressButton(int id)
{
    return Do(
        [id]
        {
            wxWindow* button = LookupWindow(id);
            if (!button || !button->IsShownOnScreen() || !button->IsEnabled())
                return false;
            wxCommandEvent event(wxEVT_BUTTON, id);
            event.SetEventObject(button);
            button->ProcessWindowEvent(event);
            return true;
        });
}

// Each page of an exported PDF: its content stream.
std::vector<std::string> ReadPages(const std::string& path, std::string* check = nullptr)
{
    if (check)
    {
        int status = -1;
        *check = RunOutput("qpdf --check " + ShellQuote(path), &status);
        if (status != 0)
            *check = "qpdf --check failed: " + *check;
        else
            check->clear();
    }
    std::vector<std::string> pages;
    QPDF pdf;
    pdf.processFile(path.c_str());
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(pdf).getAllPages())
    {
        Pl_Buffer buffer("content");
        page.pipeContents(&buffer);
        buffer.finish();
        std::unique_ptr<Buffer> data(buffer.getBuffer());
        pages.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    return pages;
}

// Where each placed page of an exported sheet side is put, in points, by
// the name of its form (one form per source page): the clip rectangle of
// its bleeds and the form's origin.
struct PlacedPage
{
    double clipX = 0, clipY = 0, clipWidth = 0, clipHeight = 0;
    double x = 0, y = 0;
};

std::map<std::string, PlacedPage> PlacedPages(const std::string& content)
{
    static const std::regex placed(
        R"(([-0-9.]+) ([-0-9.]+) ([-0-9.]+) ([-0-9.]+) re\s+W n\s+1 0 0 1 ([-0-9.]+) ([-0-9.]+) cm\s+/(VxFm\d+) Do)");
    std::map<std::string, PlacedPage> pages;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), placed); it != std::sregex_iterator(); ++it)
    {
        const std::smatch& m = *it;
        pages[m[7]] = {std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4]), std::stod(m[5]),
                       std::stod(m[6])};
    }
    return pages;
}

class LayoutEditsEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            GTEST_SKIP() << "needs a display (run under xvfb-run)";
        // Settings of the session's own.
        ::setenv("XDG_CONFIG_HOME", folder.Path().utf8_str().data(), 1);
        ::setenv("XDG_DATA_HOME", folder.Path().utf8_str().data(), 1);
        ::setenv("HOME", folder.Path().utf8_str().data(), 1);
        work = fs::path(folder.Path().utf8_string()) / "example";
        output = work / "out";
        fs::create_directories(output);
        SetPdfiumFolder(VLX_PDFIUM_DIR);
        ModalRunner runner;
        runner.runDialog = [](wxDialog& dialog)
        {
            // The close's offer to save the changed job is declined: the
            // example's job files stay as they were made.
            if (dynamic_cast<wxIDialog*>(&dialog) && save_question::IsSaveQuestion(dialog))
                return PressDialogButton(dialog, wxID_NO);
            // A message box is answered with Yes where it asks, else OK.
            if (dynamic_cast<wxIDialog*>(&dialog))
                for (const int button : {int(wxID_YES), int(wxID_OK)})
                    if (dialog.FindWindow(button))
                        return PressDialogButton(dialog, button);
            return dialog.GetAffirmativeId();
        };
        SetModalRunner(runner);
        assertions = std::make_unique<ToolkitAssertions>();
    }

    void TearDown() override
    {
        if (Viewer().IsLoaded())
            Viewer().Unload();
        for (const std::string& assertion : ToolkitAssertions::Seen())
            ADD_FAILURE() << "toolkit assertion: " << assertion;
        SetControllerQuestionHandler(nullptr);
        SetModalRunner(ModalRunner());
        host::SetApplicationServices(host::ApplicationServices());
        host::SetMainWindowFactory(nullptr);
    }

    // Makes a job of the example program; its path.
    std::string MakeJob(const std::string& kind)
    {
        const CommandResult made =
            RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(work.string()) + " " + kind);
        EXPECT_EQ(made.status, 0) << made.output;
        return (work / (kind + ".vlx")).string();
    }

    // The viewer with no windows of its own loads the plug-in through its
    // entry, the menu item opens the window in the expert interface, and
    // the job is handed over; waits until the window shows it and settled.
    void OpenJob(const std::string& job)
    {
        const fs::path plugin = fs::path(fixture->FolderPath().utf8_string()) / "Vorlex";
        fs::copy_file(fs::path(VLX_RESOURCES_DIR) / "lng" / "VorlexEN.lng", plugin / "VorlexEN.lng",
                      fs::copy_options::overwrite_existing);
        Viewer().SetProperty(hostsdk::ConfigViewerWindows, hostsdk::ConfigViewerWindowsNone);
        Viewer().SetOutputFolder(output.string());
        Viewer().SetOutputReport(
            [this](const std::string& path, const std::string& error)
            {
                std::lock_guard<std::mutex> guard(lock);
                saved.push_back(path);
                saveErrors += error;
            });
        ASSERT_EQ(Viewer().LoadEntry(&::PlugInMain), vlxviewer::LoadResult::Loaded);
        ASSERT_TRUE(host::IsGuiRunning()) << host::GetGuiFailure();
        SetControllerQuestionHandler(
            [this](ControllerQuestion& question)
            {
                std::lock_guard<std::mutex> guard(lock);
                questions += "[" + question.title.utf8_string() + ": " + question.message.utf8_string() + "]";
                if (!question.buttons.empty())
                    return question.buttons.front().first;
                return (question.standardButtons & QuestionYes) ? int(QuestionYes) : int(QuestionOk);
            });
        ASSERT_TRUE(Viewer().ChooseMenuItem("FELK:Vorlex"));
        ASSERT_TRUE(Viewer().RunIdleUntil(
            [] { return host::MainWindowExists.load() && !host::MainWindowOpening.load(); }, Bound));
        ASSERT_TRUE(Do(
            []
            {
                wxMainFrm* frame = MainFrame();
                if (!frame)
                    return false;
                frame->GetController()->GetDocument().SetMode(DataProstredi::ModeExpert, true);
                return true;
            }));
        ASSERT_EQ(Viewer().OpenFile(job), vlxviewer::Viewer::FileOpening::Handled);
        ASSERT_TRUE(Viewer().RunIdleUntil(
            [&]
            {
                return Do(
                    []
                    {
                        wxMainFrm* frame = MainFrame();
                        return frame && frame->GetCurrentMontaz() && !frame->IsBusyOrWaiting();
                    });
            },
            Bound));
    }

    // Exports with the menu's command and reads the pages of the saved
    // PDF, checked by qpdf first.
    std::vector<std::string> Export()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            saved.clear();
        }
        if (!SendCommand(3718, 0))
            return {};
        Viewer().RunIdleUntil(
            [this]
            {
                std::lock_guard<std::mutex> guard(lock);
                return !saved.empty();
            },
            Bound);
        std::string path;
        {
            std::lock_guard<std::mutex> guard(lock);
            if (saved.empty())
            {
                ADD_FAILURE() << "no export saved; questions " << questions << " errors " << saveErrors;
                return {};
            }
            path = saved.front();
        }
        std::string check;
        std::vector<std::string> pages = ReadPages(path, &check);
        EXPECT_TRUE(check.empty()) << check;
        return pages;
    }

    // Closes the window as the user does, once it is free; the session
    // ends with status 0.
    void CloseAndEnd()
    {
        ASSERT_TRUE(Viewer().RunIdleUntil(
            []
            {
                return Do(
                    []
                    {
                        wxMainFrm* frame = MainFrame();
                        if (frame && frame->IsBusyOrWaiting())
                            return false;
                        if (frame)
                            frame->Close();
                        return true;
                    });
            },
            Bound));
        ASSERT_TRUE(Viewer().RunIdleUntil(
            [] { return !host::MainWindowExists.load() && Viewer().QuitRequested(); }, Bound));
        EXPECT_TRUE(Viewer().Unload());
        EXPECT_EQ(Viewer().ExitStatus(), 0);
    }

    TempFolder folder{"vlxlayoute2e"};
    fs::path work;
    fs::path output;
    std::unique_ptr<ToolkitAssertions> assertions;
    std::unique_ptr<HostTestViewer> fixture = std::make_unique<HostTestViewer>(false);

    std::mutex lock;
    std::vector<std::string> saved;
    std::string saveErrors;
    std::string questions;
};

} // namespace

namespace
{

// Where the canvas is pressed, in screen coordinates: the canvas reads the
// pointer to tell whether it is over itself.
wxPoint pointerAt;
PointerState PointerOverTheCanvas()
{
    PointerState state;
    state.position = pointerAt;
    return state;
}

// Clicks the canvas at a point of the front of the current sheet given in
// millimetres from the sheet's upper left corner, with Shift held to add
// to the selection, as the selection tool takes a press and its release.
bool ClickSheet(double xMm, double yMm, bool shift)
{
    return Do(
        [xMm, yMm, shift]
        {
            wxMainFrm* frame = MainFrame();
            auto* canvas = frame ? dynamic_cast<wxPlocha*>(frame->GetCanvas()) : nullptr;
            Montaz* imposition = canvas ? canvas->GetShownImposition() : nullptr;
            if (!imposition)
                return false;
            const FRect& sheet = imposition->GetSheetRect();
            wxPoint at;
            imposition->GetView().ToScreenPoint(at, FPoint(sheet.x + xMm, sheet.y + yMm), false,
                                                imposition->GetExtentRight());
            at -= canvas->GetViewStartPixels();
            if (!wxRect(canvas->GetClientSize()).Contains(at))
                return false;
            pointerAt = canvas->ClientToScreen(at);
            SetPointerSource(&PointerOverTheCanvas);
            for (const wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP})
            {
                wxMouseEvent event(type);
                event.SetPosition(at);
                event.m_leftDown = type == wxEVT_LEFT_DOWN;
                event.m_shiftDown = shift;
                event.SetEventObject(canvas);
                canvas->ProcessWindowEvent(event);
            }
            SetPointerSource(nullptr);
            return true;
        });
}

// The current imposition has been laid out since its last change (the
// canvas draws only a laid-out imposition).
bool LaidOut()
{
    return Do(
        []
        {
            Montaz* current = MainFrame() ? MainFrame()->GetCurrentMontaz() : nullptr;
            return current && current->layoutvalid;
        });
}

// Ticks or clears a palette's check box as the user clicks it.
bool TickBox(int id, bool on)
{
    return Do(
        [id, on]
        {
            auto* box = dynamic_cast<wxCheckBox*>(LookupWindow(id));
            if (!box || !box->IsEnabled())
                return false;
            box->SetValue(on);
            wxCommandEvent event(wxEVT_CHECKBOX, id);
            event.SetInt(on ? 1 : 0);
            event.SetEventObject(box);
            box->ProcessWindowEvent(event);
            return true;
        });
}

// Types a number into a palette's field and commits it, as Enter does.
bool TypeInto(int id, const char* text)
{
    return Do(
        [id, text]
        {
            auto* field = dynamic_cast<SpinText*>(LookupWindow(id));
            if (!field || !field->IsEnabled())
                return false;
            field->GetTextCtrl()->ChangeValue(wxString::FromUTF8(text));
            return field->Commit();
        });
}

} // namespace

// The two-sided 8-up job (pages of 100 x 70 mm with 3 mm bleeds, butted at
// their bleeds in 4 columns and 2 rows, centred on a 450 x 180 mm sheet)
// made a free layout: the trims start 16, 122, 228 and 334 mm from the
// sheet's left edge, the rows' 17 and 93 mm from its top. In the export a
// page's form (its media box, 3 mm of bleed round the trim) is put 3 mm
// left of its trim, the rows' 90 and 14 mm above the sheet's bottom edge.
// The forms are compared, not the clips: a page moved near another has its
// automatic bleeds cut at the middle of the gap.
constexpr double ColumnTrimMm[] = {16, 122, 228, 334};
constexpr double TopRowMiddleMm = 17 + 35;
constexpr double BottomRowMiddleMm = 93 + 35;

// The bottom row's first three pages spread 8 mm apart (the distribute
// button with the spacing box), then the top row's third page aligned left
// with the moved third page of the bottom row (the key: pressed last): each
// press moves exactly the placements it names in the export.
TEST_F(LayoutEditsEndToEnd, PositionsOfAFreeLayoutAlignedAndDistributedInThePaletteMoveTheirPlacements)
{
    OpenJob(MakeJob("nup8"));
    ASSERT_TRUE(SendCommand(3795, 1)) << "the free layout";
    const std::vector<std::string> plainPages = Export();
    ASSERT_EQ(plainPages.size(), 2u);
    const std::map<std::string, PlacedPage> plain = PlacedPages(plainPages[0]);
    ASSERT_EQ(plain.size(), 8u);
    // The form put at each column of a row.
    std::string top[4];
    std::string bottom[4];
    for (const auto& [form, page] : plain)
        for (int column = 0; column < 4; ++column)
            if (std::abs(page.x - (ColumnTrimMm[column] - 3) * PointsPerMm) < 0.01)
            {
                if (std::abs(page.y - 90 * PointsPerMm) < 0.01)
                    top[column] = form;
                else if (std::abs(page.y - 14 * PointsPerMm) < 0.01)
                    bottom[column] = form;
            }
    for (int column = 0; column < 4; ++column)
        ASSERT_FALSE(top[column].empty() || bottom[column].empty()) << "column " << column;

    ASSERT_TRUE(SendCommand(3126, 1));
    ASSERT_TRUE(Do([] { return LookupWindow(3626) && LookupWindow(3626)->IsShown(); })) << "the align palette";

    // Distribute: the three pages selected, the spacing box ticked, 8 mm.
    for (int column = 0; column < 3; ++column)
        ASSERT_TRUE(ClickSheet(ColumnTrimMm[column] + 50, BottomRowMiddleMm, column > 0)) << column;
    ASSERT_TRUE(TickBox(7648, true));
    ASSERT_TRUE(TypeInto(7638, "8"));
    ASSERT_TRUE(PressButton(7646)) << "the horizontal distribute button, enabled";
    EXPECT_TRUE(LaidOut()) << "the press lays the imposition out, so that the canvas draws it";
    const std::vector<std::string> spreadPages = Export();
    ASSERT_EQ(spreadPages.size(), 2u);
    std::map<std::string, PlacedPage> expected = plain;
    // 16 + 100 + 8 = 124 and 124 + 100 + 8 = 232 mm: 2 and 4 mm right.
    expected[bottom[1]].x += 2 * PointsPerMm;
    expected[bottom[2]].x += 4 * PointsPerMm;
    const std::map<std::string, PlacedPage> spread = PlacedPages(spreadPages[0]);
    ASSERT_EQ(spread.size(), 8u);
    for (const auto& [form, page] : expected)
    {
        SCOPED_TRACE(form);
        ASSERT_EQ(spread.count(form), 1u);
        EXPECT_NEAR(spread.at(form).x, page.x, 0.01);
        EXPECT_NEAR(spread.at(form).y, page.y, 0.01);
    }

    // Align left: the top row's third page, then its moved neighbour below
    // (232 mm) with Shift, the key.
    ASSERT_TRUE(ClickSheet(ColumnTrimMm[2] + 50, TopRowMiddleMm, false));
    ASSERT_TRUE(ClickSheet(232 + 50, BottomRowMiddleMm, true));
    ASSERT_TRUE(PressButton(7640)) << "the align left button, enabled";
    EXPECT_TRUE(LaidOut());
    const std::vector<std::string> alignedPages = Export();
    ASSERT_EQ(alignedPages.size(), 2u);
    expected[top[2]].x += 4 * PointsPerMm;
    const std::map<std::string, PlacedPage> aligned = PlacedPages(alignedPages[0]);
    ASSERT_EQ(aligned.size(), 8u);
    for (const auto& [form, page] : expected)
    {
        SCOPED_TRACE(form);
        ASSERT_EQ(aligned.count(form), 1u);
        EXPECT_NEAR(aligned.at(form).x, page.x, 0.01);
        EXPECT_NEAR(aligned.at(form).y, page.y, 0.01);
    }
    CloseAndEnd();
}

namespace
{

// A rectangle of the custom marks (30 x 6 mm) on the front of every sheet,
// selected, with the custom marks shown; its id.
int AddRectangleMark()
{
    int id = -1;
    const bool added = Do(
        [&id]
        {
            Montaz& m = *MainFrame()->GetController()->GetCurrentMontaz();
            m.GetKrizky().markson = true;
            m.GetKrizky().custmarkson = true;
            CustomMarks& marks = m.GetKrizky().GetCustomMarks();
            CustomMark& mark = marks.AddNewMark(CustomMark::KindRectangle);
            mark.width = ConvertUnit(30, UnitMillimetre, mark.lengthUnit);
            mark.height = ConvertUnit(6, UnitMillimetre, mark.lengthUnit);
            mark.positions.SetOnSheet();
            mark.showOn = CustomMark::ShowFront | CustomMark::ShowEverySheet;
            marks.UpdateSelectionSummary();
            id = mark.id;
            return true;
        });
    return added ? id : -1;
}

// A text mark "Text" on the sheet's front, added selected with the marks
// switched on, and the views refreshed as after an edit.
bool AddSelectedTextMark()
{
    return Do(
        []
        {
            CProstredi& controller = *MainFrame()->GetController();
            Montaz& m = *controller.GetCurrentMontaz();
            m.GetKrizky().markson = true;
            m.GetKrizky().custmarkson = true;
            CustomMarks& marks = m.GetKrizky().GetCustomMarks();
            CustomMark& mark = marks.AddNewMark(CustomMark::KindText);
            mark.SetText(wxS("Text"));
            mark.positions.SetOnSheet();
            mark.showOn = CustomMark::ShowFront | CustomMark::ShowEverySheet;
            marks.UpdateSelectionSummary();
            controller.RefreshViews(true, false, false, true, false);
            return true;
        });
}

// The custom-mark tool chosen from the Edit menu; true once the editor page
// of the info bar shows the control.
bool ChooseMarkTool(int control)
{
    if (!SendCommand(3754, 1))
        return false;
    return Viewer().RunIdleUntil(
        [control]
        {
            return Do(
                [control]
                {
                    wxWindow* window = LookupWindow(control);
                    return window && window->IsShownOnScreen() && window->IsEnabled();
                });
        },
        Bound);
}

// The rectangles a sheet side fills and strokes ("re" then "B") under the
// matrix set right before them: the box each covers on the sheet, in
// points.
struct DrawnBox
{
    double left = 0, bottom = 0, width = 0, height = 0;
    double MiddleX() const { return left + width / 2; }
    double MiddleY() const { return bottom + height / 2; }
};

std::vector<DrawnBox> FilledRectangles(const std::string& content)
{
    static const std::string number = R"(([-0-9.]+))";
    static const std::regex filled(number + " " + number + " " + number + " " + number + " " + number + " " + number +
                                   R"( cm\s+)" + number + " " + number + " " + number + " " + number +
                                   R"( re\s+B\b)");
    std::vector<DrawnBox> boxes;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), filled); it != std::sregex_iterator(); ++it)
    {
        double v[10];
        for (int i = 0; i < 10; ++i)
            v[i] = std::stod((*it)[i + 1]);
        const double a = v[0], b = v[1], c = v[2], d = v[3], e = v[4], f = v[5];
        double xs[4], ys[4];
        int k = 0;
        for (const double x : {v[6], v[6] + v[8]})
            for (const double y : {v[7], v[7] + v[9]})
            {
                xs[k] = a * x + c * y + e;
                ys[k] = b * x + d * y + f;
                ++k;
            }
        const auto [left, right] = std::minmax_element(xs, xs + 4);
        const auto [bottom, top] = std::minmax_element(ys, ys + 4);
        boxes.push_back({*left, *bottom, *right - *left, *top - *bottom});
    }
    return boxes;
}

} // namespace

// The rectangle mark turned a quarter by the 90 toggle of the rotation
// selector that rectangles, ellipses and lines share (6666) in the
// custom-mark editor. A new mark stands in the middle of the sheet (225 and
// 90 mm from its left and bottom edges); its drawing covers 30 x 6 mm there
// before and 6 x 30 mm after, about the same middle.
TEST_F(LayoutEditsEndToEnd, ACustomMarkTurnedByTheRotationSelectorIsDrawnTurned)
{
    OpenJob(MakeJob("nup8"));
    ASSERT_GE(AddRectangleMark(), 0);
    ASSERT_TRUE(ChooseMarkTool(6666)) << "the selector of the rectangle's kind";
    const std::vector<std::string> plain = Export();
    ASSERT_EQ(plain.size(), 2u);
    const std::vector<DrawnBox> before = FilledRectangles(plain[0]);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_NEAR(before[0].width, 30 * PointsPerMm, 0.01);
    EXPECT_NEAR(before[0].height, 6 * PointsPerMm, 0.01);
    EXPECT_NEAR(before[0].MiddleX(), 225 * PointsPerMm, 0.01);
    EXPECT_NEAR(before[0].MiddleY(), 90 * PointsPerMm, 0.01);

    ASSERT_TRUE(Do(
        []
        {
            auto* selector = dynamic_cast<wxRotation*>(LookupWindow(6666));
            wxWindow* quarter = selector ? selector->GetQuarterToggle(1) : nullptr;
            if (!quarter || !quarter->IsEnabled())
                return false;
            wxCommandEvent click(wxEVT_TOGGLEBUTTON, quarter->GetId());
            click.SetInt(1);
            click.SetEventObject(quarter);
            quarter->ProcessWindowEvent(click);
            return selector->GetValue() == 1;
        }))
        << "the click turned the mark and the selector shows it";
    const std::vector<std::string> turned = Export();
    ASSERT_EQ(turned.size(), 2u);
    const std::vector<DrawnBox> after = FilledRectangles(turned[0]);
    ASSERT_EQ(after.size(), 1u);
    EXPECT_NEAR(after[0].width, 6 * PointsPerMm, 0.01);
    EXPECT_NEAR(after[0].height, 30 * PointsPerMm, 0.01);
    EXPECT_NEAR(after[0].MiddleX(), 225 * PointsPerMm, 0.01);
    EXPECT_NEAR(after[0].MiddleY(), 90 * PointsPerMm, 0.01);
    EXPECT_TRUE(FilledRectangles(turned[1]).empty()) << "the back shows no mark";
    CloseAndEnd();
}

// The rectangle mark made not printable through the printing button's menu
// (7825, its "printable" item unticked) is left out of the export; the
// rest of the sheet stays as it was.
TEST_F(LayoutEditsEndToEnd, ACustomMarkMadeNotPrintableThroughThePrintingButtonIsLeftOut)
{
    OpenJob(MakeJob("nup8"));
    ASSERT_GE(AddRectangleMark(), 0);
    ASSERT_TRUE(ChooseMarkTool(7825)) << "the printing button";
    const std::vector<std::string> plain = Export();
    ASSERT_EQ(plain.size(), 2u);
    ASSERT_EQ(FilledRectangles(plain[0]).size(), 1u);

    bool ticked = false;
    int menus = 0;
    SetMenuPopupRunner(
        [&ticked, &menus](wxWindow&, wxMenu& menu, const wxPoint&)
        {
            ++menus;
            wxMenuItem* printable = menu.FindItem(LayerMenuId::Printable);
            ticked = printable && printable->IsChecked();
            ChooseMenuItem(menu, LayerMenuId::Printable);
        });
    const bool pressed = PressButton(7825);
    SetMenuPopupRunner(nullptr);
    ASSERT_TRUE(pressed);
    EXPECT_EQ(menus, 1);
    EXPECT_TRUE(ticked) << "a new mark is printable";
    const std::vector<std::string> left = Export();
    ASSERT_EQ(left.size(), 2u);
    EXPECT_TRUE(FilledRectangles(left[0]).empty());
    // Without the mark's drawing the side is what it was: the placed pages
    // and the crop marks.
    std::string withoutMark = plain[0];
    const std::regex markDrawing(R"(q\s+[-0-9. ]+re\s+W n\s+[^Q]*[-0-9.]+ [-0-9.]+ [-0-9.]+ [-0-9.]+ re\s+B\s+Q\s*)");
    withoutMark = std::regex_replace(withoutMark, markDrawing, "");
    EXPECT_EQ(left[0], withoutMark);
    CloseAndEnd();
}

namespace
{

// Where a sheet side's text "Text" is drawn: the matrix of its text object
// ("a b c d e f Tm" right before the string, hex coded as the export writes
// it).
struct TextMatrix
{
    double a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
};

std::vector<TextMatrix> TextMatrices(const std::string& content)
{
    static const std::string number = R"(([-0-9.]+))";
    static const std::regex drawn(number + " " + number + " " + number + " " + number + " " + number + " " + number +
                                  R"( Tm\s+<54657874> Tj)");
    std::vector<TextMatrix> matrices;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), drawn); it != std::sregex_iterator(); ++it)
        matrices.push_back({std::stod((*it)[1]), std::stod((*it)[2]), std::stod((*it)[3]), std::stod((*it)[4]),
                            std::stod((*it)[5]), std::stod((*it)[6])});
    return matrices;
}

// The side's content with every text matrix taken out: what must stay as it
// was when only the text turns.
std::string WithoutTextMatrices(const std::string& content)
{
    static const std::regex matrix(R"([-0-9.]+ [-0-9.]+ [-0-9.]+ [-0-9.]+ [-0-9.]+ [-0-9.]+ Tm)");
    return std::regex_replace(content, matrix, "Tm");
}

// Clicks a toggle of the text details palette's rotation selector (6674) as
// the toolkit sends it; the code the selector shows afterwards, -2 when the
// toggle is missing or disabled.
int ClickTextRotation(std::function<wxWindow*(wxRotation&)> toggleOf)
{
    int shown = -2;
    Do(
        [&]
        {
            auto* selector = dynamic_cast<wxRotation*>(LookupWindow(6674));
            wxWindow* toggle = selector ? toggleOf(*selector) : nullptr;
            if (!toggle || !toggle->IsEnabled())
                return false;
            wxCommandEvent click(wxEVT_TOGGLEBUTTON, toggle->GetId());
            click.SetInt(1);
            click.SetEventObject(toggle);
            toggle->ProcessWindowEvent(click);
            shown = selector->GetValue();
            return true;
        });
    return shown;
}

} // namespace

// The text mark turned in the text details palette (opened with the editor's
// details button 6732) by its rotation selector (6674): a quarter turn, then
// a free angle of 30 degrees typed into the selector's field. The mark is
// drawn at 14 pt in DejaVu Sans (ascent 1901 and descent 483 of 2048 units:
// 12.9951 and 3.3018 pt, 16.2969 pt in all) with the box of its drawing
// centred at the top edge of the 450 x 180 mm sheet (x 637.7953, y 510.2362
// pt). Unturned, its baseline starts half the text's width w left of the
// middle, 12.9951 below the top: y 497.2411 (w is read from that export).
// Turned a quarter anticlockwise, the text runs upwards with its ascent to
// the left: the box is 16.2969 wide and w high, so the baseline starts at
// x 637.7953 - 8.1484 + 12.9951 = 642.642 and y 510.2362 - w. At 30 degrees
// (cos 0.8660, sin 0.5) the box of the turned corners (0, -3.3018),
// (0, 12.9951), (w, -3.3018) and (w, 12.9951) spans x from -6.4976 to
// 0.8660 w + 1.6509 and y up to 0.5 w + 11.2541 about the baseline's start.
// Nothing else on the side changes.
TEST_F(LayoutEditsEndToEnd, ATextMarkTurnedInTheTextDetailsPaletteIsDrawnTurned)
{
    OpenJob(MakeJob("nup8"));
    ASSERT_TRUE(AddSelectedTextMark());
    ASSERT_TRUE(ChooseMarkTool(6732)) << "the editor's text details button";
    ASSERT_TRUE(PressButton(6732));
    ASSERT_TRUE(Viewer().RunIdleUntil(
        []
        {
            return Do(
                []
                {
                    auto* selector = dynamic_cast<wxRotation*>(LookupWindow(6674));
                    return selector && selector->IsShownOnScreen() && selector->IsEnabled() &&
                           selector->GetValue() == 0;
                });
        },
        Bound))
        << "the palette's selector shows the mark unturned";
    EXPECT_TRUE(Do(
        []
        {
            auto* selector = dynamic_cast<wxRotation*>(LookupWindow(6674));
            const wxString tip = GetTextForKey(wxS("CUSTOM/TEXTDETROTTIP"));
            return selector->GetFreeToggle() && selector->GetFreeToggle()->GetToolTipText() == tip &&
                   selector->GetQuarterToggle(1)->GetToolTipText() == tip;
        }))
        << "four steps and a free angle, each toggle telling it turns the text";

    const double middle = 450 / 2.0 * PointsPerMm;
    const double top = 180 * PointsPerMm;
    const double ascent = 14 * 1901 / 2048.0;
    const double height = 14 * (1901 + 483) / 2048.0;
    const std::vector<std::string> plain = Export();
    ASSERT_EQ(plain.size(), 2u);
    const std::vector<TextMatrix> before = TextMatrices(plain[0]);
    ASSERT_EQ(before.size(), 1u);
    EXPECT_EQ(TextMatrices(plain[1]).size(), 0u) << "the back shows no mark";
    EXPECT_NEAR(before[0].a, 14, 1e-4);
    EXPECT_NEAR(before[0].b, 0, 1e-4);
    EXPECT_NEAR(before[0].c, 0, 1e-4);
    EXPECT_NEAR(before[0].d, 14, 1e-4);
    EXPECT_NEAR(before[0].f, top - ascent, 0.01);
    const double width = 2 * (middle - before[0].e);
    // "Text" advances about 2.21 em.
    ASSERT_NEAR(width, 14 * 2.21, 0.1);

    ASSERT_EQ(ClickTextRotation([](wxRotation& selector) { return selector.GetQuarterToggle(1); }), 1);
    const std::vector<std::string> quarter = Export();
    ASSERT_EQ(quarter.size(), 2u);
    const std::vector<TextMatrix> turned = TextMatrices(quarter[0]);
    ASSERT_EQ(turned.size(), 1u);
    EXPECT_NEAR(turned[0].a, 0, 1e-4);
    EXPECT_NEAR(turned[0].b, 14, 1e-4);
    EXPECT_NEAR(turned[0].c, -14, 1e-4);
    EXPECT_NEAR(turned[0].d, 0, 1e-4);
    EXPECT_NEAR(turned[0].e, middle - height / 2 + ascent, 0.01);
    EXPECT_NEAR(turned[0].f, top - width, 0.01);
    EXPECT_EQ(WithoutTextMatrices(quarter[0]), WithoutTextMatrices(plain[0]));
    EXPECT_EQ(quarter[1], plain[1]);

    // The free angle: the toggle swaps the quarter turns for the field, and
    // the angle typed there reaches the mark.
    ASSERT_EQ(ClickTextRotation([](wxRotation& selector) { return selector.GetFreeToggle(); }), 128);
    ASSERT_TRUE(Do(
        []
        {
            auto* selector = dynamic_cast<wxRotation*>(LookupWindow(6674));
            SpinText* field = selector ? selector->GetAngleField() : nullptr;
            if (!field || !field->IsShown() || selector->GetQuarterToggle(1)->IsShown())
                return false;
            field->GetTextCtrl()->ChangeValue("30");
            return field->Commit();
        }));
    const std::vector<std::string> free = Export();
    ASSERT_EQ(free.size(), 2u);
    const std::vector<TextMatrix> angled = TextMatrices(free[0]);
    ASSERT_EQ(angled.size(), 1u);
    const double cosine = std::sqrt(3.0) / 2;
    EXPECT_NEAR(angled[0].a, 14 * cosine, 1e-4);
    EXPECT_NEAR(angled[0].b, 7, 1e-4);
    EXPECT_NEAR(angled[0].c, -7, 1e-4);
    EXPECT_NEAR(angled[0].d, 14 * cosine, 1e-4);
    const double descent = height - ascent;
    const double leftmost = -ascent / 2;
    const double rightmost = width * cosine + descent / 2;
    EXPECT_NEAR(angled[0].e, middle - (leftmost + rightmost) / 2, 0.01);
    EXPECT_NEAR(angled[0].f, top - (width / 2 + ascent * cosine), 0.01);
    EXPECT_EQ(WithoutTextMatrices(free[0]), WithoutTextMatrices(plain[0]));
    CloseAndEnd();
}

namespace
{

// The control stands in the palette (one of its parents), shown on the
// screen when asked.
bool PlacedIn(int control, int palette, bool shown = false)
{
    return Do(
        [control, palette, shown]
        {
            wxWindow* window = LookupWindow(control);
            if (!window || (shown && !window->IsShownOnScreen()))
                return false;
            for (wxWindow* parent = window->GetParent(); parent; parent = parent->GetParent())
                if (parent->GetId() == palette)
                    return true;
            return false;
        });
}

bool ShownIn(int control, int palette)
{
    return PlacedIn(control, palette, true);
}

} // namespace

// In the window session the fill-order and work-and-turn buttons stand in
// the appearance palette (3608, open with the job), and the custom-mark
// editor's rotate-with-sheet toggle and printing button stand, shown, in the
// info bar (3613) once the custom-mark tool is chosen and a text mark added
// (the rectangle's rotation selector shows in the turning case above).
TEST_F(LayoutEditsEndToEnd, TheLayoutButtonsStandInTheirPalettesOfTheWindow)
{
    OpenJob(MakeJob("nup8"));
    // Placed in the palette's fill row; the two-sided layout with pages of
    // its own per position leaves both hidden there.
    EXPECT_TRUE(PlacedIn(6742, 3608)) << "the fill-order button";
    EXPECT_TRUE(PlacedIn(6741, 3608)) << "the work-and-turn button";

    // The tool first, then the mark, as the operator adds one.
    ASSERT_TRUE(SendCommand(3754, 1));
    ASSERT_TRUE(Do([] { return MainFrame()->GetToolState() == 4; }));
    ASSERT_TRUE(AddSelectedTextMark());
    ASSERT_TRUE(Do([] { MainFrame()->RefreshInfoPalette(); return true; }));
    for (const int control : {6640, 7825})
        EXPECT_TRUE(Viewer().RunIdleUntil([control] { return ShownIn(control, 3613); }, Bound)) << control;
    CloseAndEnd();
}

// A screen reader (or a test from outside) presses the layout palette's
// N-up button through its radio's accessible action: the sheets are laid
// out as N-up and only N-up shows as chosen. The radio used to turn on alone,
// with Booklet still chosen and the booklet layout kept.
TEST_F(LayoutEditsEndToEnd, TheNupButtonsAccessibleActionLaysOutAsItsClickDoes)
{
    // The example job itself: the folder alone makes its booklet.
    const CommandResult made = RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(work.string()));
    ASSERT_EQ(made.status, 0) << made.output;
    OpenJob((work / "booklet.vlx").string());
    const auto impoType = [] { return MainFrame()->GetCurrentMontaz()->GetImpoType(); };
    int before = -1;
    ASSERT_TRUE(Do([&] { before = impoType(); return true; }));
    ASSERT_EQ(before, 1) << "the example is a booklet";
    ASSERT_TRUE(Do(
        []
        {
            auto* nup = dynamic_cast<wxVButPanel*>(LookupWindow(6646));
            return nup && ReadAccessibleName(nup->GetRadio()) == "N-up" &&
                   DoAccessibleAction(nup->GetRadio(), "click");
        }));
    const auto laidOut = [&]
    {
        return Do(
            [&]
            {
                auto* nup = dynamic_cast<wxVButPanel*>(LookupWindow(6646));
                auto* booklet = dynamic_cast<wxVButPanel*>(LookupWindow(6647));
                return nup && booklet && impoType() == 0 && !MainFrame()->IsBusyOrWaiting() && nup->value &&
                       !booklet->value && !booklet->GetRadio()->GetValue();
            });
    };
    EXPECT_TRUE(Viewer().RunIdleUntil(laidOut, Bound));
    CloseAndEnd();
}

// The grid's number fields are known on the accessibility bus by the
// labels before them, and the first follows its label when a free layout
// counts positions instead of rows.
TEST_F(LayoutEditsEndToEnd, TheGridFieldsAreNamedByTheirLabels)
{
    OpenJob(MakeJob("nup8"));
    const auto nameOf = [](int id)
    {
        std::string name;
        Do(
            [&]
            {
                auto* field = dynamic_cast<SpinText*>(LookupWindow(id));
                name = field ? ReadAccessibleName(field->GetTextCtrl()).utf8_string() : "no field";
                return true;
            });
        return name;
    };
    EXPECT_EQ(nameOf(6833), "Rows");
    EXPECT_EQ(nameOf(6834), "Columns");
    ASSERT_TRUE(SendCommand(3795, 1)) << "the free layout";
    EXPECT_TRUE(Viewer().RunIdleUntil([&] { return nameOf(6833) == "Positions"; }, Bound)) << nameOf(6833);
    CloseAndEnd();
}

// The example booklet (8 pages, one row of two leaves) cut to one column
// in the palette: the left leaf stays, with the pages counted from the end.
// By hand: 4 sheets, 8 | 7 on the first and 2 | 1 on the last, each page
// once. The window showed 5 sheets, the pages 2 and 1 on the first and
// the rest empty.
TEST_F(LayoutEditsEndToEnd, ABookletCutToOneColumnInThePaletteKeepsEveryPage)
{
    const CommandResult made = RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(work.string()));
    ASSERT_EQ(made.status, 0) << made.output;
    OpenJob((work / "booklet.vlx").string());
    ASSERT_TRUE(TypeInto(6834, "1"));
    std::vector<std::string> sheets;
    const auto laidOut = [&]
    {
        return Do(
            [&]
            {
                Montaz* m = MainFrame()->GetCurrentMontaz();
                if (!m || !m->layoutvalid || MainFrame()->IsBusyOrWaiting())
                    return false;
                sheets.clear();
                for (int s = 1; s <= m->sheets.GetSheetCount(); ++s)
                    sheets.push_back(std::to_string(m->sheets.GetPage(s, 0, false)) + "/" +
                                     std::to_string(m->sheets.GetPage(s, 0, true)));
                return m->GetPositionCount() == 1;
            });
    };
    ASSERT_TRUE(Viewer().RunIdleUntil(laidOut, Bound));
    EXPECT_EQ(sheets, (std::vector<std::string>{"7/6", "5/4", "3/2", "1/0"}));
    EXPECT_EQ(Export().size(), 8u) << "4 sheets, front and back";
    CloseAndEnd();
}

// The custom-mark tool chosen while a text mark is selected: the info bar
// builds its mark page then, and the page's editor shows the mark's text.
// The page's text editors were made inside the frozen bar, which left GTK's
// text view broken, and setting the text crashed.
TEST_F(LayoutEditsEndToEnd, ChoosingTheMarkToolWithATextMarkSelectedShowsItsText)
{
    OpenJob(MakeJob("nup8"));
    ASSERT_TRUE(AddSelectedTextMark());
    ASSERT_TRUE(SendCommand(3754, 1));
    EXPECT_TRUE(Viewer().RunIdleUntil([] { return ShownIn(7825, 3613); }, Bound));
    EXPECT_TRUE(Do(
        []
        {
            auto* editor = dynamic_cast<wxTextCtrl*>(LookupWindow(7401));
            return editor && editor->GetValue() == wxS("Text");
        }));
    CloseAndEnd();
}
