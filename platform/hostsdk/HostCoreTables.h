#pragma once
// The viewer's own tables: the plug-in entry and its records, "Core",
// "AcroSupport", "AcroView" and the required but unused "Win", "PDSWrite"
// and "PDSRead". Every table is a struct of typed function pointers; the
// viewer hands one out by the atom of its name and a version, and answers
// the version of a table it handed out. Texts cross as UTF-8. An operation
// that fails throws HostError.

#include "HostSdk.h"

#include <cstddef>
#include <cstdint>

namespace hostsdk {

// Identifies the plug-in in every call that creates something on its behalf.
using ExtensionId = void*;

// A procedure of the plug-in wrapped by the host. The plug-in passes its
// function as a Proc; the operation that registers the callback says which
// signature it calls it with.
using Proc = void (*)();
struct CallbackRec;
using Callback = CallbackRec*;

template <typename F>
Proc AsProc(F function)
{
    return reinterpret_cast<Proc>(function);
}

// Signatures of the callbacks.
using BoolProc = bool (*)();                      // handshake's four callbacks
using ActionProc = void (*)(void* clientData);    // menu and button actions, idle
using EnableProc = bool (*)(void* clientData);    // menu and button enabling
using NotifyProc = void (*)(void* object, void* clientData); // notifications
using ViewEnumProc = bool (*)(struct ViewRec* view, void* clientData); // true: go on
using FileOpenProc = bool (*)(const char* path, void* clientData);      // true: taken

// Views and interface objects of the viewer.
struct ViewRec;
using View = ViewRec*;
struct MenubarRec;
using Menubar = MenubarRec*;
struct MenuRec;
using Menu = MenuRec*;
struct MenuItemRec;
using MenuItem = MenuItemRec*;
struct ToolbarRec;
using Toolbar = ToolbarRec*;
struct ToolButtonRec;
using ToolButton = ToolButtonRec*;
struct WindowRec;
using Window = WindowRec*;

// A small bitmap for a toolbar button: width and height in pixels, bits per
// pixel, and the pixel rows (not owned by the host).
struct Bitmap {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 0;
    const uint8_t* pixels = nullptr;
};

struct CoreTable;

// What the host hands to the plug-in's entry.
struct WindowData {
    void* hostWindow = nullptr;
    void* moduleInstance = nullptr;
};

// Given to the setup procedure; the plug-in writes its handshake callback.
struct SetupRecord {
    uint32_t handshakeVersion = 0;
    ExtensionId extension = nullptr;
    const CoreTable* core = nullptr;
    Callback handshakeCallback = nullptr; // a bool (*)(uint32_t, HandshakeData*)
};

// Filled by the handshake callback.
struct HandshakeData {
    Atom extensionName = 0;
    Callback exportTables = nullptr;         // BoolProc
    Callback importReplaceRegister = nullptr; // BoolProc
    Callback initialise = nullptr;           // BoolProc
    Callback unload = nullptr;               // BoolProc
};

using HandshakeProc = bool (*)(uint32_t handshakeVersion, HandshakeData* data);
using SetupProc = bool (*)(uint32_t handshakeVersion, SetupRecord* record);

// The module's one export.
using PlugInEntry = bool (*)(uint32_t hostHandshakeVersion, uint32_t* agreedVersion, SetupProc* setup,
                             const WindowData* window);
constexpr const char PlugInEntryName[] = "PlugInMain";

constexpr uint32_t HandshakeVersion2 = HostVersion(2, 0);

// "Core": atoms, tables, callbacks, host configuration.
struct CoreTable {
    Atom (*newAtom)(const char* name);
    // The name of an atom; empty for an unknown one.
    const char* (*atomName)(Atom atom);
    // The table of that name when the host has it at that version or a
    // newer one of the same major version; null otherwise.
    const void* (*getTable)(Atom name, uint32_t version);
    Callback (*newCallback)(ExtensionId extension, Proc proc);
    void (*destroyCallback)(Callback callback);
    // Copies the value of a configuration key ("Product") into the buffer
    // (always terminated); its length, or -1 when the key is unknown.
    int32_t (*getConfig)(const char* key, char* buffer, size_t size);
};

// The configuration key by which a viewer says that it has no windows of its
// own, and its value then: once the plug-in's window closes nothing of the
// viewer is left on screen, so the plug-in asks the viewer to quit.
constexpr const char ConfigViewerWindows[] = "ViewerWindows";
constexpr const char ConfigViewerWindowsNone[] = "None";

// "AcroSupport": version query, error texts, paths.
struct AcroSupportTable {
    // The version of a table the host handed out; UnknownTableVersion when
    // it cannot tell.
    uint32_t (*tableVersion)(const void* table);
    // The text of an error code into the buffer (always terminated); its
    // length.
    size_t (*errorText)(int32_t code, char* buffer, size_t size);
    // A path name from a file path in UTF-8; null for an empty one.
    PathName (*pathFromText)(const char* path);
    // The path's text into the buffer (always terminated); its full length.
    size_t (*pathText)(PathName path, char* buffer, size_t size);
    PathName (*copyPath)(PathName path);
    void (*releasePath)(PathName path);
    // The path name of the file behind an open document; released by the
    // caller.
    PathName (*documentPath)(Document document);
    // The viewer's one file system: its full table of path operations (an
    // ASFileSysTable of the PDF tables).
    const void* (*defaultFileSystem)();
};

// Where the host keeps its notifications; the numbers are the host's.
enum Notification : int32_t {
    NotifyViewActivated = 2,      // a document view became active; object: View
    NotifyViewWillClose = 7,      // a document view closes; object: View
    NotifyPagesChanged = 24,      // pages inserted, deleted or moved; object: Document
    NotifyDocumentSaved = 33,     // object: Document
    NotifyPageContentsChanged = 34, // object: Document (the page's document)
    NotifyDocumentNotice = 108,   // object: Document
};

// Folder categories and kinds of the application folder query.
constexpr int32_t FolderCategoryApplication = 1;
constexpr int32_t FolderKindPlugIns = 8;

constexpr int32_t MenuAppendAtEnd = 9999;
constexpr int32_t AlertIconNote = 3;

// "AcroView": the application, menus, toolbar, idle, notifications, views.
struct AcroViewTable {
    void (*appVersion)(int16_t* major, int16_t* minor);
    // The user-interface language as a locale code ("de_DE", "cs", "en_US")
    // into the buffer; its length.
    size_t (*appLanguage)(char* buffer, size_t size);
    // The path of an application folder; null when it has none.
    PathName (*appFolderPath)(int32_t category, int32_t kind, bool create);

