#include "XDataFile.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <system_error>
#include <map>
#include <set>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/xml/xml.h>

#include "ControlFileCommand.h"
#include "Crc32.h"
#include "FilePath.h"
#include "HotFolderData.h"
#include "InputFile.h"
#include "IsAcceptedInputFile.h"
#include "IsXmlFile.h"
#include "NumberText.h"
#include "XmlElementNames.h"
#include "XmlNodeText.h"

// The queries of a hot-folder control file (job ticket): its input files,
// page groups and page lists, the names of the output and the log, the
// action after the job and the split settings.

namespace
{
constexpr int BlockPages = static_cast<int>(DataFile::BlockTagBit | 0x05u);
constexpr int BlockPageGroupList = static_cast<int>(DataFile::BlockTagBit | 0x09u);
constexpr int TagGroupNumber = 91;
constexpr int TagFileName = 92;
constexpr int TagNumberInPdf = 93;
constexpr int TagSplit = 491;
constexpr int TagSplitFrontBack = 492;
constexpr int TagSplitSheets = 510;
constexpr int TagSplitFrontSuffix = 512;
constexpr int TagSplitBackSuffix = 513;
constexpr int TagSplitAdd = 514;
constexpr int TagDelete = 515;
constexpr int DefaultInputTimeout = 30;

void AddGroupOnce(PageGroupList& groups, int group)
{
    for (int known : groups)
        if (known == group)
            return;
    groups.push_back(group);
}

// Whether the file at path may be deleted on a ticket's word: it is no
// symbolic link, and with every link on its way resolved it lies below the
// real folder of the ticket. A path that cannot be resolved is refused too.
// Otherwise why tells the reason.
bool MayDeleteInput(const wxString& path, const wxString& ticketFolder, wxString& why)
{
    namespace fs = std::filesystem;
    const fs::path input(static_cast<const char*>(path.fn_str()));
    const wxString quoted = wxT("\"") + path + wxT("\"");
    std::error_code error;
    const fs::file_status status = fs::symlink_status(input, error);
    if (error && error != std::errc::no_such_file_or_directory)
    {
        why = wxString::Format(wxT("The input file %s is not deleted: it cannot be examined (%s)."), quoted,
                               wxString::FromUTF8(error.message()));
        return false;
    }
    if (fs::is_symlink(status))
    {
        why = wxString::Format(wxT("The input file %s is not deleted: it is a symbolic link."), quoted);
        return false;
    }
    const fs::path folder = fs::canonical(fs::path(static_cast<const char*>(ticketFolder.fn_str())), error);
    fs::path real;
    if (!error)
        real = fs::weakly_canonical(input, error);
    if (error)
    {
        why = wxString::Format(wxT("The input file %s is not deleted: its real path cannot be found (%s)."),
                               quoted, wxString::FromUTF8(error.message()));
        return false;
    }
    const auto [inFolder, inPath] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
    if (inFolder != folder.end() || inPath == real.end())
    {
        why = wxString::Format(
            wxT("The input file %s is not deleted: it lies outside the folder of the control file."), quoted);
        return false;
    }
    return true;
}

int ActionKindOf(wxString type)
{
    type.Trim(true).Trim(false);
    static const struct
    {
        const wxChar* word;
        int kind;
    } Kinds[] = {
        {wxT("none"), HotFolderData::ActionNone},       {wxT("opendefault"), HotFolderData::ActionOpenDefault},
        {wxT("open"), HotFolderData::ActionOpenProgram}, {wxT("move"), HotFolderData::ActionMove},
        {wxT("copy"), HotFolderData::ActionCopy},
    };
    for (const auto& entry : Kinds)
        if (type.CmpNoCase(entry.word) == 0)
            return entry.kind;
    return -1;
}
} // namespace

// The state that the hot-folder queries answer from right after opening.
void XDataFile::ReadControlFileState()
{
    m_hasInputFiles = false;
    m_hasPageFileNames = false;
    m_pageListFound = true;
    m_pageSelected = false;
    m_pageGroupCount = 1;

    PoleInputFile discarded;
    if (ReadInputFiles(discarded))
        m_hasInputFiles = true;
    else
    {
        Rewind();
        m_preserveXml = GetBoolElement(XmlPreserveXmlName, true);
    }
}

