/*
 * Packs the user's settings into a zip archive and puts them back, one part of the settings at a
 * time. A backup gathers each chosen part in a store in memory or takes it from a file on disk and
 * writes it as a named entry; the archive takes its final name only at the end. A restore first
 * reads the known entries into memory, lets the template and hot folder steps prepare and perhaps
 * cancel, and only then applies those and the remaining entries. Entry names are the link between
 * the two directions, so writer, reader and name filter have to agree on them. Failures are
 * collected in flags while the other parts go on.
 */
#include "BackupArchive.h"

#include "Accel.h"
#include "AtomicFile.h"
#include "BackupController.h"
#include "BackupFiles.h"
#include "EntryNames.h"
#include "ExportSetting.h"
#include "HotFolderLayout.h"
#include "HotFolderOptions.h"
#include "MessageText.h"
#include "NamedExportSettings.h"
#include "PageSizeBackup.h"
#include "PredvolbyData.h"
#include "RememberedAnswers.h"
#include "SettingsReset.h"
#include "SharedFileNames.h"
#include "StoredColors.h"
#include "StoredPresets.h"
#include "TemplateRestore.h"
#include "TextTable.h"
#include "UConfig.h"
#include "UFConfig.h"

#include <set>
#include <string>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/sstream.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

namespace
{
// Toolbar layouts that a restore never takes over from an archive. None are
// reserved at present; the set stays so the rule has one place.
const std::set<wxString>& ReservedToolNames()
{
    static const std::set<wxString> names;
    return names;
}

// A store over no text, to be filled and saved into an entry.
std::unique_ptr<UConfig> NewMemoryStore()
{
    wxStringInputStream empty(wxString{});
    return std::make_unique<UConfig>(empty);
}

// Puts the store's text into a new entry dated now.
bool PutStoreEntry(wxZipOutputStream& zip, const wxString& name, UConfig& store)
{
    // The entry is closed even when saving the store failed, so the zip stream is ready for the
    // next entry. Both results count, because closing can fail on its own.
    if (!zip.PutNextEntry(name, wxDateTime::Now()))
        return false;
    const bool saved = store.SaveToStream(zip);
    const bool closed = zip.CloseEntry();
    return saved && closed;
}

// Accepts the prefix, one to nine digits and ".vlx". For "TP12.vlx" with prefix "TP" the length 8
// less 2 and 4 leaves the two digits "12"; with prefix "T" the middle is "P12" and the name is
// refused. The prefixes in use contain no dot, so prefix and ending cannot overlap and the length
// never goes below zero. Nine digits still fit a 32-bit int.
bool IsNumberedName(const wxString& name, const wxString& prefix)
{
    if (!name.StartsWith(prefix) || !name.EndsWith(".vlx"))
        return false;
    const wxString digits = name.Mid(prefix.length(), name.length() - prefix.length() - 4);
    if (digits.empty() || digits.length() > 9)
        return false;
    for (wxUniChar c : digits)
        if (c < '0' || c > '9')
            return false;
    return true;
}
} // namespace

// Index 3 gives "TP3.vlx". The index is the template's position in the saved list, counted from 0,
// and IsNumberedName has to accept the same pattern or the reader drops the entry.
wxString TemplateEntryName(int index)
{
    return wxString::Format("%s%i%s", "TP", index, ".vlx");
}

// Index 3 gives "T3.vlx", where the index is the position of the folder's key in the live hot
// folder group. The shorter prefix keeps these apart from the template entries.
wxString HotFolderEntryName(int index)
{
    return wxString::Format("%s%i%s", "T", index, ".vlx");
}

// 5 March 2024 adds "_24-03-05" to the fixed start. No file extension is added here.
wxString DefaultBackupFileName(const wxDateTime& date)
{
    return "VorlexSettings" + date.Format("_%y-%m-%d");
}

