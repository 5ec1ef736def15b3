#pragma once

#include <cstdint>
#include <wx/object.h>
#include <wx/string.h>

class PoleInputFile;
class wxXmlNode;

// The one interface through which every model object saves and loads itself:
// typed values under integer tags, in nested blocks. A model writes its values
// in one order and reads them back in the same order, because every search
// runs forward from one reading position.
//
// Value tags are non-negative; block tags are 0x80000000 + n. No operation
// throws: a file that failed to open or proved broken has an error flag set,
// after which reads find nothing and writes are dropped.
class DataFile : public wxObject
{
public:
    // Tag value that the binary file uses to mark the end of a block; never a
    // tag of its own.
    static constexpr uint32_t EndOfBlockTag = 0x7FFFFFFF;
    static constexpr uint32_t BlockTagBit = 0x80000000u;

    DataFile() = default;
    ~DataFile() override = default;
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    static bool IsBlockTag(int tag) { return (static_cast<uint32_t>(tag) & BlockTagBit) != 0; }

    virtual void Open(const wxString& path, bool forWrite) = 0;
    virtual bool IsAtCommonBlock() = 0;
    virtual void Rewind() = 0;

    virtual DataFile& GetString(wxString& out, int tag) = 0;
    virtual DataFile& GetDouble(double& out, int tag) = 0;
    virtual DataFile& GetBool(bool& out, int tag) = 0;
    virtual DataFile& GetInt64(int64_t& out, int tag) = 0;
    virtual DataFile& GetUInt(unsigned& out, int tag) = 0;
    virtual DataFile& GetInt(int& out, int tag) = 0;
    virtual DataFile& GetDoubleDef(double& out, double def, int tag) = 0;
    virtual DataFile& GetBoolDef(bool& out, bool def, int tag) = 0;
    virtual DataFile& GetUIntDef(unsigned& out, unsigned def, int tag) = 0;
    virtual bool GetUIntDefFound(unsigned& out, unsigned def, int tag) = 0;
    virtual DataFile& GetStringInBlock(wxString& out, int tag, int blockTag) = 0;

    virtual DataFile& PutDouble(double x, int tag) = 0;
    virtual DataFile& PutString(const wxString& s, int tag) = 0;
    virtual DataFile& PutInt64(int64_t v, int tag) = 0;
    virtual DataFile& PutUInt(unsigned v, int tag) = 0;
    virtual DataFile& BeginBlock(int blockTag) = 0;
    virtual DataFile& PutDouble2(double x, int tag, int index) = 0;
    virtual DataFile& PutInt(int v, int tag, int index) = 0;
    virtual DataFile& PutString2(const wxString& s, int tag) = 0;
    virtual DataFile& PutBool(int v, int tag) = 0;
    virtual DataFile& EndBlock() = 0;

    virtual bool IsBinary() = 0;
    virtual int GetIntOr(int def, int tag) = 0;
    virtual int GetIntAtOr(int def, int tag, int index) = 0;
    virtual int GetIntKeep(int binaryDef, int current, int tag) = 0;
    virtual double GetDoubleOr(double def, int tag) = 0;
    virtual double GetDoubleAtOr(double def, int tag, int index) = 0;
    virtual int64_t GetInt64Or(int64_t def, int tag) = 0;

    virtual bool FindDouble(double& out, int tag) = 0;
    virtual bool FindInt64(int64_t& out, int tag) = 0;
    virtual bool FindStringQuiet(wxString& out, int tag, bool quiet) = 0;
    virtual bool FindString(wxString& out, int tag) = 0;
    virtual bool FindBool(bool& out, int tag) = 0;
    virtual bool FindUInt(unsigned& out, int tag) = 0;
    virtual bool FindUIntAnywhere(unsigned& out, int tag) = 0;
    virtual bool FindValueAnywhere(unsigned value, int tag, bool letters) = 0;
    virtual bool FindValue(unsigned value, int tag) = 0;
    virtual bool FindTagAnywhere(int tag, bool quiet) = 0;
    virtual bool EnterTag(int tag, bool quiet) = 0;
    virtual void LeaveBlock() = 0;

    virtual void SetFileVersion(int version) = 0;
    virtual void RequireFileVersion(int version) = 0;
    virtual void SetSoftwareVersion(int version) = 0;
    virtual bool Close() = 0;
    virtual void RestorePosition() = 0;
    virtual void SavePosition() = 0;

    // Hot-folder queries. Only the XML control file answers them; the binary
    // file gives fixed empty results so that callers need not test the kind.
    virtual bool HasImpositionSettings() = 0;
    virtual void GetXmlPosition(wxXmlNode*& element, wxXmlNode*& child) = 0;
    virtual void SetXmlPosition(wxXmlNode* element, wxXmlNode* child) = 0;
    virtual int NextPageNumberEntry(wxString& number, wxString& maxNumber) = 0;
    virtual bool HasIgnorePage() = 0;
    virtual int GetPageNumber(int pageCount, bool& usesLast) = 0;
    virtual bool IsPageWithFile() { return false; }
    virtual bool HasPageFileNames() { return false; }
    virtual bool PageListFound() { return true; }
    virtual bool ApplyInputFiles(PoleInputFile& list) { return false; }
    virtual bool HasInputFiles() { return false; }
    virtual bool ReadInputFiles(PoleInputFile& list) { return false; }
    virtual int GetPageGroupCount() = 0;
    virtual bool IsNotIncrement() = 0;
    virtual bool GetStatic(bool& out) = 0;
    virtual void ResetChild() = 0;
    virtual bool FindChildValue(int tag, wxString& out) = 0;
    virtual bool GetOutputNames(bool isLog, const wxString& inputPath, const wxString& outputFolder,
                                const wxString& hotFolderName, wxString& outPath,
                                bool& usedTemplate) = 0;
    virtual bool PreserveXmlCheck() = 0;
    virtual int GetInputTimeout() = 0;
    virtual wxString GetFirstPageFileName() = 0;

    // Binary file only; the XML file keeps these bodies.
    virtual bool NextTagIs(int tag) { return false; }
    virtual bool FailIf(bool condition) { return false; }

    wxString GetFileName() const { return m_path; }
    // The file version: bits 0 to 15 and bit 31 of the version word.
    int GetFileVersion() const { return static_cast<int>(m_versionWord & 0x8000FFFFu); }
    bool HasError() const { return m_readError; }
    // True when the file could not be opened, created or loaded.
    bool HasOpenError() const { return m_error; }
    // Usable only while neither flag is set.
    bool IsUsable() const { return !m_error && !m_readError; }

protected:
    uint32_t m_versionWord = 1;
    bool m_error = false;
    bool m_readError = false;
    wxString m_path;

    wxDECLARE_ABSTRACT_CLASS(DataFile);
};