// The file names (name and extension, letters compared without regard to
// case) that an input-file list already holds, so that a page list naming
// thousands of files is not compared entry by entry against the whole list.
class XDataFile::PageListFiles
{
public:
    PageListFiles(PoleInputFile* list, const wxString& folder) : m_list(list), m_folder(folder)
    {
        if (m_list)
            for (const InputFile& file : *m_list)
                m_names.insert(KeyOf(file.path));
    }

    // Adds the file a page entry names unless the list holds one of that
    // file name.
    void Add(const wxString& name)
    {
        if (!m_list || !m_names.insert(KeyOf(name)).second)
            return;
        // No entry has this file name, so none has this path either: adding
        // it uniquely is a plain append.
        m_list->Add(InputFile(MakeAbsolutePath(name, m_folder), InputFile::KeepAction, InputFile::NoPageGroup));
    }

private:
    static wxString KeyOf(const wxString& path) { return UpperCaseText(wxFileName(path).GetFullName()); }

    PoleInputFile* m_list;
    wxString m_folder;
    std::set<wxString> m_names;
};

wxString XDataFile::ControlFileFolder() const
{
    return wxFileName(MakeAbsolutePath(m_path, wxString())).GetPath(wxPATH_GET_VOLUME);
}

bool XDataFile::EnterRootBlock(const wxString& name)
{
    return MoveToElement(name, true, false);
}

bool XDataFile::FindElementText(const wxString& name, wxString& out)
{
    if (!MoveToElement(name, false, true))
        return false;
    // A ticket written by hand may hold an element's end on a line of its
    // own: blanks alone name no file, type or folder.
    out = GetChildContent();
    if (IsBlankText(out))
        out.clear();
    return true;
}

// Visits the "file" entries of "inputfiles" with a non-empty "filename", the
// entry being the current element during the call. An entry whose "value"
// attribute is n takes the place n of the order; the places no attribute
// claims are filled by the entries without one, in document order; the walk
// ends at the first place that nothing fills. Each entry is visited once.
void XDataFile::ForEachInputFileEntry(const std::function<void(const wxString& path)>& handle)
{
    if (!IsUsable())
        return;
    const wxString folder = ControlFileFolder();
    Rewind();
    if (!MoveToElement(XmlInputFilesName, true, true))
        return;
    wxXmlNode* const block = m_current;

    std::map<int, wxXmlNode*> numbered;
    std::vector<wxXmlNode*> unnumbered;
    for (wxXmlNode* node = block->GetChildren(); node; node = node->GetNext())
    {
        if (!IsElement(node, XmlFileName))
            continue;
        wxString attribute;
        int place = 0;
        if (!node->GetAttribute(XmlValueAttribute, &attribute))
            unnumbered.push_back(node);
        else if (ParseInt32Text(attribute, place) && place >= 0)
            numbered.emplace(place, node);
    }

    size_t nextUnnumbered = 0;
    for (int place = 0; place < std::numeric_limits<int>::max(); ++place)
    {
        wxXmlNode* entry = nullptr;
        const auto found = numbered.find(place);
        if (found != numbered.end())
            entry = found->second;
        else if (nextUnnumbered < unnumbered.size())
            entry = unnumbered[nextUnnumbered++];
        else
            break;

        m_current = entry;
        m_child = nullptr;
        wxString name;
        if (FindElementText(XmlElementName(TagFileName), name) && !name.empty())
            handle(MakeAbsolutePath(name, folder));
        m_current = block;
        m_child = entry;
    }
}

bool XDataFile::ReadEntryGroup(int& group)
{
    wxString text;
    if (!FindElementText(XmlPagesGroupName, text))
        return false;
    group = InputFile::NoPageGroup;
    return ParseGroupNumber(group, text);
}

