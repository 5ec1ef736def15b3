#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "DataFile.h"

class HotFolderData;
class wxXmlDocument;
class wxXmlNode;

// Page groups of a job, each at most once, in the order first met.
using PageGroupList = std::vector<int>;

// The XML form of a data file: hot-folder control files (job tickets) and
// jobs saved under an XML name. Every value and every block is an element
// named after its tag (XmlElementNames.h) under the root "vorlex-radozur";
// a block's index is its single attribute "value".
//
// Reading is lenient because control files are written by hand or by other
// programs: unknown elements are ignored, a missing or unparsable value
// leaves the caller's variable as it was, and searches wrap round so that the
// order of elements rarely matters. Files from outside are refused before
// parsing when they could harm the process (a document type declaration,
// absurd nesting, an oversized file, see XmlInputGuard); such a file has the
// error flag, and ErrorText tells why.
class XDataFile : public DataFile
{
public:
    // Page groups are numbered 0 to 26 (or A to Z).
    static constexpr int MaxPageGroups = 27;
    // The text of "fileid" in files this class writes.
    static constexpr int FileId = 500;

    XDataFile();
    XDataFile(const wxString& path, bool forWrite);
    ~XDataFile() override;

    // The program's version text for the "appversion" header. The
    // configuration layer registers its source at start; until then the
    // header reads "0.0.0.0".
    using VersionTextSource = wxString (*)();
    static void SetVersionTextSource(VersionTextSource source);

    void Open(const wxString& path, bool forWrite) override;
    // Another reader of the same parse, in the state this one had right after
    // it was opened: a holder of tickets keeps one reader it never queries and
    // hands out these, so that a file is parsed once however often it is
    // read. Reading only; the readers share the document, so all of them stay
    // on one thread.
    std::unique_ptr<XDataFile> NewReader() const;
    // A reader of nothing that answers as a file that could not be opened,
    // for a file refused before any parse; why is its ErrorText.
    static std::unique_ptr<XDataFile> Refused(const wxString& path, const wxString& why);
    // Why the file could not be opened, or why Close could not save it, in
    // words for the user or the log; empty when nothing failed.
    const wxString& ErrorText() const { return m_errorText; }
    bool IsAtCommonBlock() override;
    void Rewind() override;

    DataFile& GetString(wxString& out, int tag) override;
    DataFile& GetDouble(double& out, int tag) override;
    DataFile& GetBool(bool& out, int tag) override;
    DataFile& GetInt64(int64_t& out, int tag) override;
    DataFile& GetUInt(unsigned& out, int tag) override;
    DataFile& GetInt(int& out, int tag) override;
    DataFile& GetDoubleDef(double& out, double def, int tag) override;
    DataFile& GetBoolDef(bool& out, bool def, int tag) override;
    DataFile& GetUIntDef(unsigned& out, unsigned def, int tag) override;
    bool GetUIntDefFound(unsigned& out, unsigned def, int tag) override;
    DataFile& GetStringInBlock(wxString& out, int tag, int blockTag) override;

    DataFile& PutDouble(double x, int tag) override;
    DataFile& PutString(const wxString& s, int tag) override;
    DataFile& PutInt64(int64_t v, int tag) override;
    DataFile& PutUInt(unsigned v, int tag) override;
    DataFile& BeginBlock(int blockTag) override;
    DataFile& PutDouble2(double x, int tag, int index) override;
    DataFile& PutInt(int v, int tag, int index) override;
    DataFile& PutString2(const wxString& s, int tag) override;
    DataFile& PutBool(int v, int tag) override;
    DataFile& EndBlock() override;

    bool IsBinary() override { return false; }
    int GetIntOr(int def, int tag) override;
    int GetIntAtOr(int def, int tag, int index) override;
    int GetIntKeep(int binaryDef, int current, int tag) override;
    double GetDoubleOr(double def, int tag) override;
    double GetDoubleAtOr(double def, int tag, int index) override;
    int64_t GetInt64Or(int64_t def, int tag) override;

