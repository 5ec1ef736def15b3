/*
 * Holds one placed page of a PDF or image file: how it reaches a wanted size, which stamps tell
 * that its file is unchanged, and how it is written to and read from a job data file.
 * QueueReadPdfPageInfo starts a check on the command queue or, without one, counts the pages on
 * the spot and passes the count to ApplyPdfPageCount. That function updates the table first and
 * then copies the table's entry into the page, and IsFileCurrent later compares those stamps with
 * the disk. Load works on a copy and brings damaged numbers back into range before the page is
 * replaced.
 */
#include "CPdfPage.h"

#include "CommandSink.h"
#include "DataFile.h"
#include "FileStamp.h"
#include "HostModifiedList.h"
#include "HostServices.h"
#include "LengthUnit.h"
#include "PdfSoubory.h"
#include "QuarterTurns.h"
#include "TextTable.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace
{
// Value tags of the page block, in the order they are written.
constexpr int TagRotation = 215;
// Save and Load share these numbers. Changing one makes Load miss that value in jobs already saved
// and use its default instead.
constexpr int TagBleedLeft = 216;
constexpr int TagBleedRight = 217;
constexpr int TagBleedTop = 218;
constexpr int TagBleedBottom = 219;
constexpr int TagTrimLeft = 224;
constexpr int TagTrimRight = 225;
constexpr int TagTrimTop = 226;
constexpr int TagTrimBottom = 227;
constexpr int TagCropX = 263;
constexpr int TagCropY = 264;
constexpr int TagCropWidth = 265;
constexpr int TagCropHeight = 266;
constexpr int TagFileRotation = 267;
constexpr int TagMediaLeft = 228;
constexpr int TagMediaRight = 229;
constexpr int TagMediaTop = 230;
constexpr int TagMediaBottom = 231;
// The content tags hold edges, not sizes: right is x + width, bottom is y + height.
constexpr int TagContentLeft = 220;
constexpr int TagContentRight = 221;
constexpr int TagContentTop = 222;
constexpr int TagContentBottom = 223;
constexpr int TagPageNumber = 232;
constexpr int TagFilePath = 233;
constexpr int TagPageCount = 89;
constexpr int TagFileTime = 203;
constexpr int TagFileSize = 202;
constexpr int TagFileType = 253;
constexpr int TagScale = 96;
constexpr int TagPageFieldName = 521;

// A negative coordinate keeps its bits through the unsigned writer: -1 point in 16.16 is -65536,
// goes out as 4294901760, and GetFixed casts it back to -65536.
void PutFixed(DataFile& file, int32_t value, int tag)
{
    file.PutUInt(static_cast<uint32_t>(value), tag);
}

// An absent tag keeps the value.
void GetFixed(DataFile& file, int32_t& value, int tag)
{
    unsigned word = static_cast<uint32_t>(value);
    file.GetUInt(word, tag);
    value = static_cast<int32_t>(word);
}

// A damaged file can hold anything; a length that is not a number would
// spread through every computation that touches it.
double FiniteOr(double value, double fallback)
{
    return std::isfinite(value) ? value : fallback;
}

double NonNegative(double value)
{
    // Infinity would pass the > 0 test, hence the separate test for finite values. NaN and
    // negative values end as 0 too.
    return std::isfinite(value) && value > 0.0 ? value : 0.0;
}

int32_t NormalisedFileRotation(int32_t turns)
{
    // -1 means "not read" and must not reach the normalising call, which would turn it into a real
    // quarter turn.
    if (turns == -1)
        return -1;
    return NormalizeQuarterTurns(turns);
}

// The crop box is kept at the precision the host gives it. A value beyond
// that range only comes from a damaged file and would turn infinite. (The
// test also keeps GCC 12's vectoriser from dropping the narrowing when two
// neighbouring values are narrowed together.)
double Single(double value)
{
    if (!std::isfinite(value) || std::fabs(value) > std::numeric_limits<float>::max())
        return 0.0;
    // The trip through float drops the extra digits, so 0.1 becomes about 0.1000000015.
    // SetPageBoxes and Load both use it, so a crop box comes out alike from either.
    return static_cast<double>(static_cast<float>(value));
}
} // namespace

