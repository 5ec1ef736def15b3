// The operator's road through the main window, end to end under a display
// (run under Xvfb; skipped without one): the viewer loads the plug-in
// through its real entry, the menu item opens the window, the example PDF
// (the viewer's active document) is imported with 3725 or the example job
// is handed over, the canvas shows the rendered pages and the crop marks,
// the export writes an imposed PDF, and closing the window ends the session
// with every thread of the plug-in joined. Dialogs and questions are
// answered by script; the only waits are bounded idle loops.

#include "MainWindowEndToEnd.h"

#include "GtkCriticals.h"

#include <iterator>

#include <wx/filename.h>

#include <qpdf/QPDFWriter.hh>

using namespace main_window_e2e;

TEST_F(MainWindowEndToEnd, ThePdfOfTheViewerIsImportedShownExportedAndTheCloseEndsTheSession)
{
    Load(Viewer());
    ASSERT_NO_FATAL_FAILURE(OpenWindowOver(pdf));

    // The help the window opens is the installed plug-in's own.
    std::function<wxString()> help = [] { return GetHelpFilePath(); };
    wxString helpPath;
    ASSERT_TRUE(OnGui(help, helpPath));
    EXPECT_EQ(fs::path(helpPath.utf8_string()),
              fs::path(fixture->FolderPath().utf8_string()) / "Vorlex" / "help" / "EN" / "index.html");

    // The import places the eight pages one to a side, two-sided: four
    // sheets of the page's media size (A5 with 3 mm bleed: 154 x 216 mm).
    ASSERT_TRUE(SendCommand(3725));
    // Page 1's corner tab: 13 to 31 mm from its top and right edges.
    // The shot is taken once the page's body is in too, not only its first
    // strips.
    const CanvasShot shot = ShootWhen(
        [](const CanvasShot& s)
        {
            return IsTabRed(s.At(132, 22)) && IsOddTint(s.At(8, 108)) && DarkNear(s, 97, 108) &&
                   IsOddTint(s.At(75, 108));
        });
    ASSERT_TRUE(shot.image.IsOk()) << Diagnostics();
    shot.image.SaveFile(wxString::FromUTF8((output / "imported-pdf.png").string()), wxBITMAP_TYPE_PNG);
    EXPECT_EQ(shot.sheets, 4);
    EXPECT_FALSE(shot.oneSided);
    EXPECT_DOUBLE_EQ(shot.sheetWidth, 154);
    EXPECT_DOUBLE_EQ(shot.sheetHeight, 216);
    EXPECT_TRUE(IsTabRed(shot.At(132, 22))) << "the rendered page; the placeholder has no tab";
    // The tint in the bleed and margin, outside the frame 13 mm in.
    EXPECT_TRUE(IsOddTint(shot.At(8, 108)));
    // The stroke of the digit 1 (its right edge at 97 mm, 68 to 148 mm
    // down), and the tint left of it.
    EXPECT_TRUE(DarkNear(shot, 97, 108));
    EXPECT_TRUE(IsOddTint(shot.At(75, 108)));
    // The fit zoom shows the whole sheet: front and back side by side.
    EXPECT_GE(shot.front.x, 0);
    EXPECT_GE(shot.front.y, 0);
    EXPECT_LE(shot.front.GetBottom(), shot.image.GetHeight());
    EXPECT_LT(shot.front.GetRight(), shot.image.GetWidth() / 2);

    // The export: every side a page of the sheet's size, 154 x 216 mm in
    // points.
    const std::string exported = Export();
    ASSERT_FALSE(exported.empty()) << Diagnostics();
    // Named after the job the import made of the file (the export
    // settings' naming rule adds "_imposed"), not after the empty title of
    // the document being exported.
    EXPECT_EQ(fs::path(exported).filename().string(), "pages_imposed.pdf");
    const ExportedPdf result = ReadExport(exported);
    EXPECT_TRUE(result.checked) << result.checkOutput;
    ASSERT_EQ(result.pageSizes.size(), 8u);
    for (const auto& size : result.pageSizes)
    {
        EXPECT_NEAR(size.first, 154 / 25.4 * 72, 0.01);
        EXPECT_NEAR(size.second, 216 / 25.4 * 72, 0.01);
    }

    CloseAndEnd();
}

namespace {

// Presses a button of the sheet navigator as the user does.
bool PressNavigatorButton(int id)
{
    std::function<bool()> press = [id]
    {
        wxMainFrm* frame = MainFrame();
        wxWindow* button = frame ? frame->FindWindow(id) : nullptr;
        if (!button)
            return false;
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
        return true;
    };
    bool pressed = false;
    return OnGui(press, pressed) && pressed;
}

} // namespace

TEST_F(MainWindowEndToEnd, TheExampleJobOpensWithItsCropMarksStepsToTheNextSheetAndExports)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    // A job handed to the viewer while the window is open opens in it.
    ASSERT_EQ(Viewer().OpenFile(job), vlxviewer::Viewer::FileOpening::Handled);

    // The booklet: two A5 pages side by side on SRA4 across (320 x 225 mm),
    // their trims (296 x 210 mm together) centred: 12 mm from the left and
    // 7.5 mm from the top. The first sheet's front holds pages 8 and 1;
    // an odd page has its tab at the outer top corner, 10 to 28 mm inside
    // the trim, so page 1's lies at 280 to 298 mm across and 17.5 to 35.5
    // mm down, page 8's at 22 to 40 mm across.
    const CanvasShot first = ShootWhen(
        [](const CanvasShot& s)
        {
            // The tabs come with the first strips of a preview; the shot is
            // taken once the pages' bodies are in as well, and the crop marks
            // (a strip repainted after them can arrive a round later).
            // Missing marks still fail below, once the wait has run out.
            bool marks = true;
            for (const double x : {12.0, 160.0, 308.0})
                for (const double y : {3.5, 221.5})
                    marks = marks && DarkNear(s, x, y);
            return s.sheets == 2 && IsTabRed(s.At(289, 26.5)) && IsTabRed(s.At(31, 26.5)) &&
                   IsOddTint(s.At(300, 120)) && IsEvenTint(s.At(20, 120)) && DarkNear(s, 157 + 97, 4.5 + 108) &&
                   marks;
        });
    ASSERT_TRUE(first.image.IsOk()) << Diagnostics();
    first.image.SaveFile(wxString::FromUTF8((output / "job-sheet1.png").string()), wxBITMAP_TYPE_PNG);
    EXPECT_DOUBLE_EQ(first.sheetWidth, 320);
    EXPECT_DOUBLE_EQ(first.sheetHeight, 225);
    EXPECT_EQ(first.sheets, 2);
    EXPECT_EQ(first.currentSheet, 1);
    EXPECT_TRUE(IsTabRed(first.At(289, 26.5))) << "page 1";
    EXPECT_TRUE(IsTabRed(first.At(31, 26.5))) << "page 8";
    EXPECT_TRUE(IsOddTint(first.At(300, 120)));
    EXPECT_TRUE(IsEvenTint(first.At(20, 120)));
    // At the first start the info bar heads the strip above the canvas,
    // and the marks and sheet palettes the job's features open dock in the
    // strip's next row: each title stands in the strip, not on the sheet,
    // and the shot, taken with those palettes minimised, had no palette
    // over the canvas.
    EXPECT_TRUE(first.infoBarShown);
    EXPECT_TRUE(first.covering.empty());
    const PaletteOnScreen info = ReadPalette(3613);
    for (const int id : {3602, 3601})
    {
        const PaletteOnScreen palette = ReadPalette(id);
        EXPECT_TRUE(palette.shown) << id;
        EXPECT_EQ(palette.dock, DockState::AboveCanvas) << id;
        EXPECT_GT(palette.rect.GetTop(), info.rect.GetBottom()) << id;
        EXPECT_LT(palette.rect.GetTop(), palette.canvas.GetTop()) << id;
        EXPECT_FALSE(palette.rect.Intersects(palette.canvas)) << id;
    }
    EXPECT_FALSE(info.rect.Intersects(info.canvas));
    // Page 1's digit: its stroke 97 mm from the page's media edge (3 mm
    // outside the trim), 108 mm down; no top bar at 68 mm down.
    EXPECT_TRUE(DarkNear(first, 157 + 97, 4.5 + 108));
    EXPECT_FALSE(DarkNear(first, 157 + 77, 4.5 + 68));
    // The crop marks continue the trim edges into the margin above the
    // sheet's trim: at the outer corners (12 and 308 mm across) and at the
    // spine (160 mm), 3 to 7 mm off the trim: above (3.5 mm down) and below
    // (221.5 mm down); the margin above the middle of a page is empty paper
    // (the layout area's edge, 0.5 mm from the sheet's, lies outside the
    // points looked at).
    for (const double x : {12.0, 160.0, 308.0})
        for (const double y : {3.5, 221.5})
            EXPECT_TRUE(DarkNear(first, x, y)) << "crop mark at " << x << ", " << y;
    EXPECT_FALSE(DarkNear(first, 86, 3.5)) << "the margin above page 8";
    // Edit > Undo names the opening in words.
    std::function<wxString()> undoLabel = []
    {
        wxMainFrm* frame = MainFrame();
        wxMenuBar* bar = frame ? frame->GetMenuBar() : nullptr;
        if (!bar)
            return wxString();
        bar->UpdateMenus();
        wxMenuItem* item = bar->FindItem(5007);
        return item ? item->GetItemLabelText() : wxString();
    };
    wxString undo;
    ASSERT_TRUE(OnGui(undoLabel, undo));
    EXPECT_TRUE(undo.StartsWith(GetTextForKey(wxS("UNDOWITHTEXT")) + wxS(" ") + GetTextForKey(wxS("UNDO/LOAD"))))
        << undo;
    EXPECT_EQ(undo.Find(wxS("UNDO/")), wxNOT_FOUND) << undo;
    // The next sheet: pages 6 and 3; page 3's digit has its top bar.
    ASSERT_TRUE(PressNavigatorButton(5242));
    // As on the first sheet, the shot waits until the sheet is drawn whole:
    // the previews come in strips, each with a paint of its own.
    const CanvasShot second =
        ShootWhen([](const CanvasShot& s)
                  { return s.currentSheet == 2 && DarkNear(s, 157 + 77, 4.5 + 68) && DarkNear(s, 12, 3.5); });
    ASSERT_TRUE(second.image.IsOk());
    EXPECT_EQ(second.currentSheet, 2);
    EXPECT_TRUE(DarkNear(second, 157 + 77, 4.5 + 68)) << "page 3's top bar";
    EXPECT_TRUE(DarkNear(second, 12, 3.5)) << "the crop marks on every sheet";

    // The export: two sheets, both sides, each a page of SRA4 across. An
    // earlier export of the job lies in the output folder already.
    const fs::path earlier = output / "booklet.pdf";
    {
        std::ofstream out(earlier, std::ios::binary);
        out << "an earlier export";
    }
    const std::string exported = Export();
    ASSERT_FALSE(exported.empty()) << Diagnostics();
    // The example passes the window's check: its marks fit the sheet.
    {
        const std::string smallSheet = GetTextForKey(wxS("CHECKMESS/SMALLSHEET")).utf8_string();
        std::lock_guard<std::mutex> guard(lock);
        for (const std::string& question : questions)
            EXPECT_EQ(question.find(smallSheet), std::string::npos) << question;
    }
    const ExportedPdf result = ReadExport(exported);
    EXPECT_TRUE(result.checked) << result.checkOutput;
    ASSERT_EQ(result.pageSizes.size(), 4u);
    for (const auto& size : result.pageSizes)
    {
        EXPECT_NEAR(size.first, 320 / 25.4 * 72, 0.01);
        EXPECT_NEAR(size.second, 225 / 25.4 * 72, 0.01);
    }
    // The job's source stays as it was: the export went elsewhere.
    EXPECT_NE(fs::path(exported).parent_path(), fs::path(pdf).parent_path());
    // Named after the job, as the run command names it, and beside the
    // earlier export, which keeps its content.
    EXPECT_EQ(fs::path(exported).filename().string(), "booklet-2.pdf");
    std::ifstream kept(earlier, std::ios::binary);
    const std::string keptText((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>());
    EXPECT_EQ(keptText, "an earlier export");

    CloseAndEnd();
}