// A file that does not exist is a success unless it is required, so optional files can be passed
// without a check beforehand. A folder at that path is a failure in both cases. Logging is
// silenced for the whole call, which leaves the return value as the only report.
bool AddFileToArchive(const wxString& path, const wxString& name, wxZipOutputStream& zip,
                      bool required)
{
    wxLogNull noLog;
    if (!wxFileName::Exists(path))
        return !required;
    if (wxFileName::DirExists(path))
        return false;
    wxFFileInputStream in(path, "rb");
    if (!in.IsOk())
        return false;
    // The entry carries the file's own time, which the reader hands back in the entry for the
    // restore; the current time stands in when the file's time cannot be read.
    const wxDateTime modified = wxFileName(path).GetModificationTime();
    if (!zip.PutNextEntry(name, modified.IsValid() ? modified : wxDateTime::Now()))
        return false;
    zip.Write(in);
    // The copy loop ends on a read error as well as at the end of the file, so only an end-of-file
    // state proves that the whole file was read. The zip is checked separately for failed writes.
    const bool copied = in.GetLastError() == wxSTREAM_EOF && zip.IsOk();
    const bool closed = zip.CloseEntry();
    return copied && closed;
}

// Works on the current group of both stores, so the caller sets both paths first. An entry that
// cannot be read as a string is passed over without counting as a failure.
bool CopyGroupEntries(UConfig& source, UConfig& target, bool skipReserved)
{
    bool ok = true;
    for (const wxString& name : EntryNames(source))
    {
        wxString value;
        if (!source.ReadString(name, &value))
            continue;
        if (skipReserved && ReservedToolNames().count(name))
            continue;
        // The compound assignment still performs the write after an earlier failure, so one bad
        // entry does not keep the rest from being copied.
        ok &= target.WriteString(name, value);
    }
    return ok;
}

// Puts the items, separated by commas and with line breaks for long lists, in place of "%1". A
// message without the marker stays as it is. The position is measured at the first marker, but the
// final Replace fills every one.
void InsertListIntoMessage(wxString& message, const std::vector<wxString>& items)
{
    const int p = message.Find("%1");
    if (p == wxNOT_FOUND)
        return;
    const int length = static_cast<int>(message.length());
    const int f = message.Find('\n');
    // The width of the longest line of the message. Lines after the first are counted with the
    // line break before them: "ab\ncde\nf" gives 2, then 6 - 2 = 4, then 8 - 6 = 2, so the width
    // is 4.
    int width = 0;
    if (f <= 0)
        width = length;
    else
    {
        width = f;
        int previous = f;
        for (int i = f + 1; i < length; ++i)
            if (message[i] == '\n')
            {
                width = std::max(width, i - previous);
                previous = i;
            }
        width = std::max(width, length - previous);
    }
    int limit = p;
    int column = p;
    // With a line break before the marker, the column is counted from that break and the limit is
    // the message's width. For "Files:\n%1" the break is at 6 and the marker at 7, which gives
    // column 1 and limit 6.
    if (f != wxNOT_FOUND && f < p)
    {
        limit = std::max(f, width);
        column = p - f;
    }
    wxString list;
    for (const wxString& item : items)
    {
        if (!list.empty())
        {
            list += ", ";
            const int needed = static_cast<int>(list.length() + item.length()) + column;
            if (needed > 120 || needed > limit)
            {
                list += "\n";
                column = 0;
            }
        }
        list += item;
    }
    message.Replace("%1", list);
}

// The filter for reading: an entry whose name is not accepted here is skipped by
// BackupArchiveReader::Open. A new kind of entry therefore has to be added to this set, or a
// restore will not see it. Names are compared exactly, including case and folders.
bool IsBackupEntryName(const wxString& name)
{
    static const std::set<wxString> names = {
        BackupEntry::Description, BackupEntry::Settings,       BackupEntry::NewTemplate,
        BackupEntry::Templates,   BackupEntry::ExportSettings, BackupEntry::Marks,
        BackupEntry::CustomMarks, BackupEntry::PageSizes,      BackupEntry::Windows,
        BackupEntry::Tools,       BackupEntry::HotFolders,     BackupEntry::ErrorPath};
    return names.count(name) > 0 || IsNumberedName(name, "TP") || IsNumberedName(name, "T");
}