bool CPdfPage::IsEqual(const CPdfPage& other) const
{
    if (!cropBox.IsEqual(other.cropBox))
        return false;
    // Bleeds are computed lengths and get some slack: 3.0 and 3.00005 count as equal. The scale
    // further down is compared exactly, so 1.0 and 1.00005 differ.
    if (std::fabs(bleeds.left - other.bleeds.left) >= 1e-4 ||
        std::fabs(bleeds.right - other.bleeds.right) >= 1e-4 ||
        std::fabs(bleeds.top - other.bleeds.top) >= 1e-4 ||
        std::fabs(bleeds.bottom - other.bleeds.bottom) >= 1e-4)
        return false;
    if (!trimBox.IsNear(other.trimBox) || !mediaBox.IsNear(other.mediaBox))
        return false;
    if (!contentBox.IsEqual(other.contentBox))
        return false;
    if (filePath != other.filePath || pageNumber != other.pageNumber ||
        rotation != other.rotation)
        return false;
    if (scale != other.scale)
        return false;
    return colours.IsEqual(other.colours);
}

void CPdfPage::SetWidth(double width)
{
    if (!filePath.empty())
    {
        // A content width of 0 gives no ratio, so the scale then stays as it is. Otherwise a box
        // 200 wide that should show 100 gets scale 0.5, and its shown height halves as well.
        if (contentBox.width != 0.0)
            scale = width / contentBox.width;
        return;
    }
    // The height must absorb the scale before that is reset, or its shown size would jump: content
    // 100 x 50 at scale 2 with a new width of 300 becomes 300 x 100 at scale 1.
    if (scale != 1.0)
        contentBox.height = std::max(0.0, scale * contentBox.height);
    contentBox.width = std::max(0.0, width);
    scale = 1.0;
}

void CPdfPage::SetHeight(double height)
{
    if (!filePath.empty())
    {
        // Both setters write the same scale, so with a file the last call wins and the proportions
        // hold: a 200 x 100 box set to width 100 and then to height 80 ends at scale 0.8, shown as
        // 160 x 80.
        if (contentBox.height != 0.0)
            scale = height / contentBox.height;
        return;
    }
    if (scale != 1.0)
        contentBox.width = std::max(0.0, scale * contentBox.width);
    contentBox.height = std::max(0.0, height);
    scale = 1.0;
}

void CPdfPage::SetFilePath(const wxString& path)
{
    if (path != filePath)
    {
        // A time of 0 makes IsFileCurrent answer false until SetFileInfo brings new stamps. The
        // page count and type keep their values until then.
        fileTime = 0;
        fileSize = 0;
    }
    filePath = path;
}

SourceFileInfo CPdfPage::GetFileInfo() const
{
    return SourceFileInfo(filePath, static_cast<int32_t>(pageCount), fileTime, fileSize,
                          static_cast<int32_t>(fileType));
}

void CPdfPage::SetFileInfo(const SourceFileInfo& info)
{
    // Assigned directly, without SetFilePath: the stamps it would clear are all replaced below.
    filePath = info.path;
    // The table marks a file it could not count with -1; the page has no
    // such value, and 0 already means the count is not known.
    pageCount = info.pageCount > 0 ? static_cast<uint32_t>(info.pageCount) : 0;
    fileTime = info.modificationTime;
    fileSize = info.fileSize;
    fileType = static_cast<uint32_t>(info.fileType);
}

bool CPdfPage::IsFileCurrent() const
{
    // A time of 0 means there is no stamp to compare. A file with unsaved changes in the host is
    // not current even if its size and time on disk still match.
    if (filePath.empty() || fileTime == 0 || IsModifiedInHost(filePath))
        return false;
    uint64_t size = 0;
    int64_t time = 0;
    int32_t type = 0;
    if (!GetFileStamp(filePath, size, time, type))
        return false;
    // Both must match exactly, as an edit can keep the length. The type is fetched but not
    // compared.
    return size == fileSize && time == fileTime;
}