namespace {

// What the window's document holds once the window is free again (no busy
// loop, no wait dialog: no worker is reading into the document then).
struct OpenedJob
{
    bool free = false;
    int mode = 0;
    int pages = 0;
    double firstTrimWidth = 0;
    double firstTrimHeight = 0;
};

OpenedJob ReadOpenedJob()
{
    OpenedJob job;
    std::function<bool()> read = [&job]
    {
        wxMainFrm* frame = MainFrame();
        if (!frame || frame->IsBusyOrWaiting())
            return false;
        job.free = true;
        DataProstredi& document = frame->GetController()->GetDocument();
        job.mode = document.GetMode();
        const PageGroups* groups = document.GetPageGroups();
        if (!groups || groups->GetGroupCount() == 0)
            return true;
        const PageGroup& group = groups->GetGroupAt(0);
        job.pages = group.GetPageCount();
        if (job.pages > 0)
        {
            job.firstTrimWidth = group.GetPage(0).GetPageRect().width;
            job.firstTrimHeight = group.GetPage(0).GetPageRect().height;
        }
        return true;
    };
    bool done = false;
    if (!OnGui(read, done) || !done)
        return OpenedJob();
    return job;
}

} // namespace

// The example pages imposed 8-up by the example program with their media
// boxes kept as their trim boxes (154 x 216 mm), while the file has its
// trim 3 mm inside (A5, 148 x 210 mm); the file was written again after the
// job was saved, so reading the job checks its source.
class ChangedSourceJob : public MainWindowEndToEnd
{
protected:
    void SetUp() override
    {
        MainWindowEndToEnd::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const CommandResult made = RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(work.string()) +
                                              " nup8 changed " + ShellQuote(pdf));
        ASSERT_EQ(made.status, 0) << made.output;
        changed = (work / "changed.vlx").string();
        ASSERT_TRUE(fs::exists(changed));
        fs::last_write_time(pdf, fs::last_write_time(pdf) + std::chrono::hours(1));
    }

    // The job shows, once the window is free, with its eight pages re-read
    // from the file, so the trim is the file's: asked about the changed
    // boxes on the interface thread and answered Yes, or, in the quick
    // interface, taken without a question.
    OpenedJob ExpectOpenedWithTheFilesBoxes(int boxQuestions)
    {
        // Four pages of 154 x 216 mm across and two down, with the
        // layout's margins: 4 x 154 + 60 by 2 x 216 + 40 mm.
        const CanvasShot shot =
            ShootWhen([](const CanvasShot& s) { return std::abs(s.sheetWidth - 676) < 0.01; });
        EXPECT_TRUE(shot.image.IsOk()) << Diagnostics();
        EXPECT_DOUBLE_EQ(shot.sheetWidth, 676);
        EXPECT_DOUBLE_EQ(shot.sheetHeight, 472);
        OpenedJob job;
        Viewer().RunIdleUntil(
            [&job]
            {
                job = ReadOpenedJob();
                return job.free && job.pages == 8;
            },
            Bound);
        EXPECT_EQ(job.pages, 8) << Diagnostics();
        EXPECT_NEAR(job.firstTrimWidth, 148, 0.01);
        EXPECT_NEAR(job.firstTrimHeight, 210, 0.01);
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(std::count(dialogs.begin(), dialogs.end(), "The PDF has changed"), boxQuestions);
        EXPECT_TRUE(offGuiDialogs.empty()) << offGuiDialogs.front();
        return job;
    }

    std::string changed;
};

// Opened in the window after it is up, the job is read on a worker thread;
// the source check's question is shown by the interface thread while the
// worker waits.
TEST_F(ChangedSourceJob, ReadOnAWorkerAsksOnTheInterfaceThread)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    ASSERT_EQ(Viewer().OpenFile(changed), vlxviewer::Viewer::FileOpening::Handled);
    ExpectOpenedWithTheFilesBoxes(1);
    CloseAndEnd();
}

// The window command with a job: the job arrives while the window's first
// show still waits for the engine in its busy loop. It opens once the
// window is free, not inside that wait (where the engine's answers to the
// read would come after the read had gone). The new window is in its quick
// interface: the changed boxes are taken without a question, and as that
// interface cannot show this job the user is asked to switch and says Yes.
TEST_F(ChangedSourceJob, HandedOverWhileTheWindowOpensOpensOnceTheWindowIsFree)
{
    Load(Viewer());
    ASSERT_TRUE(Viewer().ChooseMenuItem("FELK:Vorlex"));
    ASSERT_EQ(Viewer().OpenFile(changed), vlxviewer::Viewer::FileOpening::Handled);
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [] { return host::MainWindowExists.load() && !host::MainWindowOpening.load(); }, Bound));
    const OpenedJob job = ExpectOpenedWithTheFilesBoxes(0);
    EXPECT_NE(job.mode, DataProstredi::ModeQuick);
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_EQ(std::count(dialogs.begin(), dialogs.end(), "Question"), 1) << "the mode question";
    }
    CloseAndEnd();
}

// The viewer unloads the plug-in (SIGTERM or Ctrl-C to the window command)
// while a message box is up over the window, run in its real modal loop as
// for the user: the box ends unanswered, the window's close asks nothing
// more, and the unload goes through without waiting out its bounds (each
// bound overrun prints its line) and with the interface thread ended.
TEST_F(MainWindowEndToEnd, TheUnloadBreaksOffAnOpenMessageBoxAndEndsTheSession)
{
    Load(Viewer());
    OpenWindow();
    struct BoxRun
    {
        std::atomic<bool> up{false};
        std::atomic<bool> ended{false};
        std::atomic<int> code{0};
        std::atomic<int> runs{0};
    };
    auto box = std::make_shared<BoxRun>();
    ModalRunner real;
    real.runDialog = [box](wxDialog& dialog)
    {
        ++box->runs;
        // Handled inside the dialog's own loop: the box is up.
        wxTheApp->CallAfter([box] { box->up = true; });
        box->code = dialog.ShowModal();
        box->ended = true;
        return box->code.load();
    };
    SetModalRunner(real);
    // The job-file commands' box (message 3), as the controller shows it.
    wxTheApp->CallAfter([] { GetJobFileDialogs().showMessage(3, "Nobody answers this.", "Vorlex", wxOK); });
    ASSERT_TRUE(Viewer().RunIdleUntil([box] { return box->up.load(); }, Bound));

    testing::internal::CaptureStderr();
    EXPECT_TRUE(Viewer().Unload());
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(box->ended);
    EXPECT_EQ(box->code, wxID_CANCEL);
    EXPECT_EQ(box->runs, 1) << "a box was shown during the unload";
    for (const char* overrun : {"still running after", "did not close within", "did not end within"})
        EXPECT_EQ(errors.find(overrun), std::string::npos) << errors;
    EXPECT_FALSE(host::MainWindowExists.load());
    EXPECT_FALSE(host::IsGuiRunning());
}

namespace
{

// What the user does in the dialog before pressing OK, through its
// handlers as the toolkit calls them.
using DialogScript = std::function<void(wxExpOptionsDial&)>;

void Click(wxExpOptionsDial& dialog, int id, bool on)
{
    wxWindow* control = dialog.FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    wxCommandEvent event(dynamic_cast<wxRadioButton*>(control) ? wxEVT_RADIOBUTTON : wxEVT_CHECKBOX, id);
    if (auto* box = dynamic_cast<wxCheckBox*>(control))
        box->SetValue(on);
    if (auto* radio = dynamic_cast<wxRadioButton*>(control))
        radio->SetValue(on);
    event.SetInt(on ? 1 : 0);
    event.SetEventObject(control);
    control->ProcessWindowEvent(event);
}

// The correction on, started anew from zero values (New).
void NewCorrection(wxExpOptionsDial& dialog)
{
    Click(dialog, 7654, true);
    wxCommandEvent fresh(wxEVT_BUTTON, 7680);
    fresh.SetEventObject(dialog.FindWindow(7680));
    dialog.FindWindow(7680)->ProcessWindowEvent(fresh);
}

void TypeNumber(wxExpOptionsDial& dialog, int id, const char* text)
{
    auto* field = dynamic_cast<SpinText*>(dialog.FindWindow(id));
    ASSERT_NE(field, nullptr) << id;
    field->GetTextCtrl()->ChangeValue(text);
    field->Commit();
}

void TypeSuffix(wxExpOptionsDial& dialog, int id, const char* text)
{
    auto* entry = dynamic_cast<wxTextCtrl*>(dialog.FindWindow(id));
    ASSERT_NE(entry, nullptr) << id;
    entry->ChangeValue(text);
    wxFocusEvent lost(wxEVT_KILL_FOCUS, id);
    lost.SetEventObject(entry);
    entry->ProcessWindowEvent(lost);
}

std::string NameOf(const std::string& path)
{
    return fs::path(path).filename().string();
}

} // namespace

