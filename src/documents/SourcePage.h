#pragma once

#include "ARect.h"
#include "Barvy.h"
#include "FPoint.h"
#include "FRect.h"
#include "FSides.h"
#include "SkupStranMontaz.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

class DataFile;
class PageAssignmentJob;
class PdfSoubory;
class PoleInputFile;
class TrimFormulaList;

// The assignment tag that stands for every imposition of the job.
inline constexpr int32_t TagAllImpositions = 100000;

// Scaling modes of a page inside its position.
enum PageScaleMode : int32_t
{
    ScaleByImposition = 0, // the imposition's mode and factor apply
    ScaleFit = 1,          // proportionally inside the target
    ScaleFill = 2,         // proportionally over the whole target
    ScaleFixed = 3,        // the page's own factor
    ScaleStretch = 4,      // horizontal and vertical factors on their own
};

// Edges of a page as the user sees it after its rotation.
enum PageSide : int
{
    PageSideTop = 0,
    PageSideRight = 1,
    PageSideBottom = 2,
    PageSideLeft = 3,
};

// One page of the job's source material: a page of a PDF file, a raster
// image taken as a one-page source, or an inserted blank page. It keeps
// everything needed to place the page without opening its file again: the
// boxes read from the file, the user's current trim and bleed, rotation,
// scaling, repeat count, the impositions it is assigned to, its selection in
// the pages panel and its spot colours.
//
// Page rectangles (FRect) have x as the left edge and y as the top edge on an
// upward axis, so the bottom edge is y - height. Doubles are in the length
// unit of the page groups that own the page; fixed boxes and the crop box are
// in points. Every geometric query uses the rounded copies.
//
// A plain value: copies share nothing.
class SourcePage
{
public:
    explicit SourcePage(bool isDefault = false);
    // A page whose boxes are filled in later.
    SourcePage(const wxString& fileName, int32_t pageNumber);
    // A page from the values the engine read from its file. bleedFixed holds
    // the four bleed widths (left, top, right, bottom) in points; cropBox the
    // untransformed crop box as left, top, width and height in points. A tag
    // of 0 or more assigns the page to that imposition.
    SourcePage(const wxString& fileName, int32_t pageNumber, int32_t tag, const FRect& trimRect,
               const ARect& trimBoxFixed, const ARect& bleedFixed, const ARect& mediaBoxFixed, const FSides& bleed,
               const Barvy& colours, const FRect& cropBox, int32_t fileRotation, int unit);

    wxString GetFileName() const { return fileName; }
    int32_t GetPageNumber() const { return pageNumber; }
    int32_t GetRotation() const { return rotation; }
    const std::vector<int32_t>& GetTags() const { return tags; }
    const FRect& GetCropBox() const { return cropBox; }
    const ARect& GetMediaBoxFixed() const { return mediaBoxFixed; }
    const ARect& GetTrimBoxFixed() const { return trimBoxFixed; }
    const ARect& GetBleedFixed() const { return bleedFixed; }

    // The current trim rectangle, unrotated.
    FRect GetPageRect() const { return trimRectRounded; }
    // The trim rectangle with width and height exchanged for a quarter turn.
    FRect GetRotatedRect() const;
    // (width, height) of the trim, exchanged for a quarter turn.
    FPoint GetRotatedSize() const;
    // The rotated size times the page's factor when it has a mode of its own.
    FPoint GetModeScaledSize() const;
    // The rotated size scaled as placed: the page's factor in the fixed mode,
    // unscaled in the fit mode, the given factor otherwise.
    FPoint GetScaledSize(double factor) const;
    FSides GetRotatedSides() const;
    FSides GetRotatedFileSides() const;
    // The rotated bleeds scaled as GetScaledSize scales the size.
    FSides GetScaledRotatedSides(double factor) const;
    // The margins from the media box in to the current trim.
    FSides GetTrimMargins() const;
    FSides GetRotatedTrimMargins() const;
    // The margins from the media box in to the trim read from the file.
    FSides GetRotatedFileTrimMargins() const;
    FSides GetBoxMargins(bool bleed) const;
    FRect GetBleedRect() const;

