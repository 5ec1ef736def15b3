#include "XDataFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/filename.h>
#include <wx/log.h>
#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "ControlFileCommand.h"
#include "Crc32.h"
#include "FilePath.h"
#include "HotFolderData.h"
#include "InputFile.h"
#include "IsAcceptedInputFile.h"
#include "IsXmlFile.h"
#include "NumberText.h"
#include "XmlDocumentFile.h"
#include "XmlElementNames.h"

wxIMPLEMENT_DYNAMIC_CLASS(XDataFile, DataFile);

namespace
{
constexpr int BlockCommon = static_cast<int>(DataFile::BlockTagBit | 0x01u);
constexpr int BlockImposition = static_cast<int>(DataFile::BlockTagBit | 0x02u);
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

wxString DefaultVersionText()
{
    return wxT("0.0.0.0");
}

std::atomic<XDataFile::VersionTextSource> VersionSource{&DefaultVersionText};

wxString IntText(int value)
{
    return wxString::Format(wxT("%i"), value);
}

bool IsElement(const wxXmlNode* node, const wxString& name)
{
    return node->GetType() == wxXML_ELEMENT_NODE && node->GetName() == name;
}

// The element's first text or CDATA child; empty when it has none.
wxString ElementText(const wxXmlNode* element)
{
    for (const wxXmlNode* child = element->GetChildren(); child; child = child->GetNext())
        if (child->GetType() == wxXML_TEXT_NODE || child->GetType() == wxXML_CDATA_SECTION_NODE)
            return child->GetContent();
    return wxString();
}

wxXmlNode* FindRootChild(wxXmlNode* root, const wxString& name)
{
    for (wxXmlNode* child = root ? root->GetChildren() : nullptr; child; child = child->GetNext())
        if (IsElement(child, name))
            return child;
    return nullptr;
}

bool IsXmlChar(wxUniChar::value_type c)
{
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

// XML 1.0 cannot carry control characters, not even as character
// references: written as they are they would make the whole file unreadable,
// so they are left out.
wxString XmlSafeText(const wxString& text)
{
    bool clean = true;
    for (wxUniChar c : text)
        if (!IsXmlChar(c.GetValue()))
        {
            clean = false;
            break;
        }
    if (clean)
        return text;
    wxString out;
    out.reserve(text.length());
    for (wxUniChar c : text)
        if (IsXmlChar(c.GetValue()))
            out += c;
    return out;
}

// Digits with an optional sign, nothing else; the value must fit in
// [low, high].
bool ParseWholeNumber(const wxString& text, int64_t low, int64_t high, int64_t& out)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.length() && (text[i] == wxT('+') || text[i] == wxT('-')))
    {
        negative = text[i] == wxT('-');
        ++i;
    }
    if (i == text.length())
        return false;
    // Accumulated as a negative number so that the lowest value fits.
    int64_t value = 0;
    for (; i < text.length(); ++i)
    {
        const wxUniChar c = text[i];
        if (c < wxT('0') || c > wxT('9'))
            return false;
        const int digit = static_cast<int>(c.GetValue() - wxT('0'));
        if (value < (std::numeric_limits<int64_t>::min() + digit) / 10)
            return false;
        value = value * 10 - digit;
    }
    if (!negative)
    {
        if (value == std::numeric_limits<int64_t>::min())
            return false;
        value = -value;
    }
    if (value < low || value > high)
        return false;
    out = value;
    return true;
}

wxString Trimmed(wxString text)
{
    text.Trim(true).Trim(false);
    return text;
}

} // namespace

XDataFile::XDataFile() = default;

XDataFile::XDataFile(const wxString& path, bool forWrite)
{
    m_path = path;
    m_forWrite = forWrite;
    Open(path, forWrite);
}

XDataFile::~XDataFile()
{
    if (m_forWrite)
        Close();
}

void XDataFile::SetVersionTextSource(VersionTextSource source)
{
    VersionSource.store(source ? source : &DefaultVersionText);
}

// ---------------------------------------------------------------------------
// Opening and closing