    bool FindDouble(double& out, int tag) override;
    bool FindInt64(int64_t& out, int tag) override;
    bool FindStringQuiet(wxString& out, int tag, bool quiet) override;
    bool FindString(wxString& out, int tag) override;
    bool FindBool(bool& out, int tag) override;
    bool FindUInt(unsigned& out, int tag) override;
    bool FindUIntAnywhere(unsigned& out, int tag) override;
    bool FindValueAnywhere(unsigned value, int tag, bool letters) override;
    bool FindValue(unsigned value, int tag) override;
    bool FindTagAnywhere(int tag, bool quiet) override;
    bool EnterTag(int tag, bool quiet) override;
    void LeaveBlock() override;

    void SetFileVersion(int version) override;
    void RequireFileVersion(int version) override {}
    void SetSoftwareVersion(int version) override;
    bool Close() override;
    void RestorePosition() override;
    void SavePosition() override;

    // Hot-folder queries: a control file (job ticket) tells a hot folder which
    // input files belong to the job, how their pages fall into page groups and
    // page lists, how the output and the log are named and what follows the
    // job. All of them move the position; callers that read further values
    // call Rewind first. With the error flag or the read-error flag set they
    // answer with nothing: no entries, false, 30 seconds, unchanged outputs.
    bool HasImpositionSettings() override { return m_hasImpositionSettings; }
    void GetXmlPosition(wxXmlNode*& element, wxXmlNode*& child) override;
    void SetXmlPosition(wxXmlNode* element, wxXmlNode* child) override;

    // Input files. ReadInputFiles adds the accepted input files of the
    // ticket ("inputfiles"/"file", paths relative to the control file's
    // folder) to list and recomputes the page-group count and the page-list
    // flags; true when the ticket itself determines the job's input: it
    // names input files, or its page lists select pages that all name files.
    // Open runs it once, so the flags below answer right after opening.
    bool ReadInputFiles(PoleInputFile& list) override;
    // Adds the files named by page entries that list does not hold yet;
    // returns HasPageFileNames.
    bool ApplyInputFiles(PoleInputFile& list) override;
    // The deletions that the last ReadInputFiles refused, one text for each
    // input file whose "delete" was not granted, for the caller to write
    // into the job report. Deletion is granted only for a file that is no
    // symbolic link and that lies, once every link on its way is resolved,
    // in the control file's real folder or below it.
    const std::vector<wxString>& DeletionRefusals() const { return m_deletionRefusals; }
    bool HasInputFiles() override { return m_hasInputFiles; }
    // A page entry walked since the last ReadInputFiles named a file.
    bool HasPageFileNames() override { return m_hasPageFileNames; }
    // Since the last ReadInputFiles every page-list walk met a page entry and
    // every page entry walked named a file.
    bool PageListFound() override { return m_pageListFound; }
    // Seconds to wait for the input files; 30 when not given or invalid.
    // Leaves the position inside "inputfiles".
    int GetInputTimeout() override;
    // The file named by the first page entry that named one since open.
    wxString GetFirstPageFileName() override { return m_firstPageFileName; }
    // The "preservexml" flag, for a ticket that does not name its input.
    bool PreserveXmlCheck() override { return m_preserveXml && !m_hasInputFiles; }
    // The page-group count computed by the last ReadInputFiles: the ticket's
    // "listofpagesgroups" count or the number of groups its input files and
    // group numbers use, whichever is larger; 1 to 27.
    int GetPageGroupCount() override { return static_cast<int>(m_pageGroupCount); }

