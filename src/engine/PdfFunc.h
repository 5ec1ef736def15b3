#pragma once

#include "Barvy.h"
#include "CommandData.h"
#include "FontCache.h"
#include "FontNames.h"
#include "PdfiumLibrary.h"
#include "PrikazyBuffer.h"
#include "XmpMetadataJob.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

namespace PoDoFo
{
class PdfError;
class PdfMemDocument;
} // namespace PoDoFo

class PdfFunc;
class SourcePage;

// Gives a PoDoFo document back to the engine that loaded it.
struct PoDoFoDocumentDeleter
{
    PdfFunc* engine = nullptr;
    void operator()(PoDoFo::PdfMemDocument* document) const;
};
using PoDoFoDocument = std::unique_ptr<PoDoFo::PdfMemDocument, PoDoFoDocumentDeleter>;

// A document opened in the host application; opaque to everything but the
// host-backed engine.
using HostDocument = void*;

// A host page box or four widths around one: 16.16 fixed points, y up.
struct PageBoxFixed
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// Four widths around a box, in a length unit.
struct PageBoxSides
{
    double left = 0.0;
    double right = 0.0;
    double top = 0.0;
    double bottom = 0.0;
};

// The page boxes a back end reads for one page (GetPageBoxes): what a
// source page is built from.
struct PageBoxes
{
    // The TrimBox (else the CropBox) as the page is shown: in the unit as
    // left, top, width, height, and in fixed points.
    CommandRect trim;
    PageBoxFixed trimFixed;
    // How far the BleedBox (else the CropBox) reaches beyond the trim box,
    // never below 0: fixed points and the unit.
    PageBoxFixed bleedFixed;
    PageBoxSides bleed;
    // The MediaBox as the page is shown, in fixed points.
    PageBoxFixed mediaFixed;
    // The CropBox as the file holds it (not turned), in points: left, top,
    // width, height, each in single precision.
    CommandRect crop;
    // The page's inks, spot inks with their CMYK equivalents.
    Barvy colours;
    // The page's rotation, 0..3 clockwise quarter turns.
    int32_t quarterTurns = 0;
    // Why the page could not be read, when its boxes say (a page larger
    // than an export can write); empty otherwise.
    wxString refusal;
};

// The PDF engine. Every operation runs on the engine's thread, reached only
// through queued commands. This holds what does not depend on the host: the
// previews, the PoDoFo loader, the open-document cache, the command journal
// and the error bookkeeping of an export. The host-backed engine derives from
// it and fills in the host's operations; here they do nothing, or, where a
// back end must do the work, throw so that the command fails honestly.
class PdfFunc
{
public:
    static constexpr int OpenDocumentLimit = 30;

    PdfFunc();
    PdfFunc(const PdfFunc&) = delete;
    PdfFunc& operator=(const PdfFunc&) = delete;
    virtual ~PdfFunc();

    // The file path of a host document.
    virtual wxString GetDocumentPath(HostDocument document);
    // Closes every document of the open-document cache.
    virtual void CloseAllDocuments() { CloseDocument(nullptr); }
    // Closes one cached document (false when the cache does not hold it) or,
    // with null, all of them.
    virtual bool CloseDocument(HostDocument document);
    // Before a path is opened: closes the oldest cached document once the
    // cache holds more than the limit, unless it is that very path.
    virtual void EvictOldestDocument(const wxString& path);
    // Rebuilds the list of host documents with unsaved changes (the input
    // documents' list); without a host there are none.
    virtual void RefreshModifiedDocuments();
    virtual void CloseQueuedDocuments() {}
    // Takes the export's retry; true when there was one.
    virtual bool ConsumeRetry() { return false; }
    virtual bool HasRetry() { return false; }
    virtual void QuitHost() {}
    virtual void NewScratchFontDocument(std::unique_ptr<PoDoFo::PdfMemDocument>& document) {}

    // A new PoDoFo document loaded from the path, or null after a
    // read-error message for the requestor. It goes back to this engine's
    // DeleteObject when the caller lets it go, on every path out.
    virtual PoDoFoDocument LoadWithPoDoFo(const wxString& path, int32_t requestor);
    // Deletes what LoadWithPoDoFo returned; null is ignored.
    virtual void DeleteObject(PoDoFo::PdfMemDocument* object);

    virtual void ReadPageColours(const wxString& path, int32_t page, const CommandRect& region, int32_t unit,
                                 int32_t requestor)
    {
    }
    // The bold and italic variants a face has, as a style mask; none known
    // to an engine without fonts.
    virtual int32_t ProbeFontStyles(const wxString& face);
    virtual Barvy GetPageColours(HostDocument document, int32_t page) { return Barvy(); }
    virtual void CloseHostDocument(HostDocument document) {}
    virtual HostDocument OpenHostDocument(const wxString& path, int32_t requestor) { return nullptr; }
    virtual void TrackPdfVersion(HostDocument document) {}
    // Forgets what the running export learnt of its sources' metadata.
    // Empties the metadata state of the output document being built.
    virtual void ResetJobState() { metadata.ResetJobState(); }
    virtual void ReleaseEditObject() {}
    virtual HostDocument GetActiveHostDocument(int32_t requestor) { return nullptr; }

