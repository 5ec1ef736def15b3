/*
 * Plays the host application for a plug-in: it hands out tables of functions, keeps the menus,
 * toolbar, views and registrations the plug-in makes, and calls the plug-in back. A load runs
 * through the entry, setup and handshake steps; the plug-in then asks getTable for further tables,
 * whose functions work on the one State held by the single Viewer. Most of these functions pass
 * through EnterOperation first, which logs the call and raises a failure set beforehand. In the
 * other direction, Viewer methods such as RunIdle, Notify and ChooseMenuItem run the procedures
 * the plug-in registered. Reset swaps the whole State and is refused while a plug-in is loaded.
 */
#include "ViewerHost.h"

#include "DesktopLauncher.h"
#include "IdlePace.h"
#include "OutputSave.h"
#include "PdfCallLog.h"
#include "PdfTables.h"
#include "PluginModule.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstring>
#include <filesystem>

using namespace hostsdk;

namespace hostsdk {

// The address of this record is the handle the plug-in holds. The records are therefore allocated
// one by one: a growing list moves its pointers, but not the records.
struct CallbackRec {
    ExtensionId extension = nullptr;
    Proc proc = nullptr;
};

// Lives inside its ViewRec, and a Window handle is the address of that member. It is valid exactly
// as long as the view is.
struct WindowRec {
    std::string title;
    int32_t frame[4] = {0, 0, 800, 600};
    uintptr_t handle = 0;
};

struct ViewRec {
    // Empty while the document has no file; SaveShownDocument fills it in once the document is
    // saved.
    std::string path;
    Document document = nullptr;
    bool modified = false;
    // The view was opened on a file that was there before (not on a new
    // document saved into the output folder afterwards).
    bool openedFromFile = false;
    WindowRec window;
};

// Owned by State::items, while the menus hold plain pointers. An item therefore outlives the
// removal of its menu, and a handle to it stays valid until Reset.
struct MenuItemRec {
    std::string title;
    std::string name;
    // Name of the menu the item was last added to; empty until AddMenuItem runs.
    std::string menu;
    int32_t position = 0;
    Callback execute = nullptr;
    void* executeData = nullptr;
    Callback enabled = nullptr;
    void* enabledData = nullptr;
};

struct MenuRec {
    std::string name;
    std::vector<MenuItemRec*> items;
};

// Holds nothing of use: only its address matters, as a handle that is not null. The operations
// that take a menubar ignore it, and the toolbar record below works the same way.
struct MenubarRec {
    int32_t unused = 0;
};

struct ToolbarRec {
    int32_t unused = 0;
};

// The info part is what FindButton shows to callers outside; the callbacks stay in here, and info
// only tells whether they are set.
struct ToolButtonRec {
    vlxviewer::ToolButtonInfo info;
    Callback execute = nullptr;
    void* executeData = nullptr;
    Callback enabled = nullptr;
    void* enabledData = nullptr;
};

} // namespace hostsdk

namespace vlxviewer {

namespace {

// The major number sits in the upper 16 bits and the minor in the lower: 0x00060000 gives "6.0"
// and 0x00020001 gives "2.1".
std::string VersionText(uint32_t version)
{
    return std::to_string(version >> 16) + "." + std::to_string(version & 0xFFFFu);
}

// Returns the full length of the text even when the buffer takes less, so a caller can ask with a
// null buffer first and then allocate. "Viewer" into a buffer of 4 writes "Vie" and a terminator
// and returns 6.
size_t CopyText(const std::string& text, char* buffer, size_t size)
{
    if (buffer && size > 0)
    {
        const size_t n = std::min(text.size(), size - 1);
        std::memcpy(buffer, text.data(), n);
        buffer[n] = '\0';
    }
    return text.size();
}

// Two versions are kept apart: GetTable compares a request with version, while TableVersion
// answers reported once it is set. A table can so be handed out as one version and claim to be
// another. A withdrawn entry keeps its table but is no longer given out.
struct TableEntry {
    uint32_t version = 0;
    const void* table = nullptr;
    bool withdrawn = false;
    bool reportedSet = false;
    uint32_t reported = 0;
};

struct IdleEntry {
    Callback callback = nullptr;
    void* clientData = nullptr;
    uint32_t period = 0;
};

struct FileHandlerEntry {
    std::string extension; // lower case, without the dot
    Callback callback = nullptr;
    void* clientData = nullptr;
};

struct NotificationEntry {
    int32_t notification = 0;
    Callback callback = nullptr;
    void* clientData = nullptr;
};

// The tables of the PDF model that no model has offered: the name is known,
// so loading goes on, but the table holds no operation.
constexpr size_t EmptyTableSize = 4096;

// The names known from the start, with the version each has until a table of the PDF model brings
// its own. FillTables makes an entry for each row.
const char* const StandardTables[][2] = {
    {"AcroSupport", "6.0"}, {"Core", "5.0"},    {"Cos", "6.0"},          {"PDModel", "6.0"},
    {"PDFEditWrite", "6.0"}, {"PDFEditRead", "6.0"}, {"PDSysFont", "4.0"}, {"PagePDEContent", "6.0"},
    {"AcroView", "6.0"},    {"PDSWrite", "6.0"}, {"PDSRead", "6.0"},      {"Win", "5.0"},
    {"ASExtra", "6.0"},     {"PDMetadata", "6.0"},
};

// The text must contain a dot, as the rows of StandardTables do, since the minor number is read
// from the character after it.
uint32_t ParseVersion(const char* text)
{
    const char* dot = std::strchr(text, '.');
    return HostVersion(static_cast<uint16_t>(std::atoi(text)), static_cast<uint16_t>(std::atoi(dot + 1)));
}

} // namespace

// All that Reset throws away at once. The table entries point at the CoreTable, AcroViewTable and
// other members in here, so a State must stay where it was made; it is held by pointer and
// replaced, not copied or moved.
struct Viewer::State {
    std::string product = "Vorlex Viewer";
    // Why the last file that OpenView could not open was refused.
    std::string openError;
    uint32_t handshakeVersion = HandshakeVersion2;
    // Without this flag LoadEntry writes the agreed version into the setup record, and the value
    // below is not used.
    bool setupRecordVersionSet = false;
    uint32_t setupRecordVersion = HandshakeVersion2;
    int16_t appMajor = 11;
    int16_t appMinor = 0;
    std::string language = "en_US";
    std::string plugInsFolder;
    bool toolbarRoom = true;

    std::vector<std::string> atoms; // atom n is atoms[n - 1]
    std::map<std::string, TableEntry> tables;
    // Filled by GetTable for refused requests too, in the order they came.
    std::vector<std::pair<std::string, uint32_t>> requests;
    std::vector<std::unique_ptr<uint8_t[]>> emptyTables;
    CoreTable core{};
    // A second copy of the core table. Its own address lets TableVersion tell the table given at
    // setup from the "Core" table obtained through getTable.
    CoreTable setupCore{};
    AcroSupportTable support{};
    AcroViewTable view{};
    WinTable win{};
    PDSWriteTable pdsWrite{};
    PDSReadTable pdsRead{};

    // Failures waiting for their operation, by the operation's name as EnterOperation gets it. An
    // entry is used up when it strikes; its text then stays in errorTexts for errorText to find.
    std::map<std::string, std::pair<int32_t, std::string>> failures;
    std::map<int32_t, std::string> errorTexts;

