/*
 * Measures XML input in a single expat pass and refuses it at the first limit it breaks. Check
 * registers the static callbacks of Measure and passes the object as user data; the callbacks cast
 * it back, add up depth, nodes and text, and test lengths. A callback has no return value, so
 * Refuse keeps the reason and stops the parser, which makes XML_Parse fail. Check then tells a
 * broken limit from a syntax error by whether a reason was kept.
 */
#include "XmlInputGuard.h"

#include <climits>
#include <cstring>

#include "ExpatParser.h"

namespace
{
// What one measuring parse has seen so far.
class Measure
{
public:
    explicit Measure(XML_Parser parser) : m_parser(parser) {}

    // Stops the parse with the reason, which names the line it was found on.
    void Refuse(const wxString& reason)
    {
        // Expat may still deliver a few callbacks after it was told to stop. Keeping the first
        // reason stops them from replacing it with a later one.
        if (m_why.empty())
            m_why = wxString::Format(wxT("%s (line %lu)"), reason,
                                     static_cast<unsigned long>(XML_GetCurrentLineNumber(m_parser)));
        // XML_FALSE makes the stop final rather than a pause, so XML_Parse returns an error and
        // not a suspended state.
        XML_StopParser(m_parser, XML_FALSE);
    }

    // Exactly 16384 bytes still pass. The result lets a callback leave early once the parse has
    // been refused.
    bool CheckMarkup(size_t length, const wxChar* what)
    {
        if (length <= XmlInputGuard::MaxMarkupLength)
            return true;
        Refuse(wxString::Format(wxT("%s is longer than %zu KiB"), what, XmlInputGuard::MaxMarkupLength / 1024));
        return false;
    }

    // Length of the current piece of markup in bytes of the input, delimiters such as those of a
    // comment included. A negative count would become a huge size_t, hence the test.
    size_t CurrentLength() const
    {
        const int count = XML_GetCurrentByteCount(m_parser);
        return count > 0 ? static_cast<size_t>(count) : 0;
    }

    static void XMLCALL StartElement(void* data, const XML_Char* name, const XML_Char** attributes)
    {
        auto* self = static_cast<Measure*>(data);
        self->m_lastStart = XML_GetCurrentByteIndex(self->m_parser);
        if (!self->CheckMarkup(std::strlen(name), wxT("An element name")))
            return;
        // Counts the element before testing, so level 512 is accepted and level 513 refused.
        if (++self->m_depth > XmlInputGuard::MaxNesting)
            return self->Refuse(
                wxString::Format(wxT("Elements nest deeper than %i levels"), XmlInputGuard::MaxNesting));
        int count = 0;
        // Expat passes names and values alternately in one array that ends with a null pointer,
        // hence the step of two.
        for (const XML_Char** attribute = attributes; *attribute; attribute += 2, ++count)
        {
            if (!self->CheckMarkup(std::strlen(attribute[0]), wxT("An attribute name")) ||
                !self->AddText(std::strlen(attribute[1])))
                return;
        }
        if (count > XmlInputGuard::MaxAttributes)
            return self->Refuse(
                wxString::Format(wxT("An element has more than %i attributes"), XmlInputGuard::MaxAttributes));
        // An element with two attributes adds 3.
        self->m_nodes += 1 + static_cast<size_t>(count);
        if (self->m_nodes > XmlInputGuard::MaxNodes)
            self->Refuse(wxString::Format(wxT("The file holds more than %zu elements and attributes"),
                                          XmlInputGuard::MaxNodes));
    }

    static void XMLCALL EndElement(void* data, const XML_Char*)
    {
        auto* self = static_cast<Measure*>(data);
        // Balances the increment in StartElement, so the depth is the number of elements open now,
        // not of all seen.
        --self->m_depth;
        // An empty-element tag ends where it starts; its attribute values
        // are no end tag.
        if (XML_GetCurrentByteIndex(self->m_parser) != self->m_lastStart)
            self->CheckMarkup(self->CurrentLength(), wxT("An end tag"));
    }

    bool AddText(size_t length)
    {
        m_textSize += length;
        if (m_textSize <= XmlInputGuard::MaxTextSize)
            return true;
        Refuse(wxString::Format(wxT("The texts and attribute values of the file take more than %zu MiB"),
                                XmlInputGuard::MaxTextSize / (1024 * 1024)));
        return false;
    }

