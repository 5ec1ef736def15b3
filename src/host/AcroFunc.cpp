/*
 * Connects the engine to the viewer's function tables: opens, caches and closes host documents,
 * tracks which of the viewer's documents have unsaved changes, and finds, shows and names its
 * windows. Where a method opens a host frame, results leave it through captured locals that start
 * null or empty, so a failed call reads as no result. Documents read by path sit in three parallel
 * lists until they are closed or moved to the finished list. DiscardOutput lets go of the output's
 * objects first, then the output, then those sources. The notification callbacks and
 * RefreshModifiedDocuments feed the same list of modified paths.
 */
#include "AcroFunc.h"

#include "HostTables.h"
#include "ThreadEvents.h"

#include "CommandQueue.h"
#include "EngineReply.h"
#include "FilePath.h"
#include "HostModifiedList.h"
#include "TextTable.h"

#include <wx/filename.h>

using namespace hostsdk;
using namespace host;

// Zero until ShowInHost has brought a window forward. It is atomic because the host thread stores
// it while the GUI thread reads it.
std::atomic<uintptr_t> hostWindowHandle{0};

namespace {

constexpr int32_t ReplyHostWindowShown = 2226;

Document AsDocument(HostDocument document)
{
    return static_cast<Document>(document);
}

void PostPathEvent(int32_t id, const wxString& path)
{
    PostToApplication(id, path);
}

// The change notifications: each does nothing while an export runs.
void OnPageContentsChanged(void* object, void*)
{
    if (notificationsMuted.load())
        return;
    const wxString path = AcroFunc::HostDocumentPath(static_cast<Document>(object));
    // The list is written only on the first change of a document, but the event below goes out on
    // each change, even when the path is already listed.
    if (!IsModifiedInHost(path))
        SetModifiedInHost(path, true);
    PostPathEvent(ThreadEventId::HostDocumentChanged, path);
}

void OnPagesChanged(void* object, void* clientData)
{
    OnPageContentsChanged(object, clientData);
}

void OnDocumentNotice(void* object, void*)
{
    if (notificationsMuted.load())
        return;
    PostPathEvent(ThreadEventId::HostDocumentNotice, AcroFunc::HostDocumentPath(static_cast<Document>(object)));
}

// Runs parallel to ChangeProcs and to the member changeCallbacks: one index selects the
// notification, its procedure and its callback, so the three must keep the same order.
const int32_t ChangeNotifications[3] = {NotifyPageContentsChanged, NotifyPagesChanged, NotifyDocumentNotice};
const NotifyProc ChangeProcs[3] = {&OnPageContentsChanged, &OnPagesChanged, &OnDocumentNotice};

// Asks twice: the call with a null buffer yields the length without the terminator, the second
// fills the text. A path of 12 characters gets a string of 12 and passes 13, so the closing zero
// lands on the string's own terminator.
std::string PathText(PathName path)
{
    const size_t length = Support().pathText(path, nullptr, 0);
    std::string text(length, '\0');
    Support().pathText(path, text.data(), length + 1);
    return text;
}

bool ContainsNoCase(const wxArrayString& list, const wxString& text)
{
    return list.Index(text, false) != wxNOT_FOUND;
}

} // namespace

AcroFunc::AcroFunc()
{
    // A new engine starts with one retry: the first ConsumeRetry returns true and leaves 0, the
    // next returns false.
    journalEnabled = true;
    journalRecording = true;
    retriesLeft = 1;
    replayPermitted = true;
}

AcroFunc::~AcroFunc()
{
    // The host objects were released by the unload; only the cache's
    // documents may still be open.
    InHostFrame([&] { CloseQueuedDocuments(); });
}

wxString AcroFunc::HostDocumentPath(Document document)
{
    if (!document)
        return wxString();
    wxString result;
    // Declared outside the frame so that the release below still knows the path if reading its
    // text fails. The release has its own frame, and the result is then whatever was read, or
    // empty.
    PathName path = nullptr;
    InHostFrame(
        [&]
        {
            path = Support().documentPath(document);
            if (path)
                result = FromHost(PathText(path).c_str());
        });
    if (path)
        InHostFrame([&] { Support().releasePath(path); });
    return result;
}

wxString AcroFunc::GetDocumentPath(HostDocument document)
{
    return HostDocumentPath(AsDocument(document));
}