void XDataFile::Open(const wxString& path, bool forWrite)
{
    wxLogNull noLog;
    BuildXmlElementNames();
    m_path = path;
    m_forWrite = forWrite;
    m_saved = false;
    m_document.reset();
    m_current = m_child = m_savedCurrent = m_savedChild = m_lastWritten = nullptr;
    m_fileVersionText = m_softwareVersionText = nullptr;
    m_blockStack.clear();
    m_errorText.clear();

    if (forWrite)
    {
        CreateDocument();
        return;
    }

    if (!LoadDocument(path))
    {
        m_error = true;
        return;
    }
    m_current = Root();
    m_child = nullptr;
    if (!m_current || m_current->GetName() != XmlRootName)
    {
        m_errorText = wxString::Format(wxT("The root element is \"%s\", not \"%s\""),
                                       m_current ? m_current->GetName() : wxString(), XmlRootName);
        m_error = true;
        return;
    }
    ReadHeaderVersions();
    m_anyInputName = GetBoolElement(XmlAnyInputName, true);
    ReadControlFileState();
    m_hasImpositionSettings = MoveToElement(XmlElementName(BlockCommon), true, false) ||
                              MoveToElement(XmlElementName(BlockImposition), true, false);
}

bool XDataFile::LoadDocument(const wxString& path)
{
    m_document = XmlDocumentFile::Read(path, m_errorText);
    return m_document != nullptr;
}

void XDataFile::ReadHeaderVersions()
{
    int number = 0;
    if (const wxXmlNode* element = FindRootChild(Root(), XmlFileVersionName))
        if (ParseInt32Text(ElementText(element), number))
            m_versionWord = static_cast<uint32_t>(number);
    if (const wxXmlNode* element = FindRootChild(Root(), XmlSoftwareVersionName))
        if (ParseInt32Text(ElementText(element), number))
            m_versionWord |= static_cast<uint32_t>(number) << 16;
}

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

void XDataFile::CreateDocument()
{
    m_document = std::make_unique<wxXmlDocument>();
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, XmlRootName);
    m_document->SetRoot(root);
    m_current = root;
    m_lastWritten = nullptr;
    m_blockStack.assign(1, 1);

    auto header = [this](const char* name, const wxString& text) {
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
        auto* textNode = new wxXmlNode(wxXML_TEXT_NODE, wxString(), text);
        element->AddChild(textNode);
        AppendChild(element);
        m_lastWritten = element;
        return textNode;
    };
    header(XmlDescriptionName, wxT("Vorlex Radozur Plugin File - XML data"));
    header(XmlFileIdName, IntText(FileId));
    header(XmlAppVersionName, VersionSource.load()());
    m_fileVersionText = header(XmlFileVersionName, wxString());
    m_softwareVersionText = header(XmlSoftwareVersionName, wxString());
    SetFileVersion(1);
    SetSoftwareVersion(0);
}

bool XDataFile::Close()
{
    wxLogNull noLog;
    if (m_saved)
        return true;
    m_saved = true;
    if (m_error)
        return false;
    // A file opened for reading is never written back: a control file from
    // outside stays exactly as its author left it.
    if (!m_forWrite)
        return true;
    return SaveDocument();
}

bool XDataFile::SaveDocument()
{
    return m_document && XmlDocumentFile::Write(*m_document, m_path, m_errorText);
}

// ---------------------------------------------------------------------------
// Element helpers

wxXmlNode* XDataFile::Root() const
{
    return m_document ? m_document->GetRoot() : nullptr;
}

bool XDataFile::CanRead() const
{
    return !m_error && !m_readError && m_current;
}

bool XDataFile::CanWrite() const
{
    return !m_error && m_current && m_forWrite && !m_blockStack.empty();
}

