/*
 * Keeps a tree of named settings in memory and stores it as a line-based text file. Loading turns
 * the file's lines into nested groups, and lookups resolve a key against the current path and walk
 * that tree. A write, rename or delete is a function that runs on the tree at once and is queued.
 * Flush takes the folder lock, parses the file again, runs the queue on the new tree in the same
 * order, writes it out and then adopts it as the object's own. Queued functions must therefore
 * work on a tree other than the one they were made for.
 */
#include "RegConfig.h"

#include "AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>
#include <wx/base64.h>
#include <wx/filename.h>
#include <wx/utils.h>

// One node of the tree. Each index maps a lower-case name to that item's position in the matching
// vector, so the two must change together.
struct RegConfig::Group
{
    // isNumber tells which of number and text holds the value; the readers and the file writer
    // look at that one alone.
    struct Entry
    {
        wxString name;
        bool isNumber = false;
        long number = 0;
        wxString text;
    };

    wxString name;
    // In the order of first writing, for enumeration; found through the
    // indexes below, keyed by the name in lower case, so that a group with
    // very many names loads in time proportional to its size.
    std::vector<Entry> entries;
    // Held by pointer so that a group keeps its address while the vector grows; ParseLine holds on
    // to the current group between lines. Entries are stored by value, so a reference to one lasts
    // only until the next insertion or removal.
    std::vector<std::unique_ptr<Group>> groups;
    std::unordered_map<std::wstring, size_t> entryIndex;
    std::unordered_map<std::wstring, size_t> groupIndex;

    static std::wstring Key(const wxString& anyCase) { return anyCase.Lower().ToStdWstring(); }

    // The result points into the index itself. Copy the position before erasing that item, as
    // RemoveEntry and Rename do.
    static const size_t* Find(const std::unordered_map<std::wstring, size_t>& index,
                              const wxString& key)
    {
        const auto found = index.find(Key(key));
        return found == index.end() ? nullptr : &found->second;
    }

    // Removes a name's slot from an index and closes the gap it leaves in the
    // positions of the later names.
    static void Unindex(std::unordered_map<std::wstring, size_t>& index, const wxString& key,
                        size_t at)
    {
        index.erase(Key(key));
        // With a at 0, b at 1 and c at 2, removing b must leave c at 1, or c would be looked up
        // past the end of the vector. This visits the whole index, so a removal costs time in
        // proportion to the group's size.
        for (auto& item : index)
            if (item.second > at)
                --item.second;
    }

    Entry* FindEntry(const wxString& entryName)
    {
        const size_t* at = Find(entryIndex, entryName);
        return at ? &entries[*at] : nullptr;
    }

    Group* FindGroup(const wxString& groupName)
    {
        const size_t* at = Find(groupIndex, groupName);
        return at ? groups[*at].get() : nullptr;
    }

    // Finds the subgroup in any letter case, or appends a new one with the given spelling. An
    // existing group keeps its own spelling.
    Group& SubGroup(const wxString& groupName)
    {
        if (Group* found = FindGroup(groupName))
            return *found;
        // The size before the append is the position the new group is about to get, so the index
        // comes first.
        groupIndex.emplace(Key(groupName), groups.size());
        groups.push_back(std::make_unique<Group>());
        groups.back()->name = groupName;
        return *groups.back();
    }

    // Finds or appends like SubGroup. A new entry starts as an empty string; the caller fills in
    // type and value.
    Entry& SetEntry(const wxString& entryName)
    {
        if (Entry* found = FindEntry(entryName))
            return *found;
        entryIndex.emplace(Key(entryName), entries.size());
        entries.push_back(Entry{entryName, false, 0, wxString()});
        return entries.back();
    }

    bool RemoveEntry(const wxString& entryName)
    {
        const size_t* found = Find(entryIndex, entryName);
        if (!found)
            return false;
        const size_t at = *found;
        Unindex(entryIndex, entryName, at);
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }

    bool RemoveGroup(const wxString& groupName)
    {
        const size_t* found = Find(groupIndex, groupName);
        if (!found)
            return false;
        const size_t at = *found;
        Unindex(groupIndex, groupName, at);
        groups.erase(groups.begin() + static_cast<std::ptrdiff_t>(at));
        return true;
    }

    // Gives a name a new spelling; false when the new name is another's.
    bool RenameEntry(const wxString& oldName, const wxString& newName)
    {
        return Rename(entryIndex, oldName, newName,
                      [this](size_t at) -> wxString& { return entries[at].name; });
    }