bool XDataFile::AddInputFile(PoleInputFile& list, const wxString& path, PageGroupList& groups)
{
    if (!IsAcceptedInputFile(wxFileName(path), false))
        return false;

    int endAction = InputFile::KeepAction;
    wxString text;
    int number = 0;
    // Whoever can drop a ticket into the watched folder may have files read
    // from anywhere, but not deleted outside the ticket's own folder.
    if (FindElementText(XmlElementName(TagDelete), text) &&
        (text == wxT("1") || (ParseInt32Text(text, number) && number == 1)))
    {
        wxString refusal;
        if (MayDeleteInput(path, ControlFileFolder(), refusal))
            endAction = InputFile::DeleteAfterJob;
        else
            m_deletionRefusals.push_back(refusal);
    }

    int group = InputFile::NoPageGroup;
    if (ReadEntryGroup(group))
        AddGroupOnce(groups, group);
    list.Add(InputFile(path, endAction, group));
    return true;
}

bool XDataFile::ReadInputFiles(PoleInputFile& list)
{
    m_deletionRefusals.clear();
    if (!IsUsable())
        return false;
    PageGroupList groups;
    bool added = false;
    ForEachInputFileEntry([&](const wxString& path) {
        if (AddInputFile(list, path, groups))
            added = true;
    });
    if (added)
        m_hasInputFiles = true;

    m_hasPageFileNames = false;
    m_pageListFound = true;
    m_pageGroupCount = static_cast<uint32_t>(CountPageGroups(groups));
    WalkPageLists(groups, nullptr);
    return (m_pageListFound && m_pageSelected) || m_hasInputFiles;
}

bool XDataFile::ApplyInputFiles(PoleInputFile& list)
{
    if (!IsUsable())
        return false;
    // The page lists walked are those ReadInputFiles walks: the groups of
    // the input files and of the group list.
    PageGroupList groups;
    ForEachInputFileEntry([&](const wxString& path) {
        int group = InputFile::NoPageGroup;
        if (IsAcceptedInputFile(wxFileName(path), false) && ReadEntryGroup(group))
            AddGroupOnce(groups, group);
    });
    CountPageGroups(groups);

    m_hasPageFileNames = false;
    m_pageListFound = true;
    WalkPageLists(groups, &list);
    return m_hasPageFileNames;
}

int XDataFile::CollectPageGroups(PageGroupList& groups)
{
    if (!IsUsable())
        return 1;
    ForEachInputFileEntry([&](const wxString& path) {
        int group = InputFile::NoPageGroup;
        if (IsAcceptedInputFile(wxFileName(path), false) && ReadEntryGroup(group))
            AddGroupOnce(groups, group);
    });
    const int count = CountPageGroups(groups);
    if (groups.empty())
        for (int group = 0; group < count; ++group)
            groups.push_back(group);
    return count;
}

// The count of "listofpagesgroups" in "common" (1 without the block, -1
// when its value is missing or invalid), raised to the number of groups met,
// at least 1 and at most the number of groups there can be. Group numbers
// of the block are added to groups.
int XDataFile::CountPageGroups(PageGroupList& groups)
{
    Rewind();
    int64_t count = 1;
    if (!m_error && MoveToElement(XmlElementName(BlockCommon), true, true) &&
        MoveToElement(XmlElementName(BlockPageGroupList), true, true))
    {
        int value = 0;
        count = ParseInt32Text(m_current->GetAttribute(XmlValueAttribute, wxString()), value) ? value : -1;
        int64_t read = 0;
        for (const wxXmlNode* node = m_current->GetChildren(); node; node = node->GetNext())
        {
            // Only -1, a missing count, reads every number; any other
            // negative count reads none.
            if (count != -1 && read >= count)
                break;
            if (!IsElement(node, XmlElementName(TagGroupNumber)))
                continue;
            ++read;
            int group = 0;
            if (ParseGroupNumber(group, ElementText(node)))
                AddGroupOnce(groups, group);
        }
    }
    count = std::max<int64_t>(count, static_cast<int64_t>(groups.size()));
    count = std::max<int64_t>(count, 1);
    // A hand-written count above the possible groups would only make callers
    // prepare groups that cannot be filled.
    return static_cast<int>(std::min<int64_t>(count, MaxPageGroups));
}