// Opens no host frame of its own, as CloseHostDocument does not either, so a host error here goes
// to whatever frame the caller has set up. A null document counts 0 pages.
int32_t AcroFunc::GetPageCount(HostDocument document)
{
    if (!document)
        return 0;
    return Model().DocGetNumPages(AsDocument(document));
}

void AcroFunc::CloseHostDocument(HostDocument document)
{
    if (document)
        Model().DocClose(AsDocument(document));
}

// The caller owns the returned path and must give it back with releasePath on the failure route
// too. The converted text is kept in a local so that its characters outlive the host call.
PathName AcroFunc::MakeHostPath(const wxString& path)
{
    PathName result = nullptr;
    const std::string text = ToHost(path);
    InHostFrame([&] { result = Support().pathFromText(text.c_str()); });
    return result;
}

// Returns the cached document for a known path, otherwise opens the file and enters it in all
// three read lists. The cache keeps ownership: callers must not close the result, and it is valid
// only until the cache is next emptied.
HostDocument AcroFunc::GetHostDocument(const wxString& path, int32_t requestor)
{
    // The replay of a failed export reads its sources through this cache as
    // the first attempt did. Closing them after every use would not free
    // them: the output's copies read their data from the source until the
    // save, so each reopening of a file kept one more whole copy of it.
    const int index = FindPathIn(readPaths, path);
    if (index != wxNOT_FOUND)
        return readDocuments[static_cast<size_t>(index)];
    // The cache is emptied whole, not trimmed by its oldest entry, so an open of a new path can
    // close documents returned by earlier calls.
    if (readPaths.size() > ReadDocumentLimit)
        CloseQueuedDocuments();
    PathName hostPath = MakeHostPath(path);
    if (!hostPath)
        return nullptr;
    Document document = nullptr;
    InHostFrame(
        [&]
        {
            document = Model().DocOpen(hostPath, false);
            Support().releasePath(hostPath);
            // Null marks the path as released; the error handler uses this to tell whether it
            // still has to release it.
            hostPath = nullptr;
            if (document)
            {
                readPaths.Add(path);
                readDocuments.push_back(document);
                // The flag is noted right after opening, before any reading, so that closing can
                // tell the user's own unsaved changes from those that reading caused.
                readNeedsSave.push_back(Model().DocGetFlags(document) & PDDocNeedsSave);
            }
        },
        [&](const HostError& error)
        {
            if (hostPath)
                InHostFrame([&] { Support().releasePath(hostPath); });
            if (requestor >= 0)
                RecordEngineError("GETDOC: " + HostErrorText(error), true);
            document = nullptr;
        });
    return document;
}

void AcroFunc::CloseQueuedDocuments()
{
    // Documents put aside by an earlier export go first, so after this call neither list holds an
    // open document.
    CloseFinishedDocuments();
    while (!readPaths.empty())
    {
        Document document = readDocuments.front();
        const int32_t neededSave = readNeedsSave.front();
        // The entry leaves all three lists before the close is tried. A close that fails therefore
        // cannot be repeated, and the loop ends even if every close fails.
        readPaths.RemoveAt(0);
        readDocuments.erase(readDocuments.begin());
        readNeedsSave.erase(readNeedsSave.begin());
        // Reading may have touched a document the user had not changed: it
        // closes without asking to be saved.
        InHostFrame(
            [&]
            {
                if (neededSave == 0)
                    Model().DocClearFlags(document, PDDocNeedsSave);
                Model().DocClose(document);
            });
    }
}

// Hands the documents over without closing them. Their paths are forgotten, so the next
// GetHostDocument for the same file opens it anew, while the old document waits for
// CloseFinishedDocuments.
void AcroFunc::PutAsideReadDocuments()
{
    for (size_t i = 0; i < readDocuments.size(); ++i)
    {
        // Reading may have touched a document the user had not changed: it
        // stops asking to be saved now, as it did when it closed at once.
        const Document document = readDocuments[i];
        if (readNeedsSave[i] == 0)
            InHostFrame([&] { Model().DocClearFlags(document, PDDocNeedsSave); });
        finishedDocuments.push_back(FinishedDocument{document, false});
    }
    readPaths.Clear();
    readDocuments.clear();
    readNeedsSave.clear();
}