    bool RenameGroup(const wxString& oldName, const wxString& newName)
    {
        return Rename(groupIndex, oldName, newName,
                      [this](size_t at) -> wxString& { return groups[at]->name; });
    }

    // Shared by entries and groups; nameAt gives the stored spelling at a position. The item keeps
    // its place in the enumeration order.
    template <class NameAt>
    static bool Rename(std::unordered_map<std::wstring, size_t>& index, const wxString& oldName,
                       const wxString& newName, NameAt nameAt)
    {
        const size_t* found = Find(index, oldName);
        if (!found)
            return false;
        const size_t at = *found;
        const size_t* other = Find(index, newName);
        // Finding the same position means that only the letter case changes, as from "Abc" to
        // "ABC", which is allowed.
        if (other && *other != at)
            return false;
        // Erase before emplace: when both names share one key, emplacing first would do nothing
        // and the erase would then drop the item from the index.
        index.erase(Key(oldName));
        index.emplace(Key(newName), at);
        nameAt(at) = newName;
        return true;
    }

    void Clear()
    {
        entries.clear();
        groups.clear();
        entryIndex.clear();
        groupIndex.clear();
    }

    bool IsEmpty() const { return entries.empty() && groups.empty(); }

    size_t CountEntries(bool recursive) const
    {
        size_t count = entries.size();
        if (recursive)
            for (const auto& group : groups)
                count += group->CountEntries(true);
        return count;
    }

    // Counts the groups below this one, not the group itself.
    size_t CountGroups(bool recursive) const
    {
        size_t count = groups.size();
        if (recursive)
            for (const auto& group : groups)
                count += group->CountGroups(true);
        return count;
    }
};

