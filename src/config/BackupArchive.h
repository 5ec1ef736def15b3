#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>
#include <wx/datetime.h>
#include <wx/string.h>

class BackupController;
class UConfig;
class wxZipOutputStream;

// The eight parts of a settings backup, in the order of the dialog's flags.
enum BackupPart
{
    PartWindows = 0,
    PartProgramSettings = 1,
    PartCustomObjects = 2,
    PartMarks = 3,
    PartHotFolders = 4,
    PartPageSizes = 5,
    PartExportSettings = 6,
    PartTemplates = 7,
    BackupPartCount = 8
};
using BackupParts = std::array<bool, BackupPartCount>;

// Entry names of the archive.
namespace BackupEntry
{
inline const wxChar* const Description = wxT("Description.ini");
inline const wxChar* const Settings = wxT("Setting.ini");
inline const wxChar* const NewTemplate = wxT("NewTemplate.vlx");
inline const wxChar* const Templates = wxT("Templates.ini");
inline const wxChar* const ExportSettings = wxT("ExpSetting.ini");
inline const wxChar* const Marks = wxT("Marks.vlx");
inline const wxChar* const CustomMarks = wxT("CustMarks.vlx");
inline const wxChar* const PageSizes = wxT("PageSize.ini");
inline const wxChar* const Windows = wxT("Windows.ini");
inline const wxChar* const Tools = wxT("Tools.ini");
inline const wxChar* const HotFolders = wxT("Hotfolders.ini");
inline const wxChar* const ErrorPath = wxT("ErrorPath");
} // namespace BackupEntry

// "TP0.vlx", "TP1.vlx", ...: the file of the template at that index.
wxString TemplateEntryName(int index);
// "T0.vlx", "T1.vlx", ...: the template file of the hot folder at that index.
wxString HotFolderEntryName(int index);

// The most a restore takes from one entry and from the whole archive; an
// entry that unpacks to more is refused, and reading stops at the total.
constexpr size_t MaxBackupEntrySize = 64u << 20;
constexpr size_t MaxBackupArchiveSize = 256u << 20;

// Adds a file as an entry with the file's modification time. A missing file
// is success unless required; a folder or an unreadable file is a failure.
bool AddFileToArchive(const wxString& path, const wxString& name, wxZipOutputStream& zip,
                      bool required);

// Copies every entry of the source's current group that reads as a string
// into the target's current group. True when every write succeeded.
// skipReserved passes over the reserved toolbar names (none are reserved).
bool CopyGroupEntries(UConfig& source, UConfig& target, bool skipReserved);

// Replaces "%1" in the message by the items joined with ", ", breaking the
// list into lines so that it keeps to the message's line width and to 120
// characters.
void InsertListIntoMessage(wxString& message, const std::vector<wxString>& items);

// "VorlexSettings_24-03-15" for 15 March 2024: the default archive name.
wxString DefaultBackupFileName(const wxDateTime& date);

// One entry taken from an archive.
struct BackupArchiveEntry
{
    wxString name;
    std::string data;
    wxDateTime time;
    // False when the entry could not be read whole (damaged, or beyond the
    // size limits); its data is then empty.
    bool complete = false;
};

// The entries of an archive that a restore can use, read into memory at
// once: only the names above (and the numbered file names) are read, each
// name once (the first entry of that name), in archive order.
class BackupArchiveReader
{
public:
    // False, with no entries, when the file cannot be opened or is not an
    // archive that reads to its end (cut short, without its directory, or
    // no archive at all).
    bool Open(const wxString& path);
    const std::vector<BackupArchiveEntry>& GetEntries() const { return m_entries; }
    // The entry of that exact name, or null.
    const BackupArchiveEntry* Find(const wxString& name) const;
    // An entry could not be read, or the size limit stopped the reading.
    bool HadReadError() const { return m_readError; }

private:
    std::vector<BackupArchiveEntry> m_entries;
    bool m_readError = false;
};

// True for the names a restore reads.
bool IsBackupEntryName(const wxString& name);

// A store over an ini entry; null when the entry is incomplete.
std::unique_ptr<UConfig> OpenEntryStore(const BackupArchiveEntry& entry);

// What an archive offers, as the dialog shows it before a restore.
struct BackupArchiveContents
{
    BackupParts parts{};
    // The backup's date from "Description.ini" as "%x %X", or as stored when
    // it does not read; empty without that entry.
    wxString date;
    bool Any() const;
};
BackupArchiveContents ReadBackupArchiveContents(const wxString& path);

// Writes the entry as the file target, which must lie below allowedFolder
// (see BackupFiles.h), with the entry's time. On failure shows the message
// "BACKUP/FILERESTOREERROR" with the target and answers false.
bool ExtractEntryToFile(BackupController& controller, const wxString& allowedFolder,
                        const wxString& target, const BackupArchiveEntry& entry);

// Backing up, restoring and resetting the chosen parts of the settings.
class BackupArchive
{
public:
    explicit BackupArchive(BackupController& controller);

    struct WriteResult
    {
        bool error = false;
        bool missingTemplate = false;
        bool missingHotFolderFile = false;
    };
    // Writes the archive; an existing file at the path is replaced only when
    // the new archive was written whole.
    WriteResult Write(const wxString& path, const BackupParts& parts);

    enum class RestoreResult
    {
        Done,       // ran; failures are in *error
        Cancelled,  // the user cancelled a folder question: nothing changed
        Unreadable, // the archive could not be opened: nothing changed
    };
    RestoreResult Restore(const wxString& path, const BackupParts& parts, bool* error);

    // Returns the chosen parts to their defaults.
    void Reset(const BackupParts& parts);

private:
    void WriteDescription(wxZipOutputStream& zip, WriteResult& result);
    void WriteProgramSettings(wxZipOutputStream& zip, WriteResult& result);
    void WriteTemplates(wxZipOutputStream& zip, WriteResult& result);
    void WriteExportSettings(wxZipOutputStream& zip, WriteResult& result);
    void WriteWindows(wxZipOutputStream& zip, WriteResult& result);
    void WriteHotFolders(wxZipOutputStream& zip, WriteResult& result);

    void RestoreEntries(const BackupArchiveReader& archive, const BackupParts& parts, bool* error);
    bool RestoreProgramSettings(const BackupArchiveEntry& entry);
    bool RestoreExportSettings(const BackupArchiveEntry& entry);
    bool RestoreWindows(const BackupArchiveEntry& entry);
    bool RestoreTools(const BackupArchiveEntry& entry);

    wxString UserDataPath() const;

    BackupController& m_controller;
};

// Opens a handle on the live settings store.
std::unique_ptr<UConfig> OpenLiveSettings();