    std::vector<std::unique_ptr<CallbackRec>> callbacks;
    MenubarRec menubar;
    std::vector<std::unique_ptr<MenuRec>> menus;
    std::vector<std::unique_ptr<MenuItemRec>> items;
    ToolbarRec toolbar;
    std::vector<std::unique_ptr<ToolButtonRec>> buttons;
    // The buttons on the toolbar, from first to last. A button that was made but not yet added is
    // in the list of owned buttons only, and searches by name do not find it.
    std::vector<ToolButtonRec*> toolbarOrder;
    std::vector<IdleEntry> idle;
    std::vector<NotificationEntry> notifications;
    std::vector<std::unique_ptr<ViewRec>> views;
    ViewRec* activeView = nullptr;
    // Only a counter: the views get 0x1000, 0x1001 and so on. It starts above zero because
    // WindowHandle answers 0 for no window.
    uintptr_t nextWindowHandle = 0x1000;
    std::vector<AlertInfo> alerts;
    std::vector<FileHandlerEntry> fileHandlers;
    bool quitRequested = false;
    int32_t exitStatus = 0;
    Viewer::DocumentModel model;
    // Further configuration keys the viewer answers.
    std::map<std::string, std::string> properties;
    // Where titled documents without a file are saved; empty: nowhere.
    std::string outputFolder;
    Viewer::OutputReport outputReport;