bool XDataFile::MoveToElement(const wxString& name, bool isBlock, bool relative, bool matchValue, int value,
                              bool noWrap, bool letters)
{
    if (m_error || m_readError || name.empty())
        return false;
    wxXmlNode* start = relative ? m_current : Root();
    if (!start)
        return false;
    // A cursor left on the current element itself (after leaving the root)
    // stands among no children: the search then starts at the first one.
    wxXmlNode* cursor = relative && m_child && m_child->GetParent() == start ? m_child : nullptr;

    auto valueMatches = [&](const wxXmlNode* node) {
        wxString attribute;
        if (!node->GetAttribute(XmlValueAttribute, &attribute))
            return false;
        int number = -1;
        if (letters)
            return ParseGroupNumber(number, attribute) && number == value;
        return ParseInt32Text(attribute, number) && number == value;
    };

    wxXmlNode* found = nullptr;
    wxXmlNode* node = cursor ? cursor->GetNext() : start->GetChildren();
    bool wrapped = false;
    if (!node && cursor)
    {
        if (noWrap)
            return false;
        node = start->GetChildren();
        wrapped = true;
    }
    while (node)
    {
        if (IsElement(node, name) && (!matchValue || valueMatches(node)))
        {
            found = node;
            break;
        }
        if (node == cursor)
            break;
        node = node->GetNext();
        if (!node && cursor && !noWrap && !wrapped)
        {
            node = start->GetChildren();
            wrapped = true;
        }
    }

    if (!found && matchValue)
    {
        wxXmlNode* fileCursor = m_child && m_child->GetParent() == start ? m_child : nullptr;
        for (node = fileCursor ? fileCursor->GetNext() : start->GetChildren(); node; node = node->GetNext())
            if (IsElement(node, name) && !node->HasAttribute(XmlValueAttribute))
            {
                found = node;
                break;
            }
    }
    if (!found)
        return false;

    if (isBlock)
    {
        m_current = found;
        m_child = nullptr;
    }
    else
    {
        // A value found from the root leaves the position at the root, so
        // that the cursor always stands among the current element's children.
        m_current = start;
        m_child = found;
    }
    return true;
}

bool XDataFile::MoveToTag(int tag, bool relative, bool matchValue, int value, bool noWrap, bool letters)
{
    if (m_error)
        return false;
    return MoveToElement(XmlElementName(tag), IsBlockTag(tag), relative, matchValue, value, noWrap, letters);
}

bool XDataFile::FindValueElement(int tag, bool relative, wxString& out, bool noWrap)
{
    if (!MoveToTag(tag, relative, false, 0, noWrap, false))
        return false;
    if (IsBlockTag(tag))
        out = m_current->GetAttribute(XmlValueAttribute, wxString());
    else
        out = GetChildContent();
    return true;
}

wxString XDataFile::GetChildContent() const
{
    return m_child ? ElementText(m_child) : wxString();
}

bool XDataFile::GetBoolElement(const wxString& name, bool defTrue)
{
    wxXmlNode* const current = m_current;
    wxXmlNode* const child = m_child;
    bool result = false;
    if (MoveToElement(name, false, true))
    {
        const wxXmlNode* first = m_child->GetChildren();
        if (!first)
            result = true;
        else if (defTrue)
            result = first->GetContent() != wxT("0");
        else
            result = first->GetContent() == wxT("1");
    }
    m_current = current;
    m_child = child;
    return result;
}

void XDataFile::AppendChild(wxXmlNode* element)
{
    if (m_lastWritten && m_lastWritten->GetParent() == m_current)
        m_current->InsertChildAfter(element, m_lastWritten);
    else
        m_current->AddChild(element);
}

void XDataFile::SetNodeText(wxXmlNode* textNode, const wxString& text)
{
    textNode->SetContent(XmlSafeText(text));
}

void XDataFile::SetValueElement(int tag, const wxString& text, const wxString& attribute)
{
    if (!CanWrite())
        return;
    const bool isBlock = IsBlockTag(tag);
    const wxString& name = XmlElementName(tag);
    if (name.empty() || m_blockStack.back() == 0)
    {
        if (isBlock)
            m_blockStack.push_back(0);
        return;
    }

    auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, name);
    const wxString value = XmlSafeText(!attribute.empty() ? attribute : isBlock ? text : wxString());
    if (!value.empty())
        element->AddAttribute(XmlValueAttribute, value);
    AppendChild(element);

    if (!isBlock)
    {
        element->AddChild(new wxXmlNode(wxXML_TEXT_NODE, wxString(), XmlSafeText(text)));
        m_lastWritten = element;
        return;
    }
    m_current = element;
    m_lastWritten = nullptr;
    m_blockStack.push_back(1);
}

// ---------------------------------------------------------------------------
// Text rules

bool XDataFile::ParseInt32Text(const wxString& text, int& out)
{
    int64_t value = 0;
    if (!ParseWholeNumber(Trimmed(text), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(),
                          value))
        return false;
    out = static_cast<int>(value);
    return true;
}

bool XDataFile::ParseInt64Text(const wxString& text, int64_t& out)
{
    size_t first = 0;
    while (first < text.length() && wxIsspace(text[first]))
        ++first;
    return ParseWholeNumber(text.Mid(first), std::numeric_limits<int64_t>::min(),
                            std::numeric_limits<int64_t>::max(), out);
}