void XDataFile::WalkPageLists(const PageGroupList& groups, PoleInputFile* list)
{
    Rewind();
    m_pageSelected = false;
    bool selected = false;
    PageListFiles known(list, ControlFileFolder());
    for (int i = 0; i < MaxPageGroups && !m_error; ++i)
    {
        int group = i;
        if (!groups.empty())
        {
            if (static_cast<size_t>(i) >= groups.size())
                break;
            Rewind();
            group = groups[static_cast<size_t>(i)];
        }
        if (!MoveToElement(XmlElementName(BlockPages), true, true, true, group, false, true))
            continue;
        wxXmlNode* const block = m_current;
        if (WalkPageList(list, selected, known) && !list)
            break;
        // Wherever the walk ended, the next search goes on after this block.
        m_current = block->GetParent();
        m_child = block;
    }
    if (!selected)
        m_pageListFound = false;
}

bool XDataFile::WalkPageList(PoleInputFile* list, bool& selected, PageListFiles& known)
{
    for (;;)
    {
        wxString number;
        wxString maxNumber;
        switch (NextPageNumberEntry(number, maxNumber))
        {
        case 0:
            return false;
        case 1: // "page"
        {
            if (HasIgnorePage())
            {
                LeaveBlock();
                break;
            }
            selected = true;
            m_pageSelected = true;
            if (m_hasInputFiles && m_hasPageFileNames && !list)
                return true;
            wxString name;
            if (FindElementText(XmlElementName(TagFileName), name) && !name.empty())
            {
                if (m_firstPageFileName.empty())
                    m_firstPageFileName = name;
                m_hasPageFileNames = true;
                known.Add(name);
            }
            else
            {
                m_pageListFound = false;
                if (m_hasPageFileNames && !list)
                    return true;
            }
            LeaveBlock();
            break;
        }
        case 2: // "repeatpages"
        case 3: // "reversepages"
        case 6: // "repeatpagesx"
            if (WalkPageList(list, selected, known))
                return m_hasInputFiles;
            LeaveBlock();
            break;
        case 4: // "restart"
            LeaveBlock();
            break;
        default: // "setpagenumber": its children, if any, are the next entries
            break;
        }
    }
}

int XDataFile::NextPageNumberEntry(wxString& number, wxString& maxNumber)
{
    if (!CanRead())
        return 0;
    wxXmlNode* node = m_child && m_child->GetParent() == m_current ? m_child->GetNext() : m_current->GetChildren();
    for (; node; node = node->GetNext())
    {
        if (node->GetType() != wxXML_ELEMENT_NODE)
            continue;
        const int kind = PageListWordIndex(node->GetName());
        if (kind <= 0)
            continue;
        m_current = node;
        m_child = nullptr;
        number = Trimmed(node->GetAttribute(XmlNumberAttribute, wxString()));
        maxNumber = Trimmed(node->GetAttribute(XmlMaxPageNumberAttribute, wxString()));
        return kind;
    }
    return 0;
}

bool XDataFile::HasIgnorePage()
{
    return CanRead() && GetBoolElement(XmlIgnorePageName, true);
}

bool XDataFile::IsNotIncrement()
{
    return !(CanRead() && GetBoolElement(XmlIncrementName, false));
}

bool XDataFile::GetStatic(bool& out)
{
    if (!CanRead())
        return false;
    wxXmlNode* const current = m_current;
    wxXmlNode* const child = m_child;
    wxString text;
    const bool found = FindElementText(XmlStaticName, text);
    m_current = current;
    m_child = child;
    if (!found)
        return false;
    out = text != wxT("0");
    return true;
}

int XDataFile::GetPageNumber(int pageCount, bool& usesLast)
{
    usesLast = false;
    wxString text;
    if (!CanRead() || !FindElementText(XmlElementName(TagNumberInPdf), text))
        return -1;
    int value = -1;
    return EvaluatePageNumber(value, usesLast, Trimmed(text), pageCount) ? value : -1;
}