void CPdfPage::ConvertUnits(int fromUnit, int toUnit)
{
    // The page does not remember its unit, so fromUnit has to be the one its lengths are in now.
    // The scale is a ratio and stays, so the shown size converts along with the content box.
    ConvertUnitInPlace(&bleeds.left, fromUnit, toUnit);
    ConvertUnitInPlace(&bleeds.right, fromUnit, toUnit);
    ConvertUnitInPlace(&bleeds.top, fromUnit, toUnit);
    ConvertUnitInPlace(&bleeds.bottom, fromUnit, toUnit);
    ConvertUnitInPlace(&contentBox.x, fromUnit, toUnit);
    ConvertUnitInPlace(&contentBox.y, fromUnit, toUnit);
    ConvertUnitInPlace(&contentBox.width, fromUnit, toUnit);
    ConvertUnitInPlace(&contentBox.height, fromUnit, toUnit);
}

void CPdfPage::SetPageBoxes(const PdfPageBoxes& boxes, int unit)
{
    trimBox = boxes.trimBox;
    mediaBox = boxes.mediaBox;
    // The content box is rebuilt from the trim box, which discards an earlier size or position.
    // The scale stays, so it applies to the new box as well.
    FRect::FromFixedRect(contentBox, boxes.trimBox, unit);
    bleeds = ClampSidesNonNegative(SidesFromFixedRect(boxes.bleedWidths, unit));
    cropBox.x = Single(boxes.cropBox.x);
    cropBox.y = Single(boxes.cropBox.y);
    // Single runs first and turns a value beyond float range into 0; NonNegative then raises a
    // negative size to 0. The position may stay negative.
    cropBox.width = NonNegative(Single(boxes.cropBox.width));
    cropBox.height = NonNegative(Single(boxes.cropBox.height));
    // Quarter turns, so that a -90 entry cannot read as "not read".
    fileRotation = NormalizeQuarterTurns(boxes.rotationDegrees / 90);
    rotation = 0;
    // Starting from an empty list keeps colours of an earlier reading from remaining or being
    // added twice.
    colours = Barvy();
    for (const Barva& colour : boxes.colours.entries)
    {
        if (!colour.IsProcessColour())
            colours.entries.Add(colour);
    }
}

void CPdfPage::Save(DataFile& file, const wxString& name) const
{
    // The available flag is not written. Load leaves it as the page had it, so a loaded page needs
    // a check before the flag says anything about the file.
    file.PutString2(name, BlockTag);
    file.PutUInt(rotation, TagRotation);
    file.PutDouble(bleeds.left, TagBleedLeft);
    file.PutDouble(bleeds.right, TagBleedRight);
    file.PutDouble(bleeds.top, TagBleedTop);
    file.PutDouble(bleeds.bottom, TagBleedBottom);
    PutFixed(file, trimBox.left, TagTrimLeft);
    PutFixed(file, trimBox.right, TagTrimRight);
    PutFixed(file, trimBox.top, TagTrimTop);
    PutFixed(file, trimBox.bottom, TagTrimBottom);
    file.PutDouble(cropBox.x, TagCropX);
    file.PutDouble(cropBox.y, TagCropY);
    file.PutDouble(cropBox.width, TagCropWidth);
    file.PutDouble(cropBox.height, TagCropHeight);
    file.PutUInt(static_cast<uint32_t>(fileRotation), TagFileRotation);
    PutFixed(file, mediaBox.left, TagMediaLeft);
    PutFixed(file, mediaBox.right, TagMediaRight);
    PutFixed(file, mediaBox.top, TagMediaTop);
    PutFixed(file, mediaBox.bottom, TagMediaBottom);
    // A box with x 10 and width 200 goes out as 10 and 210; Load gets the width back as 210 - 10.
    file.PutDouble(contentBox.x, TagContentLeft);
    file.PutDouble(contentBox.x + contentBox.width, TagContentRight);
    file.PutDouble(contentBox.y, TagContentTop);
    file.PutDouble(contentBox.y + contentBox.height, TagContentBottom);
    file.PutUInt(static_cast<uint32_t>(pageNumber), TagPageNumber);
    file.PutString(filePath, TagFilePath);
    file.PutUInt(pageCount, TagPageCount);
    file.PutInt64(fileTime, TagFileTime);
    file.PutInt64(static_cast<int64_t>(fileSize), TagFileSize);
    file.PutUInt(fileType, TagFileType);
    file.PutDouble(scale, TagScale);
    file.PutString(pageFieldName, TagPageFieldName);
    colours.Save(file);
    file.EndBlock();
}