// The options chosen in the export options dialog (command 3775) reach the
// exported PDF; Cancel changes nothing in the next export.
TEST_F(MainWindowEndToEnd, ExportOptionsChosenInTheDialogReachThePdf)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    ASSERT_NO_FATAL_FAILURE(OpenExampleJob());

    const std::string plainPath = Export();
    ASSERT_FALSE(plainPath.empty()) << Diagnostics();
    const std::vector<ExportedPage> plain = ReadPages(plainPath);
    ASSERT_EQ(plain.size(), 4u);

    // Runs the dialog with the script, answering OK (or Cancel, or with the
    // close box), then exports; every output the export saved.
    constexpr int CloseBox = -1;
    auto exportWith = [&](const DialogScript& script, int closeWith) {
        ModalRunner runner;
        runner.runDialog = [&](wxDialog& dialog) -> int {
            if (auto* options = dynamic_cast<wxExpOptionsDial*>(&dialog))
            {
                script(*options);
                if (closeWith != CloseBox)
                    return PressDialogButton(dialog, closeWith);
                // The toolkit's close box cancels a dialog on the screen.
                dialog.SetReturnCode(0);
                dialog.Show();
                dialog.Close();
                return dialog.GetReturnCode();
            }
            if (dynamic_cast<wxIDialog*>(&dialog))
                for (const int button : {int(wxID_YES), int(wxID_OK)})
                    if (dialog.FindWindow(button))
                        return PressDialogButton(dialog, button);
            return dialog.GetAffirmativeId();
        };
        SetModalRunner(runner);
        EXPECT_TRUE(SendCommand(3775));
        const std::string first = Export();
        Viewer().RunIdleUntil([this] { return GetEngineQueue().IsEmpty(); }, Bound);
        std::lock_guard<std::mutex> guard(lock);
        std::vector<std::string> all = saved;
        if (all.empty() && !first.empty())
            all.push_back(first);
        return all;
    };
    auto reset = [](wxExpOptionsDial& dialog) {
        // Back to no option at all, as the user clears every box.
        Click(dialog, 7721, false);
        Click(dialog, 7654, false);
        Click(dialog, 7657, false);
        for (int id : {7723, 7724, 7725})
            Click(dialog, id, false);
    };

    struct Case
    {
        const char* name;
        DialogScript script;
        std::function<void(const std::vector<std::string>& outputs)> check;
    };
    const std::vector<Case> cases = {
        {"fixed rotation of front and back",
         [&](wxExpOptionsDial& d) {
             reset(d);
             Click(d, 7721, true);
             Click(d, 7685, true);
             Click(d, 7554, true);
         },
         [&](const std::vector<std::string>& outputs) {
             const std::vector<ExportedPage> pages = ReadPages(outputs.at(0));
             ASSERT_EQ(pages.size(), plain.size());
             for (const ExportedPage& page : pages)
                 EXPECT_EQ(page.rotate, 90);
         }},
        {"automatic rotation, portrait preferred",
         [&](wxExpOptionsDial& d) {
             reset(d);
             Click(d, 7721, true);
             Click(d, 7681, true);
             Click(d, 7682, true);
         },
         [&](const std::vector<std::string>& outputs) {
             // The sheet lies across: a quarter turn makes it portrait, on
             // the backs as on the fronts (their turn is the front's while
             // the backs are not reversed).
             const std::vector<ExportedPage> pages = ReadPages(outputs.at(0));
             ASSERT_EQ(pages.size(), 4u);
             for (const ExportedPage& page : pages)
                 EXPECT_EQ(page.rotate, 90);
         }},
        {"automatic rotation, landscape preferred, back reversed",
         [&](wxExpOptionsDial& d) {
             reset(d);
             Click(d, 7721, true);
             Click(d, 7681, true);
             Click(d, 7683, true);
             Click(d, 7684, true);
         },
         [&](const std::vector<std::string>& outputs) {
             // The sheet lies across already: the fronts stay, the backs turn.
             const std::vector<ExportedPage> pages = ReadPages(outputs.at(0));
             ASSERT_EQ(pages.size(), 4u);
             EXPECT_EQ(pages[0].rotate, 0);
             EXPECT_EQ(pages[1].rotate, 180);
             EXPECT_EQ(pages[2].rotate, 0);
             EXPECT_EQ(pages[3].rotate, 180);
         }},
        {"a front shift and rotation",
         [&](wxExpOptionsDial& d) {
             reset(d);
             NewCorrection(d);
             TypeNumber(d, 7686, "2");
             TypeNumber(d, 7690, "0.5");
         },
         [&](const std::vector<std::string>& outputs) {
             const std::vector<ExportedPage> pages = ReadPages(outputs.at(0));
             ASSERT_EQ(pages.size(), plain.size());
             EXPECT_FALSE(pages[0].content == plain[0].content) << "the front moved";
             EXPECT_TRUE(pages[1].content == plain[1].content) << "the back stayed";
         }},
        {"a back shift",
         [&](wxExpOptionsDial& d) {
             reset(d);
             NewCorrection(d);
             TypeNumber(d, 7689, "-1.5");
         },
         [&](const std::vector<std::string>& outputs) {
             const std::vector<ExportedPage> pages = ReadPages(outputs.at(0));
             ASSERT_EQ(pages.size(), plain.size());
             EXPECT_TRUE(pages[0].content == plain[0].content) << "the front stayed";
             EXPECT_FALSE(pages[1].content == plain[1].content) << "the back moved";
         }},
        {"advanced scale and skew",
         [&](wxExpOptionsDial& d) {
             reset(d);
             NewCorrection(d);
             Click(d, 7655, true);
             TypeNumber(d, 7692, "101");
             TypeNumber(d, 7696, "0.2");
         },
         [&](const std::vector<std::string>& outputs) {
             const std::vector<ExportedPage> pages = ReadPages(outputs.at(0));
             ASSERT_EQ(pages.size(), plain.size());
             EXPECT_FALSE(pages[0].content == plain[0].content);
             EXPECT_TRUE(pages[1].content == plain[1].content);
         }},
        {"one sheet per file with three digits",
         [&](wxExpOptionsDial& d) {
             reset(d);
             Click(d, 7657, true);
             Click(d, 7658, false);
             Click(d, 7659, true);
             Click(d, 7660, true);
             TypeNumber(d, 7668, "3");
         },
         [&](const std::vector<std::string>& outputs) {
             ASSERT_EQ(outputs.size(), 2u);
             EXPECT_NE(NameOf(outputs[0]).find("001"), std::string::npos) << NameOf(outputs[0]);
             EXPECT_NE(NameOf(outputs[1]).find("002"), std::string::npos) << NameOf(outputs[1]);
             EXPECT_EQ(ReadPages(outputs[0]).size(), 2u);
         }},
        {"reversed sheets",
         [&](wxExpOptionsDial& d) {
             reset(d);
             Click(d, 7723, true);
         },
         [&](const std::vector<std::string>& outputs) {
             const std::vector<ExportedPage> pages = ReadPages(outputs.at(0));
             ASSERT_EQ(pages.size(), plain.size());
             EXPECT_TRUE(pages[0] == plain[2]);
             EXPECT_TRUE(pages[2] == plain[0]);
         }},
        {"reversed sides",
         [&](wxExpOptionsDial& d) {
             reset(d);
             Click(d, 7724, true);
         },
         [&](const std::vector<std::string>& outputs) {
             const std::vector<ExportedPage> pages = ReadPages(outputs.at(0));
             ASSERT_EQ(pages.size(), plain.size());
             EXPECT_TRUE(pages[0] == plain[1]);
             EXPECT_TRUE(pages[1] == plain[0]);
         }},
        {"front and back in files of their own, with their suffixes",
         [&](wxExpOptionsDial& d) {
             reset(d);
             Click(d, 7657, true);
             Click(d, 7658, true);
             Click(d, 7659, false);
             TypeSuffix(d, 7664, "_fr");
             TypeSuffix(d, 7666, "_bk");
         },
         [&](const std::vector<std::string>& outputs) {
             ASSERT_EQ(outputs.size(), 2u);
             EXPECT_NE(NameOf(outputs[0]).find("_fr"), std::string::npos) << NameOf(outputs[0]);
             EXPECT_NE(NameOf(outputs[1]).find("_bk"), std::string::npos) << NameOf(outputs[1]);
             const std::vector<ExportedPage> fronts = ReadPages(outputs[0]);
             ASSERT_EQ(fronts.size(), 2u);
             EXPECT_TRUE(fronts[0] == plain[0]);
             EXPECT_TRUE(fronts[1] == plain[2]);
         }},
        {"equal suffixes are numbered",
         [&](wxExpOptionsDial& d) {
             reset(d);
             Click(d, 7657, true);
             Click(d, 7658, true);
             Click(d, 7659, false);
             TypeSuffix(d, 7664, "_s");
             TypeSuffix(d, 7666, "_s");
             TypeNumber(d, 7668, "2");
         },
         [&](const std::vector<std::string>& outputs) {
             ASSERT_GE(outputs.size(), 2u);
             EXPECT_NE(NameOf(outputs[0]).find("01"), std::string::npos) << NameOf(outputs[0]);
             EXPECT_NE(NameOf(outputs[1]).find("02"), std::string::npos) << NameOf(outputs[1]);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> outputs = exportWith(c.script, wxID_OK);
        ASSERT_FALSE(outputs.empty()) << Diagnostics();
        for (const std::string& path : outputs)
            EXPECT_TRUE(ReadExport(path).checked) << path;
        c.check(outputs);
    }

    // Cancel and the close box change nothing: the last options (front and
    // back in two files) stay in force.
    for (const int ending : {int(wxID_CANCEL), CloseBox})
    {
        SCOPED_TRACE(ending == CloseBox ? "close box" : "Cancel");
        const std::vector<std::string> cancelled = exportWith(
            [&](wxExpOptionsDial& d) {
                reset(d);
                Click(d, 7723, true);
            },
            ending);
        ASSERT_EQ(cancelled.size(), 2u);
    }
    // OK with every option cleared gives the plain export again.
    const std::vector<std::string> cleared = exportWith(reset, wxID_OK);
    ASSERT_EQ(cleared.size(), 1u);
    EXPECT_TRUE(ReadPages(cleared[0]) == plain);

    CloseAndEnd();
}

// Several sheets per file, chosen in the dialog, split a job of four sheets
// (a booklet of sixteen pages, four on each sheet) into two files of two
// sheets each, the fronts and backs in the order of the whole export.
TEST_F(MainWindowEndToEnd, SeveralSheetsPerFileSplitAJobOfFourSheetsIntoFilesOfTwo)
{
    // The example's eight pages twice over, and a booklet job of them.
    const std::string sixteen = (work / "sixteen.pdf").string();
    {
        QPDF first;
        QPDF second;
        first.processFile(pdf.c_str());
        second.processFile(pdf.c_str());
        QPDF joined;
        joined.emptyPDF();
        QPDFPageDocumentHelper pages(joined);
        for (QPDF* source : {&first, &second})
            for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*source).getAllPages())
                pages.addPage(page, false);
        QPDFWriter writer(joined, sixteen.c_str());
        writer.write();
    }
    const CommandResult made = RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(work.string()) +
                                          " booklet sixteen " + ShellQuote(sixteen) + " 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    ASSERT_EQ(Viewer().OpenFile((work / "sixteen.vlx").string()), vlxviewer::Viewer::FileOpening::Handled);
    ASSERT_NO_FATAL_FAILURE(WaitForSheets(4));

    const std::string plainPath = Export();
    ASSERT_FALSE(plainPath.empty()) << Diagnostics();
    const std::vector<ExportedPage> plain = ReadPages(plainPath);
    ASSERT_EQ(plain.size(), 8u) << "four sheets, front and back, in one file";

    ModalRunner runner;
    runner.runDialog = [&](wxDialog& dialog) -> int
    {
        if (auto* options = dynamic_cast<wxExpOptionsDial*>(&dialog))
        {
            Click(*options, 7657, true);
            Click(*options, 7658, false);
            Click(*options, 7659, true);
            Click(*options, 7661, true);
            TypeNumber(*options, 7662, "2");
            return PressDialogButton(dialog, wxID_OK);
        }
        if (dynamic_cast<wxIDialog*>(&dialog))
            for (const int button : {int(wxID_YES), int(wxID_OK)})
                if (dialog.FindWindow(button))
                    return PressDialogButton(dialog, button);
        return dialog.GetAffirmativeId();
    };
    SetModalRunner(runner);
    ASSERT_TRUE(SendCommand(3775));
    Export();
    Viewer().RunIdleUntil([] { return GetEngineQueue().IsEmpty(); }, Bound);
    std::vector<std::string> outputs;
    {
        std::lock_guard<std::mutex> guard(lock);
        outputs = saved;
    }
    ASSERT_EQ(outputs.size(), 2u) << Diagnostics();
    const std::vector<ExportedPage> firstFile = ReadPages(outputs[0]);
    const std::vector<ExportedPage> secondFile = ReadPages(outputs[1]);
    ASSERT_EQ(firstFile.size(), 4u);
    ASSERT_EQ(secondFile.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_TRUE(firstFile[i] == plain[i]) << "page " << i + 1 << " of the first file";
        EXPECT_TRUE(secondFile[i] == plain[4 + i]) << "page " << i + 1 << " of the second file";
    }
    CloseAndEnd();
}