void AcroFunc::CloseFinishedDocuments()
{
    // Taken out first: a close that fails in the host leaves nothing to be
    // closed twice.
    std::vector<FinishedDocument> closing;
    closing.swap(finishedDocuments);
    for (const FinishedDocument& finished : closing)
        InHostFrame(
            [&]
            {
                // An output is offered to CloseDocument first and falls through to the plain close
                // when that returns false; a source goes straight to the plain close.
                if (finished.output && CloseDocument(finished.document))
                    return;
                Model().DocClose(finished.document);
            });
}

// Unlike GetHostDocument, this checks that the file may be opened, reports failures to the
// requestor and enters the document in the open documents, not in the read cache.
HostDocument AcroFunc::OpenHostDocument(const wxString& path, int32_t requestor)
{
    PathName hostPath = MakeHostPath(path);
    if (!hostPath)
        return nullptr;
    Document document = nullptr;
    InHostFrame(
        [&]
        {
            document = Model().DocOpen(hostPath, false);
            Support().releasePath(hostPath);
            hostPath = nullptr;
            if (!document)
                return;
            if (Model().DocPermRequest(document, PDPermObjDocument, PDPermOpOpen, nullptr) != PDPermGranted)
            {
                PostEngineMessage(requestor,
                                  wxString::Format("%s%s%s%s", GetTextForKey("MSG/READERROR"), ": ", path,
                                                   "\n" + GetTextForKey("MSG/SECURPDF")),
                                  false);
                // The refused document is closed here because it has not reached AddOpenDocument,
                // so nothing else would ever close it.
                Model().DocClose(document);
                document = nullptr;
                return;
            }
            AddOpenDocument(document, path);
        },
        [&](const HostError& error)
        {
            if (hostPath)
                InHostFrame([&] { Support().releasePath(hostPath); });
            // The path is appended; a viewer's text that begins with it would
            // name the file twice.
            wxString text = HostErrorTextAbout(error, path);
            if (!path.empty())
            {
                // The full stop is dropped before the path is joined on: "Cannot open." with a.pdf
                // becomes "Cannot open: a.pdf".
                if (text.EndsWith("."))
                    text.RemoveLast();
                text += ": " + path;
            }
            PostEngineMessage(requestor, text, false);
            document = nullptr;
        });
    return document;
}

HostDocument AcroFunc::GetActiveHostDocument(int32_t requestor)
{
    Document document = nullptr;
    InHostFrame(
        [&]
        {
            hostsdk::View view = host::View().activeView();
            if (view)
                document = host::View().viewDocument(view);
        });
    if (!document)
        return nullptr;
    // The viewer's own document serves only to learn the path. The one returned comes from
    // GetOpenDocument, so a document without a file path yields null.
    const wxString path = HostDocumentPath(document);
    if (path.empty())
        return nullptr;
    return GetOpenDocument(path, requestor);
}

// Keeps the highest version seen, comparing major before minor. After 1.4, a 1.7 document gives
// 1.7; a 2.0 document then resets the minor and gives 2.0, and a later 1.7 changes nothing because
// its major is lower.
void AcroFunc::TrackPdfVersion(HostDocument document)
{
    if (!document)
        return;
    int16_t major = 0;
    int16_t minor = 0;
    InHostFrame([&] { Model().DocGetVersion(AsDocument(document), &major, &minor); });
    if (major > pdfVersionMajor)
    {
        pdfVersionMajor = major;
        pdfVersionMinor = 0;
    }
    if (major == pdfVersionMajor && minor > pdfVersionMinor)
        pdfVersionMinor = minor;
}

// Rebuilds the list from nothing, so documents closed or saved since the last time drop out. A
// document shown in two views is added once, since the second view finds it already listed.
void AcroFunc::RefreshModifiedDocuments()
{
    ClearModifiedInHost();
    InHostFrame(
        [&]
        {
            host::View().enumViews(
                [](hostsdk::View view, void*) -> bool
                {
                    // The callback has a frame of its own so that a host error in one view is
                    // dealt with here, inside the enumeration, and the remaining views are still
                    // visited.
                    InHostFrame(
                        [&]
                        {
                            Document document = host::View().viewDocument(view);
                            const wxString path = HostDocumentPath(document);
                            if (path.empty())
                                return;
                            const bool needsSave = (Model().DocGetFlags(document) & PDDocNeedsSave) != 0;
                            if (needsSave != IsModifiedInHost(path))
                                SetModifiedInHost(path, needsSave);
                        });
                    return true;
                },
                nullptr);
        });
}

