#pragma once

// The record of one engine command and the codes that name the commands.
// Header-only, so that the input documents and the imposition code can fill
// commands and queue them without linking the engine.

#include "Barva.h"
#include "SheetExportSetting.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>

#include <wx/arrstr.h>
#include <wx/clntdata.h>
#include <wx/string.h>

class PdfSoubory;
class CPdfPage;

// Every PDF operation is one of these codes. The sending side's use of each
// is given with the code; the executor's work is the engine's.
enum EngineCommand : int32_t
{
    // Shut the engine down: the idle procedure closes every document the
    // engine opened; never reaches the executor. Priority 20, no wait.
    CmdEngineShutdown = 2052,
    // Load the listed source files (pages, boxes, colours). Priority 10,
    // waits, "MSG/IMPORTPAGES", reply 2205.
    CmdLoadSourceFiles = 2053,
    // Start an output document. No wait, with the progress dialog.
    CmdStartExport = 2054,
    // Add a sheet page with its boxes. Reply 2221.
    CmdAddSheetPage = 2055,
    // Place a source page, an image or a mark page. Reply 2218.
    CmdPlacePage = 2056,
    // Save the output document. Reply 2219 (integer = error flag).
    CmdSaveOutput = 2057,
    // Finish the export. Reply 2220.
    CmdFinishExport = 2058,
    // Draw one mark part of a drawing kind. No reply.
    CmdDrawMark = 2059,
    // Re-read the source pages of the page groups. Priority 8, waits,
    // "MSG/VERIFYPAGES", reply 2205.
    CmdRereadSourcePages = 2060,
    // Count the pages of one file or of a table. Priority 10, waits,
    // "MSG/VERIFYPAGES", reply 2205.
    CmdCountPages = 2061,
    // Check the source pages against their files; result byte. Priority 10,
    // waits, "MSG/VERIFYPAGES", reply 2205.
    CmdCheckSourcePages = 2062,
    // Count the table's pages and check a page list; result byte. Priority
    // 10, waits, reply 2205.
    CmdCheckPageList = 2063,
    // Test whether a font can be embedded (no sender queues it).
    CmdTestFontEmbedding = 2064,
    // Read the boxes and colours of a CPdfPage. Priority 10, waits,
    // "MSG/IMPORTPAGES", reply 2205.
    CmdReadPdfPageInfo = 2065,
    // Check a CPdfPage against its file; result byte. Priority 8, waits,
    // "MSG/VERIFYPAGES", reply 2205.
    CmdVerifyPdfPage = 2066,
    // Re-read a CPdfPage and update the table. Priority 8, waits,
    // "MSG/VERIFYPAGES", reply 2205.
    CmdRefreshPdfPage = 2067,
    // Page count of a CPdfPage's file into the table (no sender queues it).
    CmdCountPdfPageFile = 2068,
    // Clean up the output after a stopped export. Priority 30, no wait.
    CmdCleanupStoppedExport = 2069,
    // Render a page preview. No wait; reply 2222 for the interactive user.
    CmdRenderPreview = 2070,
    // Bring the host window to the front.
    CmdRaiseHostWindow = 2071,
    // Show a PDF file in the host. Priority 2.
    CmdShowFileInHost = 2072,
    // Query a font face for PDF output; result byte. Waits, reply 2205.
    CmdQueryPdfFont = 2073,
    // Probe the bold and italic variants of a face. Reply 2250.
    CmdProbeFontStyles = 2074,
    // Collect the colours used in a region of a page.
    CmdReadPageColours = 2075,
    // Quit the host application.
    CmdQuitHost = 2076,
    // Boxes and colours of one page of one file. Priority 10, reply 2206.
    CmdReadPageBoxes = 2077,
    // Boxes of pages of a list of files. Priority 10, waits, reply 2205.
    CmdReadPageBoxesOfFiles = 2078,
    // No engine operation; restarts the engine's count of idle calls.
    // Priority 100.
    CmdIdle = 2079,
    // Find the default font face. Waits, reply 2205.
    CmdFindDefaultFont = 2080,
};

inline constexpr int32_t FirstEngineCommand = CmdEngineShutdown;
inline constexpr int32_t LastEngineCommand = CmdFindDefaultFont;

// The interactive user (the main window, the measuring tool, the about box).
// Any other requestor is the thread id of an automatic job.
inline constexpr int32_t InteractiveRequestor = 0;

// A rectangle of a command: x, y, width, height.
struct CommandRect
{
    double x = 0.0;
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
};

struct CommandPoint
{
    double x = 0.0;
    double y = 0.0;
};

inline double RectX(const CommandRect& r) { return r.x; }
inline double RectY(const CommandRect& r) { return r.y; }
inline double RectWidth(const CommandRect& r) { return r.width; }
inline double RectHeight(const CommandRect& r) { return r.height; }
inline double RectRight(const CommandRect& r) { return r.x + r.width; }

inline CommandPoint PointDifference(const CommandPoint& a, const CommandPoint& b)
{
    return CommandPoint{a.x - b.x, a.y - b.y};
}

// A rectangle made relative to the origin, with a negative size turned
// positive by moving its corner. Every rectangle that a sender stores
// relative to the sheet goes through this.
inline CommandRect RectRelativeTo(const CommandRect& rect, const CommandPoint& origin)
{
    CommandRect r{rect.x - origin.x, rect.y - origin.y, rect.width, rect.height};
    if (r.width < 0.0)
    {
        r.x += r.width;
        r.width = -r.width;
    }
    if (r.height < 0.0)
    {
        r.y += r.height;
        r.height = -r.height;
    }
    return r;
}

