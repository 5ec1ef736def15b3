#pragma once

#include <cstddef>
#include <string>

#include <wx/string.h>

// Decides whether bytes handed in from outside (a control file dropped into a
// hot folder, an XML job from anywhere) may be made into a document, by one
// parse with expat that builds nothing and only measures.
//
// Refused outright: a document type declaration (data files never need one;
// without it no entity can be declared, expanded or fetched) and anything
// that is not well-formed. Bounded: element nesting (tree code recurses
// along it), elements and attributes (each costs a node of a few hundred
// bytes), attributes of one element, the markup that the program never
// writes (comments, processing instructions, CDATA sections, names) and the
// decoded size of all texts and attribute values. Texts and attribute values
// hold what the program itself writes (names, paths, mark texts), so only
// the size of the file bounds them.
class XmlInputGuard
{
public:
    // Largest file that is read; control files and XML jobs are far smaller.
    static constexpr size_t MaxFileSize = 64u * 1024u * 1024u;
    // Jobs nest a handful of levels.
    static constexpr int MaxNesting = 512;
    // Longest comment, processing instruction, CDATA section, end tag and
    // element or attribute name.
    static constexpr size_t MaxMarkupLength = 16u * 1024u;
    // The program writes at most one attribute an element.
    static constexpr int MaxAttributes = 32;
    // Elements and attributes together.
    static constexpr size_t MaxNodes = 1000000u;
    // All texts, CDATA sections and attribute values, decoded to UTF-8: a
    // one-byte encoding may double the bytes of the file.
    static constexpr size_t MaxTextSize = MaxFileSize;

    // True when the bytes may be parsed into a document; otherwise false and
    // why tells the first reason found, for the user or the log.
    static bool Check(const std::string& bytes, wxString& why);
};