    // Sets the bleed of one edge as seen after the rotation (PageSide); the
    // value is not clamped. Returns boxesDiffer.
    bool SetBleedSide(int side, double value, int unit);
    // Places one edge of the trim (PageSide, as seen after the rotation) at
    // the distance inside the same edge of the media box; the bleed box keeps
    // its edge, its width never going below 0. Heights stop at 0, widths are
    // not clamped. Returns boxesDiffer.
    bool SetTrimSide(int side, double distance, int unit);
    // Back to the trim and bleed read from the file.
    void ResetBoxes();
    // The fixed mode with that factor; false for a blank page and when nothing
    // changes.
    bool SetScale(double factor);
    // Keeps copies of the colours that are not process colours.
    void SetSpotColours(const Barvy& list);
    // Converts every length kept in the unit; fixed boxes stay in points.
    void ConvertUnit(int fromUnit, int toUnit);
    // Compares the current trim and bleed with the ones read from the file.
    bool UpdateBoxesDiffer();

    // The "already read" mark: the page's values were read from its file as
    // the file is now, so the engine need not open it again. The mark holds
    // the file's path, size and last-write time at the read and counts only
    // while all three still match and the host holds no unsaved changes of
    // the file. A file written shortly before the read (ReadMarkSettleMillis)
    // is not marked: a second write within the file system's time step
    // could keep its size and time. Copies carry the mark; job files do not.
    static constexpr int64_t ReadMarkSettleMillis = 2000;
    // Marks the page as read from its file now; clears the mark when the
    // file is missing, still settling or modified in the host.
    void MarkAsRead();
    bool IsMarkedAsRead() const;
    void ClearReadMark() { readMark = ReadMark(); }

    // Adds (when missing) or removes (when present) an imposition id; false
    // when nothing changed.
    bool SetTag(bool add, int32_t tag);
    // Assigns the page to an imposition unless an earlier imposition of the
    // job claims its group and already has the page: then the page is taken
    // away from the new one. TagAllImpositions ignores the claims.
    bool AssignTagUnlessClaimed(int32_t tag, SkupStranMontazArray claims, int32_t groupId);

    // Job data files.
    // Writes the page entry. The XML form names the assigned impositions
    // and writes the trim as margins from the media box.
    void Save(DataFile& file, const PageAssignmentJob& impositions) const;
    // Reads a page entry into this page; values absent from the entry leave
    // the page's own. unit is the length unit of the values in the file.
    // The binary form maps the imposition ids of the file (fileIds) to those
    // of the job (jobIds). The XML form reads file and page number through
    // ReadPageEntry, names impositions by name or job order, and collects
    // its trim and bleed texts as formulas when a list is given. False when
    // the entry lists more than MaxPageAssignments assignments.
    bool Load(DataFile& file, const std::vector<int32_t>* fileIds,
              const std::vector<int32_t>* jobIds, int unit, const PageAssignmentJob* impositions,
              TrimFormulaList* formulas, int32_t groupId, int32_t pageIndex);
    // The file and number of a "page" entry of an XML page list. The page's
    // file is its own "filename" (against the control file's folder) or
    // the input file that holds the page; fixed pages keep their number in
    // every repetition; fromBack tells a number counted from the end. False
    // when the page cannot be resolved; a file of its own that cannot be
    // opened then leaves fileCount below 0. pageNumberOf gives the entry's
    // number for the count that "last" stands for (the reader remembers it
    // for the load); without it the file evaluates the number.
    using PageNumberLookup = std::function<int32_t(int32_t pageCount, bool& fromBack)>;
    bool ReadPageEntry(DataFile& file, int jobThreadId, bool& fixed, int64_t offset,
                       int32_t& increment, bool& hasFile, int32_t& fileCount, int32_t available,
                       int32_t pageLimit, bool& fromBack, const PoleInputFile* inputFiles,
                       unsigned& fileIndex, int32_t groupId, PdfSoubory& table,
                       const PageNumberLookup& pageNumberOf = nullptr);

