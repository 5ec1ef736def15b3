/*
 * Keeps tagged values and nested blocks in an XML tree, written front to back or read through a
 * movable position. The position is a pair: m_current is the element being searched, m_child the
 * child found last, and a relative search goes on behind it. Writing puts each element behind
 * m_lastWritten, while m_blockStack holds 1 for an open block that is in the tree and 0 for one
 * being left out. A writer reaches the disk in Close, which the destructor also calls. Once
 * m_error is set, reads and writes do nothing and Close does not save.
 */
#include "XDataFile.h"

#include <atomic>
#include <limits>
#include <string>

#include <wx/log.h>
#include <wx/xml/xml.h>

#include "NumberText.h"
#include "XmlDocumentFile.h"
#include "XmlElementNames.h"
#include "XmlNodeText.h"

wxIMPLEMENT_DYNAMIC_CLASS(XDataFile, DataFile);

namespace
{
wxString DefaultVersionText()
{
    return wxT("0.0.0.0");
}

std::atomic<XDataFile::VersionTextSource> VersionSource{&DefaultVersionText};

wxXmlNode* FindRootChild(wxXmlNode* root, const wxString& name)
{
    for (wxXmlNode* child = root ? root->GetChildren() : nullptr; child; child = child->GetNext())
        if (IsElement(child, name))
            return child;
    return nullptr;
}

// The ranges of XML 1.0 characters; the gaps between them shut out the surrogates D800 to DFFF and
// the codes FFFE and FFFF.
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
        // Refuses the digit before value * 10 - digit can overflow. With value -922337203685477580
        // the digit 8 passes and gives the lowest int64_t; for 9 the limit, rounded toward zero,
        // is -922337203685477579, so it is refused.
        if (value < (std::numeric_limits<int64_t>::min() + digit) / 10)
            return false;
        value = value * 10 - digit;
    }
    if (!negative)
    {
        // 9223372036854775808 without a minus has no positive int64_t, so it must fail before the
        // sign is turned.
        if (value == std::numeric_limits<int64_t>::min())
            return false;
        value = -value;
    }
    if (value < low || value > high)
        return false;
    out = value;
    return true;
}


} // namespace

XDataFile::XDataFile() = default;

XDataFile::XDataFile(const wxString& path, bool forWrite)
{
    m_path = path;
    m_forWrite = forWrite;
    Open(path, forWrite);
}

// A writer not closed before is saved here, but the result is lost; call Close to learn of a
// failure.
XDataFile::~XDataFile()
{
    if (m_forWrite)
        Close();
}

// Gives a second, independent position in the same tree: the document is shared, not copied, and
// the new reader starts at the root. It cannot write, and with m_saved set its Close has nothing
// to do.
std::unique_ptr<XDataFile> XDataFile::NewReader() const
{
    auto reader = std::make_unique<XDataFile>();
    reader->m_versionWord = m_versionWord;
    reader->m_error = m_error;
    reader->m_readError = m_readError;
    reader->m_path = m_path;
    reader->m_forWrite = false;
    reader->m_saved = true;
    reader->m_firstPageFileName = m_firstPageFileName;
    reader->m_pageGroupCount = m_pageGroupCount;
    reader->m_hasPageFileNames = m_hasPageFileNames;
    reader->m_pageListFound = m_pageListFound;
    reader->m_preserveXml = m_preserveXml;
    reader->m_anyInputName = m_anyInputName;
    reader->m_document = m_document;
    reader->m_hasInputFiles = m_hasInputFiles;
    reader->m_hasImpositionSettings = m_hasImpositionSettings;
    reader->m_pageSelected = m_pageSelected;
    reader->m_errorText = m_errorText;
    reader->m_deletionRefusals = m_deletionRefusals;
    reader->m_current = reader->Root();
    reader->m_child = nullptr;
    return reader;
}

// The result has no document and m_error set, so reads through it fail and leave the caller's
// values as they were; the reason stays in m_errorText.
std::unique_ptr<XDataFile> XDataFile::Refused(const wxString& path, const wxString& why)
{
    auto reader = std::make_unique<XDataFile>();
    reader->m_path = path;
    reader->m_saved = true;
    reader->m_error = true;
    reader->m_errorText = why;
    return reader;
}