    // Page lists. NextPageNumberEntry enters the next entry of the current
    // page list after the child cursor: its index in PageListWords (1 to 6)
    // with its "number" and "maxpagenumber" attributes trimmed, or 0 with
    // nothing changed when there is none. The caller leaves each entry with
    // LeaveBlock before asking for the next.
    int NextPageNumberEntry(wxString& number, wxString& maxNumber) override;
    // The current entry has an "ignorepage" flag that does not say 0.
    bool HasIgnorePage() override;
    // The page number of the current entry's "numberinpdf"; -1 when it is
    // missing or does not evaluate (EvaluatePageNumber).
    int GetPageNumber(int pageCount, bool& usesLast) override;
    // The current element is a "page" entry with a non-empty "filename";
    // the position is kept.
    bool IsPageWithFile() override;
    // False when the current entry has an "increment" flag that is empty or
    // says 1.
    bool IsNotIncrement() override;
    // False with out unchanged when the current entry has no "static"
    // element; otherwise out is false only for the text 0.
    bool GetStatic(bool& out) override;
    void ResetChild() override { m_child = nullptr; }
    // The next child after the child cursor (no wrapping) named after tag,
    // its text trimmed; the child becomes the cursor. When none is left the
    // cursor becomes none and the result is false.
    bool FindChildValue(int tag, wxString& out) override;

    // The path of the output PDF (isLog false) or of the log when the ticket
    // names one: after the input file ("nameaspdf", optionally in a folder of
    // its own) or from the "filename" template with the tokens
    // "[INPUTFILENAME]", "[HOTFOLDERNAME]" and "[XMLFILENAME]". outputFolder
    // is a folder ending with a path separator. usedTemplate tells that the
    // template gave the name. A template or folder given as an absolute path
    // is used as it is; a relative one must stay inside the output folder
    // once its ".." segments are resolved, else no name is given.
    bool GetOutputNames(bool isLog, const wxString& inputPath, const wxString& outputFolder,
                        const wxString& hotFolderName, wxString& outPath, bool& usedTemplate) override;

    // Control-file queries that only the XML file has.
    //
    // The "anyinputname" flag of a control file, read at open: true when the
    // element is present and does not say 0.
    bool AcceptsAnyInputName() const { return m_anyInputName; }
    // Appends to groups (each group once, in the order first met) the page
    // groups of the ticket's input files and of its "listofpagesgroups";
    // when none is named, the groups 0 to count - 1. Returns the count.
    int CollectPageGroups(PageGroupList& groups);
    // Copies the ticket's "action" into the hot folder's settings: the kind,
    // the program or target (relative to the hot folder's folder) and the
    // parameters. An unknown type, a missing target and a program that is not
    // an executable file change nothing. False only when the file is in
    // error. Start the program with BuildActionCommand (ControlFileCommand.h).
    bool GetAction(HotFolderData& folder);
    // The split settings of "common"; an output whose element is missing is
    // left unchanged. Flags are true only for the text 1.
    void ReadSplitSettings(bool& split, bool& splitSheets, bool& splitFrontBack, wxString& frontSuffix,
                           wxString& backSuffix, int& splitAdd);
    // Evaluates a page-number expression: quotes and spaces are removed,
    // "last" becomes pageCount (usesLast tells it did), "pagesnumber" too,
    // and the rest is an integer expression. False for an empty or invalid
    // expression (out then holds whatever the evaluation produced).
    static bool EvaluatePageNumber(int& out, bool& usesLast, const wxString& text, int pageCount);

    // A page group: a number 0 to 26, or one letter A to Z in either case
    // (A is 0). Text is trimmed first. When out ends outside 0 to 26 (also a
    // value it held before the call) it becomes 0 and the result is false.
    static bool ParseGroupNumber(int& out, const wxString& text);

