#pragma once

#include <memory>
#include <string>

#include <wx/string.h>

class wxXmlDocument;

// Reading and writing whole XML documents as files.
//
// Read takes bytes from outside: the file must be a regular file within the
// size limit and pass XmlInputGuard before a document is built from it. The
// document is built by expat directly, in time and memory proportional to
// the file, with the node layout of the toolkit's own reader: elements with
// their attributes in order, texts without the whitespace-only pieces between
// elements, CDATA sections, comments and processing instructions. Unlike that
// reader, the text that is an element's only content is kept exactly, even
// when it is only blanks or begins with empty lines: it is a value.
//
// Write puts the document, indented by two spaces a level, in place of the
// file only once it is completely on disk, and syncs the folder so that the
// new file survives a power loss (AtomicFile).
class XmlDocumentFile
{
public:
    // The document, or null with why telling the reason.
    static std::unique_ptr<wxXmlDocument> Read(const wxString& path, wxString& why);
    // Builds a document from bytes that XmlInputGuard::Check accepted.
    static std::unique_ptr<wxXmlDocument> Parse(const std::string& bytes, wxString& why);
    // False with why telling the reason when the file could not be replaced;
    // the old file is then left as it was.
    static bool Write(const wxXmlDocument& document, const wxString& path, wxString& why);
};