    Menubar (*menubar)();
    // Acquires a menu by name; null when there is none. Released with
    // releaseMenu.
    Menu (*acquireMenu)(Menubar menubar, const char* name);
    void (*releaseMenu)(Menu menu);
    MenuItem (*newMenuItem)(const char* title, const char* name, Menu submenu, bool longMenusOnly,
                            char shortcut, int32_t flags, const Bitmap* icon, ExtensionId extension);
    void (*setMenuItemExecute)(MenuItem item, Callback callback, void* clientData);
    void (*setMenuItemEnabled)(MenuItem item, Callback callback, void* clientData);
    void (*addMenuItem)(Menu menu, MenuItem item, int32_t position);
    // Acquires an item of any menu by name; null when there is none.
    MenuItem (*acquireMenuItem)(Menubar menubar, const char* name);
    void (*releaseMenuItem)(MenuItem item);
    void (*executeMenuItem)(MenuItem item);

    Toolbar (*toolbar)();
    bool (*toolbarHasRoom)(Toolbar toolbar, int32_t buttons, int32_t separators);
    ToolButton (*findButton)(Toolbar toolbar, Atom name);
    ToolButton (*newButton)(Atom name, const Bitmap* icon, bool longToolbarsOnly, bool separator);
    void (*setButtonLabel)(ToolButton button, const char* label, int32_t priority);
    // Adds the button before (or after) the other one; at the end without one.
    void (*addButton)(Toolbar toolbar, ToolButton button, bool before, ToolButton other);
    void (*setButtonExecute)(ToolButton button, Callback callback, void* clientData);
    void (*setButtonEnabled)(ToolButton button, Callback callback, void* clientData);
    void (*setButtonHelpText)(ToolButton button, const char* text);

    // The idle procedure (an ActionProc), called every period (in sixtieths
    // of a second) while the host is idle.
    void (*registerIdle)(Callback callback, void* clientData, uint32_t period);
    void (*unregisterIdle)(Callback callback, void* clientData);
    // A NotifyProc for one notification.
    void (*registerNotification)(int32_t notification, ExtensionId extension, Callback callback,
                                 void* clientData);
    void (*unregisterNotification)(int32_t notification, ExtensionId extension, Callback callback,
                                   void* clientData);

    View (*activeView)();
    Document (*viewDocument)(View view);
    // Calls the procedure for each open view until it answers false.
    void (*enumViews)(ViewEnumProc proc, void* clientData);
    // A new view of a file; null when it cannot be opened.
    View (*openView)(PathName path, const char* tempTitle);
    // A new view of an open document.
    View (*openViewOfDocument)(Document document);
    void (*viewGoToPage)(View view, int32_t pageIndex);
    Window (*viewWindow)(View view);
    // The window's title into the buffer; its length.
    size_t (*windowTitle)(Window window, char* buffer, size_t size);
    void (*windowGetFrame)(Window window, int32_t rect[4]);
    void (*windowSetFrame)(Window window, const int32_t rect[4]);
    void (*windowBringToFront)(Window window);
    void (*windowActivate)(Window window);
    // The platform handle of the window (0 for none).
    uintptr_t (*windowHandle)(Window window);

    // Alerts: a plain note, and a titled alert with an icon type.
    void (*alertNote)(const char* message);
    int32_t (*alert)(int32_t iconType, const char* title, const char* message);

    // Files that are not PDF: a plug-in takes over opening those with its
    // extension (given without the dot, compared without regard to case).
    // The callback is a FileOpenProc; it answers true when it took the file.
    void (*registerFileHandler)(const char* extension, Callback callback, void* clientData);
    // Ends the application once the running idle call returns; status is
    // what the viewer's process reports on exit.
    void (*quitApp)(int32_t status);
    // A new view of an open document whose window shows the temporary
    // title (a document never saved has no file name to show).
    View (*openViewOfDocumentTitled)(Document document, const char* tempTitle);
    // Asks for the next round of idle procedures as soon as the running one
    // (if any) has returned, without waiting out the rest of the period: for
    // a plug-in whose other threads hand its idle procedure work. Callable
    // from any thread; never raises. Rounds nobody asks for keep the period.
    void (*requestIdle)();
};

// Required at load, never called.
struct WinTable {
    uint32_t reserved = 0;
};
struct PDSWriteTable {
    uint32_t reserved = 0;
};
struct PDSReadTable {
    uint32_t reserved = 0;
};

} // namespace hostsdk
