/*
 * Restores templates and hot folders from a backup archive in two phases. The Prepare methods read
 * the archived settings, ask the user about folders and collect lists of what to write where; the
 * Apply methods then change the live settings and extract the files. An Apply method returns at
 * once unless its Prepare method ran to the end and set the matching "have" flag, so the questions
 * must come first. Failures set *error and mostly let the work go on, and *error is not reset
 * here. The free functions above the class read and write the template list and ask the folder
 * question.
 */
#include "TemplateRestore.h"

#include "BackupArchive.h"
#include "BackupController.h"
#include "BackupFiles.h"
#include "EntryNames.h"
#include "HotFolderLayout.h"
#include "MessageText.h"
#include "TemplCont.h"
#include "TextTable.h"
#include "UConfig.h"
#include "UFConfig.h"

#include <algorithm>
#include <climits>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <wx/filename.h>

namespace
{
const wxString TemplatesGroup = "/Templates";

// A key without ";" is taken whole, so "3" has the order 3 just as "3;Card" does.
bool ParseOrder(const wxString& key, long& order)
{
    const wxString number = key.BeforeFirst(';');
    return !number.empty() && number.ToLong(&order, 10);
}

// The folder of a file path, without a trailing separator.
wxString FolderOf(const wxString& path)
{
    return wxFileName(path).GetPath();
}

// The last directory of a folder path ("/a/b/" and "/a/b" give "b"); empty
// for the root.
wxString LastDirectory(const wxString& folder)
{
    const wxFileName dir = wxFileName::DirName(WithTrailingSeparator(folder));
    return dir.GetDirCount() > 0 ? dir.GetDirs().Last() : wxString();
}

// The template whose file the archive entry holds, read from its name (the
// name TemplateEntryName gives it); -1 for any other entry.
long TemplateIndexOfEntry(const wxString& name)
{
    wxString number;
    long index = -1;
    // The range test comes before the cast to int. Building the name again and comparing refuses
    // other spellings that parse to the same number.
    if (!name.StartsWith("TP", &number) || !number.EndsWith(".vlx", &number) ||
        !number.ToLong(&index, 10) || index < 0 || index > INT_MAX ||
        TemplateEntryName(static_cast<int>(index)) != name)
        return -1;
    return index;
}

// The distinct items in the order first met; seen makes each look one
// step, however long the list.
class OnceList
{
public:
    void Add(const wxString& item)
    {
        // The set's insert reports whether the item was new; just then does it join the vector,
        // which keeps the order.
        if (m_seen.insert(item).second)
            m_items.push_back(item);
    }
    const std::vector<wxString>& Items() const { return m_items; }

private:
    std::vector<wxString> m_items;
    std::unordered_set<wxString> m_seen;
};
} // namespace

wxString TemplateRef::GetPath() const
{
    wxString path;
    if (!UnquoteTemplatePath(value, path, nullptr))
        return wxString();
    return path;
}

// The rest starts right behind the closing quote, so the summary fields pass through unparsed:
// "/a/x.vlx";1;1; with the new path /b/x.vlx becomes "/b/x.vlx";1;1;.
void TemplateRef::SetPath(const wxString& path)
{
    wxString old;
    wxString rest;
    if (!UnquoteTemplatePath(value, old, &rest))
        return;
    value = QuoteTemplatePath(path) + rest;
}

wxString TemplateKey(int order, const wxString& name)
{
    return wxString::Format("%i;%s", order, EncodeTemplateName(name));
}

// Appends to list without clearing it. The keys 0;A, 1;B, 1;C and 3;D give A and B: the second key
// with 1 is passed over, and the missing 2 ends the list.
void ReadTemplateList(UConfig& config, std::vector<TemplateRef>& list)
{
    if (!config.HasGroup(TemplatesGroup))
        return;
    config.SetPath(TemplatesGroup);
    const std::vector<wxString> keys = EntryNames(config);
    // The keys up to the first one without an order number, each order by
    // its first key: the list then runs 0, 1, 2, ... until a number is
    // missing. One look per key, however long the list.
    std::unordered_map<long, size_t> keyOfOrder;
    keyOfOrder.reserve(keys.size());
    for (size_t k = 0; k < keys.size(); ++k)
    {
        long number = 0;
        if (!ParseOrder(keys[k], number))
            break;
        // emplace leaves an existing number alone, which is what makes the first key of an order
        // win.
        keyOfOrder.emplace(number, k);
    }
    for (long order = 0;; ++order)
    {
        const auto found = keyOfOrder.find(order);
        if (found == keyOfOrder.end())
            return;
        const wxString& key = keys[found->second];
        TemplateRef entry;
        // An entry that cannot be read is left out, but the count goes on; the entries after it
        // keep their own order numbers.
        if (config.ReadString(key, &entry.value))
        {
            entry.order = static_cast<int>(order);
            // Cuts at the first ";" only, so a name may contain semicolons itself: 3;a;b gives the
            // name a;b.
            entry.name = DecodeTemplateName(key.AfterFirst(';'));
            list.push_back(entry);
        }
    }
}