bool XDataFile::ParseBoolText(const wxString& text, bool& out)
{
    const wxString trimmed = Trimmed(text);
    if (trimmed.CmpNoCase(wxT("true")) == 0)
    {
        out = true;
        return true;
    }
    if (trimmed.CmpNoCase(wxT("false")) == 0)
    {
        out = false;
        return true;
    }
    size_t i = trimmed.StartsWith(wxT("+")) || trimmed.StartsWith(wxT("-")) ? 1 : 0;
    if (i == trimmed.length())
        return false;
    bool nonZero = false;
    for (; i < trimmed.length(); ++i)
    {
        const wxUniChar c = trimmed[i];
        if (c < wxT('0') || c > wxT('9'))
            return false;
        nonZero = nonZero || c != wxT('0');
    }
    out = nonZero;
    return true;
}

bool XDataFile::ParseGroupNumber(int& out, const wxString& text)
{
    bool ok = false;
    const wxString trimmed = Trimmed(text);
    if (!trimmed.empty())
    {
        const size_t digitsFrom = trimmed[0] == wxT('+') || trimmed[0] == wxT('-') ? 1 : 0;
        bool allDigits = true;
        for (size_t i = digitsFrom; i < trimmed.length(); ++i)
            if (trimmed[i] < wxT('0') || trimmed[i] > wxT('9'))
                allDigits = false;
        if (allDigits)
            ok = ParseInt32Text(trimmed, out);
        else if (trimmed.length() == 1)
        {
            const wxUniChar letter = wxString(trimmed).Upper()[0];
            if (letter >= wxT('A') && letter <= wxT('Z'))
            {
                out = static_cast<int>(letter.GetValue() - wxT('A'));
                ok = true;
            }
        }
    }
    if (out < 0 || out > 26)
    {
        out = 0;
        return false;
    }
    return ok;
}

bool XDataFile::FindText(int tag, wxString& out)
{
    return CanRead() && FindValueElement(tag, true, out);
}

bool XDataFile::FindInt32(int tag, int& out)
{
    wxString text;
    return FindText(tag, text) && ParseInt32Text(text, out);
}

// ---------------------------------------------------------------------------
// Position

bool XDataFile::IsAtCommonBlock()
{
    return m_current && m_current->GetName() == XmlElementName(BlockCommon);
}

void XDataFile::Rewind()
{
    m_current = Root();
    m_child = nullptr;
    if (!m_current)
        m_error = true;
}

bool XDataFile::EnterTag(int tag, bool quiet)
{
    return CanRead() && MoveToTag(tag, true);
}

bool XDataFile::FindTagAnywhere(int tag, bool quiet)
{
    return CanRead() && MoveToTag(tag, false);
}

void XDataFile::LeaveBlock()
{
    if (!CanRead())
        return;
    wxXmlNode* parent = m_current->GetParent();
    m_child = m_current;
    if (parent && parent->GetType() != wxXML_DOCUMENT_NODE)
        m_current = parent;
}

void XDataFile::SavePosition()
{
    m_savedCurrent = m_current;
    m_savedChild = m_child;
}

void XDataFile::RestorePosition()
{
    m_current = m_savedCurrent;
    m_child = m_savedChild;
}

void XDataFile::GetXmlPosition(wxXmlNode*& element, wxXmlNode*& child)
{
    element = m_current;
    child = m_child;
}

void XDataFile::SetXmlPosition(wxXmlNode* element, wxXmlNode* child)
{
    m_current = element;
    m_child = child;
}

// ---------------------------------------------------------------------------
// Reading

DataFile& XDataFile::GetString(wxString& out, int tag)
{
    FindText(tag, out);
    return *this;
}

DataFile& XDataFile::GetDouble(double& out, int tag)
{
    FindDouble(out, tag);
    return *this;
}

DataFile& XDataFile::GetBool(bool& out, int tag)
{
    FindBool(out, tag);
    return *this;
}

DataFile& XDataFile::GetInt64(int64_t& out, int tag)
{
    FindInt64(out, tag);
    return *this;
}

DataFile& XDataFile::GetUInt(unsigned& out, int tag)
{
    FindUInt(out, tag);
    return *this;
}