// Reads the known entries into memory, replacing those of an earlier call. False means that the
// file could not be opened or its entry list did not end properly, and then no entries are kept.
// Damaged or oversized entries still give true and are reported through m_readError.
bool BackupArchiveReader::Open(const wxString& path)
{
    wxLogNull noLog;
    m_entries.clear();
    m_readError = false;
    wxFFileInputStream file(path, "rb");
    if (!file.IsOk())
        return false;
    // The name conversion has to match the one used in BackupArchive::Write, or entry names
    // outside ASCII could read differently.
    wxZipInputStream zip(file, wxConvLocal);
    std::set<wxString> seen;
    size_t total = 0;
    std::vector<char> buffer(64 * 1024);
    while (true)
    {
        std::unique_ptr<wxZipEntry> header(zip.GetNextEntry());
        if (!header)
        {
            // Only a clean end of the archive ends the list: an archive cut
            // short, without its directory, or not an archive at all is one
            // this restore cannot read.
            if (zip.GetLastError() != wxSTREAM_EOF)
            {
                m_entries.clear();
                return false;
            }
            break;
        }
        const wxString name = header->GetInternalName();
        // Of several entries with the same name the first one counts. Skipped entries need no
        // reading, since GetNextEntry moves past whatever is left of them.
        if (header->IsDir() || !IsBackupEntryName(name) || !seen.insert(name).second)
            continue;
        BackupArchiveEntry entry;
        entry.name = name;
        entry.time = header->GetDateTime();
        bool tooLarge = false;
        bool totalReached = false;
        while (true)
        {
            zip.Read(buffer.data(), buffer.size());
            const size_t got = zip.LastRead();
            // Both limits are tested before the chunk is stored, so the data never grows beyond
            // them, and an entry of exactly the allowed size is still accepted. Bytes of an entry
            // that is later dropped as too large stay in the total.
            totalReached = total + got > MaxBackupArchiveSize;
            if (entry.data.size() + got > MaxBackupEntrySize || totalReached)
            {
                tooLarge = true;
                break;
            }
            entry.data.append(buffer.data(), got);
            total += got;
            if (!zip.IsOk())
                break;
        }
        // A complete entry ends with the end-of-file state; any other state, such as a checksum
        // mismatch, means damage. An oversized entry was left before its end, so its state says
        // nothing and is not tested.
        const bool damaged = !tooLarge && zip.GetLastError() != wxSTREAM_EOF;
        entry.complete = !tooLarge && !damaged;
        if (!entry.complete)
        {
            // The entry stays in the list with its name and time but no data, so a restore can
            // notice it and report the failure instead of taking the part as absent.
            m_readError = true;
            entry.data.clear();
        }
        m_entries.push_back(std::move(entry));
        // Past the total limit nothing more is taken; a damaged stream gives
        // nothing further.
        if (totalReached || damaged)
            break;
    }
    return true;
}

