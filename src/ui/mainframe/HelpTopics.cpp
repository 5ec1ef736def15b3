/*
 * Maps window ids and topic ids to help pages through constant rows, and starts context help
 * through an installed runner or the toolkit. A lookup by window id searches the id table alone;
 * the separate rows after it serve pages chosen in another way, by topic number or by the kind of
 * mark. Those rows are named one by one in both HelpPageOfTopic and AllHelpPages, so a new one
 * must be added to each, or its page cannot be found by topic or is missing from the list. The
 * installed runner is the only state that changes.
 */
#include "HelpTopics.h"

#include <algorithm>

namespace
{

// Ties one page to an inclusive range of window ids; a single window has both ends equal. Rows
// outside the table carry 0, 0, which no lookup compares.
struct TopicRow
{
    int firstId;
    int lastId;
    const char* page;
    int topicId;
};

constexpr int FirstPageStrip = 3500;
constexpr int LastPageStrip = 3531;

// In window-id order; the page strips' range comes last so that a listed id
// inside it would win.
const TopicRow TopicRows[] = {
    {3601, 3601, "palette-sheet-size.html", 54},
    {3602, 3602, "palette-marks.html", 49},
    {3603, 3603, "palette-page-repeat.html", 51},
    {3604, 3604, "palette-correcting-paper-thickness.html", 42},
    {3605, 3605, "palette-groups-sheets.html", 44},
    {3606, 3606, "palette-scale.html", 53},
    {3608, 3608, "palette-imposition-appearance.html", 45},
    {3609, 3609, "palette-imposition-presets.html", 47},
    {3610, 3610, "more-impositions-tabs.html", 63},
    {3611, 3611, "palette-more-impositions-assignment.html", 50},
    {3612, 3612, "palette-imposition-check.html", 46},
    {3624, 3624, "palette-imposition-check.html", 46},
    {3613, 3613, "palette-info.html", 48},
    {3614, 3614, "toolbar-imposition.html", 60},
    {3615, 3615, "toolbar-main.html", 61},
    {3616, 3616, "toolbar-file.html", 59},
    {3617, 3617, "toolbar-palettes.html", 62},
    {3618, 3618, "palette-back-side.html", 55},
    {3619, 3619, "palette-marks-details.html", 43},
    {3620, 3620, "palette-text-properties.html", 57},
    {7405, 7405, "palette-text-properties.html", 57},
    {3621, 3621, "palette-import.html", 56},
    {3622, 3622, "palette-printing-plate.html", 58},
    {3625, 3625, "palette-templates.html", 74},
    {3626, 3626, "palette-align.html", 73},
    {7359, 7359, "workarea.html", 19},
    {7389, 7389, "navigation.html", 64},
    {7412, 7412, "size-presets.html", 67},
    {7390, 7391, "rulers.html", 65},
    {7515, 7515, "watched-folders.html", 18},
    {FirstPageStrip, LastPageStrip, "palette-pages-for-imposition.html", 52},
};

const TopicRow NumberingRow{0, 0, "numbering-custom-marks.html", 7};
const TopicRow BarcodeRow{0, 0, "barcodes.html", 22};
// The export options dialog asks for its topic by number.
const TopicRow ExportOptionsRow{0, 0, "export-options.html", 24};
// The CMYK and spot colour dialog is found by its topic only.
const TopicRow ColourDialogRow{0, 0, "colour-dialog.html", 23};
// Pages that dialogs open by topic.
const TopicRow PreferencesRow{0, 0, "preferences.html", 13};
const TopicRow DateFormatRow{0, 0, "date-format.html", 26};
const TopicRow ShortcutsRow{0, 0, "keyboard-shortcuts.html", 14};
// The settings backup dialog asks for its page by topic number.
const TopicRow BackupRow{0, 0, "settings-backup.html", 25};

HelpTopic TopicOf(const TopicRow& row)
{
    return HelpTopic{wxString::FromUTF8(row.page), row.topicId};
}

} // namespace

HelpTopic HelpTopicOfWindowId(int windowId)
{
    // The first row whose range holds the id wins: 7391 lies in 7390 to 7391 and gives rulers.html
    // with topic 65, while 3607 matches no row and gets the empty page with topic -1.
    for (const TopicRow& row : TopicRows)
        if (windowId >= row.firstId && windowId <= row.lastId)
            return TopicOf(row);
    return HelpTopic();
}

HelpTopic CustomMarkHelpTopic(bool allBarcodes)
{
    return TopicOf(allBarcodes ? BarcodeRow : NumberingRow);
}

wxString HelpPageOfTopic(int topicId)
{
    // Rows that share a topic also name the same page, as 3612 and 3624 do with topic 46, so the
    // first hit is enough.
    for (const TopicRow& row : TopicRows)
        if (row.topicId == topicId)
            return wxString::FromUTF8(row.page);
    // Reached only when no table row has the topic, as with 24 for export-options.html.
    for (const TopicRow* row :
         {&NumberingRow, &BarcodeRow, &ExportOptionsRow, &ColourDialogRow, &PreferencesRow, &DateFormatRow,
          &ShortcutsRow, &BackupRow})
        if (row->topicId == topicId)
            return wxString::FromUTF8(row->page);
    return wxString();
}

std::vector<wxString> AllHelpPages()
{
    std::vector<wxString> pages;
    auto add = [&pages](const TopicRow& row)
    {
        const wxString page = wxString::FromUTF8(row.page);
        // Windows can share a page, as 3620 and 7405 do; it is kept once, at its first place in
        // table order.
        if (std::find(pages.begin(), pages.end(), page) == pages.end())
            pages.push_back(page);
    };
    for (const TopicRow& row : TopicRows)
        add(row);
    add(NumberingRow);
    add(BarcodeRow);
    add(ExportOptionsRow);
    add(ColourDialogRow);
    add(PreferencesRow);
    add(DateFormatRow);
    add(ShortcutsRow);
    add(BackupRow);
    return pages;
}

#include <wx/cshelp.h>

namespace
{

void RunToolkitContextHelp(wxWindow& window)
{
    // Passing true starts the mode inside the constructor, so the local object lasts until the
    // mode has ended.
    wxContextHelp help(&window, true);
}

ContextHelpRunner contextHelpRunner;

} // namespace

void SetContextHelpRunner(ContextHelpRunner runner)
{
    contextHelpRunner = std::move(runner);
}

void RunContextHelp(wxWindow& window)
{
    // An empty function tests false, which is how a null runner brings the toolkit's mode back.
    if (contextHelpRunner)
        contextHelpRunner(window);
    else
        RunToolkitContextHelp(window);
}