// Reversed groups act on runs of sheets that carry the same pages, and such
// a run can cross from one imposition into the next when the job's pages
// run across its impositions. The small job of the example program has one:
// the first imposition's only sheet and the second's first sheet both end
// with page 2 (its seven copies fill them), the second's last sheet holds
// page 3. With the option chosen in the dialog, the one PDF of the job
// starts with the run's last sheet; each imposition's own PDF is written in
// the order the impositions first appear in that list.
TEST_F(MainWindowEndToEnd, ReversedGroupsReorderARunOfSheetsAcrossTwoImpositions)
{
    const CommandResult made = RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(work.string()) + " across");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string across = (work / "across.vlx").string();
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    ASSERT_EQ(Viewer().OpenFile(across), vlxviewer::Viewer::FileOpening::Handled);
    std::function<bool()> loaded = []
    {
        wxMainFrm* frame = MainFrame();
        return frame && frame->GetController()->GetJob() && frame->GetController()->GetJob()->GetCount() == 2 &&
               !frame->IsBusyOrWaiting();
    };
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&]
        {
            bool done = false;
            return OnGui(loaded, done) && done;
        },
        Bound));

    // The export asks how a job of several impositions is written: one PDF
    // (6402) or a PDF of each (6401).
    int whichAnswer = 6402;
    int whichAsked = 0;
    // The warning that a run of sheets is split between two files.
    int splitAnswer = QuestionYes;
    int splitWarnings = 0;
    SetControllerQuestionHandler(
        [&](ControllerQuestion& question)
        {
            std::lock_guard<std::mutex> guard(lock);
            questions.push_back(question.title.utf8_string() + ": " + question.message.utf8_string());
            if (question.messageId == 9)
            {
                ++whichAsked;
                return whichAnswer;
            }
            if (question.message == GetTextForKey("MSG/SEPARATEEXPORTWARNING"))
            {
                ++splitWarnings;
                return splitAnswer;
            }
            if (!question.buttons.empty())
                return question.buttons.front().first;
            return (question.standardButtons & QuestionYes) ? int(QuestionYes) : int(QuestionOk);
        });
    bool reversed = false;
    ModalRunner runner;
    runner.runDialog = [&](wxDialog& dialog) -> int
    {
        if (auto* options = dynamic_cast<wxExpOptionsDial*>(&dialog))
        {
            Click(*options, 7725, reversed);
            return PressDialogButton(dialog, wxID_OK);
        }
        if (dynamic_cast<wxIDialog*>(&dialog))
            for (const int button : {int(wxID_YES), int(wxID_OK)})
                if (dialog.FindWindow(button))
                    return PressDialogButton(dialog, button);
        return dialog.GetAffirmativeId();
    };
    SetModalRunner(runner);
    // Every file the export saved, in the order saved.
    auto exportAll = [&]
    {
        Export();
        Viewer().RunIdleUntil([] { return GetEngineQueue().IsEmpty(); }, Bound);
        std::lock_guard<std::mutex> guard(lock);
        return saved;
    };
    auto widthsOf = [](const std::string& path)
    {
        std::vector<long> widths;
        for (const auto& size : ReadExport(path).pageSizes)
            widths.push_back(std::lround(size.first / 72 * 25.4));
        return widths;
    };

    const std::vector<std::string> plainFiles = exportAll();
    ASSERT_EQ(plainFiles.size(), 1u) << Diagnostics();
    EXPECT_EQ(whichAsked, 1);
    EXPECT_TRUE(ReadExport(plainFiles[0]).checked);
    // The first imposition's sheet is 250 mm wide, the second's 270 mm.
    EXPECT_EQ(widthsOf(plainFiles[0]), (std::vector<long>{250, 270, 270}));
    const std::vector<ExportedPage> plain = ReadPages(plainFiles[0]);
    ASSERT_EQ(plain.size(), 3u);

    reversed = true;
    ASSERT_TRUE(SendCommand(3775));
    const std::vector<std::string> reversedFiles = exportAll();
    ASSERT_EQ(reversedFiles.size(), 1u) << Diagnostics();
    const ExportedPdf checked = ReadExport(reversedFiles[0]);
    EXPECT_TRUE(checked.checked) << checked.checkOutput;
    EXPECT_EQ(widthsOf(reversedFiles[0]), (std::vector<long>{270, 250, 270}));
    const std::vector<ExportedPage> pages = ReadPages(reversedFiles[0]);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_TRUE(pages[0] == plain[1]) << "the run's last sheet first";
    EXPECT_TRUE(pages[1] == plain[0]);
    EXPECT_TRUE(pages[2] == plain[2]) << "a run of one sheet keeps its place";

    EXPECT_EQ(splitWarnings, 0) << "one PDF splits no run";

    // A PDF of each imposition splits the run between two files: the
    // export warns once, and No writes nothing.
    whichAnswer = 6401;
    splitAnswer = QuestionNo;
    {
        std::lock_guard<std::mutex> guard(lock);
        saved.clear();
    }
    ASSERT_TRUE(SendCommand(3718));
    std::function<bool()> free = [] { return !MainFrame()->IsBusyOrWaiting(); };
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&]
        {
            bool done = false;
            return GetEngineQueue().IsEmpty() && OnGui(free, done) && done;
        },
        Bound));
    EXPECT_EQ(splitWarnings, 1);
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_TRUE(saved.empty()) << "No keeps the run whole: nothing is written";
    }
    // Yes: the second imposition's file comes first, with its own sheets
    // in their order; the first's follows.
    splitAnswer = QuestionYes;
    const std::vector<std::string> eachFiles = exportAll();
    EXPECT_EQ(splitWarnings, 2);
    ASSERT_EQ(eachFiles.size(), 2u) << Diagnostics();
    EXPECT_NE(NameOf(eachFiles[0]).find("Second"), std::string::npos) << NameOf(eachFiles[0]);
    EXPECT_NE(NameOf(eachFiles[1]).find("First"), std::string::npos) << NameOf(eachFiles[1]);
    const std::vector<ExportedPage> second = ReadPages(eachFiles[0]);
    const std::vector<ExportedPage> first = ReadPages(eachFiles[1]);
    ASSERT_EQ(second.size(), 2u);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_TRUE(second[0] == plain[1]);
    EXPECT_TRUE(second[1] == plain[2]);
    EXPECT_TRUE(first[0] == plain[0]);

    // Cleared again, the one PDF is the plain one.
    whichAnswer = 6402;
    reversed = false;
    ASSERT_TRUE(SendCommand(3775));
    const std::vector<std::string> clearedFiles = exportAll();
    ASSERT_EQ(clearedFiles.size(), 1u) << Diagnostics();
    EXPECT_TRUE(ReadPages(clearedFiles[0]) == plain);
    CloseAndEnd();
}

namespace
{

// A page rendered by pdftoppm as a binary PPM.
struct RenderedPage
{
    int width = 0;
    int height = 0;
    double pixelsPerMm = 0;
    std::vector<unsigned char> rgb;

    bool Load(const std::string& path, double dpi)
    {
        std::ifstream in(path, std::ios::binary);
        std::string magic;
        int maximum = 0;
        in >> magic >> width >> height >> maximum;
        in.get();
        if (magic != "P6" || width <= 0 || height <= 0)
            return false;
        rgb.resize(static_cast<size_t>(width) * height * 3);
        in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
        pixelsPerMm = dpi / 25.4;
        return in.good();
    }
    // Some dark pixel within half a millimetre of the point (millimetres
    // from the page's upper left corner).
    bool DarkNear(double xMm, double yMm) const
    {
        const int reach = static_cast<int>(std::ceil(pixelsPerMm / 2));
        const int cx = static_cast<int>(xMm * pixelsPerMm);
        const int cy = static_cast<int>(yMm * pixelsPerMm);
        for (int y = cy - reach; y <= cy + reach; ++y)
            for (int x = cx - reach; x <= cx + reach; ++x)
            {
                if (x < 0 || y < 0 || x >= width || y >= height)
                    continue;
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                if (p[0] < 110 && p[1] < 110 && p[2] < 110)
                    return true;
            }
        return false;
    }
};

} // namespace