DataFile& XDataFile::GetInt(int& out, int tag)
{
    wxString text;
    int group = out;
    if (FindText(tag, text) && ParseGroupNumber(group, text))
        out = group;
    return *this;
}

DataFile& XDataFile::GetDoubleDef(double& out, double def, int tag)
{
    FindDouble(out, tag);
    return *this;
}

DataFile& XDataFile::GetBoolDef(bool& out, bool def, int tag)
{
    FindBool(out, tag);
    return *this;
}

DataFile& XDataFile::GetUIntDef(unsigned& out, unsigned def, int tag)
{
    FindUInt(out, tag);
    return *this;
}

bool XDataFile::GetUIntDefFound(unsigned& out, unsigned def, int tag)
{
    return FindUInt(out, tag);
}

DataFile& XDataFile::GetStringInBlock(wxString& out, int tag, int blockTag)
{
    if (CanRead() && IsBlockTag(blockTag) && MoveToTag(blockTag, false))
        FindText(tag, out);
    return *this;
}

int XDataFile::GetIntOr(int def, int tag)
{
    int value = def;
    return FindInt32(tag, value) ? value : def;
}

int XDataFile::GetIntKeep(int binaryDef, int current, int tag)
{
    return GetIntOr(current, tag);
}

int XDataFile::GetIntAtOr(int def, int tag, int index)
{
    int value = def;
    if (CanRead() && MoveToTag(tag, true, true, index) && ParseInt32Text(GetChildContent(), value))
        return value;
    return def;
}

double XDataFile::GetDoubleOr(double def, int tag)
{
    double value = def;
    return FindDouble(value, tag) ? value : def;
}

double XDataFile::GetDoubleAtOr(double def, int tag, int index)
{
    double value = def;
    if (CanRead() && MoveToTag(tag, true, true, index) && ParseDouble(Trimmed(GetChildContent()), &value))
        return value;
    return def;
}

int64_t XDataFile::GetInt64Or(int64_t def, int tag)
{
    int64_t value = def;
    return FindInt64(value, tag) ? value : def;
}

bool XDataFile::FindDouble(double& out, int tag)
{
    wxString text;
    double value = 0;
    if (!FindText(tag, text) || !ParseDouble(Trimmed(text), &value))
        return false;
    out = value;
    return true;
}

bool XDataFile::FindInt64(int64_t& out, int tag)
{
    wxString text;
    return FindText(tag, text) && ParseInt64Text(text, out);
}

bool XDataFile::FindStringQuiet(wxString& out, int tag, bool quiet)
{
    return FindText(tag, out);
}

bool XDataFile::FindString(wxString& out, int tag)
{
    return FindText(tag, out);
}

bool XDataFile::FindBool(bool& out, int tag)
{
    wxString text;
    return FindText(tag, text) && ParseBoolText(text, out);
}

bool XDataFile::FindUInt(unsigned& out, int tag)
{
    int value = 0;
    if (!FindInt32(tag, value))
        return false;
    out = static_cast<unsigned>(value);
    return true;
}

bool XDataFile::FindUIntAnywhere(unsigned& out, int tag)
{
    wxString text;
    int value = 0;
    if (!CanRead() || !FindValueElement(tag, false, text) || !ParseInt32Text(text, value))
        return false;
    out = static_cast<unsigned>(value);
    return true;
}

bool XDataFile::FindValue(unsigned value, int tag)
{
    return CanRead() && MoveToTag(tag, true, true, static_cast<int>(value));
}

bool XDataFile::FindValueAnywhere(unsigned value, int tag, bool letters)
{
    return CanRead() && MoveToTag(tag, false, true, static_cast<int>(value), false, letters);
}

// ---------------------------------------------------------------------------
// Writing

DataFile& XDataFile::PutDouble(double x, int tag)
{
    SetValueElement(tag, FormatDoubleAll(x), wxString());
    return *this;
}

DataFile& XDataFile::PutString(const wxString& s, int tag)
{
    SetValueElement(tag, s, wxString());
    return *this;
}

DataFile& XDataFile::PutInt64(int64_t v, int tag)
{
    SetValueElement(tag, wxString::FromAscii(std::to_string(v).c_str()), wxString());
    return *this;
}

DataFile& XDataFile::PutUInt(unsigned v, int tag)
{
    SetValueElement(tag, IntText(static_cast<int>(v)), wxString());
    return *this;
}