namespace
{
using Group = RegConfig::Group;
using Names = std::vector<wxString>;

// A key or path relative to the current group (or absolute with a leading
// "/"), with "." and ".." resolved; ".." above the root stays at the root.
Names ResolvePath(const Names& current, const wxString& path)
{
    // From A/B, "../C" gives A, C and "/X//Y" gives X, Y, since empty parts are skipped. An empty
    // path gives the current group.
    Names result;
    if (!path.StartsWith("/"))
        result = current;
    wxString rest = path;
    while (!rest.empty())
    {
        // Without a further "/", BeforeFirst returns the whole rest and leaves after empty, which
        // ends the loop.
        wxString after;
        const wxString part = rest.BeforeFirst('/', &after);
        rest = after;
        if (part.empty() || part == ".")
            continue;
        if (part == "..")
        {
            if (!result.empty())
                result.pop_back();
            continue;
        }
        result.push_back(part);
    }
    return result;
}

// Splits a key into the group it lies in and the entry name; the name is empty
// when the key ends with "/" or names no entry.
Names ResolveKey(const Names& current, const wxString& key, wxString& name)
{
    // Searches from the end: "A/B/x" splits into the path A/B and the name x.
    const int slash = key.Find('/', true);
    if (slash == wxNOT_FOUND)
    {
        name = key;
        return current;
    }
    name = key.Mid(slash + 1);
    // After a slash these two are steps in a path, not names. Callers refuse a key whose name
    // comes back empty.
    if (name == "." || name == "..")
        name.clear();
    // For "/x" the part left of the slash is empty, which ResolvePath would take as the current
    // group; "/" makes it the root.
    return ResolvePath(current, slash == 0 ? wxString("/") : key.Left(slash));
}

// Creates nothing: null when a step is missing, the root itself for an empty path.
Group* FindGroup(Group& root, const Names& path)
{
    Group* group = &root;
    for (const wxString& name : path)
    {
        group = group->FindGroup(name);
        if (!group)
            return nullptr;
    }
    return group;
}

// Creates the missing steps on the way, so writing to "A/B/x" needs no group made beforehand.
Group& MakeGroup(Group& root, const Names& path)
{
    Group* group = &root;
    for (const wxString& name : path)
        group = &group->SubGroup(name);
    return *group;
}

// The file: comment lines start with ";" or "#"; "[A/B]" starts the group
// A/B (a group without a header line is the root); "s name=text" is a string
// entry and "n name=number" a number entry of the group above. Backslash
// escapes "\\", "\n", "\r", "\t" and, in names, "\=" keep every text on one
// line.
wxString Escape(const wxString& text, bool isName)
{
    // An "=" in a value can stay as it is, because the reader has already stopped at the first
    // unescaped one, after the name. The name "a=b" is written as "a\=b".
    wxString out;
    out.reserve(text.length());
    for (const wxUniChar c : text)
    {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (isName && c == '=')
            out += "\\=";
        else
            out += c;
    }
    return out;
}

// Decodes escaped text from pos; a name stops at the first unescaped "=",
// whose position is left in pos. False on a broken escape, or for a name
// without "=".
bool Unescape(const wxString& line, size_t& pos, bool isName, wxString& out)
{
    // For the line "s a\=b=1" and pos 2, a name decodes to "a=b" and pos ends at 6, on the
    // separating "=".
    out.clear();
    while (pos < line.length())
    {
        const wxUniChar c = line[pos];
        if (isName && c == '=')
            return true;
        ++pos;
        if (c != '\\')
        {
            out += c;
            continue;
        }
        // A backslash at the very end of the line has nothing to escape.
        if (pos >= line.length())
            return false;
        const wxUniChar e = line[pos++];
        if (e == '\\')
            out += '\\';
        else if (e == 'n')
            out += '\n';
        else if (e == 'r')
            out += '\r';
        else if (e == 't')
            out += '\t';
        else if (e == '=')
            out += '=';
        else
            return false;
    }
    // At the end of the line a value is complete, but a name has not met its "=".
    return !isName;
}

std::string ToUtf8(const wxString& text)
{
    // The length is passed on so that a null character inside the text does not cut it short.
    const wxScopedCharBuffer utf8 = text.utf8_str();
    return std::string(utf8.data(), utf8.length());
}

wxString GroupPathText(const Names& path)
{
    wxString text;
    for (const wxString& name : path)
    {
        if (!text.empty())
            text += '/';
        // The "/" needs no escape: group names come from splitting a path at "/", and RenameGroup
        // refuses names that contain one.
        text += Escape(name, false);
    }
    return text;
}

// A group's own entries must come before its subgroups, because the reader gives an entry to the
// last header above it. A group without entries still gets its header, so it survives a reload.
// path names the group being written and is restored after each subgroup.
void WriteGroup(const Group& group, Names& path, std::string& out)
{
    if (!path.empty())
        out += ToUtf8("[" + GroupPathText(path) + "]\n");
    for (const Group::Entry& entry : group.entries)
    {
        const wxString value =
            entry.isNumber ? wxString::Format("%ld", entry.number) : Escape(entry.text, false);
        out +=
            ToUtf8((entry.isNumber ? "n " : "s ") + Escape(entry.name, true) + "=" + value + "\n");
    }
    for (const auto& sub : group.groups)
    {
        path.push_back(sub->name);
        WriteGroup(*sub, path, out);
        path.pop_back();
    }
}

// Handles one line, changing current when it is a group header. False means the line was
// malformed; such a line adds no entry.
bool ParseLine(const wxString& line, Group& root, Group*& current)
{
    if (line.empty() || line[0] == ';' || line[0] == '#')
        return true;
    if (line[0] == '[')
    {
        if (line.Last() != ']')
            return false;
        const wxString inner = line.Mid(1, line.length() - 2);
        Names path;
        wxString rest = inner;
        // Splits at "/" before decoding the escapes in each part. An empty part, as in "[A//B]",
        // makes the header malformed.
        while (!rest.empty())
        {
            wxString after;
            const wxString part = rest.BeforeFirst('/', &after);
            rest = after;
            size_t pos = 0;
            wxString name;
            if (part.empty() || !Unescape(part, pos, false, name))
                return false;
            // Tested before the append, so a path of exactly MaxGroupDepth names passes and one
            // more name is refused.
            if (path.size() == RegConfig::MaxGroupDepth)
            {
                // Entries below a group too deep to keep go nowhere: in the
                // group above they would be taken for that group's own.
                current = nullptr;
                return false;
            }
            path.push_back(name);
        }
        if (path.empty())
            return false;
        // A header that occurs again continues the group it named before.
        current = &MakeGroup(root, path);
        return true;
    }
    // After a header that was too deep current is null, so each entry line counts as malformed
    // until a valid header follows.
    if (!current || line.length() < 2 || line[1] != ' ' || (line[0] != 's' && line[0] != 'n'))
        return false;
    size_t pos = 2;
    wxString name;
    if (!Unescape(line, pos, true, name) || name.empty())
        return false;
    ++pos; // the "="
    if (line[0] == 'n')
    {
        long number = 0;
        if (!line.Mid(pos).ToLong(&number))
            return false;
        // When a name occurs twice in a group, the later value wins but the first position and
        // spelling stay. The entry is made only after its value has parsed.
        Group::Entry& entry = current->SetEntry(name);
        entry.isNumber = true;
        entry.number = number;
        entry.text.clear();
        return true;
    }
    wxString text;
    if (!Unescape(line, pos, false, text))
        return false;
    Group::Entry& entry = current->SetEntry(name);
    entry.isNumber = false;
    entry.text = text;
    return true;
}

// A missing file is a normal, empty store. A file that exists but cannot be read must not be taken
// for one, or the next Flush would overwrite it.
enum class ReadResult
{
    Read,
    Missing,
    Failed
};

ReadResult ReadWholeFile(const wxString& fileName, std::string& out)
{
    out.clear();
    const int fd = ::open(fileName.fn_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0)
        {
            // A signal came before any data was read; the read is simply repeated.
            if (errno == EINTR)
                continue;
            ::close(fd);
            return ReadResult::Failed;
        }
        if (got == 0)
            break;
        out.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return ReadResult::Read;
}

// Parses the text of a settings file into root; returns the number of lines
// that could not be understood.
size_t ParseText(const std::string& text, Group& root)
{
    // current starts at the root, so entries above the first header belong to the root.
    size_t malformed = 0;
    Group* current = &root;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        // The last line may lack its line feed.
        if (end == std::string::npos)
            end = text.size();
        std::string raw = text.substr(start, end - start);
        start = end + 1;
        // Accepts files with CR LF line ends. A carriage return that belongs to a value is stored
        // as "\r", so none is lost here.
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        if (raw.empty())
            continue;
        // FromUTF8 gives an empty string for invalid UTF-8. As raw is not empty at this point, an
        // empty line means bad encoding and counts as malformed.
        const wxString line = wxString::FromUTF8(raw.data(), raw.size());
        if (line.empty() || !ParseLine(line, root, current))
            ++malformed;
    }
    return malformed;
}

