#pragma once
// Which help page explains which window. The help is a folder of HTML pages
// per language; every palette, toolbar and workspace window that has a page
// is listed here by its window id, with the topic id that also names the
// page. The main window adds the rules that depend on what the window shows
// (custom marks selected on the canvas, the info palette's mark page).

#include <wx/string.h>

#include <functional>
#include <vector>

struct HelpTopic
{
    // File name of the page in the language's help folder; empty: no page.
    wxString page;
    // -1 without a page.
    int topicId = -1;

    bool HasPage() const { return !page.empty(); }
};

// The page of a window by its id alone; no page for ids without one.
HelpTopic HelpTopicOfWindowId(int windowId);

// The page for the selected custom marks: the barcode page when every
// selected mark is a barcode, else the numbering and custom-marks page.
HelpTopic CustomMarkHelpTopic(bool allBarcodes);

// The page of a topic id; empty when no page has it.
wxString HelpPageOfTopic(int topicId);

// Every page the table names, each once (the help folder must hold them).
std::vector<wxString> AllHelpPages();

class wxWindow;

// Runs the toolkit's what-is-this mode on the window: the next click on a
// window asks for that window's help. Tests install a recorder (the mode
// waits for a click in a loop of its own); null restores the toolkit's.
using ContextHelpRunner = std::function<void(wxWindow& window)>;
void SetContextHelpRunner(ContextHelpRunner runner);
void RunContextHelp(wxWindow& window);