// The calibration sheet from the measuring tool, reached as the user reaches
// it (export options, Measure, Generate), written through the viewer and
// rendered: both pages of the 320 x 225 mm sheet carry the three marks of
// the standard method on a landscape sheet where they are placed, with the
// default distance of 5 mm: A and B on the bottom edge, 10 mm in from the
// left and right edges, their arrows pointing up at 5 mm above the edge, and
// C on the left edge at half the height, its arrow pointing right at 5 mm
// from the edge. Nothing is drawn elsewhere. The sheet is written into the
// user's data folder, and the completion message names that file (its offer
// to show it is declined here).
TEST_F(MainWindowEndToEnd, TheCalibrationSheetIsWrittenWithItsMarksOnBothPages)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    ASSERT_NO_FATAL_FAILURE(OpenExampleJob());

    std::vector<std::string> completions;
    SetControllerQuestionHandler(
        [&](ControllerQuestion& question)
        {
            std::lock_guard<std::mutex> guard(lock);
            questions.push_back(question.title.utf8_string() + ": " + question.message.utf8_string());
            // The tool's completion message: Continue (6401), not the
            // offer to show the file (6400).
            if (question.messageId == 39)
            {
                completions.push_back(question.message.utf8_string());
                return 6401;
            }
            if (!question.buttons.empty())
                return question.buttons.front().first;
            return (question.standardButtons & QuestionYes) ? int(QuestionYes) : int(QuestionOk);
        });
    int toolsRun = 0;
    ModalRunner runner;
    runner.runDialog = [&](wxDialog& dialog) -> int
    {
        auto press = [&dialog](int id)
        {
            wxWindow* button = dialog.FindWindow(id);
            EXPECT_NE(button, nullptr) << id;
            if (!button)
                return;
            EXPECT_TRUE(button->IsEnabled()) << id;
            wxCommandEvent event(wxEVT_BUTTON, id);
            event.SetEventObject(button);
            button->ProcessWindowEvent(event);
        };
        if (dynamic_cast<wxExpOptionsDial*>(&dialog))
        {
            press(7720);
            return PressDialogButton(dialog, wxID_CANCEL);
        }
        if (dialog.FindWindow(7730))
        {
            ++toolsRun;
            press(7730);
            return PressDialogButton(dialog, wxID_CANCEL);
        }
        return dialog.GetAffirmativeId();
    };
    SetModalRunner(runner);
    {
        std::lock_guard<std::mutex> guard(lock);
        saved.clear();
    }
    ASSERT_TRUE(SendCommand(3775));
    EXPECT_EQ(toolsRun, 1);
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&]
        {
            std::lock_guard<std::mutex> guard(lock);
            return !completions.empty();
        },
        Bound))
        << Diagnostics();
    ASSERT_TRUE(Viewer().RunIdleUntil([] { return GetEngineQueue().IsEmpty(); }, Bound));
    // The sheet is one file in the user's data folder, and the message
    // names it; the viewer shows no unsaved document of it.
    std::function<wxString()> dataFolder = [] { return MainFrame()->GetController()->GetUserDataPath(); };
    wxString folderPath;
    ASSERT_TRUE(OnGui(dataFolder, folderPath));
    const std::string sheet = (folderPath + wxS("Measure.pdf")).utf8_string();
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_TRUE(saved.empty()) << saved.front();
        EXPECT_TRUE(saveErrors.empty()) << saveErrors;
        ASSERT_EQ(completions.size(), 1u);
        EXPECT_NE(completions.front().find(sheet), std::string::npos) << completions.front() << " / " << sheet;
    }
    ASSERT_TRUE(fs::exists(sheet)) << sheet;
    EXPECT_EQ(NameOf(sheet), "Measure.pdf");
    const ExportedPdf pdf = ReadExport(sheet);
    EXPECT_TRUE(pdf.checked) << pdf.checkOutput;
    ASSERT_EQ(pdf.pageSizes.size(), 2u);
    for (const auto& size : pdf.pageSizes)
    {
        EXPECT_NEAR(size.first, 320 / 25.4 * 72, 0.01);
        EXPECT_NEAR(size.second, 225 / 25.4 * 72, 0.01);
    }

    const double dpi = 150;
    const std::string prefix = (output / "measure").string();
    const CommandResult rendered =
        RunCommand("pdftoppm -r 150 " + ShellQuote(sheet) + " " + ShellQuote(prefix) + " 2>&1");
    ASSERT_EQ(rendered.status, 0) << rendered.output;
    for (int side = 1; side <= 2; ++side)
    {
        SCOPED_TRACE("page " + std::to_string(side));
        RenderedPage page;
        ASSERT_TRUE(page.Load(prefix + "-" + std::to_string(side) + ".ppm", dpi));
        EXPECT_NEAR(page.width, 320 / 25.4 * dpi, 1);
        // The arrow heads: 1.5 mm long and wide, tips 5 mm off the edge.
        EXPECT_TRUE(page.DarkNear(10, 220.8)) << "A's arrow";
        EXPECT_TRUE(page.DarkNear(310, 220.8)) << "B's arrow";
        EXPECT_TRUE(page.DarkNear(4.2, 112.5)) << "C's arrow";
        // The labels stand in their 5.5 x 3.5 mm boxes above A and B's
        // arrows and right of C's.
        auto inkIn = [&page](double left, double top, double width, double height)
        {
            for (double y = top; y <= top + height; y += 0.25)
                for (double x = left; x <= left + width; x += 0.25)
                    if (page.DarkNear(x, y))
                        return true;
            return false;
        };
        EXPECT_TRUE(inkIn(7.5, 216.8, 5, 2.8)) << "A's label";
        EXPECT_TRUE(inkIn(307.5, 216.8, 5, 2.8)) << "B's label";
        EXPECT_TRUE(inkIn(5.5, 111, 5, 2.8)) << "C's label";
        // Paper elsewhere: the middle of the sheet and of its top and right
        // edges, where only the advanced method puts marks.
        EXPECT_FALSE(inkIn(150, 100, 20, 20)) << "the middle";
        EXPECT_FALSE(inkIn(150, 0.5, 20, 6)) << "the top edge";
        EXPECT_FALSE(inkIn(313, 100, 6.5, 20)) << "the right edge";
    }
    CloseAndEnd();
}

// The other ways the options come in: the question before an export opens
// the dialog (that export does not start, the next one uses the options), a
// named correction chosen from the list, and the job's own setting, which
// is saved with the job and used again when the job is opened anew.
TEST_F(MainWindowEndToEnd, TheExportQuestionNamedCorrectionsAndTheJobsOwnSettingReachThePdf)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    auto openJob = [&] { OpenExampleJob(); };
    openJob();
    int step = 0;
    auto exportPages = [&] {
        ++step;
        const std::string path = Export();
        EXPECT_FALSE(path.empty()) << "export " << step << " " << Diagnostics();
        return path.empty() ? std::vector<ExportedPage>() : ReadPages(path);
    };
    const std::vector<ExportedPage> plain = exportPages();
    ASSERT_EQ(plain.size(), 4u);

    DialogScript script;
    int dialogsRun = 0;
    ModalRunner runner;
    runner.runDialog = [&](wxDialog& dialog) -> int {
        if (auto* options = dynamic_cast<wxExpOptionsDial*>(&dialog))
        {
            ++dialogsRun;
            script(*options);
            return PressDialogButton(dialog, wxID_OK);
        }
        if (dynamic_cast<wxIDialog*>(&dialog))
            for (const int button : {int(wxID_YES), int(wxID_OK)})
                if (dialog.FindWindow(button))
                    return PressDialogButton(dialog, button);
        return dialog.GetAffirmativeId();
    };
    SetModalRunner(runner);

    // A correction in force makes the export ask first.
    script = [](wxExpOptionsDial& d) {
        NewCorrection(d);
        TypeNumber(d, 7686, "2");
    };
    ASSERT_TRUE(SendCommand(3775));
    ASSERT_EQ(dialogsRun, 1);
    int showOptions = 0;
    SetControllerQuestionHandler([&](ControllerQuestion& question) {
        std::lock_guard<std::mutex> guard(lock);
        questions.push_back(question.message.utf8_string());
        // "Show export options" the first time it is asked, then
        // "Continue"; other questions their first answer, else OK or Yes.
        if (question.buttons.size() >= 2 && question.buttons[1].first == 6401 && showOptions == 0)
        {
            ++showOptions;
            return question.buttons[1].first;
        }
        if (!question.buttons.empty())
            return question.buttons.front().first;
        return (question.standardButtons & QuestionYes) ? int(QuestionYes) : int(QuestionOk);
    });
    script = [](wxExpOptionsDial& d) {
        Click(d, 7654, false);
        Click(d, 7723, true);
    };
    {
        std::lock_guard<std::mutex> guard(lock);
        saved.clear();
    }
    ASSERT_TRUE(SendCommand(3718));
    Viewer().RunIdleUntil([] { return GetEngineQueue().IsEmpty(); }, Bound);
    EXPECT_EQ(showOptions, 1);
    EXPECT_EQ(dialogsRun, 2);
    {
        std::lock_guard<std::mutex> guard(lock);
        EXPECT_TRUE(saved.empty()) << "the export did not start";
    }
    std::vector<ExportedPage> pages = exportPages();
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_TRUE(pages[0] == plain[2]) << "reversed sheets from the dialog the question opened";

    // A named correction from the list: reversed sides, stored beforehand.
    {
        ExportSetting named;
        named.CorName = "Sides";
        named.ReverseSide = true;
        UConfig store(ConfigAppName, ConfigVendorName, wxString());
        WriteNamedExportSettings(store, {&named}, {}, 1);
    }
    script = [](wxExpOptionsDial& d) {
        wxComboSave* row = d.GetPresetRow();
        ASSERT_EQ(row->GetCombo()->GetCount(), 1u);
        row->SetSelection(0);
        wxCommandEvent picked(wxEVT_COMBOBOX, 7719);
        picked.SetInt(0);
        row->GetCombo()->ProcessWindowEvent(picked);
    };
    ASSERT_TRUE(SendCommand(3775));
    pages = exportPages();
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_TRUE(pages[0] == plain[1]) << "reversed sides from the named correction";

    // The job's own setting: ticked, reversed sheets and sides, OK; then the
    // job is saved and opened anew with the user's setting cleared.
    script = [](wxExpOptionsDial& d) {
        Click(d, 7656, true);
        Click(d, 7723, true);
        Click(d, 7724, true);
    };
    ASSERT_TRUE(SendCommand(3775));
    std::function<bool()> jobHolds = [] {
        CProstredi* controller = MainFrame()->GetController();
        return controller->impoexportsetting && controller->GetJob()->exportsetting.ReverseSheet &&
               controller->GetJob()->exportsetting.ReverseSide;
    };
    bool holds = false;
    ASSERT_TRUE(OnGui(jobHolds, holds));
    EXPECT_TRUE(holds);
    pages = exportPages();
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_TRUE(pages[0] == plain[3]);
    const auto before = fs::last_write_time(job);
    ASSERT_TRUE(SendCommand(3703));
    std::function<bool()> free = [] { return !MainFrame()->IsBusyOrWaiting(); };
    Viewer().RunIdleUntil(
        [&]
        {
            bool done = false;
            return GetEngineQueue().IsEmpty() && OnGui(free, done) && done;
        },
        Bound);
    std::function<bool()> clearUsers = [] {
        CProstredi* controller = MainFrame()->GetController();
        controller->exportsetting.Reset();
        controller->GetJob()->exportsetting.Reset();
        return true;
    };
    ASSERT_TRUE(OnGui(clearUsers, holds));
    EXPECT_NE(fs::last_write_time(job), before) << "the job was saved";
    openJob();
    std::function<bool()> jobHoldsAgain = [] {
        CProstredi* controller = MainFrame()->GetController();
        return controller->GetJob()->exportsetting.ReverseSheet && !MainFrame()->IsBusyOrWaiting();
    };
    // The job opens on a worker; its setting comes with it.
    EXPECT_TRUE(Viewer().RunIdleUntil(
        [&] {
            bool again = false;
            return OnGui(jobHoldsAgain, again) && again;
        },
        Bound))
        << "the reopened job holds its setting";
    pages = exportPages();
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_TRUE(pages[0] == plain[3]) << "the job's own setting came back with the job";

    // The run of the saved job without a window, as ./scripts/run.sh JOB
    // runs it in a process of its own, takes the job's setting as well.
    const CommandResult run =
        RunCommand(std::string(VLX_VIEWER_PATH) + " --plugin " + ShellQuote(std::string(VLX_PLUGINS_DIR) + "/vlxplugin.so") +
                   " --run 120000 " + ShellQuote(job) + " 2>&1");
    ASSERT_EQ(run.status, 0) << run.output;
    std::string headless = run.output;
    while (!headless.empty() && (headless.back() == '\n' || headless.back() == '\r'))
        headless.pop_back();
    pages = ReadPages(headless);
    ASSERT_EQ(pages.size(), 4u) << headless;
    EXPECT_TRUE(pages[0] == plain[3]) << "the headless run of the saved job keeps its own setting";
    CloseAndEnd();
}

