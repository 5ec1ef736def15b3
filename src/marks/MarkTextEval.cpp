/*
 * Turns the tokens of a mark's text into the string drawn on one sheet side or one position, and
 * lists the points where its formatting changes. The text is tokenized, items hidden because of
 * empty fields are cut out, and EvaluateMarkText then walks the rest, sending each item to the
 * code for structures, span tags, data fields, colour names or plain values. MarkTextContext
 * travels through all of this and carries the format in force, the nesting depth and the flags for
 * empty fields. The open state of spans is kept in the mark's own format records, so a run writes
 * to them; EvaluateMarkTextForSheet closes them and sets the base format before the walk, and
 * calling EvaluateMarkText without that preparation would start from stale state.
 */
#include "MarkTextEval.h"

#include "Barvy.h"
#include "CustomMark.h"
#include "CustomMarkServices.h"
#include "DataProstredi.h"
#include "DateTexts.h"
#include "DocumentController.h"
#include "ImportFile.h"
#include "LengthUnit.h"
#include "MarkGroups.h"
#include "MarkTextStructures.h"
#include "MarkTextToken.h"
#include "MarkTextTokenizer.h"
#include "MarkValueServices.h"
#include "Montaz.h"
#include "NumberText.h"
#include "PageGroups.h"
#include "PdfSoubory.h"
#include "RichText.h"
#include "TextTable.h"

#include <wx/filename.h>

#include <algorithm>
#include <clocale>
#include <locale.h>
#include <cmath>
#include <ctime>
#include <cwchar>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Tabs never reach the drawn text. They are dropped from each piece as it
// is appended, so that change points made later stand where their
// characters end up.
void AppendWithoutTabs(wxString& out, const wxString& piece)
{
    if (piece.find('\t') == wxString::npos)
    {
        out += piece;
        return;
    }
    for (const wxUniChar c : piece)
        if (c != '\t')
            out += c;
}

// The title variant of a path without its extension.
constexpr int TitleWithoutExtension = 1;

wxString Number(int value)
{
    return wxString::Format("%i", value);
}

// A rounded length asks for the decimals of its unit, for example two in centimetres. The X
// variants of the length tokens pass false for rounded and hand -1 to the formatter in place of a
// count.
wxString Length(double value, int unit, bool rounded)
{
    wxString out;
    FormatDouble(out, value, rounded ? UnitDecimals(unit) : -1, true, -1);
    return out;
}

const PageGroups* GroupsOf(const Montaz& m)
{
    return m.document ? m.document->GetPageGroups() : nullptr;
}

// The document's own file list wins; the source files of its page groups stand in when it has
// none. Null without a document or when neither exists, so callers test the result.
const PdfSoubory* FilesOf(const Montaz& m)
{
    if (!m.document)
        return nullptr;
    if (const PdfSoubory* files = m.document->GetPdfSoubory())
        return files;
    const PageGroups* groups = m.document->GetPageGroups();
    return groups ? &groups->GetSourceFiles() : nullptr;
}

// The page at a position of the sheet side drawn; null when it has none.
const SourcePage* PageAt(const MarkTextContext& c, int position, int* pageIndex = nullptr)
{
    const Montaz& m = *c.imposition;
    // The negative test has to come first: -1, which stands for sheet mode, would become a huge
    // number in the cast.
    if (position < 0 || static_cast<unsigned>(position) >= m.GetPositionCount())
        return nullptr;
    const int index = m.sheets.GetPage(c.sheet, position, c.back);
    const int group = m.GetPosition(static_cast<unsigned>(position)).GetPageGroup(c.back);
    const PageGroups* groups = GroupsOf(m);
    // The sheet gives the page's index within a group and the position gives the group. Both must
    // be known, and the group must exist, before the page is looked up.
    if (index < 0 || group < 0 || !groups || !groups->HasGroup(group))
        return nullptr;
    const SourcePage& page = groups->GetPage(group, index);
    // A default record stands for no page, so it is reported as null and callers need a single
    // test.
    if (page.isDefault)
        return nullptr;
    // Written on success only; on every null return the caller's variable keeps the value it had.
    if (pageIndex)
        *pageIndex = index;
    return &page;
}

// The positions a value is collected over: the one drawn on, or in sheet
// mode all of them in order.
std::vector<int> PositionsOf(const MarkTextContext& c)
{
    std::vector<int> list;
    if (c.position >= 0)
        list.push_back(c.position);
    else
        for (unsigned i = 0; i < c.imposition->GetPositionCount(); ++i)
            list.push_back(static_cast<int>(i));
    return list;
}

// Without the extension only the last suffix goes: "a.b.pdf" becomes "a.b".
wxString FileNameOf(const wxString& path, bool withExtension)
{
    const wxFileName name(path);
    return withExtension ? name.GetFullName() : name.GetName();
}

