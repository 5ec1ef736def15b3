#pragma once
// The host side of the viewer stand-in: it loads a plug-in module, offers it
// the function tables by name and version, and keeps what the plug-in puts
// into the viewer (menu items, toolbar buttons, callbacks, the idle
// procedure, notification registrations) as plain data that a person or a
// test can look at and drive. Every host call is written to a log (unless
// the log is switched off: a program that runs for days keeps none).
//
// The viewer is one per process (the tables are plain function pointers) and
// its host operations belong to the thread that loaded the plug-in, the host
// thread. Only the log may be read from any thread.

#include "hostsdk/HostCoreTables.h"

#include <atomic>
#include <cstdint>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace vlxviewer {

class PluginModule;

struct MenuItemInfo {
    std::string menu;
    std::string title;
    std::string name;
    int32_t position = 0;
    bool hasAction = false;
    bool hasEnabling = false;
};

struct ToolButtonInfo {
    std::string name;
    std::string label;
    int32_t labelPriority = 0;
    std::string helpText;
    int32_t iconWidth = 0;
    int32_t iconHeight = 0;
    bool hasAction = false;
    bool hasEnabling = false;
};

struct AlertInfo {
    int32_t iconType = 0;
    std::string title;
    std::string message;
};

// Where loading stopped.
enum class LoadResult {
    Loaded,
    ModuleNotLoaded,   // dlopen failed or no entry
    EntryRefused,      // the entry answered false
    SetupRefused,      // the setup procedure answered false
    HandshakeRefused,  // the handshake answered false
    InitFailed,        // the initialisation answered false
};
const char* LoadResultName(LoadResult result);

class Viewer {
public:
    static Viewer& Get();

    // Back to a fresh viewer: the standard menus and toolbar, every table at
    // its own version, no plug-in. Refused (false) while one is loaded.
    bool Reset();

    // --- What the viewer is (before loading) -------------------------------
    void SetProduct(const std::string& product);
    // A configuration key the viewer answers besides "Product" (a plug-in
    // asks for it through Core.getConfig).
    void SetProperty(const std::string& key, const std::string& value);
    void SetHandshakeVersion(uint32_t version);
    // The version given in the setup record (normally the same).
    void SetSetupRecordVersion(uint32_t version);
    void SetAppVersion(int16_t major, int16_t minor);
    void SetLanguage(const std::string& locale);
    // The application's plug-ins folder; empty: the viewer has none.
    void SetPlugInsFolder(const std::string& folder);
    void SetToolbarRoom(bool room);
    void RemoveMenu(const std::string& name);
    // Offers a table under a name at a version (the PDF model registers its
    // tables this way).
    void OfferTable(const std::string& name, uint32_t version, const void* table);
    // Test hooks: offer a table at another version, withdraw it, or make
    // the version query answer something else for it.
    void SetTableVersion(const std::string& name, uint32_t version);
    void WithdrawTable(const std::string& name);
    void SetReportedVersion(const std::string& name, uint32_t version);
    // The next call of the named operation ("AcroView.activeView") raises a
    // host error with that code and text.
    void FailNextCall(const std::string& operation, int32_t code, const std::string& text);

    // --- Loading and unloading ----------------------------------------------
    LoadResult Load(const std::string& modulePath);
    // The same with an entry already at hand (a plug-in linked into the
    // program, as tests do).
    LoadResult LoadEntry(hostsdk::PlugInEntry entry);
    // Calls the plug-in's unload callback; the module stays mapped.
    bool Unload();
    bool IsLoaded() const { return loaded; }

