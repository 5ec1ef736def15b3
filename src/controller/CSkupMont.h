#pragma once

#include "Barvy.h"
#include "ExportSetting.h"
#include "FFArrayColors.h"
#include "Montaz.h"
#include "PdfSoubory.h"
#include "SkupStranMontaz.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/dynarray.h>
#include <wx/string.h>

class CPdfPage;
class CustomMark;
class DataFile;
class DataProstredi;
class Montaz;
class wxWindow;

// The lowest id from 0 to highest that used does not hold; -1 when every
// one is taken.
int FindFreeImpositionId(const std::vector<int>& used, int highest);

// "name : number - kind", the entry of a mark in the list of marks a mark
// can be linked to.
wxString FormatLinkableMarkName(const wxString& montazName, int number, const wxString& kindName);

// The impositions of a job in storage order. Each is held on its own, so
// its address stays valid while others come and go; a copy copies every
// imposition.
class MontazList
{
public:
    MontazList();
    MontazList(const MontazList& other);
    MontazList& operator=(const MontazList& other);
    ~MontazList();

    std::size_t size() const { return items.size(); }
    bool empty() const { return items.empty(); }
    Montaz& operator[](std::size_t i) const { return *items[i]; }
    Montaz* Add(std::unique_ptr<Montaz> imposition);
    void Erase(std::size_t i);
    void Clear() { items.clear(); }

private:
    std::vector<std::unique_ptr<Montaz>> items;
};

// The job: the ordered set of impositions that the main window shows as
// tabs, with what belongs to the job as a whole: its own export setting,
// the colours in use, the cache of colours of PDF pages used by marks, the
// PDF files that marks use, its names and a few job-wide options.
//
// One job belongs to each document record, which creates and deletes it.
// Impositions are stored in the order they were added (storage index);
// each carries its tab index (order number), and the tab order maps tab
// indexes back to storage indexes. The job owns its impositions; their
// addresses stay valid until they are removed.
//
// A copy is deep: the impositions are copied one by one and share nothing
// with the source. Like the source it points at the source's owner; the
// document that takes the copy points it at itself with SetOwner.
class CSkupMont
{
public:
    explicit CSkupMont(DataProstredi* owner);
    CSkupMont(const CSkupMont& other);
    // Replaces every member, the impositions by copies of the other's.
    CSkupMont& operator=(const CSkupMont& other);
    virtual ~CSkupMont();

    DataProstredi* GetOwner() const { return owner; }
    // The job and every imposition in it now belong to the document.
    void SetOwner(DataProstredi* document);

    // Impositions.
    unsigned GetCount() const { return static_cast<unsigned>(impositions.size()); }
    // By storage index; null out of range.
    Montaz* GetMontaz(int index) const;
    // The first imposition with the id in storage order; null when none.
    Montaz* FindMontaz(int id) const;
    // The current imposition; never null. A job without impositions answers
    // a default imposition that it keeps aside and does not count.
    Montaz* GetCurrentMontaz();
    // The same, but null where GetCurrentMontaz falls back.
    Montaz* FindCurrentMontaz() const;
    // Takes an imposition read from a job file: appended in storage order,
    // owned by this job's document. The caller rebuilds the tab order.
    Montaz* AppendMontaz(std::unique_ptr<Montaz> imposition);
    // Deletes every imposition; current id and tab 0.
    void RemoveAllMontaz();
    // The first imposition with the order number; null when none.
    Montaz* GetMontazAtOrder(int order) const;
    // Order number of the imposition with the id; -1 when none.
    int GetOrderOf(int id) const;
    // Makes the imposition with the id current; false (nothing changed)
    // when there is none. With recompute, a change of the current id lays
    // the now current imposition out again.
    bool SelectMontaz(int id, bool recompute);
    // Adds a copy of the current imposition with a new id and name at the
    // order number (after the last tab when negative), its marks linked to
    // the current one's. Answers the new id, or -1 (nothing added) when
    // every id up to HighestImpositionId is taken. Leaves the current
    // imposition as it was.
    int AddMontaz(int order);
    // Removes and deletes the imposition with the id; its follower in the
    // tabs (else the last tab) becomes current when it was current.
    void RemoveMontaz(int id);

    // Tab neighbours; null at the ends and for a null argument.
    Montaz* GetFirstMontaz() const;
    Montaz* GetLastMontaz() const;
    Montaz* GetNextMontaz(const Montaz* montaz) const;
    Montaz* GetPrevMontaz(const Montaz* montaz) const;
    // Neighbours found by order number (id < 0: the current imposition).
    Montaz* GetPrevByOrderNumber(int id);
    Montaz* GetNextByOrderNumber(int id);

