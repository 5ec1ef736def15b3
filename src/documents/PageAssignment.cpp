// Page groups and their pages in job data files: the page entry with its
// boxes, edits and imposition assignments, and the group block around the
// pages, in the binary and the XML form.

#include "PageAssignment.h"

#include "DataFile.h"
#include "FSides.h"
#include "PageAssignmentJob.h"
#include "PageGroup.h"
#include "SourcePage.h"
#include "TrimFormula.h"

#include <algorithm>

// Carries page groups and their pages to and from job data files, in a binary and an XML form that
// share tags but differ in content. A group writes its own block, then one block for each page;
// the binary reader finds those blocks by index, lets each page load itself in the file's unit and
// then converts it to the document's unit. A page's assignments are ids in the binary form,
// translated through two parallel id lists on load, and names in the XML form, which the job's
// list of impositions resolves in both directions. An id that the list does not hold leaves the
// output name untouched and yields false.
bool PageAssignmentJob::FindNameOfId(int32_t id, wxString& name) const
{
    for (int i = 0; i < GetImpositionCount(); ++i)
        if (GetImpositionId(i) == id)
        {
            name = GetImpositionName(i);
            return true;
        }
    return false;
}

namespace
{

// A negative value wraps instead of being refused: -1, which stands in a page's file rotation when
// none was read, goes out as 4294967295.
unsigned AsUnsigned(int32_t value)
{
    return static_cast<unsigned>(value);
}

// The texts of an XML page's trim and bleed elements, empty where there is
// none.
wxString ReadFormulaText(DataFile& file, int tag)
{
    wxString text;
    if (!file.FindStringQuiet(text, tag, true))
        return wxString();
    // An element holding only spaces comes out as empty text, the same as a missing element.
    return text.Strip(wxString::both);
}

// Reads the XML assignment elements of a page: pairs of one
// "forimpositionorder" and one "forimposition", each name walked with its
// own cursor among the page's children so that a page listing only names
// (as the writer does) still reads every one of them.
class XmlAssignmentReader
{
public:
    // Remembers the page's element, on which every later search is based. The child position of
    // the moment is dropped, as both cursors start from null.
    explicit XmlAssignmentReader(DataFile& file) : m_file(file)
    {
        wxXmlNode* child = nullptr;
        m_file.GetXmlPosition(m_element, child);
    }
    // Puts the file back on the page's element with no child selected, so the walk leaves no trace
    // for whoever reads next. Copying is disabled because a copy's destructor would move the
    // position as well.
    ~XmlAssignmentReader() { m_file.SetXmlPosition(m_element, nullptr); }
    XmlAssignmentReader(const XmlAssignmentReader&) = delete;
    XmlAssignmentReader& operator=(const XmlAssignmentReader&) = delete;

    // False when neither element is left.
    bool NextPair(wxString& order, wxString& name)
    {
        order.clear();
        name.clear();
        // Both searches run before the results are combined; joined in one || expression, a found
        // order would keep the name cursor from advancing. Elements pair up by rank within their
        // own kind: orders 2 and 3 with the single name A give (2, A) and then (3, empty).
        const bool hasOrder = Next(PageTags::AssignmentOrder, m_orderCursor, m_orderLeft, order);
        const bool hasName = Next(PageTags::Assignment, m_nameCursor, m_nameLeft, name);
        return hasOrder || hasName;
    }

private:
    // Puts the file at this kind's own cursor, searches on from there and stores the new place
    // back in the cursor. The first miss clears the flag for good, so later calls return at once
    // and leave the text as NextPair cleared it.
    bool Next(int tag, wxXmlNode*& cursor, bool& left, wxString& out)
    {
        if (!left)
            return false;
        m_file.SetXmlPosition(m_element, cursor);
        if (!m_file.FindChildValue(tag, out))
        {
            left = false;
            return false;
        }
        wxXmlNode* element = nullptr;
        m_file.GetXmlPosition(element, cursor);
        return true;
    }

