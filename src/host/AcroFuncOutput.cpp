// The output document of an export: its start, one page per sheet with the
// sheet's boxes, rotation and correction, closing a sheet, saving or showing
// the result, and the clean-up after a failure.

#include "AcroFunc.h"

#include "HostTables.h"
#include "HostXmpDocument.h"
#include "ThreadEvents.h"

#include "CommandQueue.h"
#include "EngineReply.h"
#include "JobReportServices.h"
#include "LengthUnit.h"
#include "MessageText.h"
#include "TextTable.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace hostsdk;
using namespace host;

namespace
{

const PagePDEContentTable& PageContent()
{
    return *static_cast<const PagePDEContentTable*>(Host().pagePdeContent.table);
}

// The client under which sheet contents are acquired.
void* ContentClient()
{
    return Host().extension;
}

constexpr double Pi = 3.141592653589793;

// A value as a fixed number, rounded to the nearest; beyond what 16.16
// holds it fails the sheet rather than wrap into a wrong page.
Fixed CheckedFixed(double value)
{
    const double scaled = std::round(value * 65536.0);
    if (!(scaled >= -2147483648.0 && scaled <= 2147483647.0))
        throw HostError(ErrPdfFixedRange, "value " + std::to_string(value) + " beyond the fixed range");
    return static_cast<Fixed>(scaled);
}

Fixed FixedLength(double value, int unit)
{
    int32_t fixed = 0;
    if (!ToFixedPointsChecked(value, unit, fixed))
        throw HostError(ErrPdfFixedRange,
                        wxString::Format("a length of %.0f points is beyond 32767 points, the "
                                         "largest a page can have",
                                         ConvertUnit(value, unit, UnitPoint))
                            .utf8_string());
    return fixed;
}

double ToDouble(Fixed value)
{
    return value / 65536.0;
}

// The host's concatenation: m2 acts first, then m1.
FixedMatrix Concat(const FixedMatrix& m1, const FixedMatrix& m2)
{
    const double a1 = ToDouble(m1.a), b1 = ToDouble(m1.b), c1 = ToDouble(m1.c), d1 = ToDouble(m1.d);
    const double h1 = ToDouble(m1.h), v1 = ToDouble(m1.v);
    const double a2 = ToDouble(m2.a), b2 = ToDouble(m2.b), c2 = ToDouble(m2.c), d2 = ToDouble(m2.d);
    const double h2 = ToDouble(m2.h), v2 = ToDouble(m2.v);
    FixedMatrix result;
    result.a = CheckedFixed(a2 * a1 + b2 * c1);
    result.b = CheckedFixed(a2 * b1 + b2 * d1);
    result.c = CheckedFixed(c2 * a1 + d2 * c1);
    result.d = CheckedFixed(c2 * b1 + d2 * d1);
    result.h = CheckedFixed(h2 * a1 + v2 * c1 + h1);
    result.v = CheckedFixed(h2 * b1 + v2 * d1 + v1);
    return result;
}

FixedMatrix Translation(Fixed h, Fixed v)
{
    FixedMatrix m;
    m.h = h;
    m.v = v;
    return m;
}

// The angle in [0, 360).
double NormalisedDegrees(double degrees)
{
    double a = std::fmod(degrees, 360.0);
    if (a < 0)
        a += 360.0;
    return a;
}

// The skew factor of an angle. A vertical skew cannot be drawn: a quarter
// turn stands for a 45 degree skew in its direction, as 90 always did.
double SkewFactor(double degrees)
{
    const double a = NormalisedDegrees(degrees);
    if (a == 0.0 || a == 180.0)
        return 0.0;
    if (a == 90.0)
        return 1.0;
    if (a == 270.0)
        return -1.0;
    return std::tan(a * Pi / 180.0);
}

// Cosine and sine, exact for the quarter turns.
void CosSin(double degrees, double& c, double& s)
{
    const double a = NormalisedDegrees(degrees);
    if (a == 0.0 || a == 90.0 || a == 180.0 || a == 270.0)
    {
        static const double cosines[4] = {1, 0, -1, 0};
        static const double sines[4] = {0, 1, 0, -1};
        const int quarter = static_cast<int>(a / 90.0);
        c = cosines[quarter];
        s = sines[quarter];
        return;
    }
    const double theta = degrees * Pi / 180.0;
    c = std::cos(theta);
    s = std::sin(theta);
}

// The bounding box of the rectangle moved by the matrix.
hostsdk::FixedRect TransformBounds(const FixedMatrix& m, const hostsdk::FixedRect& r)
{
    const double xs[2] = {ToDouble(r.left), ToDouble(r.right)};
    const double ys[2] = {ToDouble(r.bottom), ToDouble(r.top)};
    double left = 0, right = 0, bottom = 0, top = 0;
    bool first = true;
    for (double x : xs)
        for (double y : ys)
        {
            const double px = ToDouble(m.a) * x + ToDouble(m.c) * y + ToDouble(m.h);
            const double py = ToDouble(m.b) * x + ToDouble(m.d) * y + ToDouble(m.v);
            left = first ? px : std::min(left, px);
            right = first ? px : std::max(right, px);
            bottom = first ? py : std::min(bottom, py);
            top = first ? py : std::max(top, py);
            first = false;
        }
    hostsdk::FixedRect out;
    out.left = CheckedFixed(left);
    out.right = CheckedFixed(right);
    out.bottom = CheckedFixed(bottom);
    out.top = CheckedFixed(top);
    return out;
}

// A rectangle of the sheet (left, top, width, height, y down from the top
// edge) as a page rectangle of a page H high.
hostsdk::FixedRect SheetRect(const CommandRect& r, int unit, Fixed height)
{
    hostsdk::FixedRect out;
    out.left = FixedLength(r.x, unit);
    out.right = FixedLength(r.x + r.width, unit);
    out.top = CheckedFixed(ToDouble(height) - ToDouble(FixedLength(r.y, unit)));
    out.bottom = CheckedFixed(ToDouble(height) - ToDouble(FixedLength(r.y + r.height, unit)));
    return out;
}

// A page box through the sheet correction, kept on the sheet.
hostsdk::FixedRect CorrectedBox(const hostsdk::FixedRect& box, const FixedMatrix& correction, Fixed width, Fixed height)
{
    hostsdk::FixedRect out = TransformBounds(correction, box);
    out.left = std::max<Fixed>(out.left, 0);
    out.bottom = std::max<Fixed>(out.bottom, 0);
    out.right = std::min(out.right, width);
    out.top = std::min(out.top, height);
    return out;
}

wxString TextOrKey(const wxString& text, const char* key)
{
    return text.empty() ? GetTextForKey(key) : text;
}

// Why the output cannot go to the path; empty when it can. Only a regular
// file (or a link to one) is replaced. Nothing else is opened: opening a FIFO
// for writing would wait for a reader that never comes.
wxString ExistingTargetRefusal(const wxString& path)
{
    const std::string target = ToHost(path);
    struct stat info;
    if (::stat(target.c_str(), &info) != 0)
        return wxString();
    if (S_ISDIR(info.st_mode))
        return "a folder stands at its path";
    if (!S_ISREG(info.st_mode))
        return "something other than a regular file stands at its path";
    const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return wxString::FromUTF8(std::strerror(errno));
    ::close(fd);
    return wxString();
}

// A message that ends with a full stop, followed by why.
wxString WithReason(wxString text, const wxString& reason)
{
    if (text.EndsWith("."))
        text.RemoveLast();
    return text + ": " + reason;
}

// The list of annotated sources for the notice: one path alone, several
// each on a line of its own.
wxString AnnotationList(const wxArrayString& paths)
{
    if (paths.size() == 1)
        return paths[0];
    wxString list;
    for (const wxString& path : paths)
        list += "\n" + path;
    return list;
}

} // namespace

