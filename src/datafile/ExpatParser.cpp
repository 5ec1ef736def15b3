/*
 * Creates expat parsers that also read one-byte encodings expat does not know itself. Expat calls
 * the handler during the parse, when a document declares such an encoding. The handler checks the
 * name, then fills a 256-entry table through wxCSConv.
 */
#include "ExpatParser.h"

#include <cstring>
#include <string>

#include <wx/string.h>
#include <wx/strconv.h>

namespace
{
bool IsAsciiCompatibleOneByteEncoding(const XML_Char* name)
{
    std::string upper(name ? name : "");
    for (char& c : upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    // The upper-cased copy lets windows-1252 match just as WINDOWS-1252 does.
    return upper.rfind("ISO-8859-", 0) == 0 || upper.rfind("WINDOWS-125", 0) == 0;
}

// Fills expat's byte table from the toolkit's converter: ASCII stays as it
// is, every other byte maps to its character or is invalid (-1).
int XMLCALL OneByteEncoding(void*, const XML_Char* name, XML_Encoding* info)
{
    if (!IsAsciiCompatibleOneByteEncoding(name))
        return XML_STATUS_ERROR;
    wxCSConv conv(wxString::FromUTF8(name));
    if (!conv.IsOk())
        return XML_STATUS_ERROR;
    for (int byte = 0; byte < 256; ++byte)
    {
        if (byte < 0x80)
        {
            info->map[byte] = byte;
            continue;
        }
        const char in[2] = {static_cast<char>(byte), 0};
        wchar_t out[4] = {};
        const size_t got = conv.ToWChar(out, 4, in, 1);
        // One byte must give exactly one character: 0x80 in windows-1252 becomes 0x20AC.
        info->map[byte] = got == 1 && out[0] != 0 ? static_cast<int>(out[0]) : -1;
    }
    info->data = nullptr;
    // No converter is needed, as no table entry announces a longer sequence.
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}
} // namespace

ExpatParser CreateExpatParser()
{
    ExpatParser parser(XML_ParserCreate(nullptr));
    if (parser)
        XML_SetUnknownEncodingHandler(parser.get(), &OneByteEncoding, nullptr);
    return parser;
}