void AcroFunc::RegisterChangeNotifications()
{
    for (int i = 0; i < 3; ++i)
    {
        // A filled slot means already registered, so repeated calls neither register twice nor
        // lose a callback.
        if (changeCallbacks[i])
            continue;
        InHostFrame(
            [&]
            {
                changeCallbacks[i] = NewHostCallback(ChangeProcs[i]);
                host::View().registerNotification(ChangeNotifications[i], Host().extension, changeCallbacks[i],
                                                  nullptr);
            });
    }
}

// Unregisters with the same callback and extension that were registered, and only then destroys
// the callback, since the viewer could still call it before. Clearing the slot makes a second call
// harmless and allows registering again.
void AcroFunc::UnregisterChangeNotifications()
{
    if (!Host().acroView.table)
        return;
    for (const int i : {2, 0, 1})
    {
        if (!changeCallbacks[i])
            continue;
        InHostFrame(
            [&]
            {
                host::View().unregisterNotification(ChangeNotifications[i], Host().extension, changeCallbacks[i],
                                                    nullptr);
                Core().destroyCallback(changeCallbacks[i]);
            });
        changeCallbacks[i] = nullptr;
    }
}

// Uses up one retry and returns true while any is left. Once none is left, recording goes on only
// if the journal holds data and its last entry was a save.
bool AcroFunc::ConsumeRetry()
{
    if (retriesLeft > 0)
    {
        --retriesLeft;
        return true;
    }
    journalRecording = journal.HasData() && journal.lastWasSave;
    return false;
}

void AcroFunc::DiscardOutput()
{
    ResetJobState();
    ReleaseOpenSheet();
    // The states and colour spaces are objects of the output: they go
    // before it does.
    ReleaseOverprintStates();
    hostColours.Clear();
    InHostFrame(
        [&]
        {
            // CloseDocument gets the first try; the plain close follows only when it returns
            // false, so the output is not closed twice.
            if (outputDocument && !CloseDocument(outputDocument))
                Model().DocClose(outputDocument);
        });
    annotatedSources.Clear();
    layerMap.clear();
    copier.Reset();
    outputDocument = nullptr;
    // The sources go last because objects copied into the output read their data from them for as
    // long as the output exists.
    CloseQueuedDocuments();
}

void AcroFunc::QuitHost()
{
    InHostFrame(
        [&]
        {
            MenuItem quit = host::View().acquireMenuItem(host::View().menubar(), "Quit");
            if (!quit)
                return;
            host::View().executeMenuItem(quit);
            host::View().releaseMenuItem(quit);
        });
}

void AcroFunc::ActivateHostWindow(CommandData&)
{
    InHostFrame(
        [&]
        {
            hostsdk::View view = host::View().activeView();
            if (!view)
                return;
            Window window = host::View().viewWindow(view);
            if (!window)
                return;
            int32_t frame[4] = {};
            host::View().windowGetFrame(window, frame);
            // The frame is written back just as it was read, so the window keeps its place and
            // size.
            host::View().windowSetFrame(window, frame);
            host::View().windowActivate(window);
        });
}

// Tries _1, _2 and so on before the last dot, ignoring case. With "PLAN.V2.PDF" taken,
// "plan.v2.pdf" becomes "plan.v2_1.pdf"; a name without a dot gets the number at its end. The loop
// ends because the list of titles is finite.
wxString AcroFunc::UniqueNameAmong(const wxString& name, const wxArrayString& titles)
{
    if (!ContainsNoCase(titles, name))
        return name;
    const int dot = name.Find('.', true);
    for (int n = 1;; ++n)
    {
        const wxString candidate = dot == wxNOT_FOUND
                                       ? wxString::Format("%s_%i", name, n)
                                       : wxString::Format("%s_%i.%s", name.Left(dot), n, name.Mid(dot + 1));
        if (!ContainsNoCase(titles, candidate))
            return candidate;
    }
}

void AcroFunc::MakeUniqueDocumentName(wxString& name)
{
    wxArrayString titles;
    InHostFrame(
        [&]
        {
            // The callback captures nothing, as the viewer takes a plain function pointer; the
            // list travels through the client data instead.
            host::View().enumViews(
                [](hostsdk::View view, void* clientData) -> bool
                {
                    auto& list = *static_cast<wxArrayString*>(clientData);
                    InHostFrame(
                        [&]
                        {
                            Window window = host::View().viewWindow(view);
                            if (!window)
                                return;
                            char buffer[1024] = {};
                            host::View().windowTitle(window, buffer, sizeof buffer);
                            wxString title = FromHost(buffer);
                            // Only the part before the viewer's suffix is compared, otherwise no
                            // window title would ever equal a bare file name.
                            const int cut = title.Find(" - Adobe Acrobat");
                            if (cut != wxNOT_FOUND)
                                title = title.Left(cut);
                            if (!title.empty() && !ContainsNoCase(list, title))
                                list.Add(title);
                        });
                    return true;
                },
                &titles);
        });
    name = UniqueNameAmong(name, titles);
}