// The search palette in the window session: on the example job, whose text
// mark takes its text from a data file, the palette opened by the canvas
// menu's command finds the widest entry, and its next button makes that
// sheet current with the mark in view.
TEST_F(MainWindowEndToEnd, TheSearchPaletteFindsTheWidestEntryAndStepsToItsSheet)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    ASSERT_EQ(Viewer().OpenFile(job), vlxviewer::Viewer::FileOpening::Handled);
    std::function<bool()> jobOpen = [] {
        wxMainFrm* frame = MainFrame();
        Montaz* m = frame ? frame->GetController()->GetCurrentMontaz() : nullptr;
        return m && m->GetSheetCount() == 2 && !frame->IsBusyOrWaiting();
    };
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&] {
            bool open = false;
            return OnGui(jobOpen, open) && open;
        },
        Bound));

    // A text mark on the sheet's front showing record 0 ("Al") on sheet 1
    // and record 1 ("Barbara Long") on sheet 2.
    const std::string names = (work / "names.csv").string();
    std::ofstream(names) << "Name\nAl\nBarbara Long\n";
    std::function<int()> addMark = [names] {
        CProstredi& controller = *MainFrame()->GetController();
        Montaz& m = *controller.GetCurrentMontaz();
        m.GetKrizky().markson = true;
        m.GetKrizky().custmarkson = true;
        ImportFile& data = m.GetImportFile();
        data.SetFileName(wxString::FromUTF8(names));
        data.GetSettings().namesinfirstrow = true;
        data.GetSettings().ignorefirstrow = true;
        if (!data.Load())
            return -1;
        CustomMarks& marks = m.GetKrizky().GetCustomMarks();
        CustomMark& mark = marks.AddNewMark(CustomMark::KindText);
        mark.SetText(wxS("[FIELD1]"));
        mark.positions.SetOnSheet();
        mark.showOn = CustomMark::ShowFront | CustomMark::ShowEverySheet;
        for (int s = 1; s <= 2; ++s)
            mark.recordTable.SetValue(s - 1, s, -1, false);
        const int id = mark.id;
        int index = -1;
        marks.SelectById(id, -1, false, &index);
        marks.UpdateSelectionSummary();
        m.currentsheet = 1;
        return id;
    };
    int markId = -1;
    ASSERT_TRUE(OnGui(addMark, markId));
    ASSERT_GE(markId, 0);

    ASSERT_TRUE(SendCommand(3782));
    std::function<bool()> found = [markId] {
        CProstredi& controller = *MainFrame()->GetController();
        const VyskytyCM& results = controller.GetSearchResults();
        return LookupWindow(SearchPaletteId) != nullptr && results.IsFinished() &&
               results.GetMarkId() == markId && !controller.GetSearchControl().IsRunning();
    };
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&] {
            bool done = false;
            return OnGui(found, done) && done;
        },
        Bound))
        << Diagnostics();

    // The widest: sheet 2. Its next button (7615) goes there.
    std::function<int()> widest = [] {
        int sheet = -1, position = -1, back = -1;
        MainFrame()->GetController()->GetSearchResults().GetAt(VyskytyCM::LargestMeasure, 0, sheet, position, back);
        return sheet;
    };
    int widestSheet = 0;
    ASSERT_TRUE(OnGui(widest, widestSheet));
    EXPECT_EQ(widestSheet, 2);
    std::function<bool()> next = [] {
        wxWindow* button = LookupWindow(7615);
        if (!button)
            return false;
        wxCommandEvent click(wxEVT_BUTTON, 7615);
        click.SetEventObject(button);
        button->ProcessWindowEvent(click);
        return true;
    };
    bool pressed = false;
    ASSERT_TRUE(OnGui(next, pressed) && pressed);
    std::function<bool()> shown = [markId] {
        CProstredi& controller = *MainFrame()->GetController();
        Montaz& m = *controller.GetCurrentMontaz();
        const CustomMark* mark = m.GetKrizky().GetSelectedMark();
        if (m.currentsheet != 2 || !mark || mark->id != markId)
            return false;
        const int placement = MarkOccurrencePlacement(*mark, -1);
        return controller.IsRectVisible(MarkRectAtOccurrence(m, *mark, 2, placement, false), false);
    };
    bool inView = false;
    ASSERT_TRUE(OnGui(shown, inView));
    EXPECT_TRUE(inView) << "sheet 2 current, the mark selected and in view";
    CloseAndEnd();
}

// The example booklet on SRA4 across: each sheet side holds two A5 pages
// (148 x 210 mm trimmed, 3 mm bleed in their files) either side of the spine
// at 160 mm; a page's bleeds reach 3 mm past its outer, top and bottom
// edges. Sheet 1 (the outer) is the export's pages 1 and 2, sheet 2 (folded
// inside it) pages 3 and 4.
constexpr double SpineMm = 160;

// The creep correction switched on in its palette (opened from the Window
// menu) with a paper of 1 mm moves the pages of the inner sheet one paper
// thickness towards the spine and leaves the outer sheet as it was.
TEST_F(MainWindowEndToEnd, TheCreepCorrectionSetInItsPaletteMovesTheInnerSheetsPages)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    OpenExampleJob();

    const std::string plainPath = Export();
    ASSERT_FALSE(plainPath.empty()) << Diagnostics();
    const std::vector<ExportedPage> plain = ReadPages(plainPath);
    ASSERT_EQ(plain.size(), 4u);

    ASSERT_TRUE(OpenFromWindowMenu(3104));
    ASSERT_TRUE(PaletteOpen(3604));
    ASSERT_TRUE(TickPaletteBox(6541, true));
    ASSERT_TRUE(TypeIntoPalette(6778, "1"));
    const std::string creepPath = Export();
    ASSERT_FALSE(creepPath.empty()) << Diagnostics();
    const std::vector<ExportedPage> creep = ReadPages(creepPath);
    ASSERT_EQ(creep.size(), 4u);

    for (size_t side = 0; side < 4; ++side)
    {
        SCOPED_TRACE(side);
        const std::vector<PlacedPage> before = PlacedPages(plain[side].content);
        const std::vector<PlacedPage> after = PlacedPages(creep[side].content);
        ASSERT_EQ(before.size(), 2u);
        ASSERT_EQ(after.size(), 2u);
        for (size_t k = 0; k < 2; ++k)
        {
            // Left of the spine a page moves right, right of it left (the
            // clip's middle tells the sides apart: a page's form starts at
            // its media box, 3 mm past the spine for a right page).
            const bool leftOfSpine = Middle(before[k]) < SpineMm * PointsPerMm;
            const double shift = side < 2 ? 0.0 : (leftOfSpine ? 1.0 : -1.0) * PointsPerMm;
            EXPECT_NEAR(after[k].x - before[k].x, shift, 0.01) << k;
            EXPECT_NEAR(after[k].y, before[k].y, 0.01) << k;
        }
    }
    CloseAndEnd();
}

// The bleed limit set in its dialog (command 3773 of the Imposition menu)
// cuts the automatic bleeds of the placed pages at 1 mm past the trim; the
// pages themselves stay where they were.
TEST_F(MainWindowEndToEnd, TheBleedLimitSetInItsDialogCutsTheBleedsOfThePlacedPages)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    OpenExampleJob();

    const std::string plainPath = Export();
    ASSERT_FALSE(plainPath.empty()) << Diagnostics();
    const std::vector<ExportedPage> plain = ReadPages(plainPath);
    ASSERT_EQ(plain.size(), 4u);

    int limitDialogs = 0;
    ModalRunner runner;
    runner.runDialog = [&limitDialogs](wxDialog& dialog) -> int
    {
        auto* limit = dynamic_cast<wxCheckBox*>(dialog.FindWindow(6564));
        auto* distance = dynamic_cast<SpinText*>(dialog.FindWindow(6779));
        if (limit && distance)
        {
            ++limitDialogs;
            limit->SetValue(true);
            distance->GetTextCtrl()->ChangeValue("1");
            distance->Commit();
            return PressDialogButton(dialog, wxID_OK);
        }
        if (dynamic_cast<wxIDialog*>(&dialog))
            for (const int button : {int(wxID_YES), int(wxID_OK)})
                if (dialog.FindWindow(button))
                    return PressDialogButton(dialog, button);
        return dialog.GetAffirmativeId();
    };
    SetModalRunner(runner);
    ASSERT_TRUE(OpenFromWindowMenu(3773));
    EXPECT_EQ(limitDialogs, 1);
    const std::string limitedPath = Export();
    ASSERT_FALSE(limitedPath.empty()) << Diagnostics();
    const std::vector<ExportedPage> limited = ReadPages(limitedPath);
    ASSERT_EQ(limited.size(), 4u);

    // Trimmed, a left page spans 12 to 160 mm across and 7.5 to 217.5 mm
    // down the sheet, a right page 160 to 308 mm: 3 mm bleeds give clips of
    // 151 x 216 mm, 1 mm bleeds 149 x 212 mm; none at the spine.
    for (size_t side = 0; side < 4; ++side)
    {
        SCOPED_TRACE(side);
        const std::vector<PlacedPage> before = PlacedPages(plain[side].content);
        const std::vector<PlacedPage> after = PlacedPages(limited[side].content);
        ASSERT_EQ(before.size(), 2u);
        ASSERT_EQ(after.size(), 2u);
        for (size_t k = 0; k < 2; ++k)
        {
            const bool left = Middle(before[k]) < SpineMm * PointsPerMm;
            for (const auto& [page, bleed] : {std::make_pair(before[k], 3.0), std::make_pair(after[k], 1.0)})
            {
                const double trimLeft = left ? 12 : SpineMm;
                EXPECT_NEAR(page.clipX, (left ? trimLeft - bleed : trimLeft) * PointsPerMm, 0.01) << k << " " << bleed;
                EXPECT_NEAR(page.clipWidth, (148 + bleed) * PointsPerMm, 0.01) << k << " " << bleed;
                // PDF space counts up from the bottom: the clip starts at the
                // bottom trim plus its bleed (225 - 217.5 = 7.5 mm up).
                EXPECT_NEAR(page.clipY, (7.5 - bleed) * PointsPerMm, 0.01) << k << " " << bleed;
                EXPECT_NEAR(page.clipHeight, (210 + 2 * bleed) * PointsPerMm, 0.01) << k << " " << bleed;
            }
            EXPECT_NEAR(after[k].x, before[k].x, 0.01);
            EXPECT_NEAR(after[k].y, before[k].y, 0.01);
        }
    }
    CloseAndEnd();
}

