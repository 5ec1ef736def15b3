#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "DataFile.h"

class wxXmlDocument;
class wxXmlNode;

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
// absurd nesting, an oversized file); such a file simply has the error flag.
class XDataFile : public DataFile
{
public:
    // Largest file that is read; control files and XML jobs are far smaller.
    static constexpr size_t MaxFileSize = 64u * 1024u * 1024u;
    // Deepest element nesting that is read. Jobs nest a handful of levels;
    // the limit keeps recursive tree code far from the end of any stack.
    static constexpr int MaxNesting = 512;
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

    // Hot-folder queries. The control-file answers are not in yet: until
    // they are, each gives the fixed result the binary file gives, while the
    // state they will use (flags read at open, page-group count, child
    // cursor) is already kept here.
    bool HasImpositionSettings() override { return m_hasImpositionSettings; }
    void GetXmlPosition(wxXmlNode*& element, wxXmlNode*& child) override;
    void SetXmlPosition(wxXmlNode* element, wxXmlNode* child) override;
    int NextPageNumberEntry(wxString& number, wxString& maxNumber) override { return 0; }
    bool HasIgnorePage() override { return false; }
    int GetPageNumber(int pageCount, bool& usesLast) override { return 0; }
    int GetPageGroupCount() override { return static_cast<int>(m_pageGroupCount); }
    bool IsNotIncrement() override { return true; }
    bool GetStatic(bool& out) override { return false; }
    void ResetChild() override { m_child = nullptr; }
    bool FindChildValue(int tag, wxString& out) override { return false; }
    bool GetOutputNames(bool isLog, const wxString& inputPath, const wxString& outputFolder,
                        const wxString& hotFolderName, wxString& outPath, bool& usedTemplate) override
    {
        return false;
    }
    bool PreserveXmlCheck() override { return false; }
    int GetInputTimeout() override { return 0; }
    wxString GetFirstPageFileName() override { return m_firstPageFileName; }

    // The "anyinputname" flag of a control file, read at open: true when the
    // element is present and does not say 0.
    bool AcceptsAnyInputName() const { return m_anyInputName; }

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
    bool CanWrite() const;
    bool CanRead() const;
    bool LoadDocument(const wxString& path);
    void ReadHeaderVersions();
    void ReadControlFileState();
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
    std::unique_ptr<wxXmlDocument> m_document;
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

    wxDECLARE_DYNAMIC_CLASS(XDataFile);
};