    DataFile& m_file;
    wxXmlNode* m_element = nullptr;
    wxXmlNode* m_orderCursor = nullptr;
    wxXmlNode* m_nameCursor = nullptr;
    bool m_orderLeft = true;
    bool m_nameLeft = true;
};

// Appends the ids of the impositions a page is assigned to. Without a list of impositions the
// count is 0, so the pointer is never followed and only the tag for all impositions can result.
// False is returned only for a listed count out of range.
bool ReadXmlAssignments(DataFile& file, std::vector<int32_t>& tags,
                        const PageAssignmentJob* impositions)
{
    const int count = impositions ? impositions->GetImpositionCount() : 0;
    wxString text;
    const bool any = file.FindStringQuiet(text, PageTags::AssignmentCount, true) ||
                     file.FindStringQuiet(text, PageTags::Assignment, true) ||
                     file.FindStringQuiet(text, PageTags::AssignmentOrder, true);
    if (!any)
    {
        // A page that says nothing goes to every imposition.
        tags.push_back(TagAllImpositions);
        // The ids are added beside the general tag: a job with impositions 4 and 9 gives the
        // general tag, 4 and 9. The explicit "all" text further down adds the general tag alone.
        for (int i = 0; i < count; ++i)
            tags.push_back(impositions->GetImpositionId(i));
        return true;
    }

    const int listed = file.GetIntOr(0, PageTags::AssignmentCount);
    // The cast lets one comparison refuse both ends: -1 becomes a huge unsigned number and fails
    // just as 101 does, while 0 and 100 pass.
    if (static_cast<unsigned>(listed) > MaxPageAssignments)
        return false;

    XmlAssignmentReader reader(file);
    wxString order;
    wxString name;
    // A count of 0, or no count element, means the number is open and the pairs are read until
    // neither kind is left. A positive count is an upper bound, so fewer pairs than listed is no
    // error.
    for (int step = 0; listed == 0 || step < listed; ++step)
    {
        if (!reader.NextPair(order, name))
            break;
        if (order == AutoAssignmentAllText || name == AutoAssignmentAllText)
        {
            tags.push_back(TagAllImpositions);
            continue;
        }
        // A pair of empty elements ends the list, even if further pairs follow it.
        if (order.empty() && name.empty())
            break;
        if (order.empty())
        {
            // Names need not be unique, so the loop runs on and every imposition with this name
            // gets the page. A name the job does not have adds nothing.
            for (int i = 0; i < count; ++i)
                if (impositions->GetImpositionName(i) == name)
                    tags.push_back(impositions->GetImpositionId(i));
            continue;
        }
        // A given order decides alone: the name beside it is not consulted, even when the order is
        // not a number or matches no imposition. Unlike names, an order adds only the first
        // imposition that has it.
        long place = 0;
        if (!order.ToLong(&place))
            continue;
        for (int i = 0; i < count; ++i)
            if (impositions->GetImpositionOrderIndex(i) == place)
            {
                tags.push_back(impositions->GetImpositionId(i));
                break;
            }
    }
    return true;
}

// Translates ids by position in the two lists: with file ids {7, 9} and job ids {21, 22}, a stored
// 9 is found at place 1 and becomes 22. Ids that are not in the file's list, or whose place lies
// beyond the end of the job's list, are dropped without an error.
bool ReadBinaryAssignments(DataFile& file, std::vector<int32_t>& tags,
                           const std::vector<int32_t>* fileIds, const std::vector<int32_t>* jobIds)
{
    static const std::vector<int32_t> none;
    const std::vector<int32_t>& from = fileIds ? *fileIds : none;
    const std::vector<int32_t>& to = jobIds ? *jobIds : none;

    const int count = file.GetIntOr(0, PageTags::AssignmentCount);
    if (static_cast<unsigned>(count) > MaxPageAssignments)
        return false;
    for (int i = 0; i < count; ++i)
    {
        // With no file ids to translate from, each counted assignment goes to the job's first
        // imposition and the stored id is not read. A count of 3 therefore adds that same id three
        // times.
        if (from.empty() && !to.empty())
        {
            tags.push_back(to.front());
            continue;
        }
        const int32_t id = file.GetIntOr(0, PageTags::Assignment);
        // The general tag is no imposition's id, so it is kept as it is before the lookup, which
        // would otherwise drop it when the file's list lacks it.
        if (id == TagAllImpositions)
        {
            tags.push_back(id);
            continue;
        }
        const auto found = std::find(from.begin(), from.end(), id);
        const auto at = static_cast<std::size_t>(found - from.begin());
        if (found != from.end() && at < to.size())
            tags.push_back(to[at]);
    }
    return true;
}

} // namespace