// The settings are the user's own: the file is readable by its owner only.
bool ReplaceFileAtomically(const wxString& fileName, const std::string& data)
{
    return WriteFileAtomically(std::string(fileName.fn_str()), data.data(), data.size(), 0600,
                               false);
}

// Writes the bytes that were just parsed instead of reading the file again, so the copy holds
// exactly the lines that were found malformed.
bool CopyFileAside(const wxString& fileName, const std::string& data)
{
    return ReplaceFileAtomically(fileName + ".damaged", data);
}

// Holds an exclusive lock on the folder of the settings file, which
// serialises writers of all processes.
class FolderLock
{
public:
    // The folder can be locked even before the settings file exists. The constructor waits until
    // other holders let go; it cannot return a failure, so the caller must ask IsLocked.
    explicit FolderLock(const wxString& folder)
    {
        m_fd = ::open(folder.fn_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_fd < 0)
            return;
        int rc = 0;
        do
            rc = ::flock(m_fd, LOCK_EX);
        while (rc != 0 && errno == EINTR);
        m_locked = rc == 0;
    }
    ~FolderLock()
    {
        if (m_fd >= 0)
        {
            if (m_locked)
                ::flock(m_fd, LOCK_UN);
            ::close(m_fd);
        }
    }
    // A copy would unlock and close the same descriptor a second time.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool IsLocked() const { return m_locked; }

private:
    int m_fd = -1;
    bool m_locked = false;
};
} // namespace

wxString GetRegistryFileName(const wxString& appName, const wxString& vendorName)
{
    wxString base;
    if (!wxGetEnv("XDG_CONFIG_HOME", &base) || !wxIsAbsolutePath(base))
        base = wxFileName::GetHomeDir() + "/.config";
    wxFileName file(base, appName + ".settings");
    // Without a vendor the file lies directly in the configuration folder.
    if (!vendorName.empty())
        file.AppendDir(vendorName);
    return file.GetFullPath();
}

// The file is loaded before the two names are set; loading needs only the file name.
RegConfig::RegConfig(const wxString& appName, const wxString& vendorName)
    : RegConfig(GetRegistryFileName(appName, vendorName))
{
    SetAppName(appName);
    SetVendorName(vendorName);
}