    // Gives every imposition a tab: an order number within the count owns
    // its tab (the later one in storage order when two share it); the
    // others take the highest free numbers.
    void RebuildOrder();

    // Job order and the thickness chain (CSkupMontNavigation.cpp).

    // The impositions in job order (the order of the tabs).
    std::vector<Montaz*> GetJobOrder() const;
    // The smallest page group that a position of any imposition takes its
    // pages from (its front, and its back where the imposition is
    // two-sided); -1 when none does.
    int GetFirstPageGroup() const;
    // The previous imposition when the one with the id continues its
    // thickness chain, else null.
    Montaz* GetThicknessPredecessor(int id) const;
    // The next imposition when it continues the chain of the one with the
    // id, else null.
    Montaz* GetThicknessSuccessor(int id) const;
    // The head of the chain that holds the imposition with the id; null when
    // there is none or its correction is not in force.
    Montaz* GetThicknessChainHead(int id) const;

    // Job-wide operations.

    // Every imposition is laid out again at the next recompute.
    void InvalidateLayouts();
    // Converts every length of the job, its impositions and their marks.
    void SetUnits(int fromUnit, int toUnit);
    void SetLineWidthUnits(int toUnit);
    // Applies the work mode (DataProstredi::ModeQuick ...) to the job and
    // lays the current imposition out again when asked.
    void SetMode(int mode, bool recompute);
    // Positions of impositions with automatic position size shrink to their
    // minimum (only the current imposition's with currentOnly).
    void ResetPositionSizes(bool currentOnly);
    // Cross numbering of booklets (the automatic booklet) on or off for every
    // imposition; the order of a changed imposition follows its kind unless
    // its automatic fill is on.
    void SetAutoBooklet(bool on);
    void SetBookletCross(bool cross) { SetAutoBooklet(cross); }
    // Marks every imposition as laid out by a hot-folder job.
    void SetBatchMode();
    void SetBleedLimit(double limit) { bleedlimit = limit; }

    bool IsRecomputing() const;
    // The imposition one tab before the one with the id has thickness
    // correction on.
    bool IsPredecessorThicknessOn(int id) const;
    // While pages run across the job: the first imposition with sheets.
    Montaz* GetFirstMontazWithSheets() const;
    // The lowest page number placed on any position of the job; -1 none.
    int GetLowestPlacedPage() const;
    // The impositions (ids below 100) other than the current one, from the
    // tab after the current one or from the first; false when none.
    bool ListOtherMontaz(wxArrayString& names, wxArrayInt& ids, bool afterCurrent);

    wxString GetSaveHint() const { return savehint; }
    wxString GetTemplateName() const { return templatename; }
    wxString GetBaseName() const { return basename; }

    // The job's values in the document block of a job file, which this
    // closes. inForce is the export setting to write when the controller's
    // differs from the job's own; null writes the job's own.
    void SaveJobSettings(DataFile& file, bool withNames, int unit,
                         const ExportSetting* inForce = nullptr);
    bool LoadJobSettings(DataFile& file, int unit);
    // The table of PDF files that marks use, in its own block when not empty
    // (CSkupMontMarkFiles.cpp). Loading adds to the table (emptied first with
    // clearFirst); the result is always false.
    void SaveMarkFiles(DataFile& file) const;
    bool LoadMarkFiles(DataFile& file, bool clearFirst);

    // The PDF files of the marks (CSkupMontMarkPdfs.cpp).