bool XDataFile::EvaluatePageNumber(int& out, bool& usesLast, const wxString& text, int pageCount)
{
    usesLast = false;
    wxString expression = text;
    expression.Replace(wxT("\""), wxString());
    expression.Replace(wxT(" "), wxString());
    const wxString count = IntText(pageCount);
    if (expression.Replace(XmlLastWord, count) > 0)
        usesLast = true;
    expression.Replace(XmlPagesNumberWord, count);
    if (expression.empty())
        return false;
    std::string bytes = ToEvaluatorText(expression);
    bool ok = true;
    out = EvaluateIntTerm(bytes.data(), 0, ok);
    return ok;
}

bool XDataFile::IsPageWithFile()
{
    if (!CanRead() || m_current->GetType() != wxXML_ELEMENT_NODE ||
        PageListWordIndex(m_current->GetName()) != 1)
        return false;
    wxXmlNode* const current = m_current;
    wxXmlNode* const child = m_child;
    wxString name;
    const bool withFile = FindElementText(XmlElementName(TagFileName), name) && !name.empty();
    m_current = current;
    m_child = child;
    return withFile;
}

bool XDataFile::FindChildValue(int tag, wxString& out)
{
    if (!CanRead())
        return false;
    const wxString& name = XmlElementName(tag);
    if (name.empty() || !MoveToElement(name, false, true, false, 0, true))
    {
        m_child = nullptr;
        return false;
    }
    out = Trimmed(GetChildContent());
    return true;
}

int XDataFile::GetInputTimeout()
{
    if (!IsUsable())
        return DefaultInputTimeout;
    Rewind();
    wxString text;
    int seconds = 0;
    if (!m_error && MoveToElement(XmlInputFilesName, true, true) && FindElementText(XmlTimeoutName, text) &&
        ParseInt32Text(text, seconds))
        return seconds;
    return DefaultInputTimeout;
}

bool XDataFile::GetOutputNames(bool isLog, const wxString& inputPath, const wxString& outputFolder,
                               const wxString& hotFolderName, wxString& outPath, bool& usedTemplate)
{
    usedTemplate = false;
    if (!IsUsable())
        return false;
    if (GetNameAsPdf(isLog, inputPath, outputFolder, outPath))
        return !outPath.empty();
    outPath = outputFolder;
    usedTemplate = GetOutputFileName(isLog, outPath, hotFolderName, inputPath);
    return usedTemplate;
}

bool XDataFile::GetNameAsPdf(bool isLog, const wxString& inputPath, const wxString& outputFolder, wxString& out)
{
    if (!EnterRootBlock(isLog ? XmlLogFileName : XmlOutputFileName))
        return false;
    wxString folderText;
    if (!FindElementText(XmlNameAsPdfName, folderText))
    {
        LeaveBlock();
        return false;
    }

    out.clear();
    if (!inputPath.empty() && !IsXmlFile(inputPath))
    {
        const wxString outputDir = wxFileName(outputFolder).GetPath(wxPATH_GET_VOLUME);
        folderText.Trim(true);
        // The folder is given as it resolves, also where it climbs out of
        // the output folder: the caller decides where a name may lead, and
        // dropping it here would put the output under a name nobody asked
        // for instead of refusing the ticket.
        wxString folder = folderText.empty() ? outputDir : MakeAbsolutePath(folderText, outputFolder);
        while (folder.length() > 1 && folder.Last() == wxFILE_SEP_PATH)
            folder.RemoveLast();
        wxString path = folder;
        if (!path.EndsWith(wxString(wxFILE_SEP_PATH)))
            path << wxFILE_SEP_PATH;
        path << wxFileName(inputPath).GetName();
        if (!isLog)
            path << wxT(".pdf");
        out = path;
    }
    LeaveBlock();
    return true;
}