RegConfig::RegConfig(const wxString& fileName)
    : m_fileName(fileName), m_root(std::make_unique<Group>())
{
    Load();
}

// The result of this Flush is dropped, so an owner who must know whether the changes reached the
// disk has to call Flush itself.
RegConfig::~RegConfig()
{
    // The registry keeps a value as soon as it is written; so does this store
    // when its owner forgets to flush.
    if (!m_changes.empty())
        Flush();
}

// A missing file leaves text empty and so gives an empty tree that can be written. After a failed
// read the tree is empty too, but m_ok refuses later changes and flushes.
void RegConfig::Load()
{
    std::string text;
    const ReadResult result = ReadWholeFile(m_fileName, text);
    m_root = std::make_unique<Group>();
    m_malformedLines = 0;
    if (result == ReadResult::Failed)
    {
        m_ok = false;
        return;
    }
    m_malformedLines = ParseText(text, *m_root);
}

// A change runs here and again in Flush on a different tree. It must capture its path and names by
// value, never a pointer into m_root or the current path, which may have moved on by then.
void RegConfig::Apply(Change change)
{
    change(*m_root);
    // Moved only after the call, since a moved-from function can no longer be relied on to run.
    m_changes.push_back(std::move(change));
}

void RegConfig::SetPath(const wxString& path)
{
    // An empty path means the root here, whereas ResolvePath would keep the current group. The
    // group need not exist; it is made by the first write into it.
    m_path = path.empty() ? Names() : ResolvePath(m_path, path);
    m_pathText.clear();
    for (const wxString& name : m_path)
        m_pathText << '/' << name;
}

const wxString& RegConfig::GetPath() const
{
    return m_pathText;
}

bool RegConfig::GetFirstGroup(wxString& name, long& cookie) const
{
    cookie = 0;
    return GetNextGroup(name, cookie);
}

// The cookie is the position of the next group. Deleting during a loop shifts later ones down:
// with X, Y, Z, deleting Y after reading it leaves the cookie at 2 and Z at 1, so Z is missed.
bool RegConfig::GetNextGroup(wxString& name, long& cookie) const
{
    const Group* group = FindGroup(*m_root, m_path);
    if (!group || cookie < 0 || static_cast<size_t>(cookie) >= group->groups.size())
        return false;
    name = group->groups[static_cast<size_t>(cookie++)]->name;
    return true;
}

bool RegConfig::GetFirstEntry(wxString& name, long& cookie) const
{
    cookie = 0;
    return GetNextEntry(name, cookie);
}

bool RegConfig::GetNextEntry(wxString& name, long& cookie) const
{
    const Group* group = FindGroup(*m_root, m_path);
    if (!group || cookie < 0 || static_cast<size_t>(cookie) >= group->entries.size())
        return false;
    name = group->entries[static_cast<size_t>(cookie++)].name;
    return true;
}

size_t RegConfig::GetNumberOfEntries(bool recursive) const
{
    const Group* group = FindGroup(*m_root, m_path);
    return group ? group->CountEntries(recursive) : 0;
}

size_t RegConfig::GetNumberOfGroups(bool recursive) const
{
    const Group* group = FindGroup(*m_root, m_path);
    return group ? group->CountGroups(recursive) : 0;
}

bool RegConfig::HasGroup(const wxString& name) const
{
    // An empty name would resolve to the current group and could wrongly be reported as found.
    if (name.empty())
        return false;
    return FindGroup(*m_root, ResolvePath(m_path, name)) != nullptr;
}

bool RegConfig::HasEntry(const wxString& name) const
{
    return GetEntryType(name) != Type_Unknown;
}

// Type_Unknown also stands for a missing group or a key without an entry name; HasEntry relies on
// that.
wxConfigBase::EntryType RegConfig::GetEntryType(const wxString& name) const
{
    wxString entryName;
    Group* group = FindGroup(*m_root, ResolveKey(m_path, name, entryName));
    const Group::Entry* entry = group && !entryName.empty() ? group->FindEntry(entryName) : nullptr;
    if (!entry)
        return Type_Unknown;
    return entry->isNumber ? Type_Integer : Type_String;
}

