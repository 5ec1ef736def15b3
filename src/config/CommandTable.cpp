/*
 * Builds the ordered list of shortcut commands in two stretches: the rows of FixedEntries, then
 * the template positions. Texts are put together from the text table while the list is built, and
 * the form without texts skips that work. The template rows depend on state outside the table:
 * TemplatesInOrder asks the registered source first and falls back to the settings store. The
 * source pointer is the only changeable state kept here, so a list built earlier does not follow
 * later changes to the templates and has to be built again.
 */
#include "CommandTable.h"

#include "AccFunctions.h"
#include "MessageText.h"
#include "TemplCont.h"
#include "TextTable.h"
#include "UConfig.h"

#include <atomic>

namespace
{

// Null until SetOpenTemplateListSource is called, which means reading the store. Being atomic
// protects the pointer alone; guarding the list behind it is up to the function it points to.
std::atomic<OpenTemplateListSource> g_templateSource{nullptr};

// How an entry's text is made of its one or two text keys.
enum class Join
{
    Header,  // a group header: the first text
    None,    // the first text
    Dash,    // first " - " second
    Slash,   // first "/" second
    Blank,   // first " " second
    AfterAt, // the first text after its first "@", or all of it
};

// One row of the table below. The rows fill these fields by position, so the order of the fields
// must match the initialisers. Row order is the order in the finished list, and a header covers
// the rows after it up to the next header. An id may stand in several groups: 3728, 3754, 3755 and
// 3784 appear under both the edit and the context header, 3728 with a different text in each, so
// an id does not identify a single row.
struct Entry
{
    // 0 in the header rows. BuildCommandTable leaves headers out by looking at join, not at this
    // 0, so the two must agree.
    int id;
    int first;
    // -1 where the join uses one text. EntryText looks this key up only for Dash, Slash and Blank,
    // so a row with one of those joins needs a real key here.
    int second;
    Join join;
};

// clang-format off
const Entry FixedEntries[] = {
    {0, TXT_MNU_FILE, -1, Join::Header},
    {3701, TXT_MNU_FILE_NEW, -1, Join::None},
    {3702, TXT_MNU_FILE_OPEN, -1, Join::None},
    {3703, TXT_MNU_FILE_SAVE, -1, Join::None},
    {3704, TXT_MNU_FILE_SAVEAS, -1, Join::None},
    {3706, TXT_MNU_FILE_OPENASTEMPL, -1, Join::None},
    {3709, TXT_MNU_FILE_SAVEASTEMPL, -1, Join::None},
    {3707, TXT_MNU_FILE_APPENDIMPO, -1, Join::None},
    {3708, TXT_MNU_FILE_APPENDFROMTEMPL, -1, Join::None},
    {3714, TXT_MNU_FILE_IMPORTPDF, TXT_MNU_FILE_INSERTBEFORE, Join::Dash},
    {3769, TXT_MNU_FILE_IMPORTPDF, TXT_MNU_FILE_APPEND, Join::Dash},
    {3715, TXT_MNU_FILE_IMPORTPDF, TXT_MNU_FILE_REPLACE, Join::Dash},
    {3716, TXT_MNU_FILE_IMPORTPDF, TXT_MNU_FILE_NEWGROUP, Join::Dash},
    {3722, TXT_MNU_FILE_IMPORTACTUALPDF, TXT_MNU_FILE_INSERTBEFORE, Join::Dash},
    {3770, TXT_MNU_FILE_IMPORTACTUALPDF, TXT_MNU_FILE_APPEND, Join::Dash},
    {3723, TXT_MNU_FILE_IMPORTACTUALPDF, TXT_MNU_FILE_REPLACE, Join::Dash},
    {3724, TXT_MNU_FILE_IMPORTACTUALPDF, TXT_MNU_FILE_NEWGROUP, Join::Dash},
    {3718, TXT_MNU_FILE_GENER, -1, Join::None},
    {3766, TXT_MNU_FILE_GENERSTATIC, -1, Join::None},
    {3767, TXT_MNU_FILE_GENERVARIABLEDATA, -1, Join::None},
    {3768, TXT_MNU_FILE_GENERBOTH, -1, Join::None},
    {3775, TXT_MNU_FILE_GENEROPTIONS, -1, Join::None},
    {3705, TXT_MNU_FILE_QUIT, -1, Join::None},
    {0, TXT_MNU_EDIT, -1, Join::Header},
    {5602, TXT_UNDO, -1, Join::None},
    {5603, TXT_REDO, -1, Join::None},
    {3726, TXT_MNU_EDIT_SELECTALL, -1, Join::None},
    {3727, TXT_MNU_EDIT_DESELECT, -1, Join::None},
    {3754, TXT_MNU_IMPO_CUSTMARKS, -1, Join::None},
    {3755, TXT_MNU_CONTEXT_DUPLICATESELECTED, -1, Join::None},
    {3728, TXT_MNU_EDIT_DELETE, TXT_MNU_EDIT_DELETEMARK, Join::Slash},
    {3784, TXT_MNU_EDIT_REPEATMODE, -1, Join::None},
    {3729, TXT_MNU_EDIT_ROTRIGHT, TXT_MNU_EDIT_ROTSHEETRIGHT, Join::Slash},
    {3730, TXT_MNU_EDIT_ROTLEFT, TXT_MNU_EDIT_ROTSHEETLEFT, Join::Slash},
    {3748, TXT_MNU_EDIT_ROT180, TXT_MNU_EDIT_ROTSHEET180, Join::Slash},
    {3731, TXT_MNU_EDIT_RESETPOZ, TXT_MNU_EDIT_RESET, Join::Slash},
    {3732, TXT_MNU_EDIT_DUPLSELROW, TXT_MNU_EDIT_DUPLROW, Join::Slash},
    {3733, TXT_MNU_EDIT_DUPLSELCOL, TXT_MNU_EDIT_DUPLCOL, Join::Slash},
    {3734, TXT_MNU_EDIT_DELESELROW, TXT_MNU_EDIT_DELEPOS, Join::Slash},
    {3735, TXT_MNU_EDIT_DELESELCOL, -1, Join::None},
    {4016, TXT_MNU_EDIT_SETTING, -1, Join::None},
    {3749, TXT_MNU_EDIT_HOT, -1, Join::None},
    {0, TXT_MNU_IMPO, -1, Join::Header},
    {3736, TXT_MNU_IMPO_ONE, -1, Join::None},
    {3737, TXT_MNU_IMPO_TWO, -1, Join::None},
    {3738, TXT_MNU_IMPO_NUP, -1, Join::None},
    {3740, TXT_MNU_IMPO_CUTSTACK, -1, Join::None},
    {3739, TXT_MNU_IMPO_BOOKLET, -1, Join::None},
    {3751, TXT_MNU_IMPO_CALENDAR, -1, Join::None},
    {3743, TXT_MNU_IMPO_AUTOSIZE, -1, Join::None},
    {3741, TXT_MNU_IMPO_AUTOFILL, -1, Join::None},
    {3742, TXT_MNU_IMPO_LOCK, -1, Join::None},
    {3744, TXT_MNU_IMPO_AUTOMORE, -1, Join::None},
    {3779, TXT_LAYOUT_CROPPAGE, -1, Join::AfterAt},
    {3721, TXT_MNU_IMPO_AUTO, -1, Join::None},
    {3753, TXT_MNU_IMPO_STANDARD, -1, Join::None},
    {3752, TXT_MNU_IMPO_EXPERT, -1, Join::None},
    {3796, TXT_MNU_IMPO_TABLE, -1, Join::None},
    {3795, TXT_MNU_IMPO_FREE, -1, Join::None},
    {3772, TXT_MNU_IMPO_BOOKLETORIENTIDENTICAL, -1, Join::None},
    {3771, TXT_MNU_IMPO_BOOKLETORIENTCROSSFOLD, -1, Join::None},
    {3773, TXT_MNU_IMPO_LIMITBLEEDOFF, -1, Join::None},
    {3745, TXT_MNU_IMPO_CHECKPAGES, -1, Join::None},
    {0, TXT_MNU_VIEW, -1, Join::Header},
    {3115, TXT_MNU_VIEW_TOOLBARMAIN, -1, Join::None},
    {3114, TXT_MNU_VIEW_TOOLBARTOOLS, -1, Join::None},
    {3116, TXT_MNU_VIEW_TOOLBARFILE, -1, Join::None},
    {3117, TXT_MNU_VIEW_TOOLBARPAL, -1, Join::None},
    {5229, TXT_MNU_VIEW_PLUS, -1, Join::None},
    {5228, TXT_MNU_VIEW_MINUS, -1, Join::None},
    {5234, TXT_MNU_VIEW_FIT, -1, Join::None},
    {3719, TXT_MNU_VIEW_PREVIEW, -1, Join::None},
    {3746, TXT_MNU_VIEW_RULERS, -1, Join::None},
    {3790, TXT_MNU_VIEW_GUIDELINESSHOW, -1, Join::None},
    {3791, TXT_MNU_VIEW_GUIDELINESLOCK, -1, Join::None},
    {3792, TXT_MNU_VIEW_SNAPTO, TXT_MNU_VIEW_SNAPTOGUIDELINES, Join::Blank},
    {3797, TXT_MNU_VIEW_SNAPTO, TXT_MNU_VIEW_SNAPTOAUTO, Join::Blank},
    {3794, TXT_MNU_VIEW_SNAPTO, TXT_MNU_VIEW_SNAPTOPOSITIONS, Join::Blank},
    {3793, TXT_MNU_VIEW_SNAPTO, TXT_MNU_VIEW_SNAPTOSHEET, Join::Blank},
    {0, TXT_SHORTCUT_SHEET, -1, Join::Header},
    {5241, TXT_SHORTCUT_PREV, -1, Join::None},
    {5242, TXT_SHORTCUT_NEXT, -1, Join::None},
    {5240, TXT_SHORTCUT_FIRST, -1, Join::None},
    {5243, TXT_SHORTCUT_LAST, -1, Join::None},
    {5246, TXT_SHORTCUT_PREVIMPO, -1, Join::None},
    {5245, TXT_SHORTCUT_NEXTIMPO, -1, Join::None},
    {5239, TXT_SHORTCUT_FFIRST, -1, Join::None},
    {5244, TXT_SHORTCUT_LLAST, -1, Join::None},
    {0, TXT_MNU_WINDOW, -1, Join::Header},
    {3000, TXT_MNU_WINDOW_PAGES, -1, Join::None},
    {3101, TXT_MNU_WINDOW_SIZE, -1, Join::None},
    {3109, TXT_MNU_WINDOW_QUICK, -1, Join::None},
    {3125, TXT_MNU_WINDOW_TEMPLATES, -1, Join::None},
    {3102, TXT_MNU_WINDOW_MARKS, -1, Join::None},
    {3119, TXT_MNU_WINDOW_MARKSDET, -1, Join::None},
    {3103, TXT_MNU_WINDOW_REPEAT, -1, Join::None},
    {3106, TXT_MNU_WINDOW_SCALE, -1, Join::None},
    {3118, TXT_MNU_WINDOW_BACKSIDE, -1, Join::None},
    {3104, TXT_MNU_WINDOW_THICKNESS, -1, Join::None},
    {3105, TXT_MNU_WINDOW_GROUPS, -1, Join::None},
    {3122, TXT_MNU_WINDOW_PLATE, -1, Join::None},
    {3110, TXT_MNU_WINDOW_MOREIMPO, -1, Join::None},
    {3111, TXT_MNU_WINDOW_AUTOFILL, -1, Join::None},
    {3126, TXT_MNU_WINDOW_ALIGN, -1, Join::None},
    {3112, TXT_MNU_WINDOW_CHECK, -1, Join::None},
    {3121, TXT_MNU_WINDOW_IMPORT, -1, Join::None},
    {0, TXT_MNU_HELP, -1, Join::Header},
    {5604, TXT_MNU_HELP_HELP, -1, Join::None},
    {4009, TXT_MNU_HELP_CONTHELP, -1, Join::None},
    {0, TXT_MNU_CONTEXT, -1, Join::Header},
    {3754, TXT_MNU_IMPO_CUSTMARKS, -1, Join::None},
    {3784, TXT_MNU_EDIT_REPEATMODE, -1, Join::None},
    {3755, TXT_MNU_CONTEXT_DUPLICATESELECTED, -1, Join::None},
    {3756, TXT_MNU_CONTEXT_COPY, -1, Join::None},
    {3757, TXT_MNU_CONTEXT_PASTE, -1, Join::None},
    {6907, TXT_CUSTOM_NUMBERTIP, -1, Join::None},
    {6908, TXT_CUSTOM_TEXTTIP, -1, Join::None},
    {6909, TXT_CUSTOM_PDFTIP, -1, Join::None},
    {6910, TXT_CUSTOM_SIDEMARKTIP, -1, Join::None},
    {6911, TXT_CUSTOM_STRIPTIP, -1, Join::None},
    {6912, TXT_CUSTOM_CROSSTIP, -1, Join::None},
    {6913, TXT_CUSTOM_RECTANGLETIP, -1, Join::None},
    {6914, TXT_CUSTOM_HORLINETIP, -1, Join::None},
    {6915, TXT_CUSTOM_VERTLINETIP, -1, Join::None},
    {6916, TXT_CUSTOM_ELLIPSETIP, -1, Join::None},
    {6917, TXT_CUSTOM_BARCODETIP, -1, Join::None},
    {3728, TXT_MNU_CONTEXT_DELETESELECTED, -1, Join::None},
    {3787, TXT_MNU_CONTEXT_TOFIRST, TXT_MNU_CONTEXT_TOPREVIOUS, Join::Slash},
    {3788, TXT_MNU_CONTEXT_TOLAST, TXT_MNU_CONTEXT_TONEXT, Join::Slash},
    {3758, TXT_SHORTCUT_POSITIONORDER, TXT_MNU_CONTEXT_UP, Join::Slash},
    {3759, TXT_SHORTCUT_POSITIONORDER, TXT_MNU_CONTEXT_DOWN, Join::Slash},
    {3760, TXT_SHORTCUT_POSITIONORDER, TXT_MNU_CONTEXT_FULLYUP, Join::Slash},
    {3761, TXT_SHORTCUT_POSITIONORDER, TXT_MNU_CONTEXT_FULLYDOWN, Join::Slash},
    {3763, TXT_MNU_CONTEXT_TOFOREGROUND, -1, Join::None},
    {3762, TXT_MNU_CONTEXT_TOBACKGROUND, -1, Join::None},
    {3776, TXT_MNU_CONTEXT_SHOWCOORDS, -1, Join::None},
    {3804, TXT_MNU_CONTEXT_SHOWCOORDSOUTLINE, -1, Join::None},
    {3782, TXT_MNU_CONTEXT_SEARCH, -1, Join::None},
    {0, TXT_SHORTCUT_PAGESPALETTE, -1, Join::Header},
    {5697, TXT_MNU_PAGES_SHOWACTUAL, -1, Join::None},
    {5609, TXT_PAGES_SIZEPREV, TXT_PAGES_SIZESMALL, Join::Dash},
    {5610, TXT_PAGES_SIZEPREV, TXT_PAGES_SIZEMID, Join::Dash},
    {5611, TXT_PAGES_SIZEPREV, TXT_PAGES_SIZEBIG, Join::Dash},
    {5612, TXT_PAGES_SIZEPREV, TXT_PAGES_PREV, Join::Dash},
    {5613, TXT_PAGES_SIZEPREV, TXT_PAGES_PREVBIG, Join::Dash},
    {9161, TXT_PAGES_SIZEPREV, TXT_PAGES_PREVLIST, Join::Dash},
    {5615, TXT_PAGES_SEL, TXT_PAGES_SELALL, Join::Dash},
    {5616, TXT_PAGES_SEL, TXT_PAGES_SELNONE, Join::Dash},
    {5617, TXT_PAGES_SEL, TXT_PAGES_SELINVERT, Join::Dash},
    {5618, TXT_PAGES_SEL, TXT_PAGES_SEL1E, Join::Dash},
    {5619, TXT_PAGES_SEL, TXT_PAGES_SEL2E, Join::Dash},
    {5620, TXT_PAGES_SEL, TXT_PAGES_SEL1HALF, Join::Dash},
    {5621, TXT_PAGES_SEL, TXT_PAGES_SEL2HALF, Join::Dash},
    {5622, TXT_PAGES_SEL, TXT_PAGES_SEL2, Join::Dash},
    {5627, TXT_PAGES_MARK, TXT_PAGES_MARKALL, Join::Dash},
    {5628, TXT_PAGES_MARK, TXT_PAGES_MARKNONE, Join::Dash},
    {5629, TXT_PAGES_MARK, TXT_PAGES_MARKINVERT, Join::Dash},
    {5630, TXT_PAGES_MARK, TXT_PAGES_MARKORPHAN, Join::Dash},
    {5631, TXT_PAGES_MARK, TXT_PAGES_MARKSELECTED, Join::Dash},
    {5632, TXT_PAGES_MARK, TXT_PAGES_MARKNONESELECTED, Join::Dash},
    {5690, TXT_PAGES_AUTOROT, -1, Join::None},
    {5688, TXT_PAGES_AUTOROT_PORTRAIT, -1, Join::None},
    {5689, TXT_PAGES_AUTOROT_LANDSCAPE, -1, Join::None},
    {5624, TXT_PAGES_DELETESELECTED, -1, Join::None},
    {5686, TXT_PAGES_DUPLSELECTED, -1, Join::None},
    {5625, TXT_PAGES_INSERTBLANK, -1, Join::None},
    {5626, TXT_PAGES_IMPORTPDF, -1, Join::None},
    {5599, TXT_PAGES_REVERSE, -1, Join::None},
    {5687, TXT_PAGES_OPENPAGE, -1, Join::None},
    {5598, TXT_PAGES_OPENPAGEWITH, -1, Join::None},
    {5634, TXT_PAGES_NEWGROUP, -1, Join::None},
    {5636, TXT_PAGES_DELETEGROUP, -1, Join::None},
    {5648, TXT_PAGES_REPEATSET, TXT_PAGES_REPEATNONE, Join::Dash},
    {5678, TXT_PAGES_REPEATSET, TXT_PAGES_REPEATOTHER, Join::Dash},
    {5680, TXT_PAGES_SCALESET, TXT_PAGES_SCALENONE, Join::Dash},
    {5681, TXT_PAGES_SCALESET, TXT_PAGES_SCALE100, Join::Dash},
    {5682, TXT_PAGES_SCALESET, TXT_PAGES_SCALEFIT, Join::Dash},
    {5683, TXT_PAGES_SCALESET, TXT_PAGES_SCALEFILL, Join::Dash},
    {5684, TXT_PAGES_SCALESET, TXT_PAGES_SCALENPFILL, Join::Dash},
    {5685, TXT_PAGES_SCALESET, TXT_PAGES_SCALEOTHER, Join::Dash},
    {5638, TXT_PAGES_ROT, TXT_PAGES_ROTNONE, Join::Dash},
    {5639, TXT_PAGES_ROT, TXT_PAGES_ROTRIGHT, Join::Dash},
    {5640, TXT_PAGES_ROT, TXT_PAGES_ROT180, Join::Dash},
    {5641, TXT_PAGES_ROT, TXT_PAGES_ROTLEFT, Join::Dash},
    {5692, TXT_PAGES_RESET, TXT_PAGES_RESETALL, Join::Dash},
    {5694, TXT_PAGES_RESET, TXT_PAGES_RESETTRIM, Join::Dash},
    {5695, TXT_PAGES_RESET, TXT_PAGES_RESETREPEAT, Join::Dash},
    {5693, TXT_PAGES_RESET, TXT_PAGES_RESETSCALE, Join::Dash},
    {5696, TXT_PAGES_RESET, TXT_PAGES_RESETROTATE, Join::Dash},
    {9201, TXT_PAGES_SELECTLEFT, -1, Join::None},
    {9203, TXT_PAGES_SELECTRIGHT, -1, Join::None},
    {9202, TXT_PAGES_SELECTABOVE, -1, Join::None},
    {9204, TXT_PAGES_SELECTBELOW, -1, Join::None},
};
// clang-format on

wxString EntryText(const Entry& e)
{
    const wxString& first = GetText(e.first);
    switch (e.join)
    {
    // Row 5615 with the texts "A" and "B" gives "A - B"; the shared first text keeps rows such as
    // 5615 to 5622 recognisable as one family in a flat list.
    case Join::Dash:
        return first + wxS(" - ") + GetText(e.second);
    case Join::Slash:
        return first + wxS("/") + GetText(e.second);
    case Join::Blank:
        return first + wxS(" ") + GetText(e.second);
    case Join::AfterAt:
    {
        // "Crop@Crop page" has its "@" at 4, so Mid(5) returns "Crop page"; a text ending in its
        // only "@" gives an empty string. A second "@" stays in the result.
        const int at = first.Find('@');
        return at == wxNOT_FOUND ? first : first.Mid(static_cast<size_t>(at) + 1);
    }
    // Both yield the bare first text; the difference between them matters only to
    // BuildCommandTable, which drops headers from the ids-only form.
    case Join::Header:
    case Join::None:
        break;
    }
    return first;
}

// Leaves the templates in the order that gives them their positions, since BuildCommandTable
// numbers them by index. A source that answers true is final, even with an empty list; the store
// is not consulted then.
void TemplatesInOrder(TemplContArray& list)
{
    // Loaded once into a local, so that the null test and the call see the same pointer even if
    // another thread replaces it in between.
    if (OpenTemplateListSource source = g_templateSource.load())
        if (source(list))
            return;
    // A source that answered false may already have added entries; they must not mix with the
    // stored ones.
    list.Clear();
    UConfig store(ConfigAppName, ConfigVendorName, wxString());
    store.ReadTemplates(list);
}

} // namespace