    SetupRecord setupRecord;
    HandshakeData handshake;
};

namespace {

// Looks the state up afresh on each call, so nothing here holds on to one that Reset has replaced.
// It must not be used while the Viewer is being constructed, as Get would then enter its own
// unfinished initialisation.
Viewer::State& S()
{
    return *Viewer::Get().state;
}

// Gives null for a null handle. The caller casts the result to the type that the place of
// registration calls for; nothing checks that the plug-in's procedure has that type.
Proc ProcOf(Callback callback)
{
    return callback ? callback->proc : nullptr;
}

// --- Core -----------------------------------------------------------------------

Atom NewAtom(const char* name)
{
    EnterOperation("Core.newAtom", name ? name : "");
    const std::string text = name ? name : "";
    auto& atoms = S().atoms;
    // The same text gets the same number again, so atoms can be compared instead of names. Numbers
    // are index plus one, which leaves 0 for no atom: the first name gets 1, the second 2, and
    // asking for the first again gives 1.
    const auto found = std::find(atoms.begin(), atoms.end(), text);
    if (found != atoms.end())
        return static_cast<Atom>(found - atoms.begin() + 1);
    atoms.push_back(text);
    return static_cast<Atom>(atoms.size());
}

// An atom that was not handed out gives an empty text, not null. The text belongs to the atom
// list, and a growing list can move it, so the callers in here use or copy it at once.
const char* AtomName(Atom atom)
{
    const auto& atoms = S().atoms;
    if (atom == 0 || atom > atoms.size())
        return "";
    return atoms[atom - 1].c_str();
}

// A request is met by a table of the same or a higher version. With 6.0 on offer, 5.0 and 6.0 get
// the table and 7.0 gets null.
const void* GetTable(Atom name, uint32_t version)
{
    const std::string tableName = AtomName(name);
    EnterOperation("Core.getTable", tableName + " " + VersionText(version));
    // Noted before the lookup, so that TableRequests shows the refused ones as well.
    S().requests.emplace_back(tableName, version);
    const auto found = S().tables.find(tableName);
    if (found == S().tables.end() || found->second.withdrawn || version > found->second.version)
        return nullptr;
    return found->second.table;
}

Callback NewCallback(ExtensionId extension, Proc proc)
{
    EnterOperation("Core.newCallback");
    auto callback = std::make_unique<CallbackRec>();
    callback->extension = extension;
    callback->proc = proc;
    S().callbacks.push_back(std::move(callback));
    return S().callbacks.back().get();
}

// A handle that is not in the list changes nothing. Menu items, buttons, idle entries and
// notifications keep the plain handle and are not searched here, so a callback must be
// unregistered there before it is destroyed.
void DestroyCallback(Callback callback)
{
    EnterOperation("Core.destroyCallback");
    auto& callbacks = S().callbacks;
    callbacks.erase(std::remove_if(callbacks.begin(), callbacks.end(),
                                   [callback](const std::unique_ptr<CallbackRec>& c) { return c.get() == callback; }),
                    callbacks.end());
}

// Returns the length of the value, or -1 with an empty buffer for an unknown key; a property set
// to an empty text gives 0, so the two can be told apart. "Product" comes from SetProduct even
// when a property of that name exists.
int32_t GetConfig(const char* key, char* buffer, size_t size)
{
    const std::string name = key ? key : "";
    EnterOperation("Core.getConfig", name);
    if (name == "Product")
        return static_cast<int32_t>(CopyText(S().product, buffer, size));
    const auto property = S().properties.find(name);
    if (property == S().properties.end())
    {
        CopyText(std::string(), buffer, size);
        return -1;
    }
    return static_cast<int32_t>(CopyText(property->second, buffer, size));
}

// --- AcroSupport ----------------------------------------------------------------

uint32_t TableVersion(const void* table)
{
    EnterOperation("AcroSupport.tableVersion");
    if (table == &S().setupCore)
        return HostVersion(2, 0);
    for (const auto& [name, entry] : S().tables)
        if (entry.table == table)
            return entry.reportedSet ? entry.reported : entry.version;
    return UnknownTableVersion;
}

// Only codes whose failure EnterOperation has already raised have a text of their own. Other codes
// get the general sentence.
size_t ErrorText(int32_t code, char* buffer, size_t size)
{
    EnterOperation("AcroSupport.errorText", std::to_string(code));
    const auto found = S().errorTexts.find(code);
    return CopyText(found != S().errorTexts.end() ? found->second : "An internal error occurred.", buffer, size);
}

// Path names belong to the PDF model's file system; AcroSupport hands its
// path operations on.
const ASFileSysTable& FS()
{
    return viewerpdf::FileSysTable();
}

PathName NewPath(const std::string& text)
{
    return FS().pathFromText(text.c_str());
}

PathName PathFromText(const char* text)
{
    EnterOperation("AcroSupport.pathFromText", text ? text : "");
    return FS().pathFromText(text);
}

size_t PathText(PathName path, char* buffer, size_t size)
{
    EnterOperation("AcroSupport.pathText");
    return FS().pathText(path, buffer, size);
}

PathName CopyPath(PathName path)
{
    EnterOperation("AcroSupport.copyPath");
    return FS().copyPath(path);
}

void ReleasePath(PathName path)
{
    EnterOperation("AcroSupport.releasePath");
    FS().releasePath(path);
}

PathName DocumentPath(Document document)
{
    EnterOperation("AcroSupport.documentPath");
    return FS().documentPath(document);
}

// Does not pass through EnterOperation, so it is not logged and cannot be made to fail.
const void* DefaultFileSystem()
{
    return &FS();
}

// The first call has no buffer and only asks for the length. The second may write length + 1 bytes
// because a std::string keeps room for the terminator behind its text.
std::string PathString(PathName path)
{
    if (!path)
        return std::string();
    const size_t length = FS().pathText(path, nullptr, 0);
    std::string text(length, '\0');
    FS().pathText(path, text.data(), length + 1);
    return text;
}

// --- AcroView -----------------------------------------------------------------

void AppVersion(int16_t* major, int16_t* minor)
{
    EnterOperation("AcroView.appVersion");
    if (major)
        *major = S().appMajor;
    if (minor)
        *minor = S().appMinor;
}

size_t AppLanguage(char* buffer, size_t size)
{
    EnterOperation("AcroView.appLanguage");
    return CopyText(S().language, buffer, size);
}

// The plug-ins folder is the only one known, and only once SetPlugInsFolder gave it; other
// requests throw. The create flag has no effect.
PathName AppFolderPath(int32_t category, int32_t kind, bool create)
{
    EnterOperation("AcroView.appFolderPath", std::to_string(category) + " " + std::to_string(kind));
    if (category != FolderCategoryApplication || kind != FolderKindPlugIns || S().plugInsFolder.empty())
        throw HostError(4, "The folder does not exist.");
    return NewPath(S().plugInsFolder);
}

Menubar GetMenubar()
{
    EnterOperation("AcroView.menubar");
    return &S().menubar;
}

// No use count is kept: the menu stays owned by the state, which is why ReleaseMenu only logs. A
// null name is treated as an empty one.
Menu AcquireMenu(Menubar, const char* name)
{
    EnterOperation("AcroView.acquireMenu", name ? name : "");
    for (const auto& menu : S().menus)
        if (menu->name == (name ? name : ""))
            return menu.get();
    return nullptr;
}

void ReleaseMenu(Menu)
{
    EnterOperation("AcroView.releaseMenu");
}

// The new item is in no menu yet, so choosing it by name fails until AddMenuItem places it. The
// arguments without a name are accepted and dropped.
MenuItem NewMenuItem(const char* title, const char* name, Menu, bool, char, int32_t, const Bitmap*, ExtensionId)
{
    EnterOperation("AcroView.newMenuItem", name ? name : "");
    auto item = std::make_unique<MenuItemRec>();
    item->title = title ? title : "";
    item->name = name ? name : "";
    S().items.push_back(std::move(item));
    return S().items.back().get();
}

void SetMenuItemExecute(MenuItem item, Callback callback, void* clientData)
{
    EnterOperation("AcroView.setMenuItemExecute", item->name);
    item->execute = callback;
    item->executeData = clientData;
}

void SetMenuItemEnabled(MenuItem item, Callback callback, void* clientData)
{
    EnterOperation("AcroView.setMenuItemEnabled", item->name);
    item->enabled = callback;
    item->enabledData = clientData;
}

// A negative position, or one at or past the end, appends. In a menu of three items, position 1
// puts the new item before the second, while 3 and -1 both put it last.
void AddMenuItem(Menu menu, MenuItem item, int32_t position)
{
    EnterOperation("AcroView.addMenuItem", menu->name + " " + item->name);
    item->menu = menu->name;
    item->position = position;
    if (position < 0 || static_cast<size_t>(position) >= menu->items.size())
        menu->items.push_back(item);
    else
        menu->items.insert(menu->items.begin() + position, item);
}

// Searches the menus in their order and returns the first item of that name, so of two items with
// one name the later is not reached.
MenuItem AcquireMenuItem(Menubar, const char* name)
{
    EnterOperation("AcroView.acquireMenuItem", name ? name : "");
    for (const auto& menu : S().menus)
        for (MenuItemRec* item : menu->items)
            if (item->name == (name ? name : ""))
                return item;
    return nullptr;
}

void ReleaseMenuItem(MenuItem)
{
    EnterOperation("AcroView.releaseMenuItem");
}

// The enabling procedure is asked right before the action, and a false answer drops the call
// silently. An item without one counts as enabled. The built-in exit applies only while "Quit" has
// no action: one set by a plug-in takes its place.
void ExecuteMenuItem(MenuItem item)
{
    EnterOperation("AcroView.executeMenuItem", item->name);
    // The viewer's own exit item ends the application after the idle call.
    if (item->name == "Quit" && !item->execute)
    {
        S().quitRequested = true;
        return;
    }
    if (item->enabled && !reinterpret_cast<EnableProc>(ProcOf(item->enabled))(item->enabledData))
        return;
    if (item->execute)
        reinterpret_cast<ActionProc>(ProcOf(item->execute))(item->executeData);
}

Toolbar GetToolbar()
{
    EnterOperation("AcroView.toolbar");
    return &S().toolbar;
}

// The counts asked for are only logged; the answer is the one given to SetToolbarRoom.
bool ToolbarHasRoom(Toolbar, int32_t buttons, int32_t separators)
{
    EnterOperation("AcroView.toolbarHasRoom", std::to_string(buttons) + " " + std::to_string(separators));
    return S().toolbarRoom;
}

ToolButton FindButtonOp(Toolbar, Atom name)
{
    EnterOperation("AcroView.findButton", AtomName(name));
    for (ToolButtonRec* button : S().toolbarOrder)
        if (button->info.name == AtomName(name))
            return button;
    return nullptr;
}

// Of the icon only the width and height are kept, so the bitmap is not needed after the call. The
// button shows up on the toolbar once AddButton has placed it.
ToolButton NewButton(Atom name, const Bitmap* icon, bool, bool)
{
    EnterOperation("AcroView.newButton", AtomName(name));
    auto button = std::make_unique<ToolButtonRec>();
    button->info.name = AtomName(name);
    if (icon)
    {
        button->info.iconWidth = icon->width;
        button->info.iconHeight = icon->height;
    }
    S().buttons.push_back(std::move(button));
    return S().buttons.back().get();
}

void SetButtonLabel(ToolButton button, const char* label, int32_t priority)
{
    EnterOperation("AcroView.setButtonLabel", button->info.name);
    button->info.label = label ? label : "";
    button->info.labelPriority = priority;
}

void AddButton(Toolbar, ToolButton button, bool before, ToolButton other)
{
    EnterOperation("AcroView.addButton", button->info.name);
    auto& order = S().toolbarOrder;
    // A neighbour that is null or not on the toolbar is not found, and the button goes to the end.
    // With Open, Save, Print and Save as neighbour, before gives Open, new, Save, Print; otherwise
    // the order is Open, Save, new, Print.
    auto at = std::find(order.begin(), order.end(), other);
    if (at == order.end())
        order.push_back(button);
    else
        order.insert(before ? at : at + 1, button);
}

// A null callback takes the action away again, and hasAction follows it. SetButtonEnabled does the
// same with hasEnabling.
void SetButtonExecute(ToolButton button, Callback callback, void* clientData)
{
    EnterOperation("AcroView.setButtonExecute", button->info.name);
    button->execute = callback;
    button->executeData = clientData;
    button->info.hasAction = callback != nullptr;
}

void SetButtonEnabled(ToolButton button, Callback callback, void* clientData)
{
    EnterOperation("AcroView.setButtonEnabled", button->info.name);
    button->enabled = callback;
    button->enabledData = clientData;
    button->info.hasEnabling = callback != nullptr;
}

void SetButtonHelpText(ToolButton button, const char* text)
{
    EnterOperation("AcroView.setButtonHelpText", button->info.name);
    button->info.helpText = text ? text : "";
}

// Nothing looks for duplicates: a pair registered twice runs twice in a round.
void RegisterIdle(Callback callback, void* clientData, uint32_t period)
{
    EnterOperation("AcroView.registerIdle", std::to_string(period));
    S().idle.push_back(IdleEntry{callback, clientData, period});
}

// Removes all entries with this callback and data, so one call undoes repeated registrations. Both
// must match, as one callback may serve several sets of data.
void UnregisterIdle(Callback callback, void* clientData)
{
    EnterOperation("AcroView.unregisterIdle");
    auto& idle = S().idle;
    idle.erase(std::remove_if(idle.begin(), idle.end(),
                              [&](const IdleEntry& e) { return e.callback == callback && e.clientData == clientData; }),
               idle.end());
}

void RegisterNotification(int32_t notification, ExtensionId, Callback callback, void* clientData)
{
    EnterOperation("AcroView.registerNotification", std::to_string(notification));
    S().notifications.push_back(NotificationEntry{notification, callback, clientData});
}

// The notification, the callback and the data must all match. The extension is not kept at
// registration, so it plays no part here either.
void UnregisterNotification(int32_t notification, ExtensionId, Callback callback, void* clientData)
{
    EnterOperation("AcroView.unregisterNotification", std::to_string(notification));
    auto& list = S().notifications;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [&](const NotificationEntry& e)
                              {
                                  return e.notification == notification && e.callback == callback &&
                                         e.clientData == clientData;
                              }),
               list.end());
}