// Keeps the order of first appearance and drops empty strings, which is why Join can tell from its
// output alone whether a separator is due.
void AddDistinct(std::vector<wxString>& list, const wxString& value)
{
    if (!value.empty() && std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

// Unlike the text variant this one filters nothing but duplicates; callers keep out page numbers
// below 1 themselves.
void AddDistinct(std::vector<int>& list, int value)
{
    if (std::find(list.begin(), list.end(), value) == list.end())
        list.push_back(value);
}

wxString Join(const std::vector<wxString>& list)
{
    wxString out;
    for (const wxString& s : list)
    {
        if (!out.empty())
            out += wxS(", ");
        out += s;
    }
    return out;
}

// The separator goes by the index, so 3 and 5 give "3, 5" and an empty list gives an empty text.
wxString JoinNumbers(const std::vector<int>& list)
{
    wxString out;
    for (std::size_t i = 0; i < list.size(); ++i)
        out += wxString::Format(i == 0 ? "%i" : ", %i", list[i]);
    return out;
}

// Duplicates are judged by the shortened name, not the path. Two files called "a.pdf" in different
// folders appear once, and without extensions "a.pdf" and "a.tif" also merge into one "a".
wxString InputFileNames(const MarkTextContext& c, bool withExtension)
{
    std::vector<wxString> names;
    for (int k : PositionsOf(c))
        if (const SourcePage* page = PageAt(c, k))
            AddDistinct(names, FileNameOf(page->GetFileName(), withExtension));
    return Join(names);
}

wxString PageNumbersText(const MarkTextContext& c)
{
    const wxString pageWord = GetTextForKey(wxS("CUSTOM/PAGE"));
    // On a single position the text is the file name with its page number, and nothing when the
    // position has no page. A page number below 1 leaves the name without brackets.
    if (c.position >= 0)
    {
        const SourcePage* page = PageAt(c, c.position);
        if (!page)
            return wxString();
        wxString out = FileNameOf(page->GetFileName(), true);
        if (page->GetPageNumber() >= 1)
            out += wxString::Format(" (%s %i%s", pageWord, page->GetPageNumber(), ")");
        return out;
    }
    // Each file once, with its pages in position order.
    std::vector<wxString> paths;
    // Runs parallel to paths: numbers[i] holds the pages of paths[i]. Every new path must
    // therefore get its list at once, even if no valid page number follows.
    std::vector<std::vector<int>> numbers;
    for (int k : PositionsOf(c))
    {
        const SourcePage* page = PageAt(c, k);
        if (!page)
            continue;
        const wxString path = page->GetFileName();
        auto it = std::find(paths.begin(), paths.end(), path);
        // For a path not found, this distance equals the old size, which is the index the new
        // entry gets below. It has to be taken before push_back, since that may invalidate the
        // iterator.
        std::size_t index = static_cast<std::size_t>(it - paths.begin());
        if (it == paths.end())
        {
            paths.push_back(path);
            numbers.emplace_back();
        }
        if (page->GetPageNumber() >= 1)
            AddDistinct(numbers[index], page->GetPageNumber());
    }
    wxString out;
    for (std::size_t i = 0; i < paths.size(); ++i)
    {
        if (i > 0)
            out += wxS(", ");
        out += FileNameOf(paths[i], true);
        const std::vector<int>& list = numbers[i];
        // One page uses the singular word and several the plural one. Pages 1, 2 and 1 of the same
        // file count as two and print as "1, 2"; a file with no valid number shows its name alone.
        if (list.size() == 1)
            out += wxString::Format(" (%s %i)", pageWord, list[0]);
        else if (list.size() > 1)
        {
            out += wxString::Format(" (%s %i", GetTextForKey(wxS("CUSTOM/PAGES")), list[0]);
            for (std::size_t n = 1; n < list.size(); ++n)
                out += wxString::Format(", %i", list[n]);
            out += wxS(")");
        }
    }
    return out;
}

wxString PagesInPdf(const MarkTextContext& c)
{
    std::vector<int> numbers;
    for (int k : PositionsOf(c))
        if (const SourcePage* page = PageAt(c, k))
            if (page->GetPageNumber() >= 1)
                AddDistinct(numbers, page->GetPageNumber());
    return JoinNumbers(numbers);
}

wxString PagesInGroup(const MarkTextContext& c)
{
    std::vector<int> numbers;
    for (int k : PositionsOf(c))
    {
        int index = -1;
        // The index within the group starts at 0 and is shown from 1, so the first page of a group
        // reads 1. This differs from PagesInPdf, which shows the page's number in its source file.
        if (PageAt(c, k, &index))
            AddDistinct(numbers, index + 1);
    }
    return JoinNumbers(numbers);
}

// Adds up the page counts of the distinct files found on the positions. An 8-page file placed on
// four positions counts once and gives 8. Files are told apart by full path, counts of 0 or less
// are skipped, and a sum of 0 yields an empty text, not "0".
wxString TotalPagesInPdf(const MarkTextContext& c)
{
    const PdfSoubory* files = FilesOf(*c.imposition);
    if (!files)
        return wxString();
    std::vector<wxString> paths;
    for (int k : PositionsOf(c))
        if (const SourcePage* page = PageAt(c, k))
            AddDistinct(paths, page->GetFileName());
    long long sum = 0;
    for (const wxString& path : paths)
    {
        const int count = files->GetPageCount(path);
        if (count > 0)
            sum += count;
    }
    return sum > 0 ? wxString::Format("%lld", sum) : wxString();
}

wxString TotalPages(const MarkTextContext& c)
{
    const Montaz& m = *c.imposition;
    const PageGroups* groups = GroupsOf(m);
    // On a position the number is the page count of that position's group. In sheet mode it is the
    // sum over all groups of the document, whether or not they are used on this sheet.
    if (c.position >= 0)
    {
        if (static_cast<unsigned>(c.position) >= m.GetPositionCount())
            return Number(0);
        const int group = m.GetPosition(static_cast<unsigned>(c.position)).GetPageGroup(c.back);
        return Number(groups ? groups->GetGroupPageCount(group) : 0);
    }
    long long sum = 0;
    if (groups)
        for (int i = 0; i < groups->GetGroupCount(); ++i)
            sum += groups->GetGroupPageCount(groups->GetGroupId(i));
    return wxString::Format("%lld", sum);
}

// Takes the first entry of the file list, which need not be a file placed on this sheet. Empty
// when there is no list or nothing in it.
wxString FirstInputName(const MarkTextContext& c, bool withExtension)
{
    const PdfSoubory* files = FilesOf(*c.imposition);
    if (!files || files->GetCount() == 0)
        return wxString();
    return FileNameOf(files->GetFileName(0), withExtension);
}

// The job's file path without its extension, as the controller names it;
// empty for a worker's copy of the document and without a controller.
wxString OutputFileName(const Montaz& m)
{
    wxString title;
    const DocumentController* services = m.document ? m.document->GetControllerServices() : nullptr;
    if (services && !m.document->detached)
        services->GetDocumentTitle(title, false, TitleWithoutExtension, true);
    return title;
}

// The width and height of the frame "[WIDTH]" and "[HEIGHT]" measure.
FPoint FrameSize(const MarkTextContext& c)
{
    const Montaz& m = *c.imposition;
    // A mark placed on positions measures its position, and an index outside the imposition gives
    // 0 by 0. A sheet mark, or a text without a mark, measures the sheet; the remaining marks
    // measure the front's trim box, whichever side is drawn.
    if (c.mark && c.mark->onPositions)
    {
        const Pozice& p = m.GetPosition(static_cast<unsigned>(std::max(c.position, 0)));
        if (c.position < 0 || static_cast<unsigned>(c.position) >= m.GetPositionCount())
            return FPoint(0.0, 0.0);
        return p.GetSize();
    }
    if (!c.mark || c.mark->onSheet)
        return FPoint(m.GetSheetRect().width, m.GetSheetRect().height);
    const FRect trim = m.GetTrimBoxRect(false);
    return FPoint(trim.width, trim.height);
}

// Margins of the trim box on the sheet as the drawn side sees them.
double Margin(const MarkTextContext& c, int which)
{
    const Montaz& m = *c.imposition;
    const FRect& sheet = m.GetSheetRect();
    const FRect front = m.GetTrimBoxRect(false);
    const FRect side = m.GetTrimBoxRect(c.back);
    // Left and right are measured on the front and exchanged for the back. With a sheet 700 wide
    // and a trim box at 20 that is 650 wide, the front has 20 left and 30 right, and the back
    // reports 30 left and 20 right. Top and bottom come from the box of the drawn side itself.
    const double leftOnFront = front.x - sheet.x;
    const double rightOnFront = sheet.x + sheet.width - (front.x + front.width);
    switch (which)
    {
    case 0:
        return c.back ? rightOnFront : leftOnFront;
    case 1:
        return c.back ? leftOnFront : rightOnFront;
    case 2:
        return side.y - sheet.y;
    default:
        return sheet.y + sheet.height - (side.y + side.height);
    }
}

wxString DateText(const MarkTextContext& c, const TextItem& item)
{
    wxString format = item.argument;
    // The format written in the token comes first, then that of the installed source. With
    // neither, the empty format goes on to FormatDateTime.
    if (format.empty())
    {
        const InfoDateFormatSource source = GetInfoDateFormatSource();
        if (source)
            format = source(c.imposition);
    }
    // A time fixed in the context makes several date tokens of one text agree; otherwise each
    // token reads the clock for itself.
    const wxDateTime when = c.now.IsValid() ? c.now : wxDateTime::Now();
    return FormatDateTime(when, format);
}

// The names of the colours of the sheet side, each with a change point in
// its own colour when change points are made.
void AppendColourNames(MarkTextContext& c, int selection, int formatOffset, wxString& out)
{
    std::vector<Barva> colours;
    GetSheetColours(colours, *c.imposition, c.sheet, c.back, selection, c.output);
    const bool points = formatOffset >= 0 && c.formatList;
    for (const Barva& colour : colours)
    {
        // The offset is read before the name is appended, so the point lands on the name's first
        // character. With 5 characters already in the text and offset 0, Cyan starts at 5 and
        // Magenta at 9.
        if (points)
            c.formatList->Add(TextAttr(colour, static_cast<int>(out.length()) + formatOffset,
                                       colour));
        AppendWithoutTabs(out, colour.GetSeparationName());
    }
    // One more point after the last name brings back the colour in force, or the text that follows
    // would keep the last separation's colour. In the example above it stands at 16. No names
    // means no points.
    if (points && !colours.empty())
        c.formatList->Add(TextAttr(c.current.GetColour(),
                                   static_cast<int>(out.length()) + formatOffset,
                                   c.current.GetColour()));
}

// The value of a value token; false for a token that is no value token.
bool ValueOf(MarkTextContext& c, const TextItem& item, wxString& value)
{
    const Montaz& m = *c.imposition;
    const int unit = m.unit;
    switch (item.kind)
    {
    case MarkTokenOutputFileName:
        value = OutputFileName(m);
        return true;
    case MarkTokenSide:
        value = GetTextForKey(c.back ? wxS("DRAW/REVERS") : wxS("DRAW/AVERS"));
        return true;
    case MarkTokenSheetNr:
    case MarkTokenSheetNrReset:
        // The reset kinds give the same number as the plain ones here. The last argument is the
        // sole difference from the back-next pair below.
        value = Number(m.GetSheetNumberInJob(c.sheet, c.back, true));
        return true;
    case MarkTokenSheetNrBackNext:
    case MarkTokenSheetNrBackNextReset:
        value = Number(m.GetSheetNumberInJob(c.sheet, c.back, false));
        return true;
    case MarkTokenGroupNr:
    case MarkTokenGroupNrReset:
    {
        const int group = GetGroupNumber(m.document, &m, c.sheet, false);
        // A negative number means the sheet has no group number, which is shown as a dash.
        value = group < 0 ? wxString("-") : Number(group);
        return true;
    }
    case MarkTokenTotalSheets:
        value = Number(m.GetTotalSheets(true));
        return true;
    case MarkTokenTotalSheetsBackNext:
        value = Number(m.GetTotalSheets(false));
        return true;
    case MarkTokenTotalGroupCurrent:
        value = Number(m.GetGroupsOfImposition());
        return true;
    case MarkTokenSheetNrInGroup:
        value = Number(m.GetSheetNumberInGroup(c.sheet));
        return true;
    case MarkTokenTotalSheetInGroup:
        value = Number(m.GetSheetsInGroup(c.sheet));
        return true;
    case MarkTokenTotalGroup:
        value = Number(m.GetTotalGroups());
        return true;
    case MarkTokenInputFileName:
        value = InputFileNames(c, true);
        return true;
    case MarkTokenInputFileNameX:
        value = InputFileNames(c, false);
        return true;
    case MarkTokenPageNr:
        value = PageNumbersText(c);
        return true;
    case MarkTokenPageNrInPdf:
        value = PagesInPdf(c);
        return true;
    case MarkTokenTotalPagesInPdf:
        value = TotalPagesInPdf(c);
        return true;
    case MarkTokenPageNrInPages:
        value = PagesInGroup(c);
        return true;
    case MarkTokenTotalPages:
        value = TotalPages(c);
        return true;
    case MarkTokenFirstInputName:
        value = FirstInputName(c, true);
        return true;
    case MarkTokenFirstInputNameX:
        value = FirstInputName(c, false);
        return true;
    case MarkTokenDate:
        value = DateText(c, item);
        return true;
    case MarkTokenImpoName:
        value = m.GetName();
        return true;
    case MarkTokenSheetTrim:
        value = m.FormatTrimBoxSize(true, true, false);
        return true;
    case MarkTokenSheetTrimX:
        value = m.FormatTrimBoxSize(true, false, false);
        return true;
    case MarkTokenPageTrim:
        // In sheet mode there is no single page to measure, so the sizes of the positions are
        // given together.
        value = c.position >= 0 ? m.FormatPositionSize(c.position) : m.FormatPositionSizes();
        return true;
    case MarkTokenWidth:
    case MarkTokenWidthX:
        value = Length(FrameSize(c).x, unit, item.kind == MarkTokenWidth);
        return true;
    case MarkTokenHeight:
    case MarkTokenHeightX:
        value = Length(FrameSize(c).y, unit, item.kind == MarkTokenHeight);
        return true;
    case MarkTokenSheetWidth:
    case MarkTokenSheetWidthX:
        value = Length(m.GetSheetRect().width, unit, item.kind == MarkTokenSheetWidth);
        return true;
    case MarkTokenSheetHeight:
    case MarkTokenSheetHeightX:
        value = Length(m.GetSheetRect().height, unit, item.kind == MarkTokenSheetHeight);
        return true;
    case MarkTokenMarginLeft:
    case MarkTokenMarginRight:
    case MarkTokenMarginTop:
    case MarkTokenMarginBottom:
        // The subtraction turns the token into the side index Margin expects, so the four margin
        // kinds must keep consecutive values in the order left, right, top, bottom. The X kinds
        // below depend on the same order.
        value = Length(Margin(c, item.kind - MarkTokenMarginLeft), unit, true);
        return true;
    case MarkTokenMarginLeftX:
    case MarkTokenMarginRightX:
    case MarkTokenMarginTopX:
    case MarkTokenMarginBottomX:
        value = Length(Margin(c, item.kind - MarkTokenMarginLeftX), unit, false);
        return true;
    case MarkTokenTrimWidth:
    case MarkTokenTrimWidthX:
        value = Length(m.GetTrimBoxRect(c.back).width, unit, item.kind == MarkTokenTrimWidth);
        return true;
    case MarkTokenTrimHeight:
    case MarkTokenTrimHeightX:
        value = Length(m.GetTrimBoxRect(c.back).height, unit, item.kind == MarkTokenTrimHeight);
        return true;
    case MarkTokenTotalPos:
        value = Number(static_cast<int>(m.GetPositionCount()));
        return true;
    case MarkTokenTotalRows:
    case MarkTokenTotalCols:
    {
        // A free layout has no fixed grid, so its rows are worked out from the positions. The
        // column count is then the length of the longest row: rows of 3 and 5 positions give 2
        // rows and 5 columns.
        if (m.IsFreeLayout())
        {
            std::vector<std::vector<int>> rows;
            int longest = 0;
            m.GetPositionRows(rows, longest);
            value = Number(item.kind == MarkTokenTotalRows ? static_cast<int>(rows.size())
                                                            : longest);
        }
        else
            value = Number(item.kind == MarkTokenTotalRows ? m.rowscount : m.columnscount);
        return true;
    }
    case MarkTokenIsFront:
        value = c.back ? wxS("0") : wxS("1");
        return true;
    case MarkTokenIsBack:
        value = c.back ? wxS("1") : wxS("0");
        return true;
    case MarkTokenUnit:
        value = GetUnitSuffix(unit);
        return true;
    default:
        // The value is left untouched, and EvaluateMarkText then appends nothing for the item.
        return false;
    }
}

// A change point at offset made from a span: its values (first set) or
// the values it remembered (second set), less the kinds of the unopened
// span tags that follow directly. Added unless it changes nothing.
void AddChangePoint(MarkTextContext& c, const TextItemArray& items, int index, int last,
                    const TextAttr& span, bool firstSet, int offset)
{
    TextAttr point(offset, firstSet);
    point.Apply(span);
    const TextAttrArray* formats = c.mark ? c.mark->formats : nullptr;
    // Looks ahead over the span tags standing directly behind this one and stops at the first item
    // that is no such tag. What a following unopened span sets is left out here, because its own
    // tag makes a point at the same offset.
    for (int j = index + 1; j <= last && formats; ++j)
    {
        int id = 0;
        if (!items[static_cast<std::size_t>(j)].GetFormatTag(nullptr, &id))
            break;
        const TextAttr* next = formats->FindById(id);
        if (next && !next->IsOpen())
            point.Unspecify(*next);
    }
    // The id carries the text offset; EvaluateMarkTextForSheet reads it to drop points beyond the
    // end of the text.
    point.id = offset;
    // The comparison is with the format still in force, so the caller must update the current
    // format after this call, not before.
    if (!point.Matches(c.current) && c.formatList)
        c.formatList->Add(point);
}

void EvaluateFormatTag(MarkTextContext& c, const TextItemArray& items, int index, int last,
                       int offset)
{
    TextAttrArray* formats = c.mark ? c.mark->formats : nullptr;
    if (!formats)
        return;
    const TextItem& item = items[static_cast<std::size_t>(index)];
    TextAttr* span = formats->FindById(item.value);
    if (!span)
        return;
    // The open flag pairs the tags: a second opening tag of an open span and a closing tag of a
    // closed one are ignored. A tag whose id has no format record does nothing either.
    if (item.kind == MarkTokenSpanOpen && !span->IsOpen())
    {
        span->SetOpen(true);
        AddChangePoint(c, items, index, last, *span, true, offset);
        // The surrounding format has to be saved before the span is applied over it, since the
        // closing tag restores from what is saved here.
        span->SaveOuter(c.current);
        c.current.Apply(*span);
    }
    else if (item.kind == MarkTokenSpanClose && span->IsOpen())
    {
        span->SetOpen(false);
        // Works on a copy so that switching to the remembered values does not change the span's
        // own record, which may be opened again later in the text.
        TextAttr remembered = *span;
        remembered.firstSetActive = false;
        AddChangePoint(c, items, index, last, remembered, false, offset);
        c.current.RestoreOuter(*span);
    }
}

void EvaluateField(MarkTextContext& c, const TextItem& item, wxString& out)
{
    // Set even if the field cannot be resolved. It keeps the end of EvaluateMarkText from clearing
    // the empty-field flags.
    c.fieldEvaluated = true;
    const int field = FieldNumberOf(item, c.data);
    // An unknown field is shown as its tag was written and counts neither as empty nor as filled.
    if (field < 1)
    {
        out += item.text;
        return;
    }
    const int record = c.mark ? c.mark->recordNumber : -1;
    wxString value;
    // Without data or a record number the value stays empty, and the field counts as an empty one.
    if (c.data && record >= 0)
        value = c.data->GetValue(record, field);
    if (value.empty())
        c.someFieldEmpty = true;
    else
        c.allFieldsEmpty = false;
    AppendWithoutTabs(out, value);
}

// Sorts the colours by separation name after the four process colours.
void OrderColours(std::vector<Barva>& list)
{
    // Each process colour found is moved here in the fixed order, and the rest follow by name.
    // Black, Orange, Cyan and Gold become Cyan, Black, Gold and Orange.
    std::vector<Barva> ordered;
    for (const char* name : {"Cyan", "Magenta", "Yellow", "Black"})
    {
        auto it = std::find_if(list.begin(), list.end(), [name](const Barva& b) {
            return b.GetSeparationName() == wxString(name);
        });
        if (it != list.end())
        {
            ordered.push_back(*it);
            list.erase(it);
        }
    }
    std::stable_sort(list.begin(), list.end(), [](const Barva& a, const Barva& b) {
        return a.GetSeparationName().compare(b.GetSeparationName()) < 0;
    });
    ordered.insert(ordered.end(), list.begin(), list.end());
    list.swap(ordered);
}

} // namespace

// Decimals for a rounded length. Centimetres and inches get two, since a tenth of an inch is
// already 2.54 mm; points get none, and any unit not named here gets one.
int UnitDecimals(int unit)
{
    switch (unit)
    {
    case UnitCentimetre:
    case UnitInchShort:
    case UnitInch:
        return 2;
    case UnitPoint:
    case UnitPointB:
        return 0;
    default:
        return 1;
    }
}

// Evaluates the text as an expression and reports whether it gave a finite number. The target is
// written on success alone, and it may be null when just the test is wanted.
bool ParseNumber(double* out, const wxString& text)
{
    wxString copy;
    copy.reserve(text.length());
    bool digit = false;
    for (const wxUniChar c : text)
    {
        // Tabs and line breaks are dropped, not treated as separators, so digits on two lines run
        // together: "1" and "2" read as 12. Spaces are passed on to the evaluator.
        if (c == '\t' || c == '\n' || c == '\f' || c == '\r')
            continue;
        if (c >= '0' && c <= '9')
            digit = true;
        copy += c;
    }
    // "-", "." or "()" evaluate to 0 but are no number a user wrote.
    if (!digit)
        return false;
    double value = 0.0;
    if (!EvaluateExpression(&value, copy, UnitNone) || !std::isfinite(value))
        return false;
    if (out)
        *out = value;
    return true;
}

// Collects the colours of the sheet side, filters and orders them, and appends them to the list,
// which is not cleared first.
void GetSheetColours(std::vector<Barva>& out, const Montaz& imposition, int sheet, bool back,
                     int selection, bool output)
{
    Barvy all;
    imposition.CollectSheetColours(all, sheet, back, output);
    std::vector<Barva> kept;
    for (std::size_t i = 0; i < all.GetCount(); ++i)
    {
        const Barva& colour = all.Item(static_cast<int>(i));
        if (colour.IsRegistration() || colour.IsNone())
            continue;
        const bool process = colour.IsProcessColour();
        // Selection 1 keeps process colours, 3 keeps the others, and any other value keeps both.
        if ((selection == 1 && !process) || (selection == 3 && process))
            continue;
        kept.push_back(colour);
    }
    // Ordering comes before the job's definitions are put in, so a replaced colour keeps the place
    // its collected name earned.
    OrderColours(kept);
    // Colours take the job's definition of their separation where it has one.
    const auto match = GetCustomMarkServices().matchJobColour;
    for (Barva& colour : kept)
    {
        Barva matched;
        if (match && match(const_cast<Montaz*>(&imposition), colour, matched))
            colour = matched;
    }
    out.insert(out.end(), kept.begin(), kept.end());
}

// Gives the field's number counted from 1, or 0 for another token or an unresolved field. A number
// in the token is used as it is; otherwise the argument must be a colon and a name, so ":City"
// found at index 2 gives 3.
int FieldNumberOf(const TextItem& item, const ImportFile* data)
{
    if (item.kind != MarkTokenField)
        return 0;
    if (item.value >= 1)
        return item.value;
    if (item.argument.length() < 2 || item.argument[0] != ':' || !data)
        return 0;
    const int index = data->FindField(item.argument.Mid(1));
    return index >= 0 ? index + 1 : 0;
}

// Tests whether the next or previous count fields are all empty, passing over other items. On
// success the index moves to the last field tested; on failure it stays. From a marker at 0 with
// fields at 1 and 3 and a count of 2, it ends at 3. Running out of items before the count is
// reached is a failure, and without data or a record each field counts as empty.
bool AreFieldsEmpty(const TextItemArray& items, int& index, int count, const ImportFile* data,
                    int record, bool forward)
{
    const int n = static_cast<int>(items.GetCount());
    int at = index;
    for (int remaining = count; remaining > 0; --remaining)
    {
        int field = 0;
        do
        {
            // The step comes before the test, so the marker the search starts from is not examined
            // itself.
            at += forward ? 1 : -1;
            if (at < 0 || at >= n)
                return false;
            field = FieldNumberOf(items[static_cast<std::size_t>(at)], data);
        } while (field < 1);
        if (data && record >= 0 && !data->GetValue(record, field).empty())
            return false;
    }
    index = at;
    return true;
}

// Copies the items without the ranges that markers ask to hide, each range running from the marker
// to the last empty field it covers, with everything between. Returns false with the copy
// untouched when nothing is hidden, and the caller then goes on with the original items.
bool ApplyHideIfEmpty(const TextItemArray& items, TextItemArray& copy, const ImportFile* data,
                      int record, bool* someFieldEmpty)
{
    struct Range
    {
        int first;
        int last;
    };
    std::vector<Range> ranges;
    const int n = static_cast<int>(items.GetCount());
    for (int i = 0; i < n; ++i)
    {
        const TextItem& item = items[static_cast<std::size_t>(i)];
        int at = i;
        if (item.kind == MarkTokenHideIfEmptyNext && item.value >= 1 &&
            AreFieldsEmpty(items, at, item.value, data, record, true))
            ranges.push_back({i, at});
    }
    for (int i = n - 1; i >= 0; --i)
    {
        const TextItem& item = items[static_cast<std::size_t>(i)];
        int at = i;
        // The search runs backwards here, so the index it returns is the start of the range and
        // the marker is its end.
        if (item.kind == MarkTokenHideIfEmptyPrev && item.value >= 1 &&
            AreFieldsEmpty(items, at, item.value, data, record, false))
            ranges.push_back({at, i});
    }
    if (ranges.empty())
        return false;
    if (someFieldEmpty)
        *someFieldEmpty = true;
    copy.Clear();
    copy.DoCopy(items);
    for (std::size_t r = 0; r < ranges.size(); ++r)
    {
        const Range removed = ranges[r];
        // A range that lay wholly inside an earlier removal has been shrunk to nothing and is
        // skipped. After removing 2 to 5, a range 3 to 4 turns into 2 to 1.
        if (removed.last < removed.first)
            continue;
        const int length = removed.last - removed.first + 1;
        copy.RemoveAt(static_cast<std::size_t>(removed.first), static_cast<std::size_t>(length));
        // The ranges hold positions of the list as it was, and they may overlap, so each removal
        // shifts those still to come. After removing 2 to 5, a range 4 to 8 becomes 2 to 4, which
        // are the former items 6 to 8.
        for (std::size_t later = r + 1; later < ranges.size(); ++later)
        {
            Range& range = ranges[later];
            auto adjust = [&](int& bound, bool isStart) {
                if (bound > removed.last)
                    bound -= length;
                else if (bound >= removed.first)
                    bound = isStart ? removed.first : removed.first - 1;
            };
            adjust(range.first, true);
            adjust(range.last, false);
        }
    }
    return true;
}

// Evaluates the items from first to last, both included and clamped to the list. The format offset
// is the number of characters standing before this piece in the whole text, so change points get
// absolute places; a negative one turns change points off.
wxString EvaluateMarkText(const TextItemArray& items, int first, int last, MarkTextContext& context,
                          int formatOffset)
{
    wxString out;
    MarkTextScanMemo memo;
    const int count = static_cast<int>(items.GetCount());
    last = std::min(last, count - 1);
    for (int i = std::max(first, 0); i <= last;)
    {
        const TextItem& item = items[static_cast<std::size_t>(i)];
        if (item.kind == MarkTokenPlain)
        {
            AppendWithoutTabs(out, item.text);
            ++i;
            continue;
        }
        if (IsStructureOpener(item.kind))
        {
            if (context.depth >= MaxMarkTextDepth)
            {
                // Too deep to evaluate: shown as written.
                AppendWithoutTabs(out, item.text);
                ++i;
                continue;
            }
            ++context.depth;
            // The structure consumes its own items and returns the index to go on from, hence the
            // loop has no increment of its own. The depth is raised for just this call and must be
            // lowered again before the next item.
            i = EvaluateStructure(items, i, last, context, formatOffset, out, memo);
            --context.depth;
            continue;
        }
        switch (item.kind)
        {
        case MarkTokenSpanOpen:
        case MarkTokenSpanClose:
            if (formatOffset >= 0)
                EvaluateFormatTag(context, items, i, last,
                                  static_cast<int>(out.length()) + formatOffset);
            break;
        case MarkTokenField:
            EvaluateField(context, item, out);
            break;
        case MarkTokenCmykColors:
        case MarkTokenCmykSpotColors:
        case MarkTokenOnlySpot:
            // The token's kind is passed directly as the selection, so the values of these three
            // kinds must agree with the tests in GetSheetColours.
            AppendColourNames(context, item.kind, formatOffset, out);
            break;
        default:
        {
            wxString value;
            if (ValueOf(context, item, value))
                AppendWithoutTabs(out, value);
            // Stray separators, closers and markers yield nothing.
            break;
        }
        }
        ++i;
    }
    // A text in which no field has been met must not pass for one whose fields are all empty, so
    // both flags are cleared.
    if (!context.fieldEvaluated)
    {
        context.someFieldEmpty = false;
        context.allFieldsEmpty = false;
    }
    return out;
}

wxString EvaluateMarkTextForSheet(const TextItemArray* items, const MarkTextMark& mark,
                                  const Montaz& imposition, int position, int sheet,
                                  TextAttrArray* formatList, bool output, bool back,
                                  bool* someFieldEmpty, bool* allFieldsEmpty,
                                  const MarkTextOptions& options)
{
    MarkTextContext context;
    context.imposition = &imposition;
    context.mark = &mark;
    context.position = position;
    context.sheet = sheet;
    context.formatList = formatList;
    context.output = output;
    context.back = back;
    // Data given in the options takes the place of the imposition's own import file.
    context.data = options.data ? options.data : &imposition.GetImportFile();
    context.now = options.now;
    wxString text;
    if (items)
    {
        // A text without a closing tag leaves its span open after a run. Without this reset, the
        // span's opening tag would be ignored the next time.
        if (mark.formats)
            for (TextAttr& span : *mark.formats)
                span.SetOpen(false);
        TextAttr base = mark.baseFormat;
        base.firstSetActive = true;
        // The base format is the first entry of the list. The trimming at the end keeps at least
        // one entry, so the base survives even for an empty text.
        if (formatList)
            formatList->Add(base);
        context.current = base;

        TextItemArray shortened;
        const bool hid = ApplyHideIfEmpty(*items, shortened, context.data, mark.recordNumber,
                                          &context.someFieldEmpty);
        // Hidden fields are no longer in the list to be evaluated. Marking a field as met keeps
        // the someFieldEmpty flag, set while hiding, from being cleared at the end of the walk.
        if (hid)
            context.fieldEvaluated = true;
        const TextItemArray& list = hid ? shortened : *items;
        // Change points are made for kind 256 alone, starting at character 0; for other kinds -1
        // makes the walk ignore span tags.
        const int offset = mark.kind == 256 ? 0 : -1;
        text = EvaluateMarkText(list, 0, static_cast<int>(list.GetCount()) - 1, context, offset);

        // Changes at or after the end of the text change nothing drawn.
        while (formatList && formatList->GetCount() > 1 &&
               formatList->Last().id >= static_cast<int>(text.length()))
            formatList->RemoveAt(formatList->GetCount() - 1);
    }
    else
    {
        context.someFieldEmpty = false;
        context.allFieldsEmpty = false;
    }
    if (someFieldEmpty)
        *someFieldEmpty = context.someFieldEmpty;
    if (allFieldsEmpty)
        *allFieldsEmpty = context.allFieldsEmpty;
    return text;
}

// Gathers what the evaluation needs from a mark for one sheet, position and side. The data record
// depends on all three, so a view made for one place does not fit another.
MarkTextMark DescribeMarkForText(CustomMark& mark, const Montaz& imposition, int sheet,
                                 int position, bool back)
{
    MarkTextMark view;
    view.kind = mark.kind;
    view.onPositions = mark.positions.IsOnPositions();
    view.onSheet = mark.positions.IsOnSheet();
    view.recordNumber = mark.recordTable.GetValue(sheet, position, back);
    // Points into the mark and copies nothing: the mark must outlive the view, and evaluation
    // changes the open state of its spans.
    view.formats = &mark.formats;
    view.baseFormat = GetMarkBaseFormat(mark, const_cast<Montaz*>(&imposition), false);
    return view;
}

wxString EvaluateCustomMarkText(CustomMark& mark, const Montaz& imposition, int position,
                                int sheet, TextAttrArray* formatList, bool output, bool back,
                                bool* someFieldEmpty, bool* allFieldsEmpty,
                                const MarkTextOptions& options)
{
    // Tokenized here: the record keeps the text, and the tokenizer lives
    // with the evaluation.
    TextItemArray items;
    ParseMarkText(items, mark.text, nullptr);
    const MarkTextMark view = DescribeMarkForText(mark, imposition, sheet, position, back);
    return EvaluateMarkTextForSheet(&items, view, imposition, position, sheet, formatList, output,
                                    back, someFieldEmpty, allFieldsEmpty, options);
}

// Evaluates a text that belongs to no custom mark. It makes no format list and does not report the
// empty-field flags.
wxString EvaluateMarkTextOfImposition(const wxString& text, const Montaz& imposition, int sheet,
                                      bool back, int position)
{
    TextItemArray items;
    bool hasField = false;
    ParseMarkText(items, text, &hasField);
    MarkTextMark mark;
    mark.kind = 0;
    // With a position given, width and height tokens measure that position.
    mark.onPositions = position >= 0;
    return EvaluateMarkTextForSheet(&items, mark, imposition, position, sheet, nullptr, false, back,
                                    nullptr, nullptr);
}