    // Element helpers, shared with the control-file queries.
    //
    // Searches the children of the current element (relative) or of the root
    // for an element called name, starting after the child cursor and
    // wrapping round (unless noWrap), the cursor itself examined last. With
    // matchValue only an element whose "value" attribute is value counts
    // (read as a group number when letters), falling back to the next
    // element of that name without the attribute. A block that is found
    // becomes the current element; a value becomes the child cursor.
    bool MoveToElement(const wxString& name, bool isBlock, bool relative, bool matchValue = false,
                       int value = 0, bool noWrap = false, bool letters = false);
    bool MoveToTag(int tag, bool relative, bool matchValue = false, int value = 0, bool noWrap = false,
                   bool letters = false);
    // Moves to the tag's element; out is a value's text or a block's "value".
    bool FindValueElement(int tag, bool relative, wxString& out, bool noWrap = false);
    // The text of the element at the child cursor.
    wxString GetChildContent() const;
    // A flag element among the current element's children, position kept:
    // absent is false, an element without content true, otherwise with
    // defTrue anything but "0" is true and without it only "1" is.
    bool GetBoolElement(const wxString& name, bool defTrue);
    // Appends the element of a write (see the Put operations).
    void SetValueElement(int tag, const wxString& text, const wxString& attribute);

    // The rules by which element text is read; each is false for text that
    // does not hold a valid value and then leaves out alone.
    static bool ParseInt32Text(const wxString& text, int& out);
    static bool ParseInt64Text(const wxString& text, int64_t& out);
    static bool ParseBoolText(const wxString& text, bool& out);

private:
    class PageListFiles;

    // The blocks whose presence tells that a file holds imposition settings.
    static constexpr int BlockCommon = static_cast<int>(BlockTagBit | 0x01u);
    static constexpr int BlockImposition = static_cast<int>(BlockTagBit | 0x02u);

    bool CanWrite() const;
    bool CanRead() const;
    bool LoadDocument(const wxString& path);
    void ReadHeaderVersions();
    void ReadControlFileState();
    wxString ControlFileFolder() const;
    void ForEachInputFileEntry(const std::function<void(const wxString& path)>& handle);
    bool AddInputFile(PoleInputFile& list, const wxString& path, PageGroupList& groups);
    bool ReadEntryGroup(int& group);
    int CountPageGroups(PageGroupList& groups);
    void WalkPageLists(const PageGroupList& groups, PoleInputFile* list);
    bool WalkPageList(PoleInputFile* list, bool& selected, PageListFiles& known);
    bool GetNameAsPdf(bool isLog, const wxString& inputPath, const wxString& outputFolder, wxString& out);
    bool GetOutputFileName(bool isLog, wxString& path, const wxString& hotFolderName, const wxString& inputPath);
    bool EnterRootBlock(const wxString& name);
    bool FindElementText(const wxString& name, wxString& out);
    void CreateDocument();
    bool SaveDocument();
    void AppendChild(wxXmlNode* element);
    void SetNodeText(wxXmlNode* textNode, const wxString& text);
    wxXmlNode* Root() const;
    bool FindText(int tag, wxString& out);
    bool FindInt32(int tag, int& out);

    bool m_forWrite = false;
    wxString m_firstPageFileName;
    uint32_t m_pageGroupCount = 1;
    bool m_hasPageFileNames = false;
    bool m_pageListFound = true;
    bool m_preserveXml = false;
    bool m_anyInputName = true;
    wxXmlNode* m_fileVersionText = nullptr;
    wxXmlNode* m_softwareVersionText = nullptr;
    // Shared by the readers of one parse (NewReader); never changed while
    // reading.
    std::shared_ptr<wxXmlDocument> m_document;
    bool m_hasInputFiles = false;
    bool m_hasImpositionSettings = false;
    bool m_pageSelected = false;
    bool m_saved = true;
    // Writing only: one entry per open block, 1 when its element was written
    // and 0 when it is left out (a block tag without a name, or any block
    // inside such a block); the root is the first entry.
    std::vector<int> m_blockStack;
    wxXmlNode* m_current = nullptr;
    wxXmlNode* m_child = nullptr;
    wxXmlNode* m_savedCurrent = nullptr;
    wxXmlNode* m_savedChild = nullptr;
    // Writing only: the last child of the current element, so that appending
    // does not walk every sibling.
    wxXmlNode* m_lastWritten = nullptr;
    wxString m_errorText;
    std::vector<wxString> m_deletionRefusals;

    wxDECLARE_DYNAMIC_CLASS(XDataFile);
};