View ActiveView()
{
    EnterOperation("AcroView.activeView");
    return S().activeView;
}

Document ViewDocument(View view)
{
    EnterOperation("AcroView.viewDocument");
    return view ? view->document : nullptr;
}

void EnumViews(ViewEnumProc proc, void* clientData)
{
    EnterOperation("AcroView.enumViews");
    // The procedure may open a view, which can move the list of views in memory; the loop
    // therefore runs over its own list of pointers. A false answer ends it early.
    std::vector<ViewRec*> views;
    for (const auto& view : S().views)
        views.push_back(view.get());
    for (ViewRec* view : views)
        if (!proc(view, clientData))
            break;
}

View OpenViewOp(PathName path, const char*)
{
    // Made before the operation is entered so that the log line can name the file; a null path
    // gives an empty text and is refused only after the logging.
    const std::string text = PathString(path);
    EnterOperation("AcroView.openView", text);
    if (!path)
        throw HostError(ErrPdfFileOpen, "The file cannot be found.");
    // Viewer::OpenView reports failure by null, while the plug-in expects an error to be raised,
    // so the null is turned into a HostError here.
    View view = Viewer::Get().OpenView(text);
    if (!view)
        throw HostError(ErrPdfFileOpen, "The file cannot be opened.");
    return view;
}

View OpenViewOfDocument(Document document)
{
    EnterOperation("AcroView.openViewOfDocument");
    if (!document)
        throw HostError(ErrPdfBadParameter, "The document is not open.");
    auto view = std::make_unique<ViewRec>();
    view->document = document;
    view->path = S().model.path(document);
    // Settled now, while the path still tells whether the document came from a file: a later save
    // gives the view a path without changing this.
    view->openedFromFile = !view->path.empty();
    const size_t slash = view->path.find_last_of('/');
    // The title is the last part of the path: "/tmp/a.pdf" gives "a.pdf". A document without a
    // file gets an empty title here, which OpenViewOfDocumentTitled can replace.
    view->window.title = slash == std::string::npos ? view->path : view->path.substr(slash + 1);
    view->window.handle = S().nextWindowHandle++;
    S().views.push_back(std::move(view));
    S().activeView = S().views.back().get();
    return S().activeView;
}

// The stand-in has no window to show a new document in: it saves one that
// has no file into the output folder under its title, never over a file
// that it holds open nor over one already there (an earlier export is the
// user's work: the new one takes the next number).
void SaveShownDocument(ViewRec& view)
{
    Viewer& viewer = Viewer::Get();
    const Viewer::State& s = S();
    // Exactly one of the two texts is filled: the path after a save, the error after a failure.
    // Without a report function the outcome shows only in the log, if there.
    const auto report = [&s](const std::string& path, const std::string& error)
    {
        if (s.outputReport)
            s.outputReport(path, error);
    };
    // Says whether a name is in use, for ChooseOutputPath. The link itself is looked at and not
    // its target, so a link that leads nowhere counts as taken too.
    const auto taken = [&viewer](const std::string& p)
    {
        if (viewer.IsFileOpen(p))
            return true;
        // A name whose state cannot be read counts as taken.
        std::error_code error;
        const auto status = std::filesystem::symlink_status(p, error);
        return status.type() != std::filesystem::file_type::not_found;
    };
    const std::string path = ChooseOutputPath(s.outputFolder, view.window.title, taken);
    if (path.empty())
    {
        report(std::string(), "no free file name for " + view.window.title + " in " + s.outputFolder);
        return;
    }
    PathName name = FS().pathFromText(path.c_str());
    PDDocSaveParams params;
    params.flags = PDSaveFull | PDSaveLinearized | PDSaveCollectGarbage;
    params.path = name;
    std::string error;
    try
    {
        viewerpdf::ModelTable().DocSave(view.document, &params);
    }
    catch (const HostError& failure)
    {
        error = failure.what();
    }
    // Reached after a failed save as well, because the HostError was caught above; returning or
    // throwing from there would leave the path name unreleased.
    FS().releasePath(name);
    if (!error.empty())
    {
        viewer.LogCall("not saved " + view.window.title + ": " + error);
        report(std::string(), "cannot save " + view.window.title + " as " + path + ": " + error);
        return;
    }
    // Set only after the save succeeded. From then on IsFileOpen counts the file as open, so a
    // second document with the same title does not choose it.
    view.path = path;
    viewer.LogCall("saved " + path);
    report(path, std::string());
}

// The title is set before the save because the file's name is made from it. A document that
// already has a file is only shown, and without an output folder nothing is saved. The log shows
// the call as openViewOfDocument.
View OpenViewOfDocumentTitled(Document document, const char* tempTitle)
{
    View view = OpenViewOfDocument(document);
    if (tempTitle && *tempTitle)
        view->window.title = tempTitle;
    if (!S().outputFolder.empty() && view->path.empty())
        SaveShownDocument(*view);
    return view;
}

// Only logged: no page position is kept.
void ViewGoToPage(View view, int32_t page)
{
    EnterOperation("AcroView.viewGoToPage", std::to_string(page));
}

Window ViewWindow(View view)
{
    EnterOperation("AcroView.viewWindow");
    return view ? &view->window : nullptr;
}

size_t WindowTitle(Window window, char* buffer, size_t size)
{
    EnterOperation("AcroView.windowTitle");
    return CopyText(window ? window->title : std::string(), buffer, size);
}

void WindowGetFrame(Window window, int32_t rect[4])
{
    EnterOperation("AcroView.windowGetFrame");
    std::copy(window->frame, window->frame + 4, rect);
}

void WindowSetFrame(Window window, const int32_t rect[4])
{
    EnterOperation("AcroView.windowSetFrame");
    std::copy(rect, rect + 4, window->frame);
}