// Writes the page's values into the block the caller has opened and does not close it. Fields that
// Load derives, such as the rounded boxes, are not written.
void SourcePage::Save(DataFile& file, const PageAssignmentJob& impositions) const
{
    const bool binary = file.IsBinary();
    file.PutString(fileName, PageTags::FileName);
    file.PutUInt(AsUnsigned(pageNumber), PageTags::PageNumber);
    file.PutUInt(blank ? 1 : 0, PageTags::Blank);
    // Stretching is stored as the fill mode plus a flag of its own, and Load turns the pair back
    // into the stretch mode. The two lines must agree, or a stretched page would come back as a
    // filled one.
    file.PutUInt(AsUnsigned(scaleMode == ScaleStretch ? ScaleFill : scaleMode),
                 PageTags::ScaleMode);
    file.PutUInt(scaleMode == ScaleStretch ? 1 : 0, PageTags::Stretch);
    file.PutDouble(scale, PageTags::Scale);
    file.PutUInt(AsUnsigned(repeatCount), PageTags::RepeatCount);
    file.PutDouble(bleed.left, PageTags::BleedLeft);
    file.PutDouble(bleed.right, PageTags::BleedRight);
    file.PutDouble(bleed.top, PageTags::BleedTop);
    file.PutDouble(bleed.bottom, PageTags::BleedBottom);

    file.PutUInt(AsUnsigned(trimBoxFixed.left), PageTags::TrimBoxLeft);
    file.PutUInt(AsUnsigned(trimBoxFixed.top), PageTags::TrimBoxTop);
    file.PutUInt(AsUnsigned(trimBoxFixed.right), PageTags::TrimBoxRight);
    file.PutUInt(AsUnsigned(trimBoxFixed.bottom), PageTags::TrimBoxBottom);
    file.PutUInt(AsUnsigned(bleedFixed.left), PageTags::BleedBoxLeft);
    file.PutUInt(AsUnsigned(bleedFixed.top), PageTags::BleedBoxTop);
    file.PutUInt(AsUnsigned(bleedFixed.right), PageTags::BleedBoxRight);
    file.PutUInt(AsUnsigned(bleedFixed.bottom), PageTags::BleedBoxBottom);
    file.PutDouble(cropBox.x, PageTags::CropLeft);
    file.PutDouble(cropBox.y, PageTags::CropTop);
    file.PutDouble(cropBox.width, PageTags::CropWidth);
    file.PutDouble(cropBox.height, PageTags::CropHeight);
    file.PutUInt(AsUnsigned(fileRotation), PageTags::FileRotation);
    file.PutUInt(AsUnsigned(mediaBoxFixed.left), PageTags::MediaBoxLeft);
    file.PutUInt(AsUnsigned(mediaBoxFixed.top), PageTags::MediaBoxTop);
    file.PutUInt(AsUnsigned(mediaBoxFixed.right), PageTags::MediaBoxRight);
    file.PutUInt(AsUnsigned(mediaBoxFixed.bottom), PageTags::MediaBoxBottom);

    if (binary)
    {
        // The right and bottom edges are stored, not the size: x 10 with width 200 writes 10 and
        // 210. Load subtracts to get the width back.
        file.PutDouble(trimRect.x, PageTags::TrimLeft);
        file.PutDouble(trimRect.y, PageTags::TrimTop);
        file.PutDouble(trimRect.x + trimRect.width, PageTags::TrimRight);
        file.PutDouble(trimRect.y + trimRect.height, PageTags::TrimBottom);
    }
    else
    {
        // The XML form carries no boxes: the reader applies these margins as
        // trim formulas to the page as its file gives it, unturned. So they
        // are written unturned too, whatever the page's rotation, and the
        // trim of a turned page comes back where it was.
        const FSides margins = GetTrimMargins();
        file.PutDouble(margins.left, PageTags::TrimLeft);
        file.PutDouble(margins.top, PageTags::TrimTop);
        file.PutDouble(margins.right, PageTags::TrimRight);
        file.PutDouble(margins.bottom, PageTags::TrimBottom);
    }
    file.PutUInt(AsUnsigned(alignHoriz), PageTags::AlignHoriz);
    file.PutUInt(AsUnsigned(alignVert), PageTags::AlignVert);
    file.PutUInt(AsUnsigned(rotation), PageTags::Rotation);
    if (binary)
        colours.Save(file);

    // The count covers all tags, while the XML form below skips an id that has no name in the job.
    // Fewer names than counted may follow, which the XML reader accepts.
    file.PutUInt(static_cast<unsigned>(tags.size()), PageTags::AssignmentCount);
    if (binary)
    {
        for (int32_t tag : tags)
            file.PutUInt(AsUnsigned(tag), PageTags::Assignment);
        return;
    }
    if (impositions.GetImpositionCount() == 0)
        return;
    for (int32_t tag : tags)
    {
        wxString name;
        if (tag == TagAllImpositions)
            file.PutString(AutoAssignmentAllText, PageTags::Assignment);
        else if (impositions.FindNameOfId(tag, name))
            file.PutString(name, PageTags::Assignment);
    }
}

