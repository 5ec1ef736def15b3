#pragma once
// The metadata operations of one viewer document, as the engine's metadata
// job uses them: its XMP packet and properties (PDMetadata), its trapped
// state and Info title (PDModel) and its catalog's output intents (Cos).
// Host thread only; a failing call raises the host's error.

#include "XmpMetadataJob.h"

#include "hostsdk/HostPdfTables.h"

#include <map>
#include <memory>

class AcroFunc;

class HostXmpDocument : public XmpDocument
{
public:
    explicit HostXmpDocument(hostsdk::PDDoc document) : document(document) {}

    const void* Identity() const override { return document; }
    bool GetMetadata(wxString& packet) override;
    void SetMetadata(const wxString& packet) override;
    wxString GetProperty(const char* namespaceUri, const wxString& name) override;
    void SetProperty(const char* namespaceUri, const char* prefix, const wxString& name,
                     const wxString& value) override;
    wxString GetTrapped() override;
    void SetTrapped(const wxString& name) override;
    void SetInfoTitle(const wxString& title) override;
    bool HasOutputIntents() override;
    // Equal in content: the same entries, numbers, names, strings and
    // stream data, wherever the objects live.
    bool OutputIntentsEqual(XmpDocument& other) override;
    // Replaces this document's output intents by a copy of the source's.
    void CopyOutputIntentsFrom(XmpDocument& source) override;

    hostsdk::PDDoc Document() const { return document; }

private:
    hostsdk::CosObj OutputIntents() const;

    hostsdk::PDDoc document;
};

// The engine's source documents for the metadata job: read through the
// engine's read-document cache.
class HostXmpDocuments : public XmpDocuments
{
public:
    explicit HostXmpDocuments(AcroFunc& engine) : engine(engine) {}
    XmpDocument* Find(const wxString& path, int32_t requestor) override;

private:
    AcroFunc& engine;
    // One wrapper per document handle; a wrapper holds nothing but the
    // handle, so one outliving its document is harmless.
    std::map<hostsdk::PDDoc, std::unique_ptr<HostXmpDocument>> wrappers;
};

// Two objects of any documents are equal in content (dictionaries by keys,
// arrays in order, streams by their dictionaries and decoded data). Objects
// nested deeper than a few hundred levels compare unequal.
bool CosContentEqual(hostsdk::CosObj a, hostsdk::CosObj b);