// The stand-in has no window to bring up: a view of a file is shown by the
// desktop's PDF program instead, at its first page (the program is given
// only the file).
void WindowBringToFront(Window window)
{
    EnterOperation("AcroView.windowBringToFront", window ? window->title : std::string());
    // A window is recognised as the member of one of the open views. Null or an unknown window
    // finds none, and a view of a document saved by SaveShownDocument is left out as well, since
    // it was not opened from a file.
    const auto found = std::find_if(S().views.begin(), S().views.end(), [window](const std::unique_ptr<ViewRec>& v) {
        return &v->window == window;
    });
    if (found == S().views.end() || !(*found)->openedFromFile)
        return;
    const std::string path = (*found)->path;
    Viewer::Get().LogCall((OpenWithDesktop(path) ? "desktop shows " : "desktop cannot show ") + path);
}

void WindowActivate(Window window)
{
    EnterOperation("AcroView.windowActivate", window ? window->title : std::string());
}

uintptr_t WindowHandle(Window window)
{
    EnterOperation("AcroView.windowHandle");
    return window ? window->handle : 0;
}

void AlertNote(const char* message)
{
    EnterOperation("AcroView.alertNote", message ? message : "");
    S().alerts.push_back(AlertInfo{AlertIconNote, std::string(), message ? message : ""});
}

// Nothing waits for a user: the alert is kept for Alerts to return and answered with 1 at once, so
// a plug-in that asks goes straight on.
int32_t Alert(int32_t iconType, const char* title, const char* message)
{
    EnterOperation("AcroView.alert", message ? message : "");
    S().alerts.push_back(AlertInfo{iconType, title ? title : "", message ? message : ""});
    return 1;
}

// The parameter is an unsigned char because std::tolower is undefined for negative values, which
// bytes above 127 can be as plain char.
std::string LowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// One handler per extension: a later registration replaces the earlier, and "ABC" and "abc" are
// the same key. The extension must come without its dot, because OpenFile compares it with what
// follows the dot.
void RegisterFileHandler(const char* extension, Callback callback, void* clientData)
{
    EnterOperation("AcroView.registerFileHandler", extension ? extension : "");
    if (!extension || !*extension || !callback)
        throw HostError(ErrPdfBadParameter, "A file handler needs an extension and a callback.");
    const std::string key = LowerCase(extension);
    auto& handlers = S().fileHandlers;
    handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                  [&](const FileHandlerEntry& e) { return e.extension == key; }),
                   handlers.end());
    handlers.push_back(FileHandlerEntry{key, callback, clientData});
}

// Outlives any state a Reset replaces: a plug-in's thread may ask while
// the host thread resets.
IdleWake& Wake()
{
    static IdleWake wake;
    return wake;
}

// Not logged: it comes from the plug-in's other threads, and the log is the
// host thread's.
void RequestIdle()
{
    Wake().Request();
}

// Ends nothing by itself: it leaves the status and a mark, and whoever drives the viewer reads
// QuitRequested and ExitStatus.
void QuitApp(int32_t status)
{
    EnterOperation("AcroView.quitApp", std::to_string(status));
    S().exitStatus = status;
    S().quitRequested = true;
}

// Builds a fresh state: the tables, the document model, then the menus and buttons. It takes the
// state as a parameter because the Viewer's constructor calls it, before S() may be used.
void FillTables(Viewer::State& s)
{
    s.core = CoreTable{&NewAtom, &AtomName, &GetTable, &NewCallback, &DestroyCallback, &GetConfig};
    s.setupCore = s.core;
    s.support = AcroSupportTable{&TableVersion, &ErrorText, &PathFromText, &PathText,
                                 &CopyPath,     &ReleasePath, &DocumentPath, &DefaultFileSystem};
    // The functions are matched to the table's members by position only. Swapping two with the
    // same signature, such as SetMenuItemExecute and SetMenuItemEnabled, would still compile and
    // send the plug-in's calls to the wrong one.
    s.view = AcroViewTable{&AppVersion,         &AppLanguage,       &AppFolderPath,
                           &GetMenubar,         &AcquireMenu,       &ReleaseMenu,
                           &NewMenuItem,        &SetMenuItemExecute, &SetMenuItemEnabled,
                           &AddMenuItem,        &AcquireMenuItem,   &ReleaseMenuItem,
                           &ExecuteMenuItem,    &GetToolbar,        &ToolbarHasRoom,
                           &FindButtonOp,       &NewButton,         &SetButtonLabel,
                           &AddButton,          &SetButtonExecute,  &SetButtonEnabled,
                           &SetButtonHelpText,  &RegisterIdle,      &UnregisterIdle,
                           &RegisterNotification, &UnregisterNotification, &ActiveView,
                           &ViewDocument,       &EnumViews,         &OpenViewOp,
                           &OpenViewOfDocument, &ViewGoToPage,      &ViewWindow,
                           &WindowTitle,        &WindowGetFrame,    &WindowSetFrame,
                           &WindowBringToFront, &WindowActivate,    &WindowHandle,
                           &AlertNote,          &Alert,
                           &RegisterFileHandler, &QuitApp,
                           &OpenViewOfDocumentTitled, &RequestIdle};
    for (const auto& row : StandardTables)
        s.tables[row[0]].version = ParseVersion(row[1]);
    s.tables["Core"].table = &s.core;
    s.tables["AcroSupport"].table = &s.support;
    s.tables["AcroView"].table = &s.view;
    s.tables["Win"].table = &s.win;
    s.tables["PDSWrite"].table = &s.pdsWrite;
    s.tables["PDSRead"].table = &s.pdsRead;
    // The viewer's own tables were entered above and are left alone. The remaining names are
    // looked up in the PDF model, whose version then replaces the one from StandardTables; what it
    // does not have either gets a zeroed block.
    for (auto& [name, entry] : s.tables)
    {
        uint32_t offered = 0;
        if (!entry.table)
            if (const void* table = viewerpdf::FindPdfTable(name.c_str(), 0, &offered))
            {
                entry.table = table;
                entry.version = offered;
            }
        if (!entry.table)
        {
            s.emptyTables.push_back(std::make_unique<uint8_t[]>(EmptyTableSize));
            // With all bytes zero, an operation that a plug-in looks up in the block reads as a
            // null pointer, not as a stray address.
            std::memset(s.emptyTables.back().get(), 0, EmptyTableSize);
            entry.table = s.emptyTables.back().get();
        }
    }
    // The three functions open a document, close it and give its path. Opening turns a HostError
    // into null and leaves the reason in openError, so the Viewer's own code needs no catch;
    // closing lets an error through.
    s.model = Viewer::DocumentModel{
        [](const std::string& path) -> Document
        {
            PathName name = FS().pathFromText(path.c_str());
            if (!name)
                return nullptr;
            Document document = nullptr;
            try
            {
                document = viewerpdf::ModelTable().DocOpen(name, false);
            }
            catch (const HostError& error)
            {
                // The reason, without the path the PDF library's text
                // begins with: whoever tells it names the file.
                std::string reason = error.what();
                // The 2 stands for the colon and the space. For "/a/b.pdf" and the text "/a/b.pdf:
                // damaged", 8 + 2 characters go and "damaged" is left. A text that begins
                // otherwise is kept whole.
                if (reason.rfind(path + ": ", 0) == 0)
                    reason.erase(0, path.size() + 2);
                Viewer::Get().state->openError = reason;
            }
            FS().releasePath(name);
            return document;
        },
        [](Document document) { viewerpdf::ModelTable().DocClose(document); },
        [](Document document)
        {
            PathName name = FS().documentPath(document);
            // A document without a file can give a null name, which becomes an empty text; the
            // views take that to mean that there is no file.
            const std::string text = PathString(name);
            if (name)
                FS().releasePath(name);
            return text;
        }};

    // The viewer's own interface: the menus the plug-ins add to, a quit
    // item, and the tools whose group ends with "endToolsGroup".
    for (const char* name : {"File", "Extensions", "UsingExtensions", "AboutExtensions"})
    {
        auto menu = std::make_unique<MenuRec>();
        menu->name = name;
        s.menus.push_back(std::move(menu));
    }
    auto quit = std::make_unique<MenuItemRec>();
    quit->title = "E&xit";
    quit->name = "Quit";
    quit->menu = "File";
    // Relies on "File" being the first menu made above. The pointer goes into the menu before the
    // next line moves the item to its owner, after which quit is null; the buttons below follow
    // the same order.
    s.menus.front()->items.push_back(quit.get());
    s.items.push_back(std::move(quit));
    for (const char* name : {"Open", "Save", "Print", "endToolsGroup", "Hand"})
    {
        auto button = std::make_unique<ToolButtonRec>();
        button->info.name = name;
        s.toolbarOrder.push_back(button.get());
        s.buttons.push_back(std::move(button));
    }
}

} // namespace