    // Renders one PDF page with PDFium into the command's preview record;
    // the result (a picture was produced) goes to the command's boolA.
    virtual void RenderPreview(CommandData& command);
    // The page count of the document, 0 on failure, with the boxes of one
    // page (index from 0) in the unit.
    virtual int32_t GetPageBoxes(int32_t requestor, HostDocument document, int32_t pageIndex, int32_t unit,
                                 PageBoxes& boxes);
    // True when the file opens as a PDF that may be read; permission is set
    // to 0 when it opened but reading was refused.
    virtual bool TestPdfFile(const wxString& path, int32_t& permission) { return true; }

    // The output document: start, sheet pages, save. done is the command's.
    virtual void StartOutputDocument(CommandData& command) {}
    virtual void AddSheetPage(CommandData& command, bool* done) {}
    // True when the output was saved.
    virtual bool SaveOutput(CommandData& command, bool* done);
    virtual void RegisterChangeNotifications() {}
    virtual void DrawMark(CommandData& command) {}
    // Places a source page, an image or a mark page on the current sheet.
    virtual void PlaceOnSheet(CommandData& command);
    virtual int32_t GetPageCount(HostDocument document);
    virtual void AddFilledPath(void* content, const std::vector<CommandPoint>& polygon, const Barva* line,
                               const Barva* fill)
    {
    }
    // Forgets the fonts made for a document (all of them with null) and
    // resets the caller's font pointer.
    virtual void ClearFonts(PoDoFo::PdfMemDocument* document, void** font);
    // The host's system font for the face in the style or a lower one
    // (bold and italic become the style found); null when the face has no
    // usable font. Fonts made on the way belong to the document.
    virtual void* FindFont(PoDoFo::PdfMemDocument* document, const wxString& face, bool& bold, bool& italic,
                           void* unused, wxArrayString& triedNames, std::vector<void*>& rejectedFonts);
    // Ends the current sheet page; error is set when that failed.
    virtual void CloseSheet(bool& error);
    virtual void CollectPageSpotColours(HostDocument document, int32_t page, Barvy& colours) {}
    virtual void ListHostSystemFaces(CommandData& command);
    // Throws away the output of a failed export and ends it.
    virtual void CleanupAfterFailure(CommandData* command);
    virtual void MakeUniqueDocumentName(wxString& name) {}
    virtual void ShowInHost(CommandData& command) {}
    virtual void ActivateHostWindow(CommandData& command) {}
    virtual bool UseWinAnsiEncoding();
    // Throws away the partial output of a failed export before its journal
    // is replayed.
    virtual void DiscardOutput() {}

    // Font commands. 2073: data1 the face (wxString*), data2 two bytes bold
    // and italic (in and out), result the found byte, object an optional
    // colour list (Barvy*). 2080: the default face into text2 and the reply.
    void RunFontQuery(CommandData& command);
    void FindDefaultFace(CommandData& command);
    // The character that stands in for glyphs the face lacks, chosen once
    // per face and style (FontKey flags: 1 italic, 8 bold).
    wxUniChar GetFallbackGlyph(const FontKey& key);
    // Replaces every character the face cannot show by its fallback.
    void ReplaceMissingGlyphs(wxString& text, const wxString& face, int flags);

    // Handlers of the commands that read source files through the host's
    // documents (PdfFuncHandlers.cpp); each answers its command.
    void RunCountPages(CommandData& command);
    void RunReadPageBoxes(CommandData& command, bool pageList);
    void RunRefreshSourceFiles(CommandData& command);
    void RunCheckSourceFiles(CommandData& command);
    // The boxes, colours and rotation of a source page read from its file
    // into the page; false when the file gives none.
    // False when the page cannot be read; why, where the page says, in
    // *why.
    bool ReadPageInfo(SourcePage& page, int32_t unit, int32_t requestor, wxString* why = nullptr);
    // The page's file still gives the boxes the page holds (within 9 fixed
    // units); false when it cannot be read.
    bool IsPageUnchanged(SourcePage& page, int32_t unit, int32_t requestor);
    // The page count of a file: through its document for a PDF, 1 for an
    // image, -1 for anything else or a file that does not open.
    int32_t CountFilePages(const wxString& path, int32_t requestor);
    // A mark page (pdfPage) checked against the page count of its file and
    // recorded in the table (2065); the table's entry of its file refreshed
    // (2068).
    void RunReadPdfPage(CommandData& command);
    void RunUpdateSourceFile(CommandData& command);
    // A mark page re-read: available while its file has pages, its file
    // values taken from the table (2067).
    void RunReadPageRecord(CommandData& command);
    // The pages of the groups (resultRecord) whose files are in use and not
    // among the paths already found (list, a wxArrayString) checked against
    // their files: an entry whose pages still match is refreshed, else it
    // keeps its old stamps and is marked not in use; the result byte tells
    // whether all matched (2063).
    void RunRelinkSourceFiles(CommandData& command);
    // A mark page's file taken again when it still has the page count the
    // table recorded: result byte, the page valid or not (2066).
    void RunReplaceSourceFile(CommandData& command);
    // Loads the pages of the files of a LoadSourceFilesRequest (in data1)
    // into its page group (2053).
    void RunLoadSourceFiles(CommandData& command);
    // Passes over the files until each exists and opens, for up to 2
    // seconds (5 with longWait) after the first pass; false when some never
    // did or the job was called off.
    bool WaitForFiles(const wxArrayString& paths, int32_t requestor, bool longWait);
    bool IsFileReady(const wxString& path, int32_t requestor);