// Fills the page from the block the file stands in, with lengths in the file's unit. Most missing
// values keep what the page already has, so a fresh page ends up with its defaults. False comes
// only from the assignments at the end, when the other fields have already been overwritten. In
// the XML form the file name and page number are not read here and stay as the caller set them.
bool SourcePage::Load(DataFile& file, const std::vector<int32_t>* fileIds,
                      const std::vector<int32_t>* jobIds, int unit,
                      const PageAssignmentJob* impositions, TrimFormulaList* formulas,
                      int32_t groupId, int32_t pageIndex)
{
    const bool binary = file.IsBinary();
    if (binary)
    {
        file.GetString(fileName, PageTags::FileName);
        pageNumber = file.GetIntOr(pageNumber, PageTags::PageNumber);
    }
    file.GetBool(blank, PageTags::Blank);
    scaleMode = file.GetIntOr(scaleMode, PageTags::ScaleMode);
    bool stretch = false;
    file.GetBool(stretch, PageTags::Stretch);
    if (stretch)
        scaleMode = ScaleStretch;
    scale = file.GetDoubleOr(scale, PageTags::Scale);
    repeatCount = file.GetIntOr(repeatCount, PageTags::RepeatCount);

    if (binary)
    {
        bleed.left = file.GetDoubleOr(bleed.left, PageTags::BleedLeft);
        bleed.right = file.GetDoubleOr(bleed.right, PageTags::BleedRight);
        bleed.top = file.GetDoubleOr(bleed.top, PageTags::BleedTop);
        bleed.bottom = file.GetDoubleOr(bleed.bottom, PageTags::BleedBottom);
    }
    // The rounded twins are not stored, so each is computed again once its source value is final.
    bleedRounded = RoundToUnitPrecision(bleed, unit);

    trimBoxFixed.left = file.GetIntOr(trimBoxFixed.left, PageTags::TrimBoxLeft);
    trimBoxFixed.top = file.GetIntOr(trimBoxFixed.top, PageTags::TrimBoxTop);
    trimBoxFixed.right = file.GetIntOr(trimBoxFixed.right, PageTags::TrimBoxRight);
    trimBoxFixed.bottom = file.GetIntOr(trimBoxFixed.bottom, PageTags::TrimBoxBottom);
    FRect::FromFixedRect(trimRectFromFile, trimBoxFixed, unit);
    trimRectFromFileRounded = RoundToUnitPrecision(trimRectFromFile, unit);

    bleedFixed.left = file.GetIntOr(bleedFixed.left, PageTags::BleedBoxLeft);
    bleedFixed.top = file.GetIntOr(bleedFixed.top, PageTags::BleedBoxTop);
    bleedFixed.right = file.GetIntOr(bleedFixed.right, PageTags::BleedBoxRight);
    bleedFixed.bottom = file.GetIntOr(bleedFixed.bottom, PageTags::BleedBoxBottom);
    bleedFromFile = SidesFromFixedRect(bleedFixed, unit);
    bleedFromFileRounded = RoundToUnitPrecision(bleedFromFile, unit);

    // The crop box and the file rotation do not fall back on the page's present values: absent
    // ones become 0 and -1. A negative size is raised to 0.
    cropBox.x = file.GetDoubleOr(0, PageTags::CropLeft);
    cropBox.y = file.GetDoubleOr(0, PageTags::CropTop);
    cropBox.width = std::max(0.0, file.GetDoubleOr(0, PageTags::CropWidth));
    cropBox.height = std::max(0.0, file.GetDoubleOr(0, PageTags::CropHeight));
    fileRotation = file.GetIntOr(-1, PageTags::FileRotation);

    mediaBoxFixed.left = file.GetIntOr(mediaBoxFixed.left, PageTags::MediaBoxLeft);
    mediaBoxFixed.top = file.GetIntOr(mediaBoxFixed.top, PageTags::MediaBoxTop);
    mediaBoxFixed.right = file.GetIntOr(mediaBoxFixed.right, PageTags::MediaBoxRight);
    mediaBoxFixed.bottom = file.GetIntOr(mediaBoxFixed.bottom, PageTags::MediaBoxBottom);
    FRect::FromFixedRect(mediaRect, mediaBoxFixed, unit);
    mediaRectRounded = RoundToUnitPrecision(mediaRect, unit);

    if (binary)
    {
        const double x = file.GetDoubleOr(trimRect.x, PageTags::TrimLeft);
        const double y = file.GetDoubleOr(trimRect.y, PageTags::TrimTop);
        // A missing edge falls back on the old size measured from the new origin: with an old
        // width of 200 and only a left edge of 10 in the file, right is 210 and the width stays
        // 200. The rectangle is assigned only after all four reads, since the fallbacks need the
        // old size.
        const double right = file.GetDoubleOr(x + trimRect.width, PageTags::TrimRight);
        const double bottom = file.GetDoubleOr(y + trimRect.height, PageTags::TrimBottom);
        trimRect.x = x;
        trimRect.y = y;
        trimRect.width = right - x;
        trimRect.height = bottom - y;
    }
    else if (formulas)
    {
        // XML trims and bleeds are kept as text under the group id and page index and leave the
        // page's own trim and bleed unchanged. Without a formula list they are not read at all.
        StranaTrim record(groupId, pageIndex);
        record.trimLeft = ReadFormulaText(file, PageTags::TrimLeft);
        record.trimRight = ReadFormulaText(file, PageTags::TrimRight);
        record.trimTop = ReadFormulaText(file, PageTags::TrimTop);
        record.trimBottom = ReadFormulaText(file, PageTags::TrimBottom);
        record.bleedLeft = ReadFormulaText(file, PageTags::BleedLeft);
        record.bleedRight = ReadFormulaText(file, PageTags::BleedRight);
        record.bleedTop = ReadFormulaText(file, PageTags::BleedTop);
        record.bleedBottom = ReadFormulaText(file, PageTags::BleedBottom);
        if (record.HasFormula())
            formulas->Insert(record);
    }
    trimRectRounded = RoundToUnitPrecision(trimRect, unit);

    alignHoriz = file.GetIntOr(alignHoriz, PageTags::AlignHoriz);
    alignVert = file.GetIntOr(alignVert, PageTags::AlignVert);
    // Only quarter turns exist; any other number from a hand-written file
    // would turn the page in some views and not in others.
    const int32_t turn = file.GetIntOr(rotation, PageTags::Rotation);
    if (turn >= 0 && turn <= 3)
        rotation = turn;

    // Both assignment readers only append, so assignments from before the load must go first.
    tags.clear();
    if (!binary)
        return ReadXmlAssignments(file, tags, impositions);
    colours.Load(file);
    UpdateBoxesDiffer();
    return ReadBinaryAssignments(file, tags, fileIds, jobIds);
}

