#pragma once

#include <memory>

#include <wx/string.h>

class wxXmlDocument;
class wxXmlNode;

// Operations on XMP packets held as XML trees. Packets come from source PDFs,
// so their text is outside input: it is parsed only within the bounds below
// and written back only through the XML writer, which escapes every value.

// Largest packet text that is parsed, in UTF-8 bytes. Packets are a few
// kilobytes; embedded thumbnails make some of them a few hundred.
constexpr size_t MaxXmpPacketBytes = 8u * 1024u * 1024u;
// Deepest element nesting parsed; the tree walks recurse along it.
constexpr int MaxXmpNesting = 256;

// Parses a packet text (one leading U+FEFF and a leading XML declaration are
// skipped). A packet that is too large, nests too deeply, declares a document
// type or is not well-formed gives an empty document (no root). Processing
// instructions and comments outside the root element (the packet wrapper) are
// dropped, and so are processing instructions anywhere in the tree, so that a
// saved packet never carries a source's wrapper.
std::unique_ptr<wxXmlDocument> ParseXmpPacket(const wxString& text);

// Saves the document with indentation step 2; the text starts with the XML
// declaration the writer puts first.
wxString SaveXmpPacket(const wxXmlDocument& document);

// Removes dates, ids and titles (by name, and elements whose text is a date
// and time). True when the node itself was removed; node then designates its
// former next sibling.
bool StripVolatileProperties(wxXmlNode*& node);
// Removes creator tool, producer, trapped state and title.
bool StripOutputOwnedProperties(wxXmlNode*& node);
// Removes the PDF/X identification (properties whose local name begins with
// "GTS_PDFX", as elements or attributes) from the node and all below it.
void StripPdfxIdentification(wxXmlNode* node);
// Turns the attribute-form properties of the node and of its first-child
// chain into elements holding their value.
void ExpandAttributeProperties(wxXmlNode* node);
// True when every text value of each packet is found equal at the same
// element path in the other.
bool XmpPacketsAgree(const wxXmlDocument& a, const wxXmlDocument& b);
// Merges a chain of nodes (each with at most one child) into the document:
// only the part of the chain that the document lacks is added, and a text at
// the chain's end replaces the text found at the deepest match.
void MergeXmpBranch(wxXmlDocument& document, const wxXmlNode* branchRoot);
// True when the text, cut before its first "+", is exactly a date and time
// such as 2015-04-30T10:12:00.
bool IsXmpDateTime(const wxString& text);