    // Entries whose path repeats an earlier one (letter case aside) and
    // entries no mark uses leave the table.
    void PruneMarkFiles(PdfSoubory& table) const;
    void PruneMarkFiles() { PruneMarkFiles(markfiles); }
    // Every mark page of every imposition with the old path (letter case
    // aside) takes the new one.
    void ReplaceMarkFilePath(const wxString& oldPath, const wxString& newPath);
    // The files the marks that are on use, with the job table's stamps and
    // page counts where it knows them.
    std::unique_ptr<PdfSoubory> CollectMarkFiles() const;
    // Makes sure the marks' files are there, finding moved ones (by
    // themselves for an automatic job, else with the user). 0 nothing to do
    // or nothing changed, 1 a path was replaced, 2 the user chose to go on
    // without a file (also for a read error), 4 stop. onlyThese limits the
    // check to those files.
    int CheckMarkFiles(bool allowCancel, bool allowIgnore, bool force,
                       const PdfSoubory* onlyThese);
    void SetSkipMissingMarkFiles(bool skip) { skipmissingmarkfiles = skip; }
    // For the check of linked files: clears the changed flag of files whose
    // stamps still hold and sets it for the others; false when a file
    // vanished (its path into vanished) or its page count changed.
    bool FindChangedMarkFiles(wxArrayString& vanished);
    bool AreMarkFilesCurrent(int requestor, bool flag);
    // Reads the boxes and colours of every PDF page the marks that are on
    // show (after a job was read, before it is saved).
    void LoadMarkPdfPages();
    // Reads the page of the file at path into page (through the table);
    // true when the page then has a file and is available.
    bool LoadPdfPage(CPdfPage* page, const wxString& path);
    // The same for the current imposition's strip PDF and custom PDF mark,
    // whose colours then join the list.
    bool LoadStripPdf(const wxString& path);
    bool LoadMarksPdf(const wxString& path);
    // The job time becomes now.
    void StampJobTime();

    // Links between marks of different impositions (CSkupMontLinks.cpp).

    // Anchor imposition ids found in oldIds become the matching newIds.
    void RemapLinkAnchors(const wxArrayInt& oldIds, const wxArrayInt& newIds);
    // Makes every link point to a mark of an earlier tab: forward links are
    // turned round, broken links and circles make the mark independent.
    void NormaliseMarkLinks();
    // Follows the chain of the mark in the imposition with the id to its
    // head; out becomes the last mark reached. Answers the imposition that
    // holds it.
    Montaz* ResolveLinkedMark(CustomMark*& out, CustomMark* mark, int montazId);
    // The mark follows a linked mark of an earlier tab.
    bool IsLinkAnchorValid(const CustomMark* mark, int montazId) const;
    // The marks of later tabs that follow the mark, depth first.
    void CollectLinkedCopies(const CustomMark* mark, const Montaz* montaz,
                             std::vector<CustomMark*>& marks, std::vector<Montaz*>& montazs);
    bool HasLinkedMarksBefore(int montazId) const;
    bool ListLinkableMarks(wxArrayString& names, wxArrayInt& montazIds, wxArrayInt& markIds,
                           int montazId) const;
    // Adapts the job to the work mode: quick and standard keep only the
    // current imposition and end filling across the job.
    void ApplyMode(int newMode, int oldMode);
    // Colours of the job (CSkupMontColours.cpp).

    // Rebuilds the list of colours in use; answers the number of
    // impositions.
    int CollectMarkColours();
    // clear empties the colour list; otherwise (unless keep) every listed
    // colour forgets its in-use, priority and none flags. Unless keep, the
    // process-wide default colours and the separations of the document's
    // pages are merged in. In every case the printer's marks that are on
    // merge their colours.
    void ResetColourList(bool clear, bool keep);
    // As CollectMarkColours, optionally after emptying the page-colour cache.
    void RecollectColours(bool clearCache);
    // Empties the list, fills it again and lets every custom mark take the
    // listed values of its colours.
    void ResetAndCollectColours();
    // After a mark changed: its colours (when given) and those of the
    // printer's marks join the list.
    void AddMarkColours(CustomMark* mark);
    // Adds what the marks use to the list without resetting it.
    void RebuildColourList(bool clearCache);
    void CollectPrinterMarkColours();
    // A listed colour with priority and the same separation name, else the
    // first page of the cache that brought the separation, replaces the
    // colour; false when neither knows it.
    bool ResolveColour(Barva& colour) const;
    // Where the output can copy the definition of a separation from: a
    // source page, a PDF page of the marks, or a page of the cache; out is
    // (path, page number from 1).
    bool FindColourSource(const wxString& name, StringInt& out) const;
    // The colours of a PDF page (number from 1), from the cache. Not cached:
    // with wait the engine reads them now (null when it gives none);
    // without, one request is sent and null answered until the reply is
    // stored.
    const Barvy* GetPageColours(const wxString& path, int page, bool wait);
    // Reads the colours of every requested page through the engine (waits).
    void FetchPageColours(const FFArrayStringInt& requests);
    // The engine's answer for one page; true when it brought news.
    bool StorePageColours(const wxString& path, int page, const Barvy& pageColours);
    void ClearPageColourCache();
    // Before an export: reads at once the colours of the pages that the
    // variable PDF marks place on every sheet side, when the marks of the
    // imposition with the id (below 0: of any imposition) draw the sides'
    // colours and it (any) has a variable PDF mark
    // (CSkupMontPdfColours.cpp).
    void PrefetchVariablePdfColours(int id);
    // A source file and page number (from 1) that define the spot ink: the
    // page registered for it among the mark pages, else the first source
    // page listing it. False when none does.
    bool FindSeparationSource(const wxString& inkName, wxString& path, int32_t& pageNumber) const;