DataFile& XDataFile::BeginBlock(int blockTag)
{
    if (IsBlockTag(blockTag))
        SetValueElement(blockTag, wxString(), wxString());
    return *this;
}

DataFile& XDataFile::PutDouble2(double x, int tag, int index)
{
    SetValueElement(tag, FormatDoubleAll(x), IntText(index));
    return *this;
}

DataFile& XDataFile::PutInt(int v, int tag, int index)
{
    SetValueElement(tag, IntText(v), IntText(index));
    return *this;
}

DataFile& XDataFile::PutString2(const wxString& s, int tag)
{
    SetValueElement(tag, wxString(), s);
    return *this;
}

DataFile& XDataFile::PutBool(int v, int tag)
{
    SetValueElement(tag, wxString(), IntText(v));
    return *this;
}

DataFile& XDataFile::EndBlock()
{
    if (!CanWrite() || m_blockStack.size() <= 1)
        return *this;
    const int written = m_blockStack.back();
    m_blockStack.pop_back();
    if (written == 1)
    {
        m_lastWritten = m_current;
        m_current = m_current->GetParent();
    }
    return *this;
}

// ---------------------------------------------------------------------------
// Versions

void XDataFile::SetFileVersion(int version)
{
    if (!m_forWrite)
        return;
    const uint32_t wanted = static_cast<uint32_t>(version) & 0x8000FFFFu;
    if (static_cast<int32_t>(m_versionWord & 0x8000FFFFu) >= static_cast<int32_t>(wanted))
        return;
    m_versionWord = wanted | (m_versionWord & 0x7FFF0000u);
    if (m_fileVersionText)
        SetNodeText(m_fileVersionText, IntText(version));
}

void XDataFile::SetSoftwareVersion(int version)
{
    m_versionWord = (m_versionWord & 0x8000FFFFu) | (static_cast<uint32_t>(version) & 0x7FFF0000u);
    if (m_forWrite && m_softwareVersionText)
        SetNodeText(m_softwareVersionText, IntText(version / 65536));
}

// ---------------------------------------------------------------------------
// Control-file queries

namespace
{
void AddGroupOnce(PageGroupList& groups, int group)
{
    for (int known : groups)
        if (known == group)
            return;
    groups.push_back(group);
}

// A program that the "open" action may name: an executable regular file.
bool IsStartableProgram(const wxString& path)
{
    struct stat info {};
    const std::string name(static_cast<const char*>(path.fn_str()));
    return !name.empty() && ::stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
           ::access(name.c_str(), X_OK) == 0;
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
    out = GetChildContent();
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
        (text == wxT("1") || (ParseInt32Text(text, number) && number == 1)) &&
        IsPathWithinFolder(path, ControlFileFolder()))
        endAction = InputFile::DeleteAfterJob;

    int group = InputFile::NoPageGroup;
    if (ReadEntryGroup(group))
        AddGroupOnce(groups, group);
    list.Add(InputFile(path, endAction, group));
    return true;
}

bool XDataFile::ReadInputFiles(PoleInputFile& list)
{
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
        wxString folder = outputDir;
        bool inside = true;
        if (!folderText.empty())
        {
            folder = MakeAbsolutePath(folderText, outputFolder);
            // A folder given as a full path goes wherever it says; a relative
            // one stays below the output folder.
            inside = wxFileName(folderText).IsAbsolute() || IsPathWithinFolder(folder, outputDir);
        }
        if (inside)
        {
            const wxFileName input(inputPath);
            while (folder.length() > 1 && folder.Last() == wxFILE_SEP_PATH)
                folder.RemoveLast();
            wxString path = folder;
            if (!path.EndsWith(wxString(wxFILE_SEP_PATH)))
                path << wxFILE_SEP_PATH;
            path << input.GetName();
            if (!isLog)
                path << wxT(".pdf");
            out = path;
        }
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
    const bool absolute = wxFileName(pattern).IsAbsolute();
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

    const wxString result = NormalizePathText(folder.empty() ? name : folder + wxFILE_SEP_PATH + name, outputDir);
    // A relative template names a file below the output folder; one that
    // climbs out of it (through ".." or a token's text) gives no name.
    if (!absolute && !IsPathWithinFolder(result, outputDir))
        return false;
    path = result;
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