bool CPdfPage::Load(DataFile& file, const wxString& name)
{
    // Reading the name moves the position, so it is saved first. After a mismatch the caller can
    // try the same block under another name.
    file.SavePosition();
    wxString blockName;
    if (!file.FindStringQuiet(blockName, BlockTag, true))
        return false;
    if (blockName != name)
    {
        file.RestorePosition();
        return false;
    }

    // Read into a copy so that a block found damaged half-way leaves the
    // page as it was.
    CPdfPage read(*this);

    unsigned word = read.rotation;
    file.GetUInt(word, TagRotation);
    // Only the quarter turn matters; a larger count would break every
    // caller that tests for odd values or indexes by the turn.
    read.rotation = word % 4;

    // The left bleed has to be read first because it is the default of the other three: a block
    // with only a left bleed of 3 gives 3 on every side. Clamping waits until all four are read.
    read.bleeds.left = file.GetDoubleOr(read.bleeds.left, TagBleedLeft);
    read.bleeds.right = file.GetDoubleOr(read.bleeds.left, TagBleedRight);
    read.bleeds.top = file.GetDoubleOr(read.bleeds.left, TagBleedTop);
    read.bleeds.bottom = file.GetDoubleOr(read.bleeds.left, TagBleedBottom);
    read.bleeds.left = NonNegative(read.bleeds.left);
    read.bleeds.right = NonNegative(read.bleeds.right);
    read.bleeds.top = NonNegative(read.bleeds.top);
    read.bleeds.bottom = NonNegative(read.bleeds.bottom);

    GetFixed(file, read.trimBox.left, TagTrimLeft);
    GetFixed(file, read.trimBox.right, TagTrimRight);
    GetFixed(file, read.trimBox.top, TagTrimTop);
    GetFixed(file, read.trimBox.bottom, TagTrimBottom);

    // Unlike the trim box, the crop box does not fall back on the page's present values: without
    // these tags it becomes an empty box at 0, 0.
    read.cropBox.x = Single(file.GetDoubleOr(0.0, TagCropX));
    read.cropBox.y = Single(file.GetDoubleOr(0.0, TagCropY));
    read.cropBox.width = NonNegative(Single(file.GetDoubleOr(0.0, TagCropWidth)));
    read.cropBox.height = NonNegative(Single(file.GetDoubleOr(0.0, TagCropHeight)));

    read.fileRotation = NormalisedFileRotation(file.GetIntOr(-1, TagFileRotation));

    GetFixed(file, read.mediaBox.left, TagMediaLeft);
    GetFixed(file, read.mediaBox.right, TagMediaRight);
    GetFixed(file, read.mediaBox.top, TagMediaTop);
    GetFixed(file, read.mediaBox.bottom, TagMediaBottom);

    FRect& content = read.contentBox;
    content.x = FiniteOr(file.GetDoubleOr(content.x, TagContentLeft), 0.0);
    // The default edge uses the x just read, so a block without a right tag keeps the width: x 10
    // with width 200 gives 210, and 210 - 10 is 200 again. An infinite edge gives width 0.
    const double right = file.GetDoubleOr(content.width + content.x, TagContentRight);
    content.width = FiniteOr(right - content.x, 0.0);
    content.y = FiniteOr(file.GetDoubleOr(content.y, TagContentTop), 0.0);
    const double bottom = file.GetDoubleOr(content.height + content.y, TagContentBottom);
    content.height = FiniteOr(bottom - content.y, 0.0);

    word = static_cast<uint32_t>(read.pageNumber);
    file.GetUInt(word, TagPageNumber);
    read.pageNumber = static_cast<int32_t>(word);
    file.GetString(read.filePath, TagFilePath);

    // Stamps start from "unknown", not from the page's present ones, which may belong to another
    // file. A block without a time thus gives 0, and IsFileCurrent answers false.
    read.pageCount = 0;
    read.fileType = SourceFileInfo::UnknownType;
    word = 0;
    file.GetUInt(word, TagPageCount);
    read.pageCount = word;
    read.fileTime = file.GetInt64Or(0, TagFileTime);
    read.fileSize = static_cast<uint64_t>(file.GetInt64Or(0, TagFileSize));
    word = SourceFileInfo::UnknownType;
    file.GetUInt(word, TagFileType);
    read.fileType = word;

    read.scale = 1.0;
    read.pageFieldName.clear();
    file.GetDouble(read.scale, TagScale);
    read.scale = FiniteOr(read.scale, 1.0);
    file.GetString(read.pageFieldName, TagPageFieldName);

    read.colours.Load(file);
    file.LeaveBlock();

    // Tested after the whole block, colours included, so an error in any part rejects it all. The
    // assignment below is the one place where the page changes.
    if (file.HasError())
        return false;
    *this = read;
    return true;
}