namespace
{

// The line segments a sheet side's own content strokes (the placed pages
// are forms of their own, so these are the marks).
std::vector<std::string> Strokes(const std::string& content)
{
    static const std::regex segment(R"(([-0-9.]+ [-0-9.]+) m\s+([-0-9.]+ [-0-9.]+) l\s+S)");
    std::vector<std::string> strokes;
    for (auto it = std::sregex_iterator(content.begin(), content.end(), segment); it != std::sregex_iterator(); ++it)
        strokes.push_back((*it)[1].str() + " - " + (*it)[2].str());
    return strokes;
}

} // namespace

// A show-on rule chosen in its dialog from the marks details palette's
// general rule button (6702), which the example job's crop marks follow: front
// only, first sheet only. The marks stay on the front of sheet 1 and leave
// the other three sides.
TEST_F(MainWindowEndToEnd, AShowOnRuleOfTheCropMarksKeepsThemOnTheChosenSideAndSheet)
{
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    OpenExampleJob();

    const std::string plainPath = Export();
    ASSERT_FALSE(plainPath.empty()) << Diagnostics();
    const std::vector<ExportedPage> plain = ReadPages(plainPath);
    ASSERT_EQ(plain.size(), 4u);
    for (const ExportedPage& side : plain)
        ASSERT_FALSE(Strokes(side.content).empty()) << "crop marks on every side at first";

    // The marks details palette, from the Window menu, holds the button.
    ASSERT_TRUE(OpenFromWindowMenu(3119));
    ASSERT_TRUE(PaletteOpen(3619));
    int showOnDialogs = 0;
    ModalRunner runner;
    runner.runDialog = [&showOnDialogs](wxDialog& dialog) -> int
    {
        if (auto* showOn = dynamic_cast<wxShowOn*>(&dialog))
        {
            ++showOnDialogs;
            auto* front = dynamic_cast<wxRadioButton*>(dialog.FindWindow(22512));
            if (!front)
                return wxID_CANCEL;
            front->SetValue(true);
            // The first sheet only (the list's key 1).
            showOn->SelectKey(1);
            return PressDialogButton(dialog, wxID_OK);
        }
        if (dynamic_cast<wxIDialog*>(&dialog))
            for (const int button : {int(wxID_YES), int(wxID_OK)})
                if (dialog.FindWindow(button))
                    return PressDialogButton(dialog, button);
        return dialog.GetAffirmativeId();
    };
    SetModalRunner(runner);
    std::function<bool()> press = []
    {
        wxWindow* button = LookupWindow(6702);
        if (!button)
            return false;
        wxCommandEvent event(wxEVT_BUTTON, 6702);
        event.SetEventObject(button);
        button->ProcessWindowEvent(event);
        return true;
    };
    bool pressed = false;
    ASSERT_TRUE(OnGui(press, pressed) && pressed);
    ASSERT_EQ(showOnDialogs, 1);

    const std::string chosenPath = Export();
    ASSERT_FALSE(chosenPath.empty()) << Diagnostics();
    const std::vector<ExportedPage> chosen = ReadPages(chosenPath);
    ASSERT_EQ(chosen.size(), 4u);
    EXPECT_EQ(Strokes(chosen[0].content), Strokes(plain[0].content)) << "sheet 1, front";
    for (size_t side = 1; side < 4; ++side)
        EXPECT_TRUE(Strokes(chosen[side].content).empty()) << side;
    CloseAndEnd();
}

// The auto-fill maximum set in its palette (opened from the Window menu)
// over the two impositions of the across job: ten page copies, four to a
// one-sided sheet; the first imposition (250 mm sheets) stops at its
// maximum and the second (270 mm) takes the rest.
TEST_F(MainWindowEndToEnd, TheAutoFillMaximumSetInItsPaletteMovesSheetsBetweenImpositions)
{
    const CommandResult made = RunCommand(ShellQuote(VLX_EXAMPLE_PATH) + " " + ShellQuote(work.string()) + " across");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string across = (work / "across.vlx").string();
    Load(Viewer());
    OpenWindow();
    ChooseExpertInterface();
    ASSERT_EQ(Viewer().OpenFile(across), vlxviewer::Viewer::FileOpening::Handled);
    std::function<bool()> loaded = []
    {
        wxMainFrm* frame = MainFrame();
        return frame && frame->GetController()->GetJob() && frame->GetController()->GetJob()->GetCount() == 2 &&
               !frame->IsBusyOrWaiting();
    };
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&]
        {
            bool done = false;
            return OnGui(loaded, done) && done;
        },
        Bound));
    // The job is exported into one PDF (6402 of the question of how).
    SetControllerQuestionHandler(
        [this](ControllerQuestion& question)
        {
            std::lock_guard<std::mutex> guard(lock);
            questions.push_back(question.title.utf8_string() + ": " + question.message.utf8_string());
            if (question.messageId == 9)
                return 6402;
            if (!question.buttons.empty())
                return question.buttons.front().first;
            return (question.standardButtons & QuestionYes) ? int(QuestionYes) : int(QuestionOk);
        });
    std::function<bool()> first = []
    {
        wxMainFrm* frame = MainFrame();
        CSkupMont* job = frame ? frame->GetController()->GetJob() : nullptr;
        return job && frame->GetCurrentMontaz() == job->GetMontaz(0);
    };
    bool firstCurrent = false;
    ASSERT_TRUE(OnGui(first, firstCurrent) && firstCurrent) << "the palette sets the first imposition";
    std::string path;
    auto widths = [this, &path]
    {
        std::vector<long> result;
        path = Export();
        if (path.empty())
            return result;
        for (const auto& size : ReadExport(path).pageSizes)
            result.push_back(std::lround(size.first / 72 * 25.4));
        return result;
    };
    EXPECT_EQ(widths(), (std::vector<long>{250, 270, 270})) << Diagnostics();

    ASSERT_TRUE(OpenFromWindowMenu(3111));
    ASSERT_TRUE(PaletteOpen(3611));
    ASSERT_TRUE(TypeIntoPalette(6836, "2"));
    EXPECT_EQ(widths(), (std::vector<long>{250, 250, 270})) << Diagnostics();

    // Without a maximum the first imposition takes every copy; the second
    // keeps the one sheet an imposition never goes below, with no page.
    ASSERT_TRUE(TickPaletteBox(6555, false));
    EXPECT_EQ(widths(), (std::vector<long>{250, 250, 250, 270})) << Diagnostics();
    const std::vector<ExportedPage> unlimited = ReadPages(path);
    ASSERT_EQ(unlimited.size(), 4u);
    EXPECT_EQ(PlacedPages(unlimited[2].content).size(), 2u) << "copies 9 and 10";
    EXPECT_TRUE(PlacedPages(unlimited[3].content).empty());
    CloseAndEnd();
}

// A shortcut bound in the editor (command 3750) runs its command in the main
// window through the kit's dispatcher, and the menu shows the new key. The
// key, Ctrl+Shift+F7, has no default binding; the command is the rulers'
// check item (3746), whose state the test reads.
TEST_F(MainWindowEndToEnd, AShortcutBoundInTheEditorRunsItsCommandAndShowsInTheMenu)
{
    Load(Viewer());
    OpenWindow();
    constexpr int Rulers = 3746;
    std::function<bool()> rulersShown = [] { return MainFrame()->AreRulersShown(); };
    std::function<bool()> pressKey = [] {
        wxMainFrm* frame = MainFrame();
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_F7;
        key.m_controlDown = true;
        key.m_shiftDown = true;
        key.SetEventObject(frame);
        frame->ProcessWindowEvent(key);
        return true;
    };
    // The key as the menu item shows it (GTK's key label beside the text).
    std::function<wxString()> menuKey = [] {
        wxMenuBar* bar = MainFrame()->GetMenuBar();
        wxMenuItem* item = bar ? bar->FindItem(Rulers) : nullptr;
        return item ? ReadMenuItemKeyText(item) : wxString("(no item)");
    };
    const auto showsKey = [](const wxString& key) {
        return key.Contains(wxS("F7")) && key.Contains(wxS("Ctrl")) && key.Contains(wxS("Shift"));
    };
    bool before = false;
    bool pressed = false;
    ASSERT_TRUE(OnGui(rulersShown, before));
    ASSERT_TRUE(OnGui(pressKey, pressed) && pressed);
    bool after = false;
    ASSERT_TRUE(OnGui(rulersShown, after));
    ASSERT_EQ(after, before) << "the key runs nothing before it is bound";
    wxString key;
    ASSERT_TRUE(OnGui(menuKey, key));
    ASSERT_NE(key, wxS("(no item)"));
    ASSERT_FALSE(showsKey(key)) << key;

    // The editor as the user drives it: the command chosen in the list of
    // available commands, the key pressed into the key field, Add for the
    // main window, OK.
    // Other dialogs (the save question at the close) get the usual answers.
    int editorsRun = 0;
    Answer([&](wxDialog& dialog) -> int {
        auto* editor = dynamic_cast<wxAcc*>(&dialog);
        if (!editor)
            return 0;
        ++editorsRun;
        auto* available = dynamic_cast<wxAccScrl*>(editor->FindWindow(wxAcc::IdAvailable));
        if (!available)
            return wxID_CANCEL;
        const std::vector<int>& ids = available->GetIds();
        const auto it = std::find(ids.begin(), ids.end(), Rulers);
        if (it == ids.end())
            return wxID_CANCEL;
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.m_y = static_cast<int>(it - ids.begin()) * available->GetRowHeight() + 1 - available->GetViewStart().y;
        available->OnLeftDown(click);
        editor->SetScope(0);
        wxKeyEvent key(wxEVT_CHAR_HOOK);
        key.m_keyCode = WXK_F7;
        key.m_controlDown = true;
        key.m_shiftDown = true;
        editor->OnCharHook(key);
        editor->OnAdd();
        editor->OnOK();
        return editor->GetReturnCode();
    });
    ASSERT_TRUE(SendCommand(3750));
    EXPECT_EQ(editorsRun, 1);

    ASSERT_TRUE(OnGui(menuKey, key));
    EXPECT_TRUE(showsKey(key)) << key;
    ASSERT_TRUE(OnGui(pressKey, pressed) && pressed);
    ASSERT_TRUE(OnGui(rulersShown, after));
    EXPECT_NE(after, before) << "the bound key toggled the rulers";
    ASSERT_TRUE(OnGui(pressKey, pressed) && pressed);
    ASSERT_TRUE(OnGui(rulersShown, after));
    EXPECT_EQ(after, before) << "and again back";
    CloseAndEnd();
}