// The pointer leads into the reader's own list, so it is good only until the next Open or the end
// of the reader. Null means that no entry has the name.
const BackupArchiveEntry* BackupArchiveReader::Find(const wxString& name) const
{
    for (const BackupArchiveEntry& entry : m_entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

// Null for an incomplete entry, which callers have to check before use. An entry that is complete
// but empty still gives a store, one without text.
std::unique_ptr<UConfig> OpenEntryStore(const BackupArchiveEntry& entry)
{
    if (!entry.complete)
        return nullptr;
    wxMemoryInputStream in(entry.data.data(), entry.data.size());
    return std::make_unique<UConfig>(in);
}

// Looks at the parts only; a date without any part gives false.
bool BackupArchiveContents::Any() const
{
    for (bool part : parts)
        if (part)
            return true;
    return false;
}

// Finds out which parts an archive offers, without restoring anything. A part counts as present by
// its entry's name alone, even if the entry is damaged; only an export settings group inside the
// program settings has to be opened to be found. An archive that cannot be read gives the contents
// in their initial state.
BackupArchiveContents ReadBackupArchiveContents(const wxString& path)
{
    BackupArchiveContents contents;
    BackupArchiveReader archive;
    if (!archive.Open(path))
        return contents;
    for (const BackupArchiveEntry& entry : archive.GetEntries())
    {
        const wxString& name = entry.name;
        if (name == BackupEntry::Settings)
        {
            contents.parts[PartProgramSettings] = true;
            if (auto store = OpenEntryStore(entry); store && store->HasGroup("/Exportsetting"))
                contents.parts[PartExportSettings] = true;
        }
        else if (name == BackupEntry::ExportSettings)
            contents.parts[PartExportSettings] = true;
        else if (name == BackupEntry::Description)
        {
            if (auto store = OpenEntryStore(entry))
            {
                wxString text;
                store->ReadString("/Main/Date", &text);
                wxDateTime date;
                // A date such as "2024-03-05T14:30:00" is shown in the user's locale format. Text
                // that does not parse is passed on unchanged, and a missing value leaves the date
                // empty.
                if (!text.empty() && date.ParseISOCombined(text, 'T') && date.IsValid())
                    text = date.Format("%x %X");
                contents.date = text;
            }
        }
        else if (name == BackupEntry::Marks)
            contents.parts[PartMarks] = true;
        else if (name == BackupEntry::CustomMarks)
            contents.parts[PartCustomObjects] = true;
        else if (name == BackupEntry::PageSizes)
            contents.parts[PartPageSizes] = true;
        else if (name == BackupEntry::Windows)
            contents.parts[PartWindows] = true;
        else if (name == BackupEntry::Templates)
            contents.parts[PartTemplates] = true;
        else if (name == BackupEntry::HotFolders)
            contents.parts[PartHotFolders] = true;
    }
    return contents;
}

// An incomplete entry is refused before anything is written, so the target stays as it was. The
// user is told about a failure here, with the file's path, and the caller only needs to pass the
// result on.
bool ExtractEntryToFile(BackupController& controller, const wxString& allowedFolder,
                        const wxString& target, const BackupArchiveEntry& entry)
{
    const bool ok = entry.complete && WriteFileBelow(allowedFolder, target, entry.data.data(),
                                                     entry.data.size(), entry.time);
    if (!ok)
        controller.ShowMessage(FormatMsgStr(GetText(TXT_BACKUP_FILERESTOREERROR), target),
                               GetText(TXT_MSG_ERROR), BackupButtonOk);
    return ok;
}

std::unique_ptr<UConfig> OpenLiveSettings()
{
    return std::make_unique<UConfig>(ConfigAppName, ConfigVendorName, wxString());
}

// --- The archive ---------------------------------------------------------------

BackupArchive::BackupArchive(BackupController& controller) : m_controller(controller) {}

// The ending separator lets callers add a file name directly to the result.
wxString BackupArchive::UserDataPath() const
{
    return WithTrailingSeparator(m_controller.GetUserDataPath());
}

// A part that fails only marks the result, and the parts after it are still written. The final
// commit depends on the zip and file ending well, not on those marks. Missing template and hot
// folder files have marks of their own, apart from the error.
BackupArchive::WriteResult BackupArchive::Write(const wxString& path, const BackupParts& parts)
{
    wxLogNull noLog;
    WriteResult result;
    // Written beside the target and renamed over it at the end, so a failed
    // backup never replaces an archive that was there.
    AtomicFile target(std::string(path.fn_str()), 0666, true);
    // The stream closes its own descriptor; the helper keeps the original.
    const int fd = target.IsOpen() ? ::dup(target.Fd()) : -1;
    if (fd < 0)
    {
        result.error = true;
        return result;
    }
    bool written = false;
    {
        // The zip is declared after the file and so is destroyed before it. The block ends both
        // streams, and with them the duplicated descriptor, before the target is committed.
        wxFileOutputStream file(fd);
        wxZipOutputStream zip(file, -1, wxConvLocal);
        const wxString data = UserDataPath();
        const SharedFileNames files = SharedFileNames::Get();

        // Written whatever parts are chosen, so that the archive can be described without looking
        // at the others.
        WriteDescription(zip, result);
        if (parts[PartProgramSettings])
        {
            WriteProgramSettings(zip, result);
            if (!AddFileToArchive(data + files.newTemplate, BackupEntry::NewTemplate, zip, false))
                result.error = true;
        }
        if (parts[PartTemplates])
            WriteTemplates(zip, result);
        if (parts[PartExportSettings])
            WriteExportSettings(zip, result);
        if (parts[PartMarks] &&
            !AddFileToArchive(data + files.marks, BackupEntry::Marks, zip, false))
            result.error = true;
        if (parts[PartCustomObjects] &&
            !AddFileToArchive(data + files.custMarks, BackupEntry::CustomMarks, zip, false))
            result.error = true;
        if (parts[PartPageSizes] && !BackupPageSizes(zip, data))
            result.error = true;
        if (parts[PartWindows])
            WriteWindows(zip, result);
        if (parts[PartHotFolders])
            WriteHotFolders(zip, result);
        // An archive without its directory would read as no archive at all.
        written = zip.Close() && file.IsOk();
    }
    // Commit is not reached when the zip could not be finished.
    if (!written || !target.Commit())
        result.error = true;
    return result;
}

void BackupArchive::WriteDescription(wxZipOutputStream& zip, WriteResult& result)
{
    auto store = NewMemoryStore();
    if (!WriteVersionStamp(*store, "/Main") ||
        !PutStoreEntry(zip, BackupEntry::Description, *store))
        result.error = true;
}

// The preferences, export setting and shortcuts come from the running program, while the
// remembered folders are copied from the stored settings. If one of the checked saves fails, the
// entry is left out altogether rather than written in part.
void BackupArchive::WriteProgramSettings(wxZipOutputStream& zip, WriteResult& result)
{
    auto store = NewMemoryStore();
    PredvolbyData& prefs = m_controller.GetSettings();
    bool ok = prefs.Save(*store, m_controller.GetMode(), m_controller.IsExpertMode());
    ok &= prefs.SaveCustomCheck(*store);
    ok &= SaveColors(*store);
    ok &= SaveRememberedAnswers(*store);
    ok &= m_controller.GetExportSetting().SaveCurrent(*store, m_controller.GetUnits());
    // The shortcuts and the remembered folders are taken as far as they go.
    m_controller.GetShortcuts().Save(*store);
    {
        auto live = OpenLiveSettings();
        CopyPaths(*live, *store);
    }
    if (!ok || !PutStoreEntry(zip, BackupEntry::Settings, *store))
        result.error = true;
}

void BackupArchive::WriteTemplates(wxZipOutputStream& zip, WriteResult& result)
{
    // The running list has to be stored first, because the list is then read back from the stored
    // settings.
    m_controller.StoreTemplateList();
    std::vector<TemplateRef> list;
    {
        auto live = OpenLiveSettings();
        ReadTemplateList(*live, list);
    }
    auto store = NewMemoryStore();
    WriteTemplateList(*store, list);
    if (!PutStoreEntry(zip, BackupEntry::Templates, *store))
        result.error = true;
    // The list was written with all its templates, and the entry number is the position in it.
    // With the second of three files missing, the archive holds "TP0.vlx" and "TP2.vlx", so the
    // remaining files still match their places.
    for (size_t i = 0; i < list.size(); ++i)
    {
        const wxString path = list[i].GetPath();
        if (path.empty() || !wxFileName::Exists(path))
        {
            result.missingTemplate = true;
            continue;
        }
        if (!AddFileToArchive(path, TemplateEntryName(static_cast<int>(i)), zip, true))
            result.error = true;
    }
}

// Having no named export settings is not an error: the entry is simply left out. The path is set
// before counting because the count is for the current group.
void BackupArchive::WriteExportSettings(wxZipOutputStream& zip, WriteResult& result)
{
    auto live = OpenLiveSettings();
    if (!live->HasGroup("/Exportsetting"))
        return;
    live->SetPath("/Exportsetting");
    if (live->GetNumberOfEntries() == 0)
        return;
    auto store = NewMemoryStore();
    // As the export options dialog keeps them: every readable entry in its
    // list order, and a damaged one carried over unchanged after them.
    if (!CopyNamedExportSettings(*live, *store, m_controller.GetUnits()) ||
        !PutStoreEntry(zip, BackupEntry::ExportSettings, *store))
        result.error = true;
}

// Writes two entries for one part: the panel placements from the running program, and the toolbar
// layouts copied from the stored settings. The first may fail without stopping the second.
void BackupArchive::WriteWindows(wxZipOutputStream& zip, WriteResult& result)
{
    {
        auto store = NewMemoryStore();
        const bool saved = m_controller.SavePanelPlacements(*store);
        if (!saved || !PutStoreEntry(zip, BackupEntry::Windows, *store))
            result.error = true;
    }
    auto store = NewMemoryStore();
    auto live = OpenLiveSettings();
    store->SetPath("/Tools");
    bool ok = true;
    if (live->HasGroup("/Tools"))
    {
        live->SetPath("/Tools");
        ok = CopyGroupEntries(*live, *store, false);
    }
    if (!ok || !PutStoreEntry(zip, BackupEntry::Tools, *store))
        result.error = true;
}

void BackupArchive::WriteHotFolders(wxZipOutputStream& zip, WriteResult& result)
{
    auto live = OpenLiveSettings();
    // A copy of the running options: clearing the error path below is for
    // the archive only.
    HotFolderOptions options = GetHotFolderOptions();
    bool createFolder = true;
    {
        UFConfig reader(live.get());
        ReadHotFolderOptions(reader, options, &createFolder);
    }
    wxString errorProgram;
    // The error program is packed only while error notification is on. Otherwise its path is
    // cleared in the copy, so the archive does not name a program it does not hold.
    if (options.errorNotify)
        errorProgram = options.errorPath;
    else
        options.errorPath.clear();

    auto store = NewMemoryStore();
    bool ok = WriteHotFolderOptions(*store, options, true, createFolder);
    std::vector<wxString> folders;
    if (live->HasGroup("/Hotfolder"))
    {
        live->SetPath("/Hotfolder");
        folders = EntryNames(*live);
        // The archive spells this group with a capital F, unlike the live group "/Hotfolder" read
        // above.
        store->SetPath("/HotFolder");
        ok &= CopyGroupEntries(*live, *store, false);
    }
    // This group maps each entry name to the path the file came from. The files themselves are
    // only collected here, since the zip takes one entry at a time and the store must be complete
    // before it is written.
    store->SetPath("/HotFolderTemplates");
    std::vector<std::pair<wxString, wxString>> files;
    if (!errorProgram.empty() && wxFileName::FileExists(errorProgram))
    {
        files.emplace_back(BackupEntry::ErrorPath, errorProgram);
        ok &= store->WriteString(BackupEntry::ErrorPath, errorProgram);
    }
    // The number is the position among all the keys, so a skipped folder leaves a gap and the
    // later numbers stay in step with the list. A root folder is skipped because the template's
    // file name is built from the last folder name, such as "in" for "/home/me/in/".
    for (size_t i = 0; i < folders.size(); ++i)
    {
        if (folders[i].empty())
            continue;
        const wxString folder = WithTrailingSeparator(HotFolderPathFromKey(folders[i]));
        const wxFileName dir = wxFileName::DirName(folder);
        if (dir.GetDirCount() == 0)
            continue;
        const wxString templatePath = HotFolderLayout::TemplateFile(folder, dir.GetDirs().Last());
        const wxString name = HotFolderEntryName(static_cast<int>(i));
        files.emplace_back(name, templatePath);
        ok &= store->WriteString(name, templatePath);
    }
    if (!ok || !PutStoreEntry(zip, BackupEntry::HotFolders, *store))
        result.error = true;
    // A missing file is marked but is no error, and its path remains recorded in the store written
    // above.
    for (const auto& [name, path] : files)
    {
        if (!wxFileName::Exists(path))
            result.missingHotFolderFile = true;
        else if (!AddFileToArchive(path, name, zip, true))
            result.error = true;
    }
}

// --- Restoring -----------------------------------------------------------------

BackupArchive::RestoreResult BackupArchive::Restore(const wxString& path, const BackupParts& parts,
                                                    bool* error)
{
    wxLogNull noLog;
    BackupArchiveReader archive;
    if (!archive.Open(path))
        return RestoreResult::Unreadable;
    // Damaged entries count as a failure from the start, but the readable ones are still restored.
    bool failed = archive.HadReadError();

    TemplateRestore folders(m_controller, archive);
    // Both prepare steps come before the first apply step, so a cancel at either of them returns
    // before templates, hot folders or other entries are applied.
    if (parts[PartTemplates] && !folders.PrepareTemplates(&failed))
        return RestoreResult::Cancelled;
    if (parts[PartHotFolders] && !folders.PrepareHotFolders(&failed))
        return RestoreResult::Cancelled;
    if (parts[PartTemplates])
        folders.ApplyTemplates(&failed);
    if (parts[PartHotFolders])
        folders.ApplyHotFolders(&failed);

    RestoreEntries(archive, parts, &failed);
    // The flag is only ever set, never cleared, so the caller has to start it as false; it may be
    // null. A cancelled or unreadable restore does not touch it.
    if (error && failed)
        *error = true;
    return RestoreResult::Done;
}

void BackupArchive::Reset(const BackupParts& parts)
{
    wxLogNull noLog;
    ResetSettings(m_controller, parts);
}

// Follows the order of the archive and continues after a failed entry. Template and hot folder
// entries match no case here because Restore has dealt with them already. The program settings
// part covers two entries, the settings and the new-document template, and the windows part covers
// placements and tools.
void BackupArchive::RestoreEntries(const BackupArchiveReader& archive, const BackupParts& parts,
                                   bool* error)
{
    const wxString data = UserDataPath();
    const SharedFileNames files = SharedFileNames::Get();
    for (const BackupArchiveEntry& entry : archive.GetEntries())
    {
        const wxString& name = entry.name;
        bool ok = true;
        if (name == BackupEntry::Settings && parts[PartProgramSettings])
            ok = RestoreProgramSettings(entry);
        else if (name == BackupEntry::ExportSettings && parts[PartExportSettings])
            ok = RestoreExportSettings(entry);
        else if (name == BackupEntry::NewTemplate && parts[PartProgramSettings])
            ok = ExtractEntryToFile(m_controller, data, data + files.newTemplate, entry);
        else if (name == BackupEntry::Marks && parts[PartMarks])
            ok = ExtractEntryToFile(m_controller, data, data + files.marks, entry);
        else if (name == BackupEntry::CustomMarks && parts[PartCustomObjects])
            ok = ExtractEntryToFile(m_controller, data, data + files.custMarks, entry);
        else if (name == BackupEntry::PageSizes && parts[PartPageSizes])
            ok = entry.complete && RestorePageSizes(m_controller, entry, data);
        else if (name == BackupEntry::Windows && parts[PartWindows])
            ok = RestoreWindows(entry);
        else if (name == BackupEntry::Tools && parts[PartWindows])
            ok = RestoreTools(entry);
        if (!ok)
            *error = true;
    }
}

// Loads each group from the archive into the running program and then saves it to the live
// settings, so both end up with the same values. Loading has to come before the matching save, or
// the old values would be written back.
bool BackupArchive::RestoreProgramSettings(const BackupArchiveEntry& entry)
{
    auto archive = OpenEntryStore(entry);
    if (!archive)
        return false;
    auto live = OpenLiveSettings();
    PredvolbyData& prefs = m_controller.GetSettings();
    {
        UFConfig reader(archive.get());
        prefs.Load(reader);
        prefs.LoadCustomCheck(reader);
    }
    // The mode and the expert switch go straight from the archive to the live settings; the
    // controller is not told of them here. Values that are absent fall back to mode 1 and no
    // expert mode.
    long mode = 1;
    if (!archive->ReadLong("/Main/Mod", &mode))
        mode = 1;
    bool expert = false;
    if (!archive->ReadBool("/Main/Emod", &expert))
        expert = false;

    bool ok = prefs.Save(*live, static_cast<int>(mode), expert);
    ok &= prefs.SaveCustomCheck(*live);
    LoadColors(prefs, *archive);
    ok &= SaveColors(*live);
    ExportSetting& exportSetting = m_controller.GetExportSetting();
    exportSetting.LoadCurrent(*archive, m_controller.GetUnits());
    ok &= exportSetting.SaveCurrent(*live, m_controller.GetUnits());
    LoadRememberedAnswers(*archive);
    ok &= SaveRememberedAnswers(*live);
    Accel& shortcuts = m_controller.GetShortcuts();
    // Load gives false when the archive has no shortcut entries, which makes the whole result
    // false although the remaining steps still run. The result of saving them is not counted, as
    // in the backup.
    ok &= shortcuts.Load(*archive, nullptr);
    shortcuts.Save(*live);
    CopyStorePaths(*archive, *live);
    return ok;
}

bool BackupArchive::RestoreExportSettings(const BackupArchiveEntry& entry)
{
    auto archive = OpenEntryStore(entry);
    // A damaged entry ends the restore before the live settings are opened.
    if (!archive)
        return false;
    auto live = OpenLiveSettings();
    return CopyNamedExportSettings(*archive, *live, m_controller.GetUnits());
}

bool BackupArchive::RestoreWindows(const BackupArchiveEntry& entry)
{
    auto archive = OpenEntryStore(entry);
    if (!archive)
        return false;
    auto live = OpenLiveSettings();
    // The old placements are removed first, so those the archive lacks do not survive beside the
    // restored ones. This comes after the check of the entry, and a damaged one therefore leaves
    // the live group alone. An archive without the group leaves no placements and is still a
    // success.
    if (live->HasGroup("/Windows"))
        live->DeleteGroup("/Windows");
    live->SetPath("/Windows");
    if (!archive->HasGroup("/Windows"))
        return true;
    archive->SetPath("/Windows");
    return CopyGroupEntries(*archive, *live, false);
}

// Unlike the window placements, the live group is not cleared: layouts of the same name are
// overwritten and others stay. Reserved names are skipped by the copy.
bool BackupArchive::RestoreTools(const BackupArchiveEntry& entry)
{
    auto archive = OpenEntryStore(entry);
    if (!archive)
        return false;
    if (!archive->HasGroup("/Tools"))
        return true;
    auto live = OpenLiveSettings();
    archive->SetPath("/Tools");
    live->SetPath("/Tools");
    return CopyGroupEntries(*archive, *live, true);
}