PdfPageCheckResult ApplyPdfPageCount(int32_t requestor, const wxString& path, CPdfPage& page,
                                     PdfSoubory& table, int32_t pageCount)
{
    // Page numbers of 0 or below refer to a data field, so the real page is not known here and one
    // page is enough. Page 5 needs a count of at least 5; -2 needs 1.
    const int32_t needed = std::max<int32_t>(1, page.pageNumber);
    if (pageCount >= needed)
    {
        // The table must be updated before its entry is fetched, or the page would receive the old
        // stamps.
        table.UpdateFile(path, pageCount, false);
        page.available = true;
        page.SetFileInfo(table.GetFileInfo(path));
        // A file the table could not stamp (it vanished meanwhile) still
        // names the page's file.
        if (page.filePath.empty())
            page.SetFilePath(path);
        return PdfPageCheckResult::Available;
    }
    // The path and page number stay, so the same page can be checked again later. The cleared time
    // keeps IsFileCurrent false until a check succeeds.
    page.available = false;
    page.fileTime = 0;
    page.fileSize = 0;
    if (pageCount > 0)
    {
        PostRequestorError(requestor, GetText(TXT_MSG_IMPORTERROR));
        return PdfPageCheckResult::TooFewPages;
    }
    // Nothing is posted for an unreadable file; the caller learns of it from the result alone.
    return PdfPageCheckResult::Unreadable;
}

void QueueReadPdfPageInfo(int32_t requestor, const wxString& path, CPdfPage& page,
                          PdfSoubory& table, int value)
{
    // Without a queue the check is complete on return and value is not used. The result is dropped
    // here, so the caller reads page.available.
    if (GetCommandQueue() == nullptr)
    {
        ApplyPdfPageCount(requestor, path, page, table, CountPagesWithPoDoFo(path));
        return;
    }
    auto command = std::make_unique<CommandData>();
    command->path = path;
    // The record borrows the page and the table by address. Both must stay alive and in place
    // until the command has run, which the waiting sender ensures.
    command->pdfPage = &page;
    command->sourceFiles = &table;
    command->tag = value;
    command->priority = 10;
    QueueCommand(requestor, CmdReadPdfPageInfo, std::move(command), true, true,
                 GetText(TXT_MSG_IMPORTPAGES));
}