// The empty text after the switch is for a value outside the enumeration.
const char* LoadResultName(LoadResult result)
{
    switch (result)
    {
    case LoadResult::Loaded: return "loaded";
    case LoadResult::ModuleNotLoaded: return "module not loaded";
    case LoadResult::EntryRefused: return "entry refused";
    case LoadResult::SetupRefused: return "setup refused";
    case LoadResult::HandshakeRefused: return "handshake refused";
    case LoadResult::InitFailed: return "initialisation failed";
    }
    return "";
}

// The operations call this before they change anything, so a failure raised here leaves the state
// as it was. After FailNextCall("Core.newAtom", 7, "full") the next newAtom throws with code 7,
// and the one after it works again.
void EnterOperation(const std::string& operation, const std::string& detail)
{
    Viewer& viewer = Viewer::Get();
    // Every host call passes here: the line is made only for a log kept.
    if (viewer.LogsCalls())
        viewer.LogCall(detail.empty() ? operation : operation + " " + detail);
    auto& failures = viewer.state->failures;
    const auto found = failures.find(operation);
    if (found == failures.end())
        return;
    // A copy, not a reference: the next line erases the entry, and the code and text are still
    // needed after it.
    const auto [code, text] = found->second;
    failures.erase(found);
    viewer.state->errorTexts[code] = text;
    throw HostError(code, text);
}

// One viewer serves the whole process, because the functions in the tables are plain function
// pointers and get no argument that could tell them which viewer is meant.
Viewer& Viewer::Get()
{
    static Viewer viewer;
    return viewer;
}

Viewer::Viewer()
{
    state = std::make_unique<State>();
    FillTables(*state);
}

// Refused while a plug-in is loaded, since it holds pointers to tables inside the state. Handles
// to views, menus, items and buttons from before are invalid afterwards.
bool Viewer::Reset()
{
    if (loaded)
        return false;
    // The documents are closed through the old state's model, which is the one in use for them and
    // goes away with that state.
    for (const auto& view : state->views)
        if (view->document)
            state->model.close(view->document);
    state = std::make_unique<State>();
    FillTables(*state);
    // The idle period, the logging switches and the log are kept outside State, so the new state
    // does not bring them back to their starting values.
    setIdlePeriod = std::chrono::milliseconds(0);
    SetPdfCallLogging(false);
    SetCallLogging(true);
    ClearLog();
    return true;
}

void Viewer::SetProduct(const std::string& product) { state->product = product; }
void Viewer::SetProperty(const std::string& key, const std::string& value) { state->properties[key] = value; }
void Viewer::SetHandshakeVersion(uint32_t version) { state->handshakeVersion = version; }
void Viewer::SetSetupRecordVersion(uint32_t version)
{
    state->setupRecordVersionSet = true;
    state->setupRecordVersion = version;
}
void Viewer::SetAppVersion(int16_t major, int16_t minor)
{
    state->appMajor = major;
    state->appMinor = minor;
}
void Viewer::SetLanguage(const std::string& locale) { state->language = locale; }
void Viewer::SetPlugInsFolder(const std::string& folder) { state->plugInsFolder = folder; }
void Viewer::SetToolbarRoom(bool room) { state->toolbarRoom = room; }

// Removes the menu with its list only; the items stay owned by the state. A plug-in that acquires
// the menu afterwards gets null, so call this before loading to try that case.
void Viewer::RemoveMenu(const std::string& name)
{
    auto& menus = state->menus;
    menus.erase(std::remove_if(menus.begin(), menus.end(),
                               [&](const std::unique_ptr<MenuRec>& m) { return m->name == name; }),
                menus.end());
}

// Replaces the whole entry, so an earlier withdrawal or reported version is forgotten too. The
// table is not copied and must outlive its use by the plug-in.
void Viewer::OfferTable(const std::string& name, uint32_t version, const void* table)
{
    state->tables[name] = TableEntry{version, table};
}

// A name not known yet gets an entry without a table, and GetTable still answers null for it.
void Viewer::SetTableVersion(const std::string& name, uint32_t version) { state->tables[name].version = version; }
void Viewer::WithdrawTable(const std::string& name) { state->tables[name].withdrawn = true; }

void Viewer::SetReportedVersion(const std::string& name, uint32_t version)
{
    state->tables[name].reportedSet = true;
    state->tables[name].reported = version;
}

// Takes the name in the form the operations pass, such as "AcroView.alert". One failure can wait
// per name; a second call before it strikes replaces the first.
void Viewer::FailNextCall(const std::string& operation, int32_t code, const std::string& text)
{
    state->failures[operation] = {code, text};
}

// With a plug-in already loaded, the path is not looked at and the answer is Loaded. The module is
// kept in a member, so the plug-in's code stays available after this returns.
LoadResult Viewer::Load(const std::string& modulePath)
{
    if (loaded)
        return LoadResult::Loaded;
    LogCall("load " + modulePath);
    module = std::make_unique<PluginModule>(modulePath);
    auto entry = reinterpret_cast<PlugInEntry>(module->Symbol(PlugInEntryName));
    if (!entry)
    {
        LogCall("load failed: " + module->Error());
        return LoadResult::ModuleNotLoaded;
    }
    return LoadEntry(entry);
}