void AcroFunc::StartOutputDocument(CommandData& command)
{
    outputRequestor = command.requestor;
    // An output that an earlier export left unsaved goes first: its pages
    // and document would otherwise stay open in the viewer for good.
    if (outputDocument || currentPage)
        DiscardOutput();
    layerMap.clear();
    hostColours.Clear();
    annotatedSources.Clear();
    sheetBoxesWarned = false;
    UnregisterChangeNotifications();
    // The registry's fonts go before the scratch fonts they measure with.
    InHostFrame([&] { fontRegistry.ReleaseAll(); });
    ClearFonts(scratchDocument.get(), nullptr);
    fontRecords.Clear();
    metadata.intentReferencePath.Clear();
    xmpDocuments = std::make_shared<HostXmpDocuments>(*this);
    metadata.SetDocuments(xmpDocuments.get());
    InHostFrame(
        [&]
        {
            copier.Reset();
            outputDocument = Model().DocCreate();
            copier.destination = Model().DocGetCosDoc(outputDocument);
        },
        [&](const HostError& error)
        {
            const wxString text = HostErrorText(error);
            if (RecordEngineError("NPDF: " + text, true))
                PostEngineMessage(command.requestor, TextOrKey(text, "MSG/PDFERROR"), true, true);
        });
}