// ---------------------------------------------------------------------------

void PageGroup::Save(DataFile& file, const PageAssignmentJob& impositions) const
{
    // Opens the group's block, which the last EndBlock closes; each page block inside is opened
    // with its index and closed in the same way.
    file.PutBool(groupId, PageTags::GroupBlock);
    file.PutUInt(AsUnsigned(autoOrientMode), PageTags::AutoOrientation);
    // Three pages numbered 1, 1 and 5 write 3 in the binary form and 5 in the XML form. Blank
    // pages do not raise the value.
    uint32_t count = static_cast<uint32_t>(pages.GetCount());
    if (!file.IsBinary())
    {
        // The XML reader takes this value as the highest page number a page
        // may have, not as the number of pages: a group of one page that is
        // page 5 of its file must still read back. Above MaxListedPages the
        // reader refuses the whole group; at it the count is open.
        for (std::size_t i = 0; i < pages.GetCount(); ++i)
            if (!pages[i].blank && pages[i].pageNumber > 0)
                count = std::max(count, static_cast<uint32_t>(pages[i].pageNumber));
        count = std::min(count, static_cast<uint32_t>(MaxListedPages));
    }
    file.PutUInt(count, PageTags::PageCount);
    for (std::size_t i = 0; i < pages.GetCount(); ++i)
    {
        file.PutBool(static_cast<int>(i), PageTags::PageBlock);
        pages[i].Save(file, impositions);
        file.EndBlock();
    }
    file.EndBlock();
}