namespace {

// Client data of the search in FindOpenHostView: the device path looked for goes in, the matching
// view comes out, and null stays when none matches.
struct OpenDocs {
    std::string wanted;
    hostsdk::View found = nullptr;
};

// Converts a path to the host's device-independent form so that both sides of a comparison are
// written alike. The host allocates that text and the caller must free it, hence the copy. Empty
// when no host path can be made.
std::string DevicePath(const std::string& path)
{
    PathName name = Support().pathFromText(path.c_str());
    if (!name)
        return std::string();
    std::string text;
    InHostFrame(
        [&]
        {
            char* device = FileSys().pathToDIPath(name);
            text = device ? device : "";
            std::free(device);
        });
    Support().releasePath(name);
    return text;
}

} // namespace

hostsdk::View AcroFunc::FindOpenHostView(const wxString& path)
{
    OpenDocs record{DevicePath(ToHost(path))};
    InHostFrame(
        [&]
        {
            host::View().enumViews(
                [](hostsdk::View view, void* clientData) -> bool
                {
                    auto& docs = *static_cast<OpenDocs*>(clientData);
                    bool same = false;
                    InHostFrame(
                        [&]
                        {
                            const wxString viewPath = HostDocumentPath(host::View().viewDocument(view));
                            same = !viewPath.empty() && DevicePath(ToHost(viewPath)) == docs.wanted;
                        });
                    if (same)
                        docs.found = view;
                    // Returning false ends the enumeration, so the first matching view is the one
                    // kept.
                    return !same;
                },
                &record);
        });
    return record.found;
}

void AcroFunc::ShowInHost(CommandData& command)
{
    const int32_t requestor = command.requestor;
    InHostFrame(
        [&]
        {
            if (GetEngineQueue().IsExportStopped(requestor))
                return;
            PathName path = MakeHostPath(command.path);
            if (!path)
                return;
            // The inner frame handles errors itself, so the path is released after it whether the
            // showing succeeded, returned early or failed.
            InHostFrame(
                [&]
                {
                    int16_t major = 0;
                    int16_t minor = 0;
                    host::View().appVersion(&major, &minor);
                    hostsdk::View view = FindOpenHostView(command.path);
                    // A view that already shows the file is reused. Otherwise viewers before
                    // version 10 open the view from the path, while later ones open the document
                    // first and then a view on it.
                    if (!view && major < 10)
                        view = host::View().openView(path, nullptr);
                    else if (!view)
                        view = host::View().openViewOfDocument(Model().DocOpen(path, false));
                    Document document = view ? host::View().viewDocument(view) : nullptr;
                    if (!document)
                    {
                        // Messages go out only for requestor 0; for others a missing file or page
                        // ends the command silently and without a reply.
                        if (requestor == 0)
                            PostEngineMessage(requestor, GetTextForKey("PAGES/FILENOTFOUND"), false);
                        return;
                    }
                    // Pages count from 0: in a document of 5 pages, page 4 is the last and page 5
                    // is refused.
                    if (Model().DocGetNumPages(document) <= command.page)
                    {
                        if (requestor == 0)
                            PostEngineMessage(requestor, GetTextForKey("PAGES/PAGENOTFOUND"), false);
                        return;
                    }
                    host::View().viewGoToPage(view, command.page);
                    Window window = host::View().viewWindow(view);
                    if (window)
                    {
                        host::View().windowBringToFront(window);
                        host::View().windowActivate(window);
                        if (const uintptr_t handle = host::View().windowHandle(window))
                            hostWindowHandle.store(handle);
                    }
                    if (window || major < 10)
                        PostCommandResult(command, ReplyHostWindowShown, command.tag, false, wxString(), nullptr);
                },
                [&](const HostError& error)
                {
                    if (requestor == 0)
                        PostEngineMessage(requestor, HostErrorText(error), false);
                });
            InHostFrame([&] { Support().releasePath(path); });
        });
}