    // The engine's document for a path, opened on demand; null for a
    // missing file, a file that is not PDF or one the host refused.
    HostDocument GetOpenDocument(const wxString& path, int32_t requestor);
    // A back end's OpenHostDocument adds what it opened to the cache.
    void AddOpenDocument(HostDocument document, const wxString& path);
    size_t GetOpenDocumentCount() const { return openDocuments.size(); }

    // The handler of a preview command: an image file is drawn here, a PDF
    // page goes to RenderPreview. Always clears the preview record's busy
    // mark last and, for the interactive user, posts event 2222 with the
    // request id and the result.
    void RunPreview(CommandData& command);

    // The export's error bookkeeping: counts the text and fails the running
    // command when the error is fatal or a retry will deal with it. True
    // when the caller is to show the text now (no retry left).
    bool RecordEngineError(const wxString& text, bool fatal);
    // The start of an output document (2054): forgets the last export's
    // state and documents, mutes the document notifications, starts it.
    void BeginOutputDocument(CommandData& command);
    // The end of an export (2058; null after a failure's clean-up): the
    // interactive export pauses the idle procedure until its end is taken.
    void FinishOutputDocument(CommandData* command, bool* done);
    // Before each replay: puts the generation record of the journal's
    // requestor back to where the export started.
    void RestoreGenerationSnapshot();
    // A failed export that is not replayed: recordingAfter tells whether the
    // journal's last record was a save; the journal is cleared.
    void CloseJournalAfterFailure(bool* recordingAfter);
    // Takes the generation snapshot of a requestor's record.
    void TakeGenerationSnapshot(int32_t requestor);

    // The PDFium library, loaded from GetPdfiumFolder at first use; null
    // when it cannot be used, with the reason in GetPdfiumError.
    const PdfiumLibrary* GetPdfium();
    wxString GetPdfiumError() const;

    // The executed export commands since the last save.
    PrikazyBuffer journal;
    int32_t retriesLeft = 0;
    // Distinct error texts of the running export and how often each came.
    wxArrayString errorTexts;
    std::vector<int32_t> errorCounts;
    // Error count, placements done and sheets done of the export's
    // generation record when it started.
    struct GenerationSnapshot
    {
        int32_t errors = 0;
        int32_t placementsDone = 0;
        int32_t sheetsDone = 0;
    } generationSnapshot;
    // Whether a failed export may record again once it is over.
    bool replayPermitted = true;
    bool journalEnabled = true;
    bool journalRecording = false;
    // The command being executed reported an error.
    bool commandFailed = false;
    // Metadata derived from the sources of the output document being built;
    // the host back end hands it its documents.
    XmpMetadataJob metadata{nullptr};
    int32_t pdfVersionMajor = 1;
    int32_t pdfVersionMinor = 3;
    wxArrayString annotatedSources;
    wxArrayString layeredSources;
    double sheetHeight = 0.0;
    // PDF fonts made for faces, and resolved host names (host back end).
    PdfFontRecArray fontRecords;
    // Fallback characters by face and style; kept while the engine lives.
    std::map<FontKey, wxUniChar> fallbackGlyphs;

protected:
    // The open-document cache, oldest first.
    std::vector<HostDocument> openDocuments;
    wxArrayString openDocumentPaths;

private:
    bool RenderPdfPage(CommandData& command, class prewBMP& record);
    bool PreviewImage(CommandData& command, class prewBMP& record);

    std::unique_ptr<PdfiumLibrary> pdfium;
};

// Set while an export runs: the host's document notifications do nothing.
extern std::atomic<bool> notificationsMuted;

// The block reader handed to PDFium's custom file access. The stream is a
// wxInputStream; 1 when exactly size bytes were read at the position, else
// 0 (no stream, a stream in error, a failed seek, a short read).
int ReadFileBlock(void* stream, unsigned long position, unsigned char* buffer, unsigned long size);

// Sends the input documents' requests to load source files (2053) to the
// engine's queue; installed at start.
void InstallSourceFileRequests();

// True when an information text along the error's call stack mentions
// encryption ("Encrypt" or "encrypt").
bool IsEncryptionError(const PoDoFo::PdfError& error);