// A number is handed out as decimal text. When nothing is found, value stays untouched.
bool RegConfig::DoReadString(const wxString& key, wxString* value) const
{
    wxString entryName;
    Group* group = FindGroup(*m_root, ResolveKey(m_path, key, entryName));
    const Group::Entry* entry = group && !entryName.empty() ? group->FindEntry(entryName) : nullptr;
    if (!entry)
        return false;
    *value = entry->isNumber ? wxString::Format("%ld", entry->number) : entry->text;
    return true;
}

bool RegConfig::DoReadLong(const wxString& key, long* value) const
{
    wxString entryName;
    Group* group = FindGroup(*m_root, ResolveKey(m_path, key, entryName));
    const Group::Entry* entry = group && !entryName.empty() ? group->FindEntry(entryName) : nullptr;
    if (!entry)
        return false;
    if (entry->isNumber)
    {
        *value = entry->number;
        return true;
    }
    // Values copied in from an ini file arrive as text.
    long parsed = 0;
    // ToLong accepts the text only when all of it is a number, so the blanks around " 42 " have to
    // go first.
    if (!entry->text.Strip(wxString::both).ToLong(&parsed))
        return false;
    *value = parsed;
    return true;
}

bool RegConfig::DoReadBinary(const wxString& key, wxMemoryBuffer* buf) const
{
    wxString text;
    if (!DoReadString(key, &text))
        return false;
    size_t errorPos = 0;
    wxMemoryBuffer decoded = wxBase64Decode(text, wxBase64DecodeMode_Relaxed, &errorPos);
    // An empty result from text that is not empty means it could not be decoded; empty text is a
    // valid empty block.
    if (decoded.IsEmpty() && !text.empty())
        return false;
    *buf = decoded;
    return true;
}

// True means the change was accepted in memory; only Flush tells whether it reached the disk.
bool RegConfig::DoWriteString(const wxString& key, const wxString& value)
{
    wxString entryName;
    const Names path = ResolveKey(m_path, key, entryName);
    // The depth is refused here because a deeper group header would be rejected when the file is
    // read back.
    if (!m_ok || entryName.empty() || path.size() > MaxGroupDepth)
        return false;
    Apply(
        [path, entryName, value](Group& root)
        {
            Group::Entry& entry = MakeGroup(root, path).SetEntry(entryName);
            entry.isNumber = false;
            entry.number = 0;
            entry.text = value;
        });
    return true;
}

bool RegConfig::DoWriteLong(const wxString& key, long value)
{
    wxString entryName;
    const Names path = ResolveKey(m_path, key, entryName);
    if (!m_ok || entryName.empty() || path.size() > MaxGroupDepth)
        return false;
    Apply(
        [path, entryName, value](Group& root)
        {
            // Writing over a string entry turns it into a number but keeps its position and
            // spelling.
            Group::Entry& entry = MakeGroup(root, path).SetEntry(entryName);
            entry.isNumber = true;
            entry.number = value;
            entry.text.clear();
        });
    return true;
}

// Stored as Base64 text, so GetEntryType reports such an entry as a string.
bool RegConfig::DoWriteBinary(const wxString& key, const wxMemoryBuffer& buf)
{
    return DoWriteString(key, wxBase64Encode(buf));
}

// Works on names in the current group only, hence no "/". The checks use the tree in memory; if
// another process has taken the new name by the time of Flush, the replayed rename does nothing.
bool RegConfig::RenameEntry(const wxString& oldName, const wxString& newName)
{
    if (!m_ok || oldName.empty() || newName.empty() || oldName.Contains("/") ||
        newName.Contains("/"))
        return false;
    Group* group = FindGroup(*m_root, m_path);
    if (!group || !group->FindEntry(oldName))
        return false;
    Group::Entry* clash = group->FindEntry(newName);
    if (clash && clash != group->FindEntry(oldName))
        return false;
    // A copy for the function to capture: m_path may change before Flush replays it.
    const Names path = m_path;
    Apply(
        [path, oldName, newName](Group& root)
        {
            if (Group* target = FindGroup(root, path))
                target->RenameEntry(oldName, newName);
        });
    return true;
}