bool WriteTemplateList(UConfig& config, const std::vector<TemplateRef>& list)
{
    // Without this, keys of templates that are not in the list, or that now have another order
    // number, would remain beside the new ones.
    config.DeleteGroup(TemplatesGroup);
    if (list.empty())
        return true;
    config.SetPath(TemplatesGroup);
    bool ok = true;
    // The write stands on the right of &=, so it runs for the later entries even after one has
    // failed.
    for (const TemplateRef& entry : list)
        ok &= config.WriteString(TemplateKey(entry.order, entry.name), entry.value);
    return ok;
}

// True with an empty folder means "keep the stored folders", so callers must test the folder as
// well as the result. Choosing No and then leaving the folder choice empty brings the question
// back, as does an answer that is none of the three buttons.
bool AskForFolder(BackupController& controller, wxString& folder, const wxString& defaultFolder,
                  const wxString& message, const wxString& folderMessage)
{
    folder.clear();
    while (true)
    {
        const int answer = controller.ShowMessage(
            message, GetText(TXT_MSG_QUERY), BackupButtonYes | BackupButtonNo | BackupButtonCancel);
        if (answer == BackupButtonCancel)
            return false;
        if (answer == BackupButtonYes)
            return true;
        if (answer != BackupButtonNo)
            continue;
        const wxString chosen = controller.ChooseFolder(folderMessage, defaultFolder);
        if (!chosen.empty())
        {
            folder = WithTrailingSeparator(chosen);
            return true;
        }
    }
}

TemplateRestore::TemplateRestore(BackupController& controller, const BackupArchiveReader& archive)
    : m_controller(controller), m_archive(archive)
{
}

// --- Templates -----------------------------------------------------------------

bool TemplateRestore::PrepareTemplates(bool* error)
{
    const BackupArchiveEntry* entry = m_archive.Find(BackupEntry::Templates);
    if (!entry)
        return true;
    auto store = OpenEntryStore(*entry);
    // An unreadable store counts as an error but not as a cancel: the caller gets true, and
    // ApplyTemplates will do nothing.
    if (!store)
    {
        *error = true;
        return true;
    }
    ReadTemplateList(*store, m_templates);
    if (m_templates.empty())
        return true;

    OnceList folders;
    for (const TemplateRef& entry : m_templates)
        if (!entry.GetPath().empty())
            folders.Add(FolderOf(entry.GetPath()));
    wxString message = GetText(TXT_BACKUP_TEMPLATESLOCATION);
    InsertListIntoMessage(message, folders.Items());
    wxString chosen;
    if (!AskForFolder(m_controller, chosen, wxString(), message,
                      GetText(TXT_BACKUP_SELECTLOCATIONTMPL)))
        return false;

    // m_templateFolders must get exactly one item per template, since ApplyTemplates uses the same
    // index for both lists. With /new/ chosen, /jobs/card.vlx becomes /new/card.vlx; an entry
    // without a path keeps its value.
    for (TemplateRef& entry : m_templates)
    {
        const wxString path = entry.GetPath();
        if (!chosen.empty() && !path.empty())
        {
            entry.SetPath(chosen + wxFileName(path).GetFullName());
            m_templateFolders.push_back(chosen);
        }
        else
            m_templateFolders.push_back(FolderOf(path));
    }
    m_haveTemplates = true;
    return true;
}

