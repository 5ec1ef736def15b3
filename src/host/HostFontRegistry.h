#pragma once
// The host font objects made while one output document is built, each
// paired with the PoDoFo font that measures its texts, so that each face and
// style is made once and the fonts used are embedded when the document is
// saved. Host thread only.

#include "hostsdk/HostPdfTables.h"

#include <cstdint>
#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

namespace PoDoFo
{
class PdfFont;
class PdfMemDocument;
} // namespace PoDoFo

// Owner of the document measuring fonts are made in, deleted where PoDoFo's
// types are complete.
struct ScratchDocumentDeleter
{
    void operator()(PoDoFo::PdfMemDocument* document) const;
};
using ScratchDocument = std::unique_ptr<PoDoFo::PdfMemDocument, ScratchDocumentDeleter>;

// The face record of one registry entry.
class FontPar
{
public:
    FontPar() = default;
    FontPar(bool bold_, bool italic_, bool identity_, const wxString& name)
        : bold(bold_), italic(italic_), identity(identity_)
    {
        names.Add(name);
    }
    virtual ~FontPar() = default;

    wxString GetFirstName() const { return names.empty() ? wxString() : names[0]; }

    // The style the lookup found, not necessarily the one asked for.
    bool bold = false;
    bool italic = false;
    // The host font object takes the Identity-H encoding.
    bool identity = false;
    // The requested faces this entry serves (compared with case).
    wxArrayString names;
};

// Host font creation flags of the registry.
constexpr int HostFontEmbedFlags = 11;   // embed, will subset, by glyph id
constexpr int HostFontNoEmbedFlags = 12; // do not embed, by glyph id
constexpr int HostFontIdentityFlags = 75; // 11 and a ToUnicode map

class HostFontRegistry
{
public:
    HostFontRegistry() = default;
    HostFontRegistry(const HostFontRegistry&) = delete;
    HostFontRegistry& operator=(const HostFontRegistry&) = delete;
    // Frees the records; the host font objects are the host's by then.
    ~HostFontRegistry() = default;

    int Find(const wxString& face, bool bold, bool italic, bool identity) const;
    int FindBySystemFont(hostsdk::PDSysFont systemFont, bool identity) const;
    void Add(hostsdk::PDSysFont systemFont, hostsdk::PDEFont hostFont, int createFlags,
             PoDoFo::PdfFont* measuringFont, const FontPar& face);
    // Completes the embedding of every used font that may be embedded,
    // then releases every host font object and empties the registry.
    // Failures are posted for the requestor and do not stop the others.
    void EmbedUsedFonts(hostsdk::CosDoc document, int32_t requestor);
    void ReleaseAll();
    // Marks the entry of the host font object as written with.
    void MarkUsed(hostsdk::PDEFont hostFont);

    size_t GetCount() const { return faces.size(); }
    bool IsEmpty() const { return faces.empty(); }

    std::vector<std::unique_ptr<FontPar>> faces;
    std::vector<hostsdk::PDSysFont> systemFonts;
    std::vector<hostsdk::PDEFont> hostFonts;
    std::vector<PoDoFo::PdfFont*> measuringFonts;
    std::vector<int> used;
    std::vector<int> createFlags;

private:
    void Empty();
};