// The group moves with all its contents, as only its name changes. It lies below the current
// group, so m_path needs no update.
bool RegConfig::RenameGroup(const wxString& oldName, const wxString& newName)
{
    if (!m_ok || oldName.empty() || newName.empty() || oldName.Contains("/") ||
        newName.Contains("/"))
        return false;
    Group* group = FindGroup(*m_root, m_path);
    if (!group || !group->FindGroup(oldName))
        return false;
    Group* clash = group->FindGroup(newName);
    if (clash && clash != group->FindGroup(oldName))
        return false;
    const Names path = m_path;
    Apply(
        [path, oldName, newName](Group& root)
        {
            if (Group* target = FindGroup(root, path))
                target->RenameGroup(oldName, newName);
        });
    return true;
}

bool RegConfig::DeleteEntry(const wxString& key, bool deleteGroupIfEmpty)
{
    wxString entryName;
    const Names path = ResolveKey(m_path, key, entryName);
    Group* group = FindGroup(*m_root, path);
    if (!m_ok || !group || entryName.empty() || !group->FindEntry(entryName))
        return false;
    Apply(
        [path, entryName, deleteGroupIfEmpty](Group& root)
        {
            Group* target = FindGroup(root, path);
            if (!target || !target->RemoveEntry(entryName))
                return;
            // Emptiness is judged on the tree at hand, so a replay keeps the group if another
            // process has added something to it. Only this one group goes: deleting the last entry
            // of A/B removes B but leaves A, even if A is then empty.
            if (deleteGroupIfEmpty && !path.empty() && target->IsEmpty())
            {
                const Names parentPath(path.begin(), path.end() - 1);
                if (Group* parent = FindGroup(root, parentPath))
                    parent->RemoveGroup(path.back());
            }
        });
    return true;
}

// An empty key or one that leads to the root is refused; DeleteAll is the way to empty the root.
bool RegConfig::DeleteGroup(const wxString& key)
{
    const Names path = key.empty() ? Names() : ResolvePath(m_path, key);
    if (!m_ok || path.empty() || !FindGroup(*m_root, path))
        return false;
    Apply(
        [path](Group& root)
        {
            const Names parentPath(path.begin(), path.end() - 1);
            if (Group* parent = FindGroup(root, parentPath))
                parent->RemoveGroup(path.back());
        });
    return true;
}

bool RegConfig::DeleteAll()
{
    if (!m_ok)
        return false;
    // On replay this also clears what other processes stored before the Flush. Changes queued
    // after it are replayed later and so survive.
    Apply([](Group& root) { root.Clear(); });
    return true;
}

// Writes the whole store whatever the argument. After a failure the queue and the tree stay as
// they were, so a later call can try again.
bool RegConfig::Flush(bool /*currentOnly*/)
{
    if (!m_ok)
        return false;
    // With nothing queued the file is not read either, so this does not pick up other processes'
    // changes.
    if (m_changes.empty())
        return true;

    // The folder must exist before it can be locked.
    const wxFileName file(m_fileName);
    const wxString folder = file.GetPath();
    if (!wxFileName::DirExists(folder) &&
        !wxFileName::Mkdir(folder, wxS_IRUSR | wxS_IWUSR | wxS_IXUSR, wxPATH_MKDIR_FULL))
        return false;

    // Held until the function returns, so that no other writer using this lock gets in between the
    // read and the replacement.
    FolderLock lock(folder);
    if (!lock.IsLocked())
        return false;

    // Start from what is on disk now, so that another process's changes made
    // since this object loaded survive.
    std::string onDisk;
    const ReadResult result = ReadWholeFile(m_fileName, onDisk);
    if (result == ReadResult::Failed)
        return false;
    auto fresh = std::make_unique<Group>();
    const size_t malformed = ParseText(onDisk, *fresh);
    // Malformed lines are not in the tree and would vanish with the rewrite, so without a copy of
    // them nothing is replaced.
    if (malformed > 0 && !CopyFileAside(m_fileName, onDisk))
        return false;
    // Order matters: writing x and then deleting it must not end with x present.
    for (const Change& change : m_changes)
        change(*fresh);

    // The leading ";" makes ParseLine skip this line. Other comment lines in the file are not
    // carried over, because the tree holds only groups and entries.
    std::string text = "; Settings store kept by the program; entries are listed in the "
                       "order they were first written.\n";
    Names path;
    WriteGroup(*fresh, path, text);
    if (!ReplaceFileAtomically(m_fileName, text))
        return false;

    // Adopted only once the file is in place. From here on the object also sees what other
    // processes had written, and the emptied queue keeps changes from being replayed twice.
    m_root = std::move(fresh);
    m_malformedLines = 0;
    m_changes.clear();
    return true;
}