void TemplateRestore::ApplyTemplates(bool* error)
{
    if (!m_haveTemplates)
        return;
    {
        auto live = OpenLiveSettings();
        if (!WriteTemplateList(*live, m_templates))
            *error = true;
    }
    // Indexed like m_templates; marks the templates that the archive holds a file for.
    std::vector<bool> found(m_templates.size(), false);
    for (const BackupArchiveEntry& entry : m_archive.GetEntries())
    {
        const long j = TemplateIndexOfEntry(entry.name);
        // The number comes from a name in the archive, so it is checked against the list before it
        // serves as an index.
        if (j < 0 || static_cast<size_t>(j) >= m_templates.size())
            continue;
        if (!ExtractEntryToFile(m_controller, m_templateFolders[j], m_templates[j].GetPath(), entry))
            *error = true;
        // Set even when the extraction failed: that is reported through *error, while the warning
        // below is about templates without a file in the archive.
        found[j] = true;
    }
    wxString missing;
    for (size_t j = 0; j < m_templates.size(); ++j)
    {
        if (found[j])
            continue;
        if (!missing.empty())
            missing += ", ";
        missing += m_templates[j].GetPath();
    }
    // Tests the marks and not the text, because a template without a path adds nothing to missing
    // and would otherwise go unreported.
    if (std::find(found.begin(), found.end(), false) != found.end())
        m_controller.ShowMessage(FormatMsgStr(GetText(TXT_BACKUP_MISSING), missing),
                                 GetText(TXT_MSG_WARNING), BackupButtonOk);
}

// --- Hot folders ---------------------------------------------------------------

bool TemplateRestore::PrepareHotFolders(bool* error)
{
    const BackupArchiveEntry* entry = m_archive.Find(BackupEntry::HotFolders);
    if (!entry)
        return true;
    auto store = OpenEntryStore(*entry);
    if (!store)
    {
        *error = true;
        return true;
    }
    // Works on a copy, so the options in use stay unchanged until ApplyHotFolders assigns it back.
    m_hotOptions = GetHotFolderOptions();
    m_createFolder = true;
    {
        UFConfig reader(store.get());
        ReadHotFolderOptions(reader, m_hotOptions, &m_createFolder);
    }
    if (!store->HasGroup("/HotFolder"))
        return true;
    store->SetPath("/HotFolder");
    const std::vector<wxString> keys = EntryNames(*store);
    if (keys.empty())
        return true;

    OnceList parentList;
    for (const wxString& key : keys)
    {
        wxString value;
        if (!store->ReadString(key, &value))
            continue;
        // Collects the parents, not the hot folders themselves: /hot/a and /hot/b are both shown
        // as /hot. The root has no directory to remove.
        wxFileName dir = wxFileName::DirName(WithTrailingSeparator(HotFolderPathFromKey(key)));
        if (dir.GetDirCount() > 0)
            dir.RemoveLastDir();
        parentList.Add(dir.GetPath());
    }
    const std::vector<wxString>& parents = parentList.Items();
    wxString message = GetText(TXT_BACKUP_HOTFOLDERSLOCATION);
    InsertListIntoMessage(message, parents);
    wxString newParent;
    if (!AskForFolder(m_controller, newParent, wxString(), message,
                      GetText(TXT_BACKUP_SELECTLOCATIONHOT)))
        return false;

    store->SetPath("/HotFolderTemplates");
    if (store->HasEntry(BackupEntry::ErrorPath))
    {
        // A failed read ends the preparation like a cancel does, but with *error set, by which the
        // caller can tell the two apart.
        if (!store->ReadString(BackupEntry::ErrorPath, &m_errorProgram))
        {
            *error = true;
            return false;
        }
        if (!m_errorProgram.empty())
        {
            const wxString errorMessage =
                FormatMsgStr(GetText(TXT_BACKUP_HOTERRORFILELOCATION), m_errorProgram);
            wxString folder;
            if (!AskForFolder(m_controller, folder, FolderOf(m_errorProgram), errorMessage,
                              GetText(TXT_BACKUP_SELECTHOTERRFILELOCATION)))
                return false;
            // The folder ends with a separator, so the file name can be joined directly; an empty
            // folder means the stored location is kept.
            if (!folder.empty())
                m_errorProgram = folder + wxFileName(m_errorProgram).GetFullName();
        }
    }

    // The path was moved to the templates group above, and the keys are relative to this one.
    store->SetPath("/HotFolder");
    for (size_t k = 0; k < keys.size(); ++k)
    {
        wxString value;
        if (!store->ReadString(keys[k], &value))
            continue;
        wxString key = keys[k];
        const wxString last = LastDirectory(HotFolderPathFromKey(key));
        // Moves the folder below the new parent under its old last name: with /new/ chosen, /hot/a
        // becomes /new/a/. A folder without a last name keeps its key.
        if (!newParent.empty() && !last.empty())
            key = HotFolderKeyFromPath(newParent + last + "/");
        HotFolderLine line;
        ParseHotFolderLine(value, line);
        // A line with position -1 takes its place in the reading order instead. Three keys with
        // the positions 2, -1 and 0 get the orders 2, 1 and 0, so they are written back last key
        // first.
        AddStringContByOrder(m_hotFolders,
                             StringCont(key, value,
                                        line.position == -1 ? static_cast<int>(k) : line.position));
    }

    // The folders the user was shown or chose: the only places that files
    // named in the archive may be written to.
    store->SetPath("/HotFolderTemplates");
    for (const wxString& name : EntryNames(*store))
    {
        wxString value;
        if (name.empty() || !store->ReadString(name, &value))
            continue;
        Target target;
        target.entryName = name;
        if (name == BackupEntry::ErrorPath)
        {
            // Uses the path settled with the user above, not the value just read, which may still
            // name the old location.
            target.path = m_errorProgram;
            target.allowedFolder = FolderOf(m_errorProgram);
        }
        else if (!newParent.empty())
        {
            // The hot folder's name is taken from the template's file name without its extension:
            // a.vlx goes to /new/a/template/a.vlx when /new/ was chosen.
            const wxFileName file(value);
            target.path = newParent + file.GetName() + "/template/" + file.GetFullName();
            target.allowedFolder = newParent;
        }
        else
        {
            target.path = value;
            // When a path lies below several of the parents, the last one in the list is taken;
            // when it lies below none, allowedFolder stays empty.
            for (const wxString& parent : parents)
                if (IsBelowFolder(parent, value))
                    target.allowedFolder = parent;
        }
        // Drops entries without a destination, such as an error program whose stored path is
        // empty.
        if (!target.path.empty())
            m_hotTargets.push_back(target);
    }
    // Set last, so that each early return above, cancelled or not, leaves ApplyHotFolders without
    // effect, the options included.
    m_haveHotFolders = true;
    return true;
}