void AcroFunc::AddSheetPage(CommandData& command, bool*)
{
    if (!outputDocument)
        return;
    outputRequestor = command.requestor;
    const int unit = command.unit;
    InHostFrame(
        [&]
        {
            bool ignored = false;
            CloseSheet(ignored, command.requestor);

            const Fixed width = FixedLength(command.rect1.width, unit);
            const Fixed height = FixedLength(command.rect1.height, unit);
            if (width <= 0 || height <= 0)
                throw HostError(ErrPdfBadParameter, "a sheet page needs a width and a height");
            sheetMediaBox = hostsdk::FixedRect();
            sheetMediaBox.right = width;
            sheetMediaBox.top = height;
            PageHeightFixed = height;
            sheetHeight = command.rect1.height;

            const hostsdk::FixedRect content = SheetRect(command.rect2, unit, height);
            SetupSheetTransform(command.sheetSetting ? *command.sheetSetting : SheetExportSetting(), unit);

            sheetClip = EditWrite().ClipCreate();
            PDEPath path = EditWrite().PathCreate();
            EditWrite().PathAddSegment(path, PDERect, content.left, content.bottom, content.right - content.left,
                                       content.top - content.bottom, 0, 0);
            if (sheetCorrectionOn)
                EditWrite().ElementSetMatrix(path, &SheetCorrectionMatrix);
            EditWrite().ClipAddElem(sheetClip, EditRead().ClipGetNumElems(sheetClip) - 1, path);
            EditWrite().ObjectRelease(path);

            hostsdk::FixedRect trim = SheetRect(command.rect4, unit, height);
            if (sheetCorrectionOn)
                trim = CorrectedBox(trim, SheetCorrectionMatrix, width, height);
            hostsdk::FixedRect bleed;
            if (command.flagA)
            {
                bleed = SheetRect(command.rect3, unit, height);
                if (sheetCorrectionOn)
                    bleed = CorrectedBox(bleed, SheetCorrectionMatrix, width, height);
            }

            // Pages larger than the sheet leave its trim box outside the
            // sheet (a bleed may run off a sheet's edge, a trim may not):
            // the output is made as laid out, and the job is told.
            if (!sheetBoxesWarned &&
                (trim.left < 0 || trim.bottom < 0 || trim.right > width || trim.top > height))
            {
                sheetBoxesWarned = true;
                PostEngineMessage(
                    command.requestor,
                    "the pages do not fit the sheet: their trim box lies outside the sheet", false,
                    false);
            }
            currentPage = Model().DocCreatePage(outputDocument, Model().DocGetNumPages(outputDocument) - 1,
                                                sheetMediaBox);
            Model().PageSetBox(currentPage, "TrimBox", trim);
            if (command.flagA)
                Model().PageSetBox(currentPage, "BleedBox", bleed);
            // Every quarter turn, negative ones included, is one of the
            // four the page can have.
            const int quarters = command.sheetSetting ? ((command.sheetSetting->SheetRotation % 4) + 4) % 4 : 0;
            if (quarters != 0)
                Model().PageSetRotate(currentPage, 90 * quarters);
            currentContent = PageContent().PageAcquirePDEContent(currentPage, ContentClient());
        },
        [&](const HostError& error)
        {
            const wxString text = TextOrKey(HostErrorText(error), "MSG/PDFERROR");
            if (RecordEngineError(text, true))
                PostEngineMessage(command.requestor, text, true, true);
        });
}

