#pragma once
// The engine on the viewer's function tables: host documents, the
// read-document cache, the list of host documents with unsaved changes and
// the notifications that keep it, the export retry, and showing files in
// the viewer. Host thread only.

#include "DataCopyCos.h"
#include "PdfFunc.h"

#include "hostsdk/HostCoreTables.h"
#include "hostsdk/HostPdfTables.h"

#include <unordered_map>
#include <vector>

#include <wx/arrstr.h>
#include <wx/hashmap.h>
#include <wx/string.h>

class AcroFunc : public PdfFunc
{
public:
    // Source documents read by path are kept open up to this many.
    static constexpr size_t ReadDocumentLimit = 30;

    AcroFunc();
    ~AcroFunc() override;

    wxString GetDocumentPath(HostDocument document) override;
    void RefreshModifiedDocuments() override;
    void CloseQueuedDocuments() override;
    bool ConsumeRetry() override;
    bool HasRetry() override { return retriesLeft > 0; }
    void QuitHost() override;
    void CloseHostDocument(HostDocument document) override;
    HostDocument OpenHostDocument(const wxString& path, int32_t requestor) override;
    void TrackPdfVersion(HostDocument document) override;
    HostDocument GetActiveHostDocument(int32_t requestor) override;
    void RegisterChangeNotifications() override;
    int32_t GetPageCount(HostDocument document) override;
    void MakeUniqueDocumentName(wxString& name) override;
    void ShowInHost(CommandData& command) override;
    void ActivateHostWindow(CommandData& command) override;
    void DiscardOutput() override;

    void UnregisterChangeNotifications();
    // A source document for reading resources, colours and metadata, kept
    // in the read-document cache; a requestor below 0 records no error.
    HostDocument GetHostDocument(const wxString& path, int32_t requestor);
    size_t GetReadDocumentCount() const { return readPaths.size(); }

    // The path of the file behind a host document; empty for none.
    static wxString HostDocumentPath(hostsdk::Document document);
    // The view showing the file, or null.
    static hostsdk::View FindOpenHostView(const wxString& path);
    // The name made unique among the titles (compared without case).
    static wxString UniqueNameAmong(const wxString& name, const wxArrayString& titles);

    // The output document being built (null between exports).
    hostsdk::Document outputDocument = nullptr;

    // The output document's membership object of a layer, made with its
    // group on first use; null for an empty name.
    hostsdk::PDOCMD GetLayerMembership(const wxString& layerName);
    // Replaces the element by a layer container holding it (the element's
    // own reference is released); without a layer the element stays.
    void PutInLayer(hostsdk::PDEElement& element, const wxString& layerName);
    // The layer container holding the element, or the element itself
    // without a layer; the element's own reference is kept.
    hostsdk::PDEElement WrapInLayer(hostsdk::PDEElement element, const wxString& layerName);

    // Layers of the output document by name (exact comparison).
    std::unordered_map<wxString, hostsdk::PDOCMD, wxStringHash, wxStringEqual> layerMap{193};
    // Copies source objects into the output document.
    DataCopyCos copier;

private:
    // A host path from a file path; null when the viewer makes none.
    static hostsdk::PathName MakeHostPath(const wxString& path);

    // The read-document cache: path, document, and whether the document
    // needed saving when it was opened.
    wxArrayString readPaths;
    std::vector<hostsdk::Document> readDocuments;
    std::vector<int32_t> readNeedsSave;
    // Page contents changed (34), pages changed (24), document notice (108).
    hostsdk::Callback changeCallbacks[3] = {nullptr, nullptr, nullptr};
};

// The last viewer window brought forward; the GUI thread raises it.
extern std::atomic<uintptr_t> hostWindowHandle;
