#include "XmlDocumentFile.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <wx/mstream.h>
#include <wx/xml/xml.h>

#include "AtomicFile.h"
#include "ExpatParser.h"
#include "XmlInputGuard.h"

namespace
{
wxString SystemError(const wxChar* what, int err)
{
    return wxString::Format(wxT("%s: %s"), what, wxString::FromUTF8(std::strerror(err)));
}

bool ReadWholeFile(const wxString& path, size_t limit, std::string& out, wxString& why)
{
    const std::string name(static_cast<const char*>(path.fn_str()));
    // Non-blocking, so that a pipe under the file's name cannot hold the
    // reader; it is refused as not a regular file below.
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
    {
        why = SystemError(wxT("The file cannot be opened"), errno);
        return false;
    }
    struct stat info {};
    bool ok = true;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
    {
        why = wxT("The path is not a regular file");
        ok = false;
    }
    else if (static_cast<uint64_t>(info.st_size) > limit)
        ok = false;
    out.clear();
    char buffer[64 * 1024];
    while (ok)
    {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
        {
            why = SystemError(wxT("The file cannot be read"), errno);
            ok = false;
        }
        else if (got == 0)
            break;
        else if (out.size() + static_cast<size_t>(got) > limit)
            ok = false;
        else
            out.append(buffer, static_cast<size_t>(got));
    }
    if (!ok && why.empty())
        why = wxString::Format(wxT("The file is larger than %zu MiB"), limit / (1024 * 1024));
    ::close(fd);
    return ok;
}

// Builds the toolkit's node tree from expat's events. Texts are collected
// whole and made into one node, so that a long text costs its length once.
// The whole content of an element without other children is its value and
// is kept exactly, blanks and line breaks included. Between other children
// (elements, comments, CDATA), whitespace is indentation: as in the
// toolkit's reader, the whitespace-only pieces (expat hands on a text line by
// line) that begin such a text make no node.
class TreeBuilder
{
public:
    TreeBuilder() : m_document(new wxXmlNode(wxXML_DOCUMENT_NODE, wxString())), m_parent(m_document.get()) {}

    std::unique_ptr<wxXmlNode> TakeDocumentNode() { return std::move(m_document); }
    const wxString& Version() const { return m_version; }
    const wxString& Encoding() const { return m_encoding; }

    static void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto* self = static_cast<TreeBuilder*>(data);
        self->FlushText();
        auto* element = new wxXmlNode(wxXML_ELEMENT_NODE, wxString::FromUTF8(name));
        for (const XML_Char** attribute = attributes; *attribute; attribute += 2)
            element->AddAttribute(wxString::FromUTF8(attribute[0]), wxString::FromUTF8(attribute[1]));
        self->Append(element);
        self->m_parent = element;
        self->m_last = nullptr;
    }

    static void XMLCALL EndElement(void* data, const XML_Char*)
    {
        auto* self = static_cast<TreeBuilder*>(data);
        // Nothing but the text inside: all of it is the value.
        if (!self->m_last)
            self->m_leadingBlanks = 0;
        self->FlushText();
        self->m_last = self->m_parent;
        self->m_parent = self->m_parent->GetParent();
    }

    static void XMLCALL Text(void* data, const XML_Char* text, int length)
    {
        auto* self = static_cast<TreeBuilder*>(data);
        if (self->m_leadingBlanks == self->m_text.size() && !self->m_inCData && IsBlank(text, length))
            self->m_leadingBlanks += static_cast<size_t>(length);
        self->m_text.append(text, static_cast<size_t>(length));
    }

    static void XMLCALL StartCData(void* data)
    {
        auto* self = static_cast<TreeBuilder*>(data);
        self->FlushText();
        self->m_inCData = true;
    }

    static void XMLCALL EndCData(void* data)
    {
        auto* self = static_cast<TreeBuilder*>(data);
        self->Append(new wxXmlNode(wxXML_CDATA_SECTION_NODE, wxT("cdata"), wxString::FromUTF8(self->m_text)));
        self->m_text.clear();
        self->m_leadingBlanks = 0;
        self->m_inCData = false;
    }

    static void XMLCALL Comment(void* data, const XML_Char* text)
    {
        auto* self = static_cast<TreeBuilder*>(data);
        self->FlushText();
        self->Append(new wxXmlNode(wxXML_COMMENT_NODE, wxT("comment"), wxString::FromUTF8(text)));
    }

    static void XMLCALL Instruction(void* data, const XML_Char* target, const XML_Char* text)
    {
        auto* self = static_cast<TreeBuilder*>(data);
        self->FlushText();
        self->Append(new wxXmlNode(wxXML_PI_NODE, wxString::FromUTF8(target), wxString::FromUTF8(text)));
    }