    // --- Driving ---------------------------------------------------------------
    // One round of the idle procedures.
    void RunIdle();
    // Runs idle rounds at the registered pace until the predicate says stop
    // or the time is up; false on time-out. A plug-in's request for a round
    // (AcroView.requestIdle) ends the pause before it at once.
    bool RunIdleUntil(const std::function<bool()>& done, int64_t timeoutMs);
    // The period of the idle rounds in place of the one the registered
    // periods give (5 ms at most): a test that must see a request end a
    // pause sets it long. Reset goes back to the registered periods.
    void SetIdlePeriod(std::chrono::milliseconds period);
    // How many pauses between idle rounds have begun so far.
    uint64_t IdlePausesBegun() const;
    // Executes the item (when enabled); false when there is no such item.
    bool ChooseMenuItem(const std::string& name);
    bool PressButton(const std::string& name);
    // Sends a notification to every registered callback of its number.
    void Notify(int32_t notification, void* object);
    // Opens a view of a PDF file; it becomes the active view and the
    // plug-ins are told so.
    hostsdk::View OpenView(const std::string& path);
    // Why the last OpenView that failed could not open its file (without
    // the path); empty when no reason is known.
    const std::string& OpenError() const;
    // Opens a file from the command line: a file whose extension a plug-in
    // registered goes to that plug-in's handler, any other file into a view.
    enum class FileOpening { Viewed, Handled, Refused };
    FileOpening OpenFile(const std::string& path);
    // Set by the viewer's exit item or a plug-in's quit request.
    bool QuitRequested() const;
    int32_t ExitStatus() const;
    void CloseView(hostsdk::View view);
    void SetViewModified(hostsdk::View view, bool modified);
    void ActivateView(hostsdk::View view);
    // The documents behind views come from the PDF model when it is there:
    // opening one by path, closing it and naming its path.
    struct DocumentModel {
        std::function<hostsdk::Document(const std::string& path)> open;
        std::function<void(hostsdk::Document document)> close;
        std::function<std::string(hostsdk::Document document)> path;
    };
    void SetDocumentModel(DocumentModel model);

    // --- Documents a plug-in shows ---------------------------------------------
    // A document that a plug-in shows in a new view under a title, without a
    // file of its own (an interactive export's output), is saved into this
    // folder at once (OutputSave.h); empty, the default: it stays unsaved.
    void SetOutputFolder(const std::string& folder);
    // Told of each such save: the path written, or an empty path and why
    // nothing was written.
    using OutputReport = std::function<void(const std::string& path, const std::string& error)>;
    void SetOutputReport(OutputReport report);
    // The file is one that a view or a document of the viewer holds open.
    bool IsFileOpen(const std::string& path) const;

    // --- Looking --------------------------------------------------------------
    std::vector<std::string> Log() const;
    void ClearLog();
    // How many log lines begin with the text.
    size_t CountLog(const std::string& prefix) const;
    std::vector<MenuItemInfo> MenuItems() const;
    std::vector<std::string> MenuItemNames(const std::string& menu) const;
    // The toolbar's buttons in order, by name.
    std::vector<std::string> ToolbarOrder() const;
    const ToolButtonInfo* FindButton(const std::string& name) const;
    std::vector<AlertInfo> Alerts() const;
    size_t IdleProcedureCount() const;
    size_t NotificationCount(int32_t notification) const;
    size_t LiveCallbackCount() const;
    const hostsdk::CoreTable* SetupCore() const;
    // The table offered under the name (at any version).
    const void* OfferedTable(const std::string& name) const;
    // Names of tables asked for, in order, with the version asked.
    std::vector<std::pair<std::string, uint32_t>> TableRequests() const;

    // Writes a line into the log (also used by the PDF model's tables).
    void LogCall(const std::string& line);
    // Whether host calls are written into the log; on by default (tests
    // read it), and Reset switches it on again. The viewer program keeps a
    // log only when asked to print it: a hot-folder service writes some
    // twenty lines a job and would keep them all for as long as it runs.
    void SetCallLogging(bool on);
    bool LogsCalls() const { return logging.load(std::memory_order_relaxed); }
    // The calls into the PDF tables ("PDModel.DocOpen", ...) go into the
    // log too while this is on; off by default, as a long export makes
    // millions of them. Reset switches it off.
    void SetPdfCallLogging(bool on);

    // What the operations work on; internal to the viewer's sources.
    struct State;
    std::unique_ptr<State> state;

private:
    Viewer();
    bool loaded = false;
    std::chrono::milliseconds setIdlePeriod{0}; // 0: from the registered periods
    std::unique_ptr<PluginModule> module;
    mutable std::mutex logMutex;
    std::vector<std::string> log;
    std::atomic<bool> logging{true};
};

// Throws the host error of an armed failure for the operation; logs the call.
void EnterOperation(const std::string& operation, const std::string& detail = std::string());

} // namespace vlxviewer