// One pass serves both forms, which keeps their command ids in the same order as long as the
// templates are the same. Nothing is cleared or checked for duplicates here: a table that already
// holds rows gets these after them, and repeated ids are passed to Add as they come.
void BuildCommandTable(AccFunctions& table, bool idsOnly)
{
    for (const Entry& e : FixedEntries)
    {
        if (idsOnly)
        {
            // A header has no command behind it, and its id 0 would otherwise enter the ids that
            // stored bindings are matched against.
            if (e.join != Join::Header)
                table.Add(e.id);
            continue;
        }
        table.Add(e.id, EntryText(e));
    }
    // The template group has its header here and not in FixedEntries, because its rows vary with
    // the templates and follow the fixed ones. Its text is also that of command 3125.
    if (!idsOnly)
        table.Add(0, GetText(TXT_MNU_WINDOW_TEMPLATES));

    // Needed for the ids-only form as well, since the ids of these rows come from the templates
    // themselves.
    TemplContArray templates;
    TemplatesInOrder(templates);
    const int count = static_cast<int>(templates.GetCount());
    // Positions count from 1, array indexes from 0. Every template gets a row, with no limit of
    // ten: with 3 templates this loop adds positions 1 to 3 and the next one 4 to 10, while with
    // 12 it adds 12 and the next one none.
    for (int p = 1; p <= count; ++p)
    {
        const TemplCont& t = templates[static_cast<size_t>(p - 1)];
        // The id is the one the template carries, not one computed from p as for the empty slots
        // below; p shows only in the text.
        table.Add(t.tileId,
                  idsOnly ? wxString() : FormatMsgIntStr(GetText(TXT_SHORTCUT_TEMPLATENAME), p, t.name));
    }
    // A slot without a saved template at position p uses the id of the
    // template tile that would stand there.
    for (int p = count + 1; p <= 10; ++p)
        table.Add(TemplNotAssignedId + p,
                  idsOnly ? wxString() : FormatMsgInt(GetText(TXT_SHORTCUT_TEMPLATE), p));
}

// Replaces the earlier source, as there is room for one only; null brings back reading from the
// store. A BuildCommandTable under way on another thread may already have loaded the earlier
// pointer and still call it, so what that function reads has to outlast such a call.
void SetOpenTemplateListSource(OpenTemplateListSource source)
{
    g_templateSource = source;
}