void XDataFile::SetVersionTextSource(VersionTextSource source)
{
    // Null brings back the default, so the stored pointer is never null and CreateDocument can
    // call it unchecked.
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
    // These point into the tree of the document let go above and could dangle if kept.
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
    // MoveToElement enters the block it finds, so the position can end inside the common or
    // imposition block and not at the root. The imposition block is tried only when there is no
    // common one.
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
    // The file version sets the whole word and the software version is then added in the upper
    // half, so the order matters: 5 and 3 give 0x00030005.
    if (const wxXmlNode* element = FindRootChild(Root(), XmlFileVersionName))
        if (ParseInt32Text(ElementText(element), number))
            m_versionWord = static_cast<uint32_t>(number);
    if (const wxXmlNode* element = FindRootChild(Root(), XmlSoftwareVersionName))
        if (ParseInt32Text(ElementText(element), number))
            m_versionWord |= static_cast<uint32_t>(number) << 16;
}

void XDataFile::CreateDocument()
{
    m_document = std::make_shared<wxXmlDocument>();
    auto* root = new wxXmlNode(wxXML_ELEMENT_NODE, XmlRootName);
    m_document->SetRoot(root);
    m_current = root;
    m_lastWritten = nullptr;
    // The entry for the root. EndBlock never takes it off, so values can be written at the top
    // level without a BeginBlock.
    m_blockStack.assign(1, 1);

    // Returns the text node, not the element, so that the two version texts can be changed after
    // the header is written.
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
    // Set before the save is tried, so there is one attempt only: a failure is reported by this
    // call, and a later Close returns true.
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

// Looks among the children of m_current (relative) or of the root for the name, and with
// matchValue for a value attribute equal to value. A relative search starts behind m_child and,
// unless noWrap, goes round to the first child, so values may be read in any order. A block found
// becomes m_current, a value becomes m_child; on failure the position stays as it was.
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
        // The cursor's own element is tried last: with children A, B, C and the cursor on B the
        // order is C, A, B. Reading the same tag twice can thus return the same element.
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
        // No element carries the value, so one without a value attribute will do, searched forward
        // from m_child and without going round. Asking for 0, 1 and 2 in turn thus takes three
        // unnumbered elements of one name in their order in the file.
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

// A block keeps its value in the attribute, since its content is its children; a plain value keeps
// it in its text. Finding a block also enters it, so the caller has to leave it again.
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

// A missing element gives false even with defTrue, which only settles what unexpected text means:
// "yes" is true with it and false without. The position is put back in either case.
bool XDataFile::GetBoolElement(const wxString& name, bool defTrue)
{
    wxXmlNode* const current = m_current;
    wxXmlNode* const child = m_child;
    bool result = false;
    if (MoveToElement(name, false, true))
    {
        // Blanks alone, as a flag written by hand across lines, say no more
        // than an empty element.
        const wxXmlNode* first = m_child->GetChildren();
        if (!first || IsBlankText(first->GetContent()))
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

// AddChild walks to the last child each time, so a long block would take time growing with the
// square of its length; inserting behind m_lastWritten needs no walk. The other way serves a
// block's first child, when there is nothing to walk.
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

// Adds one element under m_current. A plain value puts text in a text node and attribute, if
// given, in the value attribute; a block puts attribute, or else text, in the value attribute and
// stays open until EndBlock.
void XDataFile::SetValueElement(int tag, const wxString& text, const wxString& attribute)
{
    if (!CanWrite())
        return;
    const bool isBlock = IsBlockTag(tag);
    const wxString& name = XmlElementName(tag);
    if (name.empty() || m_blockStack.back() == 0)
    {
        // A block left out still gets an entry, so its EndBlock has something to take off, and the
        // 0 makes everything inside it be left out too.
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

// Blanks are skipped in front only: " 42" is read, "42 " is refused.
bool XDataFile::ParseInt64Text(const wxString& text, int64_t& out)
{
    size_t first = 0;
    while (first < text.length() && wxIsspace(text[first]))
        ++first;
    return ParseWholeNumber(text.Mid(first), std::numeric_limits<int64_t>::min(),
                            std::numeric_limits<int64_t>::max(), out);
}

// Takes true and false in upper or lower case, or a whole number, which is true unless its digits
// are all 0: "-0" is false, "007" true, "1.5" refused. The digits are never converted, so a long
// number cannot overflow.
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

// Reads 0 to 26 as digits, or one letter of either case, A for 0 up to Z for 25.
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
    // Also reached when nothing was parsed: out then still holds the caller's value, and one
    // outside 0 to 26 is set to 0. The text "27" gives 0 and false.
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

// Anywhere means among the root's own children, from the first on; deeper blocks are not searched.
bool XDataFile::FindTagAnywhere(int tag, bool quiet)
{
    return CanRead() && MoveToTag(tag, false);
}

// The block left becomes m_child, so the next EnterTag goes on behind it and a loop can step
// through blocks of one tag. At the root m_current stays and m_child is the root itself, which
// MoveToElement takes for no cursor.
void XDataFile::LeaveBlock()
{
    if (!CanRead())
        return;
    wxXmlNode* parent = m_current->GetParent();
    m_child = m_current;
    if (parent && parent->GetType() != wxXML_DOCUMENT_NODE)
        m_current = parent;
}

// Holds a single position: a second save replaces the first, and Open clears it.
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

// Both must belong to this document. A child that is not directly under element is ignored by the
// next relative search, which then starts at the first child.
void XDataFile::SetXmlPosition(wxXmlNode* element, wxXmlNode* child)
{
    m_current = element;
    m_child = child;
}

// ---------------------------------------------------------------------------
// Reading

DataFile& XDataFile::GetString(wxString& out, int tag)
{
    // A failed search leaves out as it was, so the caller sets its default beforehand.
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

// Reads a group number, 0 to 26 or a letter, so 40 leaves out unchanged; GetIntOr takes the full
// range of int.
DataFile& XDataFile::GetInt(int& out, int tag)
{
    wxString text;
    // A copy, since ParseGroupNumber can set its output to 0 on failure.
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

// Looks for the block from the root and stays inside it afterwards, whether or not the tag is
// found there.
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

// Pairs with PutInt: index is compared with the value attribute and the number comes from the
// text. A block tag gives def, as entering a block clears m_child.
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
    // Read as signed 32 bits: "-1" gives 4294967295, while "4294967295" itself is out of range and
    // refused.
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

// A block tag opens a block with s as its value attribute, so it needs an EndBlock just as
// BeginBlock does.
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

// Values from 2147483648 up go through int and come out negative; FindUInt's cast turns them back.
DataFile& XDataFile::PutUInt(unsigned v, int tag)
{
    SetValueElement(tag, IntText(static_cast<int>(v)), wxString());
    return *this;
}

// A tag that is no block is ignored and gets no stack entry; an EndBlock for it would close the
// block around it.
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
    // A block left out never became m_current, so only a written one moves the position up; the
    // next element then goes behind it.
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
    // Bits 16 to 30 belong to the software version; the mask keeps the low 16 bits and the sign.
    const uint32_t wanted = static_cast<uint32_t>(version) & 0x8000FFFFu;
    // The version only rises: with 3 stored, 2 is ignored and 5 turns 0x00020003 into 0x00020005.
    if (static_cast<int32_t>(m_versionWord & 0x8000FFFFu) >= static_cast<int32_t>(wanted))
        return;
    m_versionWord = wanted | (m_versionWord & 0x7FFF0000u);
    if (m_fileVersionText)
        SetNodeText(m_fileVersionText, IntText(version));
}

// Expects the version already shifted: 0x00030000 is stored as it is and written as 3, which
// ReadHeaderVersions shifts up again. A reader changes only its word.
void XDataFile::SetSoftwareVersion(int version)
{
    m_versionWord = (m_versionWord & 0x8000FFFFu) | (static_cast<uint32_t>(version) & 0x7FFF0000u);
    if (m_forWrite && m_softwareVersionText)
        SetNodeText(m_softwareVersionText, IntText(version / 65536));
}
