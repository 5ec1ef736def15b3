#include "Handshake.h"

#include "GuiThread.h"
#include "HostTables.h"
#include "IdleProc.h"
#include "JobRun.h"
#include "ThreadEvents.h"

#include "HelpContents.h"
#include "HotFolderCalls.h"
#include "WindowSession.h"

#include "DisplayScale.h"
#include "HelpAddress.h"
#include "TextTable.h"

#include <cstring>

using namespace hostsdk;

namespace host {

namespace {

bool AlwaysTrue()
{
    return true;
}

bool AlwaysEnabled(void*)
{
    return true;
}

// Two icons of the button, 4 bits per pixel: a framed sheet with a fold line.
template <int Size>
struct Icon {
    uint8_t pixels[Size * Size / 2] = {};
    Icon()
    {
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x)
            {
                const bool edge = x == 1 || y == 1 || x == Size - 2 || y == Size - 2;
                const bool fold = x == Size / 2;
                const uint8_t colour = edge ? 0x0 : fold ? 0x9 : 0xF;
                uint8_t& cell = pixels[(y * Size + x) / 2];
                cell = static_cast<uint8_t>((x % 2) ? (cell & 0xF0) | colour : (cell & 0x0F) | (colour << 4));
            }
    }
};

struct MenuRow {
    const char* menu;
    const char* title;
    const char* name;
    ActionProc action;
    bool alwaysEnabled;
};

} // namespace

bool PluginHandshake(uint32_t handshakeVersion, HandshakeData* data)
{
    // The whole product name must match, its terminating zero too.
    char product[64] = {};
    Core().getConfig("Product", product, sizeof product);
    if (std::strcmp(product, "Reader") == 0)
        return false;
    if (handshakeVersion != HandshakeVersion2 || !data)
        return false;
    data->extensionName = MakeExtensionName();
    data->exportTables = NewHostCallback(&AlwaysTrue);
    data->importReplaceRegister = NewHostCallback(&AlwaysTrue);
    data->initialise = NewHostCallback(&PluginInit);
    data->unload = NewHostCallback(&UnloadCallback);
    return true;
}

Atom MakeExtensionName()
{
    return Core().newAtom(ExtensionName);
}

Bitmap ToolButtonIcon(double displayScale)
{
    static const Icon<40> large;
    static const Icon<20> small;
    if (displayScale > 1.6)
        return Bitmap{40, 40, 4, large.pixels};
    return Bitmap{20, 20, 4, small.pixels};
}

bool PluginInit()
{
    const std::string title = ProductTitle;
    const MenuRow rows[] = {
        {"Extensions", nullptr, OpenItemName, &OnOpenItem, true},
        {"UsingExtensions", nullptr, HelpItemName, &OnHelpItem, false},
        {"AboutExtensions", nullptr, AboutItemName, &OnAboutItem, false},
    };
    InHostFrame(
        [&]
        {
            Menubar menubar = View().menubar();
            for (const MenuRow& row : rows)
            {
                Menu menu = View().acquireMenu(menubar, row.menu);
                if (!menu)
                    continue;
                // Only the open item carries the mnemonic marker.
                const std::string itemTitle = row.alwaysEnabled ? "&" + title : title;
                MenuItem item =
                    View().newMenuItem(itemTitle.c_str(), row.name, nullptr, false, 0, 0, nullptr, Host().extension);
                View().setMenuItemExecute(item, NewHostCallback(row.action), nullptr);
                if (row.alwaysEnabled)
                    View().setMenuItemEnabled(item, NewHostCallback(&AlwaysEnabled), nullptr);
                View().addMenuItem(menu, item, MenuAppendAtEnd);
                View().releaseMenu(menu);
            }

            Toolbar toolbar = View().toolbar();
            if (!View().toolbarHasRoom(toolbar, 1, 1))
                return;
            ToolButton end = View().findButton(toolbar, Core().newAtom("endToolsGroup"));
            // The host thread never touches the window system: the scale is
            // the one the interface computed, or 1 before it has.
            const double known = DisplayScaleCache.load();
            const Bitmap icon = ToolButtonIcon(known > 0.0 ? known : 1.0);
            ToolButton button = View().newButton(Core().newAtom(ToolButtonName), &icon, false, false);
            View().setButtonLabel(button, title.c_str(), ToolButtonLabelPriority);
            View().addButton(toolbar, button, true, end);
            View().setButtonExecute(button, NewHostCallback(&OnOpenItem), nullptr);
            View().setButtonEnabled(button, NewHostCallback(&AlwaysEnabled), nullptr);
            View().setButtonHelpText(button, title.c_str());
        });
    // The service asks for the hot folders without a main window; known
    // before the interface starts them.
    ReadHotFolderMode();
    // A viewer without windows of its own ends with the main window.
    ReadViewerWindows();
    const bool started = StartGuiThread();
    // Job files given to the viewer are exported without a user, or open in
    // the main window when it is open.
    RegisterJobFileHandlers();
    return started;
}

void OnOpenItem(void*)
{
    OpenMainWindow();
}

wxString HelpAlertMessage()
{
    wxString description = "Plugin for PDF imposition";
    const int index = FindTextIndex("ABOUT/DESCRIPTION");
    if (index >= 0 && GetTextEntry(index).loaded)
        description = GetText(index);
    return wxString(ProductTitle) + "\n\n" + description + "\n" + GetWebAddress();
}

void OnHelpItem(void*)
{
    // Without the interface the settings that name the help's folder and
    // language cannot be read here (the toolkit has no application): the
    // viewer's own note says so.
    wxString note = HelpWithoutInterfaceMessage();
    if (HasApplicationSink())
    {
        // The interface shows the installed help; with none installed the
        // note says that.
        const wxString path = GetHelpFilePath();
        if (path.empty())
            note = HelpNotInstalledMessage();
        else if (PostToApplication(ThreadEventId::ShowHelp, path))
            return;
    }
    const std::string message = ToHost(HelpAlertMessage() + "\n\n" + note);
    InHostFrame([&] { View().alert(AlertIconNote, "Adobe Acrobat", message.c_str()); });
}

void OnAboutItem(void*)
{
    PostToApplication(ThreadEventId::ShowAbout);
}

bool UnloadCallback()
{
    return PluginUnload();
}

} // namespace host
