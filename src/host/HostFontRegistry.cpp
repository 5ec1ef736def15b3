/*
 * Keeps the fonts of one output document in six parallel vectors, where one index stands for one
 * entry in all of them. The two lookups give such an index or -1, and Add either appends to every
 * vector or gives an existing entry one more face name. MarkUsed sets the flag that EmbedUsedFonts
 * later reads. EmbedUsedFonts and ReleaseAll both release the host font objects and leave the
 * registry empty, so an index or host font taken earlier must not be used after them.
 */
#include "HostFontRegistry.h"

#include "EngineReply.h"
#include "HostTables.h"

#include <podofo/podofo.h>

using namespace hostsdk;

void ScratchDocumentDeleter::operator()(PoDoFo::PdfMemDocument* document) const
{
    delete document;
}

int HostFontRegistry::Find(const wxString& face, bool bold, bool italic, bool identity) const
{
    for (size_t i = 0; i < faces.size(); ++i)
    {
        const FontPar& par = *faces[i];
        if (par.names.Index(face, true) == wxNOT_FOUND || par.bold != bold || par.italic != italic)
            continue;
        // Asking without identity accepts an entry of either kind; asking with it accepts identity
        // entries only.
        if (identity && !par.identity)
            continue;
        // The first matching entry decides: when it has no host font the answer is -1, and later
        // entries are not looked at.
        return hostFonts[i] != nullptr ? static_cast<int>(i) : -1;
    }
    return -1;
}

int HostFontRegistry::FindBySystemFont(PDSysFont systemFont, bool identity) const
{
    for (size_t i = 0; i < systemFonts.size(); ++i)
    {
        if (systemFonts[i] != systemFont)
            continue;
        // Here the host font itself is asked whether it is multi-byte; the identity flag of the
        // face record plays no part.
        if (identity && !(hostFonts[i] != nullptr && host::EditRead().FontIsMultiByte(hostFonts[i])))
            continue;
        return static_cast<int>(i);
    }
    return -1;
}

void HostFontRegistry::Add(PDSysFont systemFont, PDEFont hostFont, int flags, PoDoFo::PdfFont* measuringFont,
                           const FontPar& face)
{
    for (size_t i = 0; i < faces.size(); ++i)
        if (systemFonts[i] == systemFont && hostFonts[i] == hostFont)
        {
            // For a known pair of system font and host font only the face name is kept; the flags,
            // measuring font and style passed in are dropped.
            faces[i]->names.Add(face.GetFirstName());
            return;
        }
    faces.push_back(std::make_unique<FontPar>(face));
    systemFonts.push_back(systemFont);
    hostFonts.push_back(hostFont);
    measuringFonts.push_back(measuringFont);
    used.push_back(0);
    createFlags.push_back(flags);
}

void HostFontRegistry::MarkUsed(PDEFont hostFont)
{
    for (size_t i = 0; i < hostFonts.size(); ++i)
        if (hostFonts[i] == hostFont)
        {
            used[i] = 1;
            return;
        }
}

void HostFontRegistry::EmbedUsedFonts(CosDoc document, int32_t requestor)
{
    for (size_t i = 0; i < faces.size(); ++i)
    {
        // Flags 11 and 75 pass this test, while 12 has neither the embed nor the subset bit and is
        // skipped.
        if (used[i] != 0 && hostFonts[i] != nullptr && (createFlags[i] & (PDEFontEmbed | PDEFontWillSubset)) != 0)
        {
            host::InHostFrame([&] { host::EditWrite().FontEmbedNow(hostFonts[i], document); },
                              [&](const HostError& error)
                              {
                                  PostEngineMessage(requestor, wxS("Font Error: ") + host::HostErrorText(error),
                                                    true);
                              });
        }
        // Outside the test above, so that unused and non-embedded fonts are released too, and
        // after the embedding, which still needs the object.
        if (hostFonts[i] != nullptr)
            host::InHostFrame([&] { host::EditWrite().ObjectRelease(hostFonts[i]); });
    }
    Empty();
}

void HostFontRegistry::ReleaseAll()
{
    for (PDEFont font : hostFonts)
        if (font != nullptr)
            host::InHostFrame([&] { host::EditWrite().ObjectRelease(font); });
    Empty();
}

void HostFontRegistry::Empty()
{
    // All six are cleared together to keep the indices aligned. The measuring fonts are only
    // forgotten here, not deleted.
    faces.clear();
    systemFonts.clear();
    hostFonts.clear();
    measuringFonts.clear();
    used.clear();
    createFlags.clear();
}