// Takes the plug-in through its steps in order, each giving what the next needs: the entry returns
// the agreed version and the setup procedure, setup puts the handshake callback into the record,
// and the handshake fills in the callbacks for the export, import, initialise and unload steps.
// The first refusal ends the load with its own result.
LoadResult Viewer::LoadEntry(PlugInEntry entry)
{
    if (loaded)
        return LoadResult::Loaded;
    if (!entry)
        return LoadResult::ModuleNotLoaded;
    State& s = *state;
    uint32_t agreed = 0;
    SetupProc setup = nullptr;
    // An entry passed in directly has no module, so the viewer's own address stands in for it and
    // the plug-in still gets a pointer that is not null.
    const WindowData window{reinterpret_cast<void*>(uintptr_t{0x100}),
                            module ? static_cast<void*>(module.get()) : static_cast<void*>(this)};
    if (!entry(s.handshakeVersion, &agreed, &setup, &window) || !setup)
        return LoadResult::EntryRefused;
    LogCall("agreed " + VersionText(agreed));
    s.setupRecord = SetupRecord{};
    // A version set beforehand goes in even when it differs from the agreed one, which lets a
    // caller try how a plug-in takes such a record.
    s.setupRecord.handshakeVersion = s.setupRecordVersionSet ? s.setupRecordVersion : agreed;
    // The record's own address serves as the plug-in's identity: it is not null and stays the same
    // until Reset.
    s.setupRecord.extension = &s.setupRecord;
    s.setupRecord.core = &s.setupCore;
    if (!setup(agreed, &s.setupRecord))
        return LoadResult::SetupRefused;
    auto handshake = reinterpret_cast<HandshakeProc>(ProcOf(s.setupRecord.handshakeCallback));
    s.handshake = HandshakeData{};
    if (!handshake || !handshake(agreed, &s.handshake))
        return LoadResult::HandshakeRefused;
    // Both steps are optional and run in this order, before initialise. Their answers are not
    // looked at.
    for (Callback callback : {s.handshake.exportTables, s.handshake.importReplaceRegister})
        if (callback)
            reinterpret_cast<BoolProc>(ProcOf(callback))();
    // Set before initialise runs, because Unload does nothing unless it is set and would otherwise
    // skip a plug-in whose initialise failed.
    loaded = true;
    if (!s.handshake.initialise || !reinterpret_cast<BoolProc>(ProcOf(s.handshake.initialise))())
    {
        // A plug-in that failed half-way gets its unload, so that it can
        // end what it started.
        Unload();
        return LoadResult::InitFailed;
    }
    return LoadResult::Loaded;
}

// The mark is cleared before the plug-in is called, so a second or nested call returns false and
// unload runs once per load. Otherwise the answer is the plug-in's own, or true when it gave no
// unload callback. The module itself is not released here.
bool Viewer::Unload()
{
    if (!loaded)
        return false;
    loaded = false;
    LogCall("unload");
    Callback unload = state->handshake.unload;
    return unload ? reinterpret_cast<BoolProc>(ProcOf(unload))() : true;
}

void Viewer::RunIdle()
{
    // A copy, because a procedure may register or unregister entries, itself included, while the
    // loop runs. One added during a round has its first turn in the next.
    const std::vector<IdleEntry> idle = state->idle;
    for (const IdleEntry& entry : idle)
        reinterpret_cast<ActionProc>(ProcOf(entry.callback))(entry.clientData);
}

// Runs idle rounds until done answers true, or returns false once the time is up. Finished work
// needs no round at all, and with a timeout of 0 unfinished work fails at once. The time is
// checked between rounds only, so a long round can run past it, and counts as a success if it
// finished the work.
bool Viewer::RunIdleUntil(const std::function<bool()>& done, int64_t timeoutMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        const auto roundStart = std::chrono::steady_clock::now();
        if (roundStart >= end)
            return false;
        Wake().RoundStarts();
        RunIdle();
        // Looked at before the pause too: a round that finished the work
        // ends the run at once.
        if (done())
            return true;
        // The registered numbers are used as milliseconds here, held between 1 and 5: a lone
        // period of 60 gives 5 ms, periods of 1 and 60 give 1 ms, and 0 is raised to 1. A period
        // from SetIdlePeriod overrides them all.
        uint32_t period = 5;
        for (const IdleEntry& entry : state->idle)
            period = std::min(period, entry.period);
        // The host's idle period is in sixtieths of a second; a driven
        // viewer keeps a short pace of its own so a test does not crawl.
        const IdlePace pace(setIdlePeriod.count() > 0 ? setIdlePeriod
                                                      : std::chrono::milliseconds(std::max<uint32_t>(1, period)));
        const auto now = std::chrono::steady_clock::now();
        // Never past the time given: a pause no request ends still ends
        // the run on time.
        const auto pause = std::min(pace.PauseAfter(roundStart, now),
                                    end > now ? end - now : std::chrono::steady_clock::duration::zero());
        if (pause > std::chrono::steady_clock::duration::zero())
            Wake().Pause(pause);
    }
    return true;
}

void Viewer::SetIdlePeriod(std::chrono::milliseconds period) { setIdlePeriod = period; }

uint64_t Viewer::IdlePausesBegun() const { return Wake().PausesBegun(); }

// True means that the item was found, not that its action ran: a disabled item gives true as well.
bool Viewer::ChooseMenuItem(const std::string& name)
{
    LogCall("choose " + name);
    for (const auto& menu : state->menus)
        for (MenuItemRec* item : menu->items)
            if (item->name == name)
            {
                ExecuteMenuItem(item);
                // Leaves both loops right after the call, since the action may have changed the
                // menus they walk over.
                return true;
            }
    return false;
}

// Answers as ChooseMenuItem does: true for a button that exists, even when its enabling procedure
// said no. Only buttons placed on the toolbar can be pressed.
bool Viewer::PressButton(const std::string& name)
{
    LogCall("press " + name);
    for (ToolButtonRec* button : state->toolbarOrder)
        if (button->info.name == name)
        {
            if (button->enabled && !reinterpret_cast<EnableProc>(ProcOf(button->enabled))(button->enabledData))
                return true;
            if (button->execute)
                reinterpret_cast<ActionProc>(ProcOf(button->execute))(button->executeData);
            return true;
        }
    return false;
}

void Viewer::Notify(int32_t notification, void* object)
{
    LogCall("notify " + std::to_string(notification));
    // Copied for the same reason as in RunIdle: a listener may add or remove registrations while
    // it is called.
    const std::vector<NotificationEntry> list = state->notifications;
    for (const NotificationEntry& entry : list)
        if (entry.notification == notification)
            reinterpret_cast<NotifyProc>(ProcOf(entry.callback))(object, entry.clientData);
}

// A registered handler for the file's extension comes first, and its refusal is final: the file is
// not tried as a document after that. Only files without a handler go to OpenView.
Viewer::FileOpening Viewer::OpenFile(const std::string& path)
{
    state->openError.clear();
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // The dot counts only behind the last slash. "/in/Plan.ABC" has the extension "abc", while in
    // "/jobs.v2/readme" the dot belongs to the folder and the file has none.
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
    {
        const std::string extension = LowerCase(path.substr(dot + 1));
        // A copy: the handler may register others while it runs.
        const std::vector<FileHandlerEntry> handlers = state->fileHandlers;
        for (const FileHandlerEntry& entry : handlers)
            if (entry.extension == extension)
            {
                LogCall("handing " + path + " to its file handler");
                const bool taken = reinterpret_cast<FileOpenProc>(ProcOf(entry.callback))(path.c_str(), entry.clientData);
                return taken ? FileOpening::Handled : FileOpening::Refused;
            }
    }
    return OpenView(path) ? FileOpening::Viewed : FileOpening::Refused;
}

const std::string& Viewer::OpenError() const
{
    return state->openError;
}

bool Viewer::QuitRequested() const
{
    return state->quitRequested;
}

int32_t Viewer::ExitStatus() const
{
    return state->exitStatus;
}