bool XDataFile::GetOutputFileName(bool isLog, wxString& path, const wxString& hotFolderName,
                                  const wxString& inputPath)
{
    if (!IsUsable() || !EnterRootBlock(isLog ? XmlLogFileName : XmlOutputFileName))
        return false;
    wxString pattern;
    if (!FindElementText(XmlElementName(TagFileName), pattern) || pattern.empty())
    {
        LeaveBlock();
        return false;
    }

    wxString extension;
    bool hasExtension = false;
    wxFileName::SplitPath(pattern, nullptr, nullptr, nullptr, &extension, &hasExtension);
    if (hasExtension)
        pattern.Truncate(pattern.length() - extension.length() - 1);
    if (!isLog)
    {
        extension = wxT("pdf");
        hasExtension = true;
    }

    pattern.Replace(wxT("[INPUTFILENAME]"), IsXmlFile(inputPath) ? wxString() : wxFileName(inputPath).GetName());
    pattern.Replace(wxT("[HOTFOLDERNAME]"), hotFolderName);
    pattern.Replace(wxT("[XMLFILENAME]"), wxFileName(m_path).GetName());

    const wxString outputDir = wxFileName(path).GetPath(wxPATH_GET_VOLUME);
    const wxString full = MakeAbsolutePath(pattern, outputDir);
    LeaveBlock();

    const size_t separator = full.rfind(wxFILE_SEP_PATH);
    wxString folder;
    wxString name = full;
    if (separator != wxString::npos && separator > 0)
    {
        folder = full.Left(separator);
        name = full.Mid(separator + 1);
    }
    if (name.empty())
        return false;
    if (hasExtension)
        name << wxT('.') << extension;

    // A name that climbs out of the output folder (through ".." or a
    // token's text) is given as it resolves, as an absolute one is: the
    // caller refuses what does not lie where it may write.
    path = NormalizePathText(folder.empty() ? name : folder + wxFILE_SEP_PATH + name, outputDir);
    return true;
}

bool XDataFile::GetAction(HotFolderData& folder)
{
    if (!IsUsable())
        return false;
    if (!EnterRootBlock(XmlActionName))
        return true;
    wxString type;
    if (!FindElementText(XmlTypeName, type))
    {
        LeaveBlock();
        return true;
    }
    wxString file;
    wxString params;
    FindElementText(XmlElementName(TagFileName), file);
    FindElementText(XmlParamsName, params);

    const int kind = ActionKindOf(type);
    if (kind < 0 || (kind >= HotFolderData::ActionOpenProgram && file.empty()))
    {
        LeaveBlock();
        return true;
    }
    if (!file.empty())
        file = MakeAbsolutePath(file, folder.path);
    if (kind == HotFolderData::ActionOpenProgram)
    {
        if (!IsStartableProgram(file))
        {
            LeaveBlock();
            return true;
        }
        if (params.empty())
            params = folder.actionParams.empty() ? wxString(OutputFilePlaceholder) : folder.actionParams;
    }
    folder.outputAction = kind;
    folder.actionParams = params;
    folder.actionTarget = file;
    LeaveBlock();
    return true;
}

void XDataFile::ReadSplitSettings(bool& split, bool& splitSheets, bool& splitFrontBack, wxString& frontSuffix,
                                  wxString& backSuffix, int& splitAdd)
{
    if (!IsUsable() || !EnterRootBlock(XmlElementName(BlockCommon)))
        return;
    wxString text;
    if (FindElementText(XmlElementName(TagSplit), text))
        split = text == wxT("1");
    if (FindElementText(XmlElementName(TagSplitSheets), text))
        splitSheets = text == wxT("1");
    if (FindElementText(XmlElementName(TagSplitFrontBack), text))
        splitFrontBack = text == wxT("1");
    if (FindElementText(XmlElementName(TagSplitFrontSuffix), text))
        frontSuffix = text;
    if (FindElementText(XmlElementName(TagSplitBackSuffix), text))
        backSuffix = text;
    int number = 0;
    if (FindElementText(XmlElementName(TagSplitAdd), text) && ParseInt32Text(text, number))
        splitAdd = number;
}