    // Expat may deliver one text in several pieces, so a piece says nothing about the whole text;
    // only the running sum is tested.
    static void XMLCALL Text(void* data, const XML_Char*, int length)
    {
        static_cast<Measure*>(data)->AddText(static_cast<size_t>(length));
    }

    static void XMLCALL Comment(void* data, const XML_Char*)
    {
        auto* self = static_cast<Measure*>(data);
        self->CheckMarkup(self->CurrentLength(), wxT("A comment"));
    }

    static void XMLCALL Instruction(void* data, const XML_Char*, const XML_Char*)
    {
        auto* self = static_cast<Measure*>(data);
        self->CheckMarkup(self->CurrentLength(), wxT("A processing instruction"));
    }

    // Expat reports the two ends of a section separately, so the start is kept for EndCData. The
    // content itself arrives through Text and counts there as well.
    static void XMLCALL StartCData(void* data)
    {
        auto* self = static_cast<Measure*>(data);
        self->m_cdataStart = XML_GetCurrentByteIndex(self->m_parser);
    }

    static void XMLCALL EndCData(void* data)
    {
        auto* self = static_cast<Measure*>(data);
        // The current event is the closing mark, and adding its length includes it. A section with
        // 10 bytes of content measures 9 + 10 + 3 = 22.
        const XML_Index end = XML_GetCurrentByteIndex(self->m_parser) + XML_GetCurrentByteCount(self->m_parser);
        self->CheckMarkup(static_cast<size_t>(end - self->m_cdataStart), wxT("A CDATA section"));
    }

    // Expat calls this before it reads the declarations inside the document type, so the parse
    // stops before an entity can be declared.
    static void XMLCALL DocumentType(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int)
    {
        static_cast<Measure*>(data)->Refuse(wxT("The file declares a document type, which data files never have"));
    }

    const wxString& Why() const { return m_why; }

private:
    XML_Parser m_parser;
    wxString m_why;
    int m_depth = 0;
    size_t m_nodes = 0;
    size_t m_textSize = 0;
    XML_Index m_cdataStart = 0;
    XML_Index m_lastStart = -1;
};
} // namespace

bool XmlInputGuard::Check(const std::string& bytes, wxString& why)
{
    why.clear();
    // The second test protects the cast below, because XML_Parse takes the length as an int.
    if (bytes.size() > MaxFileSize || bytes.size() > static_cast<size_t>(INT_MAX))
    {
        why = wxString::Format(wxT("The file is larger than %zu MiB"), MaxFileSize / (1024 * 1024));
        return false;
    }
    const ExpatParser parser = CreateExpatParser();
    if (!parser)
    {
        why = wxT("No memory for the XML parser");
        return false;
    }
    // Expat keeps only the address of this object, so it has to live until XML_Parse has returned.
    Measure measure(parser.get());
    XML_Parser p = parser.get();
    XML_SetUserData(p, &measure);
    XML_SetElementHandler(p, &Measure::StartElement, &Measure::EndElement);
    XML_SetCharacterDataHandler(p, &Measure::Text);
    XML_SetCommentHandler(p, &Measure::Comment);
    XML_SetProcessingInstructionHandler(p, &Measure::Instruction);
    XML_SetCdataSectionHandler(p, &Measure::StartCData, &Measure::EndCData);
    XML_SetStartDoctypeDeclHandler(p, &Measure::DocumentType);
    // The whole file in one call: expat then scans every byte once, however
    // long a single piece of markup is.
    if (XML_Parse(p, bytes.data(), static_cast<int>(bytes.size()), XML_TRUE) == XML_STATUS_OK)
        return true;
    why = measure.Why();
    // No kept reason means that expat itself failed, for example on an unclosed element or an
    // empty file.
    if (why.empty())
        why = wxString::Format(wxT("The file is not well-formed XML at line %lu: %s"),
                               static_cast<unsigned long>(XML_GetCurrentLineNumber(p)),
                               wxString::FromUTF8(XML_ErrorString(XML_GetErrorCode(p))));
    return false;
}