    // Variable data (CSkupMontVariableData.cpp).

    // Finds and reloads the data files of the impositions with variable
    // marks and checks the links of the variable PDF marks. Bits of the
    // result: 1 a file was reloaded or found, 2 a file is missing (or, for
    // an automatic job, printed marks have broken links), 8 the user
    // acknowledged link errors; 4 alone: stop; 0 alone after the link
    // message: the user chose to ignore the errors. A non-zero requestor is
    // an automatic job: files are looked for in folder and extraPath and
    // failures go to its report instead of questions.
    int LinkVariableData(bool usedOnly, int requestor, bool allowCancel, bool allowIgnore,
                         bool force, bool finalCancel, bool exporting, const wxString& folder,
                         bool silent, const wxString& extraPath);
    // After a worker used a copy of the job: the loaded records, and the
    // custom marks' record tables, come back (only for the same number of
    // impositions and marks).
    void CopyVariableDataFrom(const CSkupMont& other);
    void CopyMarkStateFrom(const CSkupMont& other);

    // Ids of impositions run from 0 to this; the value above is the key of
    // assignments to the whole job.
    static constexpr int HighestImpositionId = 99999;

    // Seconds since 1970 when the job was made new or its settings read;
    // -1 unknown. 64 bits: the clock runs past 2038.
    int64_t jobtime = -1;
    // Entry k: the storage index of the imposition shown as tab k.
    std::vector<int32_t> taborder;
    // Fill options read instead of the impositions' own while pages run
    // across the job.
    bool fillflaga = false;
    bool fillflagb = false;
    ExportSetting exportsetting;
    // Colours of PDF pages used by marks.
    FFArrayColors pagecolours;
    // The colours in use.
    Barvy colours;
    // The page-group mode common to all page groups, 0 when they differ.
    uint32_t groupmode = 0;
    // The job's file name was given by the user.
    bool hasfilename = false;
    // Where the save dialog starts; not saved.
    wxString savehint;
    wxString templatename;
    // Where the template of the job came from; not saved.
    wxString templatepath;
    // Base of default file names; the first input PDF's name when empty.
    wxString basename;
    bool limitbleed = true;
    // 5 mm in the owner's length unit until the preferences give another.
    double bleedlimit;
    // The PDF files that marks use.
    PdfSoubory markfiles;
    // The user chose to go on without missing mark files.
    bool skipmissingmarkfiles = false;
    int32_t currentid = 0;
    // Tab index of the current imposition.
    int32_t currenttab = 0;
    // The canvas handed to every imposition the job makes; may be null.
    wxWindow* view = nullptr;
    DataProstredi* owner;

    MontazList impositions;

private:
    // Answered by GetCurrentMontaz for a job without impositions; made on
    // first need and reset to defaults at every such answer, so earlier
    // answers stay valid pointers. Each job keeps its own: copies start
    // without one.
    struct Spare
    {
        Spare() = default;
        Spare(const Spare&) {}
        Spare& operator=(const Spare&) { return *this; }
        std::unique_ptr<Montaz> imposition;
    };
    Spare spare;
};

// Relinks missing files of the table (see CSkupMont::CheckMarkFiles for the
// result); a path replaced goes into every mark of the document's job.
int RelinkMarkFiles(int requestor, bool allowCancel, bool allowIgnore, const PdfSoubory* onlyThese,
                    PdfSoubory& table, DataProstredi* document);

// True while an interactive check of the marks' files runs: other file
// checks and refreshes wait for it.
bool IsMarkFileCheckRunning();

// The colours every job starts from, one list for the process: filled once
// by the engine while it answers a font query (QueryPdfFont). Each entry
// keeps its own priority flag. Safe from any thread.
Barvy GetDefaultColourList();
bool IsDefaultColourListEmpty();
void SetDefaultColourList(const Barvy& colours);

// Lets the impositions of every document find their job's order and its
// limit on automatic bleeds (SetJobOrderLookup, SetJobBleedLimitLookup);
// called once at start.
void InstallJobNavigation();