void AcroFunc::SetupSheetTransform(const SheetExportSetting& setting, int unit)
{
    sheetCorrectionOn = setting.Cor;
    SheetCorrectionMatrix = FixedMatrix();
    if (!sheetCorrectionOn)
        return;
    const Fixed width = sheetMediaBox.right - sheetMediaBox.left;
    const Fixed height = sheetMediaBox.top - sheetMediaBox.bottom;
    const Fixed halfWidth = CheckedFixed(ToDouble(width) / 2.0);
    const Fixed halfHeight = CheckedFixed(ToDouble(height) / 2.0);

    FixedMatrix skew;
    skew.b = CheckedFixed(SkewFactor(setting.SkewX));
    skew.c = CheckedFixed(SkewFactor(setting.SkewY));

    double c = 1.0, s = 0.0;
    CosSin(setting.Rotation, c, s);
    FixedMatrix rotation;
    rotation.a = CheckedFixed(c);
    rotation.b = CheckedFixed(s);
    rotation.c = CheckedFixed(-s);
    rotation.d = CheckedFixed(c);

    const FixedMatrix toCentre =
        Translation(FixedLength(setting.ShiftX, unit) - halfWidth, -(halfHeight + FixedLength(setting.ShiftY, unit)));
    FixedMatrix scale;
    scale.a = CheckedFixed(setting.ScaleX);
    scale.d = CheckedFixed(setting.ScaleY);
    const FixedMatrix back = Translation(halfWidth, halfHeight);

    FixedMatrix m = Concat(rotation, toCentre);
    m = Concat(skew, m);
    m = Concat(scale, m);
    SheetCorrectionMatrix = Concat(back, m);
}

void AcroFunc::ReleaseOpenSheet()
{
    if (sheetClip)
        InHostFrame([&] { EditWrite().ObjectRelease(sheetClip); });
    sheetClip = nullptr;
    if (currentPage)
    {
        ReleaseEditObject();
        InHostFrame([&] { fontRegistry.ReleaseAll(); });
        PDPage page = currentPage;
        InHostFrame([&] { PageContent().PageReleasePDEContent(page, ContentClient()); });
        InHostFrame([&] { Model().PageRelease(page); });
    }
    currentPage = nullptr;
    currentContent = nullptr;
}

void AcroFunc::CloseSheet(bool& noSheet, int32_t requestor)
{
    if (sheetClip)
    {
        InHostFrame([&] { EditWrite().ObjectRelease(sheetClip); });
        sheetClip = nullptr;
    }
    ReleaseEditObject();
    noSheet = currentPage == nullptr;
    if (!currentPage)
        return;
    PDPage page = currentPage;
    InHostFrame(
        [&]
        {
            PageContent().PageSetPDEContent(page, ContentClient());
            Model().PageNotifyContentsDidChange(page);
            PageContent().PageReleasePDEContent(page, ContentClient());
            Model().PageRelease(page);
        },
        [&](const HostError& error)
        {
            InHostFrame([&] { PageContent().PageReleasePDEContent(page, ContentClient()); });
            InHostFrame([&] { Model().PageRelease(page); });
            const wxString text = HostErrorText(error);
            if (RecordEngineError("CLOSESHT: " + text, true))
                PostEngineMessage(requestor, TextOrKey(text, "MSG/PDFERROR"), true, true);
        });
    currentPage = nullptr;
    currentContent = nullptr;
}