// Nothing but the error text changes when the document cannot be opened; OpenError then tells
// about this attempt alone, as the text was cleared first.
View Viewer::OpenView(const std::string& path)
{
    state->openError.clear();
    Document document = state->model.open(path);
    if (!document)
        return nullptr;
    auto view = std::make_unique<ViewRec>();
    view->path = path;
    view->document = document;
    view->openedFromFile = true;
    const size_t slash = path.find_last_of('/');
    view->window.title = slash == std::string::npos ? path : path.substr(slash + 1);
    view->window.handle = state->nextWindowHandle++;
    state->views.push_back(std::move(view));
    // Made active before the notification goes out, so a listener that asks for the active view
    // already gets the new one.
    state->activeView = state->views.back().get();
    LogCall("opened " + path);
    Notify(NotifyViewActivated, state->activeView);
    return state->activeView;
}

// A view that is not in the list, such as one closed before, is ignored; the comparison uses the
// address alone and does not read the record.
void Viewer::CloseView(View view)
{
    auto& views = state->views;
    const auto found =
        std::find_if(views.begin(), views.end(), [view](const std::unique_ptr<ViewRec>& v) { return v.get() == view; });
    if (found == views.end())
        return;
    // Sent while the view and its document still exist, so listeners can read both for the last
    // time. The document is closed next, and the record goes last.
    Notify(NotifyViewWillClose, view);
    if (view->document)
        state->model.close(view->document);
    const bool wasActive = state->activeView == view;
    views.erase(found);
    state->activeView = views.empty() ? nullptr : views.back().get();
    if (wasActive && state->activeView)
        Notify(NotifyViewActivated, state->activeView);
}

// The mark is passed on to the document's own needs-save flag, so a plug-in that reads the flags
// through the PDF model sees the same state as the viewer.
void Viewer::SetViewModified(View view, bool modified)
{
    if (!view)
        return;
    view->modified = modified;
    if (view->document && modified)
        viewerpdf::ModelTable().DocSetFlags(view->document, PDDocNeedsSave);
    else if (view->document)
        viewerpdf::ModelTable().DocClearFlags(view->document, PDDocNeedsSave);
}

// Activating the view that is already active sends nothing. Null leaves no view active, also
// without a notification.
void Viewer::ActivateView(View view)
{
    const bool changed = state->activeView != view;
    state->activeView = view;
    if (changed && view)
        Notify(NotifyViewActivated, view);
}

// Replaces opening, closing and path lookup together. Views already open are later closed through
// the new model, so set it before the first file is opened; Reset brings the built-in model back.
void Viewer::SetDocumentModel(DocumentModel model)
{
    state->model = std::move(model);
}

void Viewer::SetOutputFolder(const std::string& folder) { state->outputFolder = folder; }
void Viewer::SetOutputReport(OutputReport report) { state->outputReport = std::move(report); }

// Covers the files of the views and those the PDF library holds open without a view, such as a
// document a plug-in opened for itself.
bool Viewer::IsFileOpen(const std::string& path) const
{
    for (const auto& view : state->views)
        if (SameFile(view->path, path))
            return true;
    for (const std::string& file : viewerpdf::OpenDocumentFiles())
        if (SameFile(file, path))
            return true;
    return false;
}

std::vector<std::string> Viewer::Log() const
{
    // The lock is needed because other threads may add lines; the caller gets a copy it can read
    // without it.
    std::lock_guard<std::mutex> lock(logMutex);
    return log;
}

void Viewer::ClearLog()
{
    std::lock_guard<std::mutex> lock(logMutex);
    log.clear();
}

// Tests how a line begins, not a whole name: "AcroView.alert" also counts the lines of
// "AcroView.alertNote".
size_t Viewer::CountLog(const std::string& prefix) const
{
    std::lock_guard<std::mutex> lock(logMutex);
    return static_cast<size_t>(
        std::count_if(log.begin(), log.end(), [&](const std::string& line) { return line.rfind(prefix, 0) == 0; }));
}

void Viewer::SetPdfCallLogging(bool on)
{
    // The lambda captures nothing and finds the viewer through Get. Passing null below turns the
    // PDF library's logging off.
    const viewerpdf::PdfCallLogger logger = [](const char* call) { Viewer::Get().LogCall(call); };
    viewerpdf::SetPdfCallLogger(on ? logger : nullptr);
}

// Checks the switch itself, because most callers in here build their line and call without asking
// first.
void Viewer::LogCall(const std::string& line)
{
    if (!LogsCalls())
        return;
    std::lock_guard<std::mutex> lock(logMutex);
    log.push_back(line);
}

void Viewer::SetCallLogging(bool on)
{
    // Relaxed order is enough: the flag guards no other data, and the log has its own mutex. A
    // line written at the moment of the change may fall on either side.
    logging.store(on, std::memory_order_relaxed);
}

// The position given is the item's present place in its menu, which can differ from the one passed
// to AddMenuItem after an append or a later insertion.
std::vector<MenuItemInfo> Viewer::MenuItems() const
{
    std::vector<MenuItemInfo> result;
    for (const auto& menu : state->menus)
        for (size_t i = 0; i < menu->items.size(); ++i)
        {
            const MenuItemRec* item = menu->items[i];
            result.push_back(MenuItemInfo{menu->name, item->title, item->name, static_cast<int32_t>(i),
                                          item->execute != nullptr, item->enabled != nullptr});
        }
    return result;
}

// Gives an empty list both for an unknown menu and for one without items.
std::vector<std::string> Viewer::MenuItemNames(const std::string& menuName) const
{
    std::vector<std::string> names;
    for (const auto& menu : state->menus)
        if (menu->name == menuName)
            for (const MenuItemRec* item : menu->items)
                names.push_back(item->name);
    return names;
}

std::vector<std::string> Viewer::ToolbarOrder() const
{
    std::vector<std::string> names;
    for (const ToolButtonRec* button : state->toolbarOrder)
        names.push_back(button->info.name);
    return names;
}

// The pointer leads into the button's record and is valid until Reset. Null means that the button
// is not on the toolbar, even if it was made.
const ToolButtonInfo* Viewer::FindButton(const std::string& name) const
{
    for (const ToolButtonRec* button : state->toolbarOrder)
        if (button->info.name == name)
            return &button->info;
    return nullptr;
}

std::vector<AlertInfo> Viewer::Alerts() const { return state->alerts; }
size_t Viewer::IdleProcedureCount() const { return state->idle.size(); }

size_t Viewer::NotificationCount(int32_t notification) const
{
    return static_cast<size_t>(std::count_if(state->notifications.begin(), state->notifications.end(),
                                             [&](const NotificationEntry& e) { return e.notification == notification; }));
}

// Counts the callbacks made and not yet destroyed; what is left after an unload is what the
// plug-in did not give back.
size_t Viewer::LiveCallbackCount() const { return state->callbacks.size(); }
const CoreTable* Viewer::SetupCore() const { return &state->setupCore; }

// Answers like GetTable, but without a version check, and leaves no trace in the log or the list
// of requests.
const void* Viewer::OfferedTable(const std::string& name) const
{
    const auto found = state->tables.find(name);
    return found == state->tables.end() || found->second.withdrawn ? nullptr : found->second.table;
}

std::vector<std::pair<std::string, uint32_t>> Viewer::TableRequests() const { return state->requests; }

} // namespace vlxviewer
