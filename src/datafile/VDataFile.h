#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "DataFile.h"
#include "VDataImage.h"
#include "VDataPool.h"

class NamedMutex;
class VDataTempFile;

// How long a save waits. The defaults suit interactive use; tests shorten them.
struct VDataSaveTimes
{
    // Waiting for another writer of a file with the same base name. That
    // writer may itself wait replaceMs for readers, so this is longer.
    int saveMutexWaitMs = 60000;
    int replaceMs = 20000;
    // For the shared files that other instances read often (SharedFileNames).
    int shortReplaceMs = 5000;
    int retryPauseMs = 20;
    // A reader waits this long for a writer's rename before it reads without
    // its lock (the file at the path is whole either way).
    int readLockWaitMs = 5000;
};

// The binary data file (".vlx"): a value pool after a 20-byte header, then
// an index of (tag, offset) entries in writing order, closed by a trailer.
// Reading loads the whole file at once under a shared lock; writing builds
// both parts in memory and puts them on disk only in Close, through a
// temporary file that replaces the old one in one rename, while a named save
// mutex keeps other writers of the same base name out.
class VDataFile : public DataFile
{
public:
    static constexpr uint32_t Trailer = 0x5C6194BEu;
    static constexpr uint64_t MaxFileSize = 500000000;
    static constexpr uint32_t VersionTag = 11;

    VDataFile();
    VDataFile(const wxString& path, bool forWrite);
    ~VDataFile() override;

    static void SetSaveTimes(const VDataSaveTimes& times);
    static VDataSaveTimes GetSaveTimes();
    // "VorlexRadozurSave" and the path's file name without folder and
    // extension, cut to 260 characters.
    static wxString SaveMutexName(const wxString& path);
    // How long Close keeps trying to replace the file at the path: the short
    // limit for the shared files named in SharedFileNames, else the long one.
    static int ReplaceLimitMs(const wxString& path);
    // The text stored after the header; no reader interprets it.
    static wxString HeaderLabel();

    void Open(const wxString& path, bool forWrite) override;
    bool IsAtCommonBlock() override { return true; }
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

    bool IsBinary() override { return true; }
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
    void RequireFileVersion(int version) override { SetFileVersion(version); }
    void SetSoftwareVersion(int version) override;
    bool Close() override;
    void RestorePosition() override { m_pos = m_savedPos; }
    void SavePosition() override { m_savedPos = m_pos; }

    // The binary file answers no hot-folder query.
    bool HasImpositionSettings() override { return false; }
    void GetXmlPosition(wxXmlNode*& element, wxXmlNode*& child) override {}
    void SetXmlPosition(wxXmlNode* element, wxXmlNode* child) override {}
    int NextPageNumberEntry(wxString& number, wxString& maxNumber) override { return 0; }
    bool HasIgnorePage() override { return false; }
    int GetPageNumber(int pageCount, bool& usesLast) override { return 0; }
    int GetPageGroupCount() override;
    bool IsNotIncrement() override { return true; }
    bool GetStatic(bool& out) override { return false; }
    void ResetChild() override {}
    bool FindChildValue(int tag, wxString& out) override { return false; }
    bool GetOutputNames(bool isLog, const wxString& inputPath, const wxString& outputFolder,
                        const wxString& hotFolderName, wxString& outPath,
                        bool& usedTemplate) override
    {
        return false;
    }
    bool PreserveXmlCheck() override { return false; }
    int GetInputTimeout() override { return 0; }
    wxString GetFirstPageFileName() override { return wxString(); }

    bool NextTagIs(int tag) override;
    bool FailIf(bool condition) override;

    bool IsOpenForWrite() const { return m_forWrite; }
    // The reading position as an entry number of the index.
    size_t GetPosition() const { return m_pos; }

private:
    void Reset();
    void OpenForRead(const wxString& path);
    void OpenForWrite(const wxString& path);
    bool CheckHeader(const std::vector<uint8_t>& bytes);
    bool CloseWritten();
    void ReleaseSaveMutex();

    bool CanRead() const { return !m_closed && !m_forWrite && IsUsable(); }
    bool CanWrite() const { return !m_closed && m_forWrite && IsUsable(); }
    void AppendEntry(int tag, uint32_t offset);
    // Scans the current block for the tag and gives the value's offset.
    bool Locate(int tag, uint32_t& offset);

    // The Find operations: false and out unchanged when absent or unreadable.
    template <typename T> bool FindAs(int tag, T& out);
    template <typename T> bool ReadAt(uint32_t offset, T& out);
    bool MatchValue(unsigned value, int tag, bool wholeFile);
    // The text of a string's bytes. A job names the same source file for
    // each of its pages, between other texts, so a string equal to one of
    // the last few decoded is taken from it instead of being decoded again.
    const wxString& DecodeString(const uint8_t* data, uint32_t length);

    bool m_forWrite = false;
    bool m_closed = true;
    bool m_readPastEnd = false;
    bool m_lastCloseResult = true;

    // Writing.
    std::unique_ptr<VDataPool> m_pool;
    std::vector<uint8_t> m_index;
    uint32_t m_versionSlot = 0;
    std::unique_ptr<NamedMutex> m_saveMutex;
    std::unique_ptr<VDataTempFile> m_temp;

    // Reading.
    VDataImage m_image;
    size_t m_pos = 0;
    size_t m_savedPos = 0;
    struct DecodedString
    {
        std::vector<uint8_t> bytes;
        wxString text;
    };
    DecodedString m_decoded[4];
    size_t m_nextDecoded = 0;

    wxDECLARE_DYNAMIC_CLASS(VDataFile);
};