bool AcroFunc::SaveOutput(CommandData& command, bool*)
{
    const int32_t requestor = command.requestor;
    if (!currentPage || !currentContent)
    {
        if (RecordEngineError("SAVEX", true))
            PostEngineMessage(requestor, "Unknown error", true, true);
        return false;
    }
    bool noSheet = false;
    CloseSheet(noSheet, requestor);
    fontRecords.Clear();
    if (!outputDocument)
        return false;
    // The on and off states of the output's layers, in their final order.
    InHostFrame(
        [&]
        {
            PDOCG* groups = Model().DocGetOCGs(outputDocument);
            const int32_t count = Model().DocGetNumOCGs(outputDocument);
            StoreLayerStates(groups, count);
            std::free(groups);
        });

    bool saved = false;
    bool messageShown = false;
    // A saved output waits to be closed until the export has been reported.
    auto putAsideOutput = [&]
    {
        // The states and colour spaces are objects of the output: they go
        // before it does.
        ReleaseOverprintStates();
        hostColours.Clear();
        if (outputDocument)
            finishedDocuments.push_back(FinishedDocument{outputDocument, true});
        outputDocument = nullptr;
    };
    // An output that was not saved goes at once.
    auto closeOutput = [&]
    {
        putAsideOutput();
        CloseFinishedDocuments();
    };
    InHostFrame(
        [&]
        {
            if (GetEngineQueue().IsExportStopped(requestor))
            {
                saved = true;
                fontRegistry.ReleaseAll();
                closeOutput();
                return;
            }
            fontRegistry.EmbedUsedFonts(Model().DocGetCosDoc(outputDocument), requestor);
            wxString name = command.path;
            HostXmpDocument output(outputDocument);
            if (requestor != InteractiveRequestor || command.flagB)
            {
                metadata.BuildXmpPacket(output, name, requestor);
                PathName path = Support().pathFromText(ToHost(name).c_str());
                if (!path)
                {
                    if (RecordEngineError("SAVENP", true))
                        PostEngineMessage(requestor, FormatMsgStr(GetTextForKey("HOT/ERRORCREATE"), name), true,
                                          true);
                    closeOutput();
                    return;
                }
                // The viewer writes a temporary file beside the target and
                // renames it only once complete: a failed save leaves no
                // output behind and an older file at the path untouched.
                auto release = [&] { InHostFrame([&] { Support().releasePath(path); }); };
                try
                {
                    if (const wxString refusal = ExistingTargetRefusal(name); !refusal.empty())
                    {
                        if (RecordEngineError("SAVE", true))
                            PostEngineMessage(
                                requestor,
                                WithReason(
                                    FormatMsgStr(GetTextForKey("MSG/SAVEERRORFILENAME"), name),
                                    refusal),
                                true, true);
                    }
                    else
                    {
                        PDDocSaveParams params;
                        params.flags = PDSaveFull | PDSaveLinearized | PDSaveCollectGarbage;
                        params.path = path;
                        params.major = static_cast<int16_t>(pdfVersionMajor);
                        params.minor = static_cast<int16_t>(pdfVersionMinor);
                        Model().DocSave(outputDocument, &params);
                        saved = true;
                        // The automatic job lists what it wrote.
                        AddJobOutputFile(requestor, name);
                    }
                }
                catch (...)
                {
                    release();
                    throw;
                }
                release();
                if (saved)
                    putAsideOutput();
                else
                    closeOutput();
            }
            else
            {
                MakeUniqueDocumentName(name);
                metadata.BuildXmpPacket(output, name, requestor);
                // The output has no file yet: its window shows the name.
                hostsdk::View view =
                    host::View().openViewOfDocumentTitled
                        ? host::View().openViewOfDocumentTitled(outputDocument, ToHost(name).c_str())
                        : host::View().openViewOfDocument(outputDocument);
                Window window = view ? host::View().viewWindow(view) : nullptr;
                if (window)
                {
                    host::View().windowBringToFront(window);
                    if (const uintptr_t handle = host::View().windowHandle(window))
                        hostWindowHandle.store(handle);
                    saved = true;
                }
                if (!view)
                {
                    closeOutput();
                    return;
                }
                PostToApplication(ThreadEventId::RaiseMainWindow);
                // The viewer owns the shown output from now on.
                outputDocument = nullptr;
            }
            if (saved)
            {
                retriesLeft = 1;
                errorTexts.Clear();
                errorCounts.clear();
                commandFailed = false;
            }
        },
        [&](const HostError& error)
        {
            const wxString text = HostErrorText(error);
            if (RecordEngineError("SAVE: " + text, true))
            {
                PostEngineMessage(requestor, TextOrKey(text, "MSG/SAVEERROR"), true, true);
                messageShown = true;
            }
            saved = false;
            InHostFrame([&] { fontRegistry.ReleaseAll(); });
            closeOutput();
        });
    ReleaseOverprintStates();
    outputDocument = nullptr;
    currentPage = nullptr;
    if (saved)
        PutAsideReadDocuments();
    else
        CloseQueuedDocuments();
    if (saved && !messageShown && !annotatedSources.empty())
        PostEngineMessage(requestor, FormatMsgStr(GetTextForKey("MSG/ANNOTATION"), AnnotationList(annotatedSources)),
                          false, false);
    copier.Reset();
    hostColours.Clear();
    annotatedSources.Clear();
    return saved;
}

void AcroFunc::CleanupAfterFailure(CommandData* command)
{
    const int32_t requestor = command ? command->requestor : InteractiveRequestor;
    DiscardOutput();
    FinishOutputDocument(nullptr, nullptr);
    CloseQueuedDocuments();
    // The failed flag stays: the executor reads it after this clean-up to
    // end the failed command as a failure, and clears it itself.
    errorTexts.Clear();
    errorCounts.clear();
    retriesLeft = 1;
    if (command && requestor != InteractiveRequestor)
    {
        GetEngineQueue().BreakJobReport();
        PostCommandResult(requestor, &command->done, ReplyExportFinished, 0, command->wait, true, wxString(),
                          nullptr);
    }
}
