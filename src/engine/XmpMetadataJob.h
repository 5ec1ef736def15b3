#pragma once

#include <cstdint>
#include <ctime>
#include <functional>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

#include "XmpJobState.h"

// The metadata operations of one host document, implemented by the host back
// end. Any of them may throw std::exception when the host call fails.
class XmpDocument
{
public:
    virtual ~XmpDocument() = default;
    // The host's handle: the same document gives the same identity.
    virtual const void* Identity() const = 0;
    // The whole packet; false when the document has none.
    virtual bool GetMetadata(wxString& packet) = 0;
    virtual void SetMetadata(const wxString& packet) = 0;
    // Empty when absent.
    virtual wxString GetProperty(const char* namespaceUri, const wxString& name) = 0;
    virtual void SetProperty(const char* namespaceUri, const char* prefix, const wxString& name,
                             const wxString& value) = 0;
    // The trapped value's name; empty when the document has none.
    virtual wxString GetTrapped() = 0;
    virtual void SetTrapped(const wxString& name) = 0;
    // The Info dictionary's "Title".
    virtual void SetInfoTitle(const wxString& title) = 0;
    // The catalog's "OutputIntents".
    virtual bool HasOutputIntents() = 0;
    virtual bool OutputIntentsEqual(XmpDocument& other) = 0;
    virtual void CopyOutputIntentsFrom(XmpDocument& source) = 0;
};

// The engine's host documents, as the metadata job needs them.
class XmpDocuments
{
public:
    virtual ~XmpDocuments() = default;
    // The document open for the path (opened when needed), or null.
    virtual XmpDocument* Find(const wxString& path, int32_t requestor) = 0;
};

extern const char* const XmpNamespaceUri;
extern const char* const XmpMMNamespaceUri;
extern const char* const PdfNamespaceUri;

// Derives the output document's metadata from its sources: each source is
// read once as its first page is imported, and the output's packet is
// written once when the output is saved.
class XmpMetadataJob
{
public:
    XmpMetadataJob(const XmpMetadataJob&) = delete;
    XmpMetadataJob& operator=(const XmpMetadataJob&) = delete;
    // Without documents no reference for output intents can be looked up.
    explicit XmpMetadataJob(XmpDocuments* documents);
    void SetDocuments(XmpDocuments* hostDocuments) { documents = hostDocuments; }

    void CollectSourceMetadata(XmpDocument& document, const wxString& path, int32_t requestor);
    void BuildXmpPacket(XmpDocument& output, const wxString& titlePath, int32_t requestor);
    void ResetJobState();

    XmpJobState state;
    std::vector<const void*> sourceDocuments;
    wxArrayString acceptedIntentPaths;
    wxString intentReferencePath;
    // The time the carried dates take when the output has no CreateDate.
    std::function<std::time_t()> clock = [] { return std::time(nullptr); };

private:
    bool CheckOutputIntents(XmpDocument& document, const wxString& path, int32_t requestor);
    void CarrySourcePacket(XmpDocument& output);
    void WriteMergedPacket(XmpDocument& output, const wxString& titlePath, int32_t requestor);

    XmpDocuments* documents;
};

// The name part of a path: no folder, no last extension.
wxString XmpTitleOfPath(const wxString& path);