// Reads the block numbered groupNumber into this group, whose own groupId is left as it is. With
// keepPages the loaded pages are appended to the present ones. False means that the block or a
// valid page count was not found, or that a page was refused; in the last case the pages added so
// far stay, including the refused one.
bool PageGroup::LoadBinary(DataFile& file, int groupNumber, bool keepPages,
                           const std::vector<int32_t>& fileIds, const std::vector<int32_t>& jobIds,
                           int documentUnit, int fileUnit, const PageAssignmentJob* impositions)
{
    if (!keepPages)
        RemoveAllPages();
    if (!file.FindValueAnywhere(static_cast<unsigned>(groupNumber), PageTags::GroupBlock, false))
        return false;
    autoOrientMode = file.GetIntOr(autoOrientMode, PageTags::AutoOrientation);

    unsigned count = 0;
    if (!file.FindUInt(count, PageTags::PageCount) || count > static_cast<unsigned>(MaxListedPages))
        return false;
    changeStamp = -1;
    for (unsigned i = 0; i < count; ++i)
    {
        // A missing page block is skipped; the search for it must not leave
        // the reading position inside the block of a later page.
        file.SavePosition();
        if (!file.FindValue(i, PageTags::PageBlock))
        {
            file.RestorePosition();
            continue;
        }
        pages.Add(SourcePage(wxString(), 0));
        // The index is the page's place in the group, not its number in the file. The two differ
        // after a skipped block or with kept pages: with three kept, block 0 becomes page 3.
        const int index = GetPageCount() - 1;
        SourcePage& page = pages[static_cast<std::size_t>(index)];
        if (!page.Load(file, &fileIds, &jobIds, fileUnit, impositions, nullptr, groupId, index))
        {
            filterTag = -1;
            return false;
        }
        // Conversion has to follow Load, which rounds and derives its boxes in the file's unit.
        page.ConvertUnit(fileUnit, documentUnit);
        // Steps out of the page's block so that the search for the next index runs among the
        // group's page blocks again.
        file.LeaveBlock();
    }
    file.LeaveBlock();
    filterTag = -1;
    return true;
}