TEST_F(MainWindowEndToEnd, TheWindowMenuOpensTheTemplatesPaletteWithItsTiles)
{
    Load(Viewer());
    OpenWindow();
    // The window's first show waits for the engine and builds its menu bar
    // afterwards; until then it refuses commands, as no menu is there to
    // choose from. The item is offered in the quick mode a new window
    // starts in.
    std::function<bool()> offered = [] {
        wxMainFrm* frame = MainFrame();
        if (!frame || frame->IsBusyOrWaiting() || !frame->GetMenuBar())
            return false;
        const wxMenuItem* item = frame->GetMenuBar()->FindItem(TemplatesPalette::Command);
        return item && item->IsEnabled() && !item->IsChecked();
    };
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&] {
            bool ready = false;
            return OnGui(offered, ready) && ready;
        },
        Bound))
        << Diagnostics();
    // GTK is given room enough for every part of the palette as it shows:
    // it logs no critical.
    const GtkCriticals criticals;
    ASSERT_TRUE(OpenFromWindowMenu(TemplatesPalette::Command));
    std::function<int()> tiles = [] {
        auto* palette = dynamic_cast<wxTemplates*>(LookupWindow(TemplatesPalette::WindowId));
        if (!palette || !palette->IsShown() || !palette->GetList())
            return -1;
        return static_cast<int>(palette->GetList()->GetEntryCount());
    };
    int count = -1;
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&] { return OnGui(tiles, count) && count >= 1; }, Bound))
        << Diagnostics();
    EXPECT_EQ(GtkCriticals::Seen(), std::vector<std::string>());
    // Without stored templates the list holds the not-assigned tile.
    std::function<bool()> notAssigned = [] {
        auto* palette = dynamic_cast<wxTemplates*>(LookupWindow(TemplatesPalette::WindowId));
        return palette && palette->GetList()->IsNotAssignedOnly() &&
               palette->GetCaption() == GetTextForKey("TEMPLATES/ADDTEMPLATE");
    };
    bool shown = false;
    ASSERT_TRUE(OnGui(notAssigned, shown));
    EXPECT_TRUE(shown);
    std::function<bool()> ticked = [] {
        wxMainFrm* frame = MainFrame();
        if (!frame || !frame->GetMenuBar())
            return false;
        for (size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i)
            frame->GetMenuBar()->GetMenu(i)->UpdateUI(frame);
        const wxMenuItem* item = frame->GetMenuBar()->FindItem(TemplatesPalette::Command);
        return item && item->IsChecked();
    };
    bool checked = false;
    ASSERT_TRUE(OnGui(ticked, checked));
    EXPECT_TRUE(checked) << "the Window menu ticks the open palette";
    CloseAndEnd();
}

// A job whose custom marks hold one of no valid kind opens without it; the
// window tells the operator which mark was left out, from which file, once,
// when the job has opened; the export's report tells it again with the
// result of the export.
TEST_F(MainWindowEndToEnd, AJobWithADamagedMarkToldWhenItOpensAndInTheExportsReport)
{
    Load(Viewer());
    OpenWindow();
    OpenExampleJob();
    // The example job gets a mark of no kind, as a damaged file holds one,
    // and is saved.
    std::function<bool()> addMark = [] {
        Montaz& m = *MainFrame()->GetController()->GetCurrentMontaz();
        m.GetKrizky().markson = true;
        m.GetKrizky().custmarkson = true;
        CustomMark broken(CustomMark::KindText);
        broken.name = wxS("Broken mark");
        broken.kind = 0;
        m.GetKrizky().GetCustomMarks().AddLoadedMark(broken);
        return true;
    };
    bool added = false;
    ASSERT_TRUE(OnGui(addMark, added) && added);
    const std::string damaged = (work / "damaged.vlx").string();
    std::function<bool()> save = [damaged] {
        return MainFrame()->GetController()->SaveToFile(false, wxString::FromUTF8(damaged), wxS("damaged.vlx"), true,
                                                        false, false, false);
    };
    bool savedJob = false;
    ASSERT_TRUE(OnGui(save, savedJob) && savedJob);

    std::vector<std::string> shown;
    Answer([&](wxDialog& dialog) {
        if (auto* box = dynamic_cast<wxIDialog*>(&dialog); box && box->messageText)
            shown.push_back(box->messageText->GetLabelText().utf8_string());
        return 0;
    });
    ASSERT_EQ(Viewer().OpenFile(damaged), vlxviewer::Viewer::FileOpening::Handled);
    // Open once the live job has lost the mark it had before.
    std::function<bool()> reopened = [] {
        wxMainFrm* frame = MainFrame();
        Montaz* m = frame ? frame->GetController()->GetCurrentMontaz() : nullptr;
        if (!m || frame->IsBusyOrWaiting())
            return false;
        CustomMarks& marks = m->GetKrizky().GetCustomMarks();
        for (int i = 0; i < marks.GetCount(); ++i)
            if (marks.GetMark(i)->name == wxS("Broken mark"))
                return false;
        return true;
    };
    ASSERT_TRUE(Viewer().RunIdleUntil(
        [&] {
            bool open = false;
            return OnGui(reopened, open) && open;
        },
        Bound));
    const std::string entry = "The custom mark \"Broken mark\" in the file has no valid kind and was left out.";
    const auto mentions = [&entry](const std::string& text) {
        std::string flat = text;
        std::replace(flat.begin(), flat.end(), '\n', ' ');
        return flat.find(entry) != std::string::npos && flat.find("damaged.vlx") != std::string::npos;
    };
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), mentions), 1) << "the entry once, after the job opened";

    {
        std::lock_guard<std::mutex> guard(lock);
        questions.clear();
    }
    EXPECT_FALSE(Export().empty()) << Diagnostics();
    // The report comes with the export's result, after the file is saved:
    // read once the window is free again and the report has come.
    std::function<bool()> free = [] {
        wxMainFrm* frame = MainFrame();
        return frame && !frame->IsBusyOrWaiting();
    };
    std::vector<std::string> asked;
    Viewer().RunIdleUntil(
        [&] {
            {
                std::lock_guard<std::mutex> guard(lock);
                asked = questions;
            }
            bool isFree = false;
            return std::count_if(asked.begin(), asked.end(), mentions) > 0 && OnGui(free, isFree) && isFree;
        },
        Bound);
    EXPECT_EQ(std::count_if(asked.begin(), asked.end(), mentions), 1)
        << "in the export's report: " << ::testing::PrintToString(asked) << Diagnostics();
    EXPECT_EQ(std::count_if(shown.begin(), shown.end(), mentions), 1) << "not shown again as a message";
    CloseAndEnd();
}

// File > Open of an XML job whose pages come from a file that gives none:
// the open is refused with one message that names the file and says what is
// wrong, and the window keeps the job it had.
TEST_F(MainWindowEndToEnd, AJobThatCannotBeReadIsRefusedWithOneMessageNamingTheFile)
{
    Load(Viewer());
    OpenWindow();
    OpenExampleJob();
    const std::string xml = (work / "booklet.xml").string();
    std::function<bool()> save = [xml] {
        return MainFrame()->GetController()->SaveToFile(false, wxString::FromUTF8(xml), wxS("booklet.xml"), true,
                                                        false, false, false);
    };
    bool savedJob = false;
    ASSERT_TRUE(OnGui(save, savedJob) && savedJob);
    std::string written;
    {
        std::ifstream in(xml, std::ios::binary);
        written.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_NE(written.find(pdf), std::string::npos) << written;
    const std::string empty = (work / "empty.pdf").string();
    const CommandResult made = RunCommand("qpdf --empty " + ShellQuote(empty) + " 2>&1");
    ASSERT_EQ(made.status, 0) << made.output;
    const std::string gone = (work / "gone.pdf").string();

    struct Case
    {
        const char* what;
        std::string source;  // the file the job's pages come from
        std::string says;    // the one message; the job's own path is added where it is %J
        std::string content; // the job file's bytes instead of the saved job's
        const char* name;    // the job file's extension
    };
    const Case cases[] = {
        {"a PDF without pages", empty, "The file " + empty + " has no pages.", {}, ".xml"},
        {"a PDF that is not there", gone, "The file " + gone + " could not be read.", {}, ".xml"},
        // The reason texts name no file: the window adds the job's path.
        {"a damaged job", {}, "The file is damaged or is not a Vorlex Radozur file. %J", "VLX\x01 not a job", ".vlx"},
    };
    // What the window holds: its first group's first page and how many.
    std::function<std::string()> firstPages = [] {
        const PageGroups* groups = MainFrame()->GetController()->GetDocument().GetPageGroups();
        if (!groups || groups->GetGroupCount() == 0 || groups->GetGroupAt(0).GetPageCount() == 0)
            return std::string();
        const PageGroup& group = groups->GetGroupAt(0);
        return group.GetPage(0).GetFileName().utf8_string() + " x" + std::to_string(group.GetPageCount());
    };
    std::string before;
    ASSERT_TRUE(OnGui(firstPages, before));
    ASSERT_EQ(before.rfind(pdf + " x", 0), 0u) << before;

    for (std::size_t i = 0; i < std::size(cases); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        std::string text = c.content;
        if (text.empty())
        {
            text = written;
            for (std::size_t at = text.find(pdf); at != std::string::npos; at = text.find(pdf, at + c.source.size()))
                text.replace(at, pdf.size(), c.source);
        }
        const std::string job = (work / ("job" + std::to_string(i) + c.name)).string();
        std::ofstream(job, std::ios::binary) << text;
        std::string says = c.says;
        if (const std::size_t at = says.find("%J"); at != std::string::npos)
            says.replace(at, 2, job);

        auto shown = std::make_shared<std::vector<std::string>>();
        Answer([shown](wxDialog& dialog) {
            // The question whether to save the job first is no message.
            if (auto* box = dynamic_cast<wxIDialog*>(&dialog);
                box && box->messageText && !save_question::IsSaveQuestion(dialog))
                shown->push_back(box->messageText->GetLabelText().utf8_string());
            return 0;
        });
        AnswerFiles([job](FileDialogRun& run) {
            run.path = wxString::FromUTF8(job);
            run.filename = wxFileName(run.path).GetFullName();
            run.paths = wxArrayString(1, &run.path);
            return 5100;
        });
        ASSERT_TRUE(SendCommand(3702));
        // The message is read on the interface thread, once the window is
        // free again; a second round lets anything posted meanwhile come.
        std::function<bool()> told = [shown] {
            wxMainFrm* frame = MainFrame();
            return frame && !frame->IsBusyOrWaiting() && !shown->empty();
        };
        ASSERT_TRUE(Viewer().RunIdleUntil(
            [&] {
                bool done = false;
                return OnGui(told, done) && done;
            },
            Bound))
            << Diagnostics();
        bool free = false;
        ASSERT_TRUE(OnGui(told, free) && free);
        std::vector<std::string> messages;
        std::function<bool()> read = [shown, &messages] {
            messages = *shown;
            return true;
        };
        bool copied = false;
        ASSERT_TRUE(OnGui(read, copied) && copied);
        for (std::string& message : messages)
            std::replace(message.begin(), message.end(), '\n', ' ');
        EXPECT_EQ(messages, std::vector<std::string>{says}) << Diagnostics();
        std::string after;
        ASSERT_TRUE(OnGui(firstPages, after));
        EXPECT_EQ(after, before);
        AnswerFiles(nullptr);
        Answer(nullptr);
    }
    CloseAndEnd();
}