    // The factors that bring the page into a target of that size, gaps
    // holding the room before and after horizontally (left, right) and
    // vertically (top, bottom); -1 for both when the page has no area.
    void ComputeFitScales(double& sx, double& sy, int defaultMode, double defaultScale, const FPoint& targetSize,
                          const FSides& gaps, bool includeBleed) const;
    // The placed size, with the factors and the rotated sides (bleeds, or
    // the trim margins) scaled to match. A page without area is placed at
    // factor 1 with the target size.
    FPoint ComputePlacement(int defaultMode, double defaultScale, const FPoint& targetSize, const FSides& gaps,
                            bool includeBleed, FSides& sides, double& sx, double& sy, bool bleedSides) const;

    Barvy colours;
    bool boxesDiffer = false;
    int32_t rotation = 0;
    bool isDefault = false;
    std::vector<int32_t> tags;
    FSides bleed;
    FSides bleedRounded;
    ARect trimBoxFixed;
    ARect bleedFixed;
    FRect trimRectFromFile;
    FRect trimRectFromFileRounded;
    FSides bleedFromFile;
    FSides bleedFromFileRounded;
    FRect trimRect;
    FRect trimRectRounded;
    ARect mediaBoxFixed;
    FRect mediaRect;
    FRect mediaRectRounded;
    FRect cropBox;
    int32_t fileRotation = 0;
    wxString fileName;
    int32_t pageNumber = -1;
    bool blank = false;
    int32_t scaleMode = ScaleByImposition;
    bool selected = false;
    bool current = false;
    double scale = 1.0;
    int32_t repeatCount = 0;
    int32_t alignHoriz = 1;
    int32_t alignVert = 1;

private:
    struct ReadMark
    {
        bool set = false;
        wxString path;
        uint64_t size = 0;
        int64_t time = 0;
    };

    void RoundAll(int unit);
    bool FitsTarget(int defaultMode) const;

    ReadMark readMark;
};

// The factor along one axis that brings a page of size W with bleeds b0 and
// b1 into the available length A, the neighbours leaving room g0 before and
// g1 after (negative room is an overlap). Without includeBleed it is A / W.
double FitFactor(bool includeBleed, double available, double gapBefore, double gapAfter, double size,
                 double bleedBefore, double bleedAfter);

// The pages of one group. Adding or inserting stores copies; copying the
// array copies every page. Pages keep their address while the array grows or
// shrinks around them.
class SourcePageArray
{
public:
    SourcePageArray() = default;
    SourcePageArray(const SourcePageArray& other);
    SourcePageArray& operator=(const SourcePageArray& other);
    SourcePageArray(SourcePageArray&&) noexcept = default;
    SourcePageArray& operator=(SourcePageArray&&) noexcept = default;
    ~SourcePageArray() = default;

    std::size_t GetCount() const { return m_pages.size(); }
    bool IsEmpty() const { return m_pages.empty(); }
    SourcePage& Item(std::size_t i) { return *m_pages[i]; }
    const SourcePage& Item(std::size_t i) const { return *m_pages[i]; }
    SourcePage& operator[](std::size_t i) { return *m_pages[i]; }
    const SourcePage& operator[](std::size_t i) const { return *m_pages[i]; }

    // Appends n copies of the page.
    void Add(const SourcePage& page, std::size_t n = 1);
    // Inserts one copy before the index; an index past the end appends.
    void Insert(const SourcePage& page, std::size_t index);
    // Deletes the page; nothing for an index out of range.
    void RemoveAt(std::size_t index);
    void Clear();
    void AppendCopies(const SourcePageArray& other);

private:
    std::vector<std::unique_ptr<SourcePage>> m_pages;
};