    static void XMLCALL Declaration(void* data, const XML_Char* version, const XML_Char* encoding, int)
    {
        auto* self = static_cast<TreeBuilder*>(data);
        if (version)
            self->m_version = wxString::FromUTF8(version);
        if (encoding)
            self->m_encoding = wxString::FromUTF8(encoding);
    }

private:
    static bool IsBlank(const XML_Char* text, int length)
    {
        for (int i = 0; i < length; ++i)
            if (text[i] != ' ' && text[i] != '\t' && text[i] != '\n' && text[i] != '\r')
                return false;
        return true;
    }

    // The text collected since the last node, without its leading
    // whitespace-only pieces unless the caller has cleared their count.
    void FlushText()
    {
        if (m_text.size() > m_leadingBlanks)
            Append(new wxXmlNode(wxXML_TEXT_NODE, wxT("text"),
                                 wxString::FromUTF8(m_text.data() + m_leadingBlanks, m_text.size() - m_leadingBlanks)));
        m_text.clear();
        m_leadingBlanks = 0;
    }

    // After the last child appended, without walking the siblings.
    void Append(wxXmlNode* node)
    {
        if (m_last)
            m_parent->InsertChildAfter(node, m_last);
        else
            m_parent->AddChild(node);
        m_last = node;
    }

    std::unique_ptr<wxXmlNode> m_document;
    wxXmlNode* m_parent;
    wxXmlNode* m_last = nullptr;
    std::string m_text;
    // Bytes at the start of m_text that came in whitespace-only pieces.
    size_t m_leadingBlanks = 0;
    bool m_inCData = false;
    wxString m_version;
    wxString m_encoding;
};

} // namespace

std::unique_ptr<wxXmlDocument> XmlDocumentFile::Read(const wxString& path, wxString& why)
{
    why.clear();
    std::string bytes;
    if (!ReadWholeFile(path, XmlInputGuard::MaxFileSize, bytes, why) || !XmlInputGuard::Check(bytes, why))
        return nullptr;
    return Parse(bytes, why);
}

std::unique_ptr<wxXmlDocument> XmlDocumentFile::Parse(const std::string& bytes, wxString& why)
{
    const ExpatParser parser = CreateExpatParser();
    if (!parser)
    {
        why = wxT("No memory for the XML parser");
        return nullptr;
    }
    XML_Parser p = parser.get();
    TreeBuilder builder;
    XML_SetUserData(p, &builder);
    XML_SetElementHandler(p, &TreeBuilder::StartElement, &TreeBuilder::EndElement);
    XML_SetCharacterDataHandler(p, &TreeBuilder::Text);
    XML_SetCdataSectionHandler(p, &TreeBuilder::StartCData, &TreeBuilder::EndCData);
    XML_SetCommentHandler(p, &TreeBuilder::Comment);
    XML_SetProcessingInstructionHandler(p, &TreeBuilder::Instruction);
    XML_SetXmlDeclHandler(p, &TreeBuilder::Declaration);
    if (XML_Parse(p, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) != XML_STATUS_OK)
    {
        why = wxString::Format(wxT("The file is not well-formed XML at line %lu: %s"),
                               static_cast<unsigned long>(XML_GetCurrentLineNumber(p)),
                               wxString::FromUTF8(XML_ErrorString(XML_GetErrorCode(p))));
        return nullptr;
    }
    auto document = std::make_unique<wxXmlDocument>();
    if (!builder.Version().empty())
        document->SetVersion(builder.Version());
    if (!builder.Encoding().empty())
        document->SetFileEncoding(builder.Encoding());
    document->SetDocumentNode(builder.TakeDocumentNode().release());
    if (!document->GetRoot())
    {
        why = wxT("The file holds no element");
        return nullptr;
    }
    return document;
}

bool XmlDocumentFile::Write(const wxXmlDocument& document, const wxString& path, wxString& why)
{
    why.clear();
    wxMemoryOutputStream stream;
    if (!document.GetRoot() || !document.Save(stream, 2))
    {
        why = wxT("The document cannot be written out");
        return false;
    }
    const wxStreamBuffer* buffer = stream.GetOutputStreamBuffer();
    // A new file gets the permissions any file the user creates gets; a file
    // that is replaced keeps its own.
    std::string error;
    if (WriteFileAtomically(std::string(path.fn_str()), buffer->GetBufferStart(), stream.GetLength(), 0666, true,
                            &error))
        return true;
    why = wxString::FromUTF8(error);
    return false;
}