void TemplateRestore::ApplyHotFolders(bool* error)
{
    if (!m_haveHotFolders)
        return;
    GetHotFolderOptions() = m_hotOptions;
    {
        auto live = OpenLiveSettings();
        if (!WriteHotFolderOptions(*live, m_hotOptions, true, m_createFolder))
            *error = true;
        live->DeleteGroup("/Hotfolder");
        live->SetPath("/Hotfolder");
        // The list is sorted by position, so the entries are created in that order. A failed write
        // does not stop the others.
        for (const StringCont& folder : m_hotFolders)
            if (!live->WriteString(folder.name, folder.value))
                *error = true;
    }
    for (const BackupArchiveEntry& entry : m_archive.GetEntries())
    {
        // Archive entries are matched by exact name; one without a target, such as a template of
        // the template list, is passed over.
        const auto target =
            std::find_if(m_hotTargets.begin(), m_hotTargets.end(),
                         [&entry](const Target& t) { return t.entryName == entry.name; });
        if (target == m_hotTargets.end())
            continue;
        // After a failed extraction neither the error program's setting nor the folders beside the
        // template are made.
        if (!ExtractEntryToFile(m_controller, target->allowedFolder, target->path, entry))
        {
            *error = true;
            continue;
        }
        if (entry.name == BackupEntry::ErrorPath)
        {
            // The setting is written after the file is in place. The live settings are opened
            // anew, as the handle above ended with its block.
            auto live = OpenLiveSettings();
            if (!live->WriteString("/Main/HotErrorPath", target->path))
                *error = true;
            continue;
        }
        // The template lies in <hot folder>/template/; the folder's output
        // and waiting folders go beside that.
        wxFileName templateFolder = wxFileName::DirName(FolderOf(target->path) + "/");
        // Both the hot folder and its template directory are needed: /a/template/a.vlx has two
        // directories, /template/a.vlx just one and is skipped.
        if (templateFolder.GetDirCount() < 2)
            continue;
        templateFolder.RemoveLastDir();
        const wxString hotFolder = templateFolder.GetPath();
        const wxString name = LastDirectory(hotFolder);
        // Narrows the limit from the allowed parent to the hot folder itself: with /new/ allowed
        // and /new/a/template/a.vlx extracted, the new folders must lie below /new/a. A hot folder
        // outside the parent gets none.
        const wxString allowed =
            IsBelowFolder(target->allowedFolder, hotFolder) ? hotFolder : wxString();
        if (allowed.empty())
            continue;
        MakeFolderBelow(allowed, HotFolderLayout::OutputFolder(hotFolder, name));
        MakeFolderBelow(allowed, HotFolderLayout::MultiInputFolder(hotFolder, name));
    }
}
