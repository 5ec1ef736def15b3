#pragma once

#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

// Names under which the XML data file stores tagged values and blocks, and
// the fixed names of its document and of hot-folder control files.
//
// The table holds one slot per value tag 0 to 563 and one per block tag
// 0x80000000 to 0x8000001F. A tag whose slot is empty is not stored in XML
// files at all. Names compare exactly (letter case significant).

inline constexpr int XmlValueTagCount = 564;
inline constexpr int XmlBlockTagCount = 32;
inline constexpr int XmlElementNameCount = XmlValueTagCount + XmlBlockTagCount;

// The slot of a tag in XmlElementNames(): the tag itself for a value tag,
// 564 plus the low 31 bits for a block tag; -1 for a tag that has no slot.
int TagToNameIndex(int tag);

// Builds both tables once; later calls do nothing. Safe to call from several
// threads at once.
void BuildXmlElementNames();

// The name table, indexed by TagToNameIndex (built on first use).
const wxArrayString& XmlElementNames();

// The element name of a tag; empty when the tag has no name.
const wxString& XmlElementName(int tag);

// Every tag stored under an element name, in tag order (two tags for the
// shared names such as "bleedleft"); empty when no tag has that name.
std::vector<int> XmlTagsForName(const wxString& name);

// Entry names of a page list; index 0 is the empty word, which never matches.
inline constexpr int PageListWordCount = 7;
const wxArrayString& PageListWords();
// The index (1 to 6) of an entry name, or 0 when it is none.
int PageListWordIndex(const wxString& name);

// Fixed names outside the tables.
inline constexpr const char* XmlRootName = "vorlex-radozur";
inline constexpr const char* XmlValueAttribute = "value";
inline constexpr const char* XmlNumberAttribute = "number";
inline constexpr const char* XmlMaxPageNumberAttribute = "maxpagenumber";

inline constexpr const char* XmlDescriptionName = "description";
inline constexpr const char* XmlFileIdName = "fileid";
inline constexpr const char* XmlAppVersionName = "appversion";
inline constexpr const char* XmlFileVersionName = "fileversion";
inline constexpr const char* XmlSoftwareVersionName = "softwareversion";

inline constexpr const char* XmlAnyInputName = "anyinputname";
inline constexpr const char* XmlPreserveXmlName = "preservexml";
inline constexpr const char* XmlInputFilesName = "inputfiles";
inline constexpr const char* XmlTimeoutName = "timeout";
inline constexpr const char* XmlFileName = "file";
inline constexpr const char* XmlPagesGroupName = "pagesgroup";
inline constexpr const char* XmlIgnorePageName = "ignorepage";
inline constexpr const char* XmlIncrementName = "increment";
inline constexpr const char* XmlStaticName = "static";
inline constexpr const char* XmlOutputFileName = "outputfile";
inline constexpr const char* XmlLogFileName = "logfile";
inline constexpr const char* XmlNameAsPdfName = "nameaspdf";
inline constexpr const char* XmlActionName = "action";
inline constexpr const char* XmlTypeName = "type";
inline constexpr const char* XmlParamsName = "params";

// Words inside page-number expressions.
inline constexpr const char* XmlLastWord = "last";
inline constexpr const char* XmlPagesNumberWord = "pagesnumber";