inline double RoundHalfUp(double x) { return std::floor(x + 0.5); }

// The extension of a file name, compared without regard to case: it is a
// file type, not a path.
inline bool HasXmlExtension(const wxString& fileName)
{
    const size_t dot = fileName.find_last_of(wxS('.'));
    const size_t separator = fileName.find_last_of(wxS("/\\"));
    if (dot == wxString::npos || (separator != wxString::npos && dot < separator))
        return false;
    return fileName.Mid(dot + 1).IsSameAs(wxS("XML"), false);
}

inline bool IsXmlFile(const wxString& path) { return HasXmlExtension(path); }

// Drawing data of a mark command (a chain of items and one buffer). The mark
// drawing code derives its own record; the command owns and deletes it.
class CommandDrawData
{
public:
    virtual ~CommandDrawData() = default;
};

// One engine command. Each code uses some of the fields; the rest keep their
// initial values. The sender creates the record and hands it to
// QueueCommand; from then on the queue owns it and the executor deletes it
// after it ran. The owned fields (strings, drawData, colour1, colour2,
// sheetSetting) go with the record; every plain pointer is borrowed from the
// sender, who keeps its target alive until the command has run (all such
// commands wait).
class CommandData : public wxClientData
{
public:
    CommandData() = default;
    CommandData(const CommandData&) = delete;
    CommandData& operator=(const CommandData&) = delete;
    ~CommandData() override = default;

    // Set by the engine once the command has been carried out.
    bool done = false;
    // Handed back as the reply's integer; for a preview the window that
    // asked for it.
    int32_t tag = 0;
    // Zero-based page index, a page number counted from 1 (2077) or a small
    // caller value.
    int32_t page = -1;
    // A source or output path, the base folder (2053), a font or mark name.
    wxString path;
    wxString text2;
    // The text or name of a mark, the name passed with a placed mark page.
    wxString text3;
    std::unique_ptr<wxArrayString> strings;
    // Written by QueueCommand.
    int32_t requestor = 0;
    // 0 to 100; larger runs earlier.
    int32_t priority = 0;
    // Written by QueueCommand: the sender waits on the wait condition.
    bool syncWait = false;
    // Written by QueueCommand: the sender waits for the command at all.
    bool wait = false;
    // Scales of a placement; sizes and line widths of a drawing kind; for a
    // preview the horizontal and vertical pixels per point.
    double values[3] = {0.0, 0.0, 0.0};
    double value4 = 0.0;
    // Degrees.
    double angle = 0.0;
    bool flagA = true;
    // For a preview: fit the page's trim box into a frame instead of
    // drawing the requested region into the record's bitmap. For a save
    // (2057) of the interactive user: write the named file, as for any other
    // requestor, instead of showing the output in a new viewer window.
    bool flagB = false;
    // The sheet rectangle (2055); the placement origin (2056); a preview's
    // request rectangle (left, top, width, height, y upwards).
    CommandRect rect1;
    CommandPoint point;
    // The position (2056); the mark box; a preview's clip: a crop box
    // override, or in fit mode the size of the frame in the document unit.
    CommandRect rect2;
    // The second box of 2055; the outer box of a preview.
    CommandRect rect3;
    // The first box of 2055; the clip of 2056; the page region of 2075; a
    // preview's page box (media box override; zero width: none).
    CommandRect rect4;
    // The load kind of 2053; for a preview the view byte, which also asks
    // for a transparent background when set.
    uint8_t byteA = 0;
    // The no-clip flag of 2056; the canvas flag of a preview.
    uint8_t byteB = 0;
    // Not owned: the preview record of 2070; the colour list of 2073.
    void* object = nullptr;
    // LengthUnit of every length in the record.
    int32_t unit = 0;
    int32_t style = 0;
    // Rotation code 0 to 3 of a placed page; a preview's frame quarter turns.
    int32_t quarterTurns = 0;
    int32_t pageBox = 0;
    // For a preview the page rotation in quarter turns, -1 for the file's.
    int32_t intA = 0;
    // 1 for a mark page (2056); a preview's request id.
    int32_t id = 0;
    int32_t intB = -1;
    // 0 for canvas previews of source pages, 1 for mark pages.
    int32_t intC = 0;
    // For a preview its result: a picture was produced.
    bool boolA = false;
    // Not owned: one result byte the sender reads after waiting.
    uint8_t* result = nullptr;
    void* data1 = nullptr;
    void* data2 = nullptr;
    void* resultRecord = nullptr;
    void* target = nullptr;
    PdfSoubory* sourceFiles = nullptr;
    CPdfPage* pdfPage = nullptr;
    void* list = nullptr;
    std::unique_ptr<CommandDrawData> drawData;
    // Drawing kind of 2059.
    int32_t kind = 0;
    // Kept in the record itself: a mark command carries two, and a copy
    // here costs no allocation.
    std::optional<Barva> colour1;
    std::optional<Barva> colour2;
    std::unique_ptr<SheetExportSetting> sheetSetting;

    // Kept by the queue: identifies the synchronous wait of this command's
    // sender, so that its completion releases that sender and no other.
    uint64_t waitTicket = 0;
};

// Record given to list items of the hot-folder job code.
class DataString : public wxClientData
{
public:
    int32_t number = -1;
    wxString name;
    wxString value;
    bool flag = true;
    void* pointer = nullptr;
};
