// Fonts of mark texts: host font objects made once per face and style for
// the output document, each with the PoDoFo font that measures its texts,
// and the list of faces the host can write. Host thread only.

#include "AcroFunc.h"

#include "EngineReply.h"
#include "HostFontLookup.h"
#include "HostTables.h"
#include "InstalledFonts.h"
#include "MessageText.h"
#include "PdfFonts.h"
#include "TextTable.h"

#include <podofo/podofo.h>

using namespace hostsdk;

namespace
{

// The unchecked cast relies on the host's font entry holding a table of exactly this type.
const PDSysFontTable& SysFonts()
{
    return *static_cast<const PDSysFontTable*>(host::Host().pdSysFont.table);
}

} // namespace

// The caller's document is replaced at once, while the clean-up below depends on the registry.
// With entries left, scratchDocument's fonts and fontRecords stay, as the measuring pointers in
// those entries still refer to them.
void AcroFunc::NewScratchFontDocument(std::unique_ptr<PoDoFo::PdfMemDocument>& document)
{
    document = std::make_unique<PoDoFo::PdfMemDocument>();
    // The measuring fonts of registered host fonts live in the scratch
    // document; they are forgotten only once no entry points at them.
    if (!fontRegistry.IsEmpty())
        return;
    if (scratchDocument)
        ClearDocumentFonts(*scratchDocument);
    fontRecords.Clear();
}

// The member is cleared before the host call, so an error raised in the release cannot leave a
// pointer behind that would be released a second time. Calling it with nothing held does nothing.
void AcroFunc::ReleaseEditObject()
{
    if (heldTextObject == nullptr)
        return;
    PDEText text = heldTextObject;
    heldTextObject = nullptr;
    host::InHostFrame([&] { host::EditWrite().ObjectRelease(text); });
}

// Returns null after posting a message when no font can be made; *measuringFont is null from the
// start and is filled on success. It can also stay null beside a valid host font, so callers have
// to test both.
PDEFont AcroFunc::GetMarkFont(const wxString& face, bool bold, bool italic, bool singleByte,
                              PoDoFo::PdfFont** measuringFont, int32_t requestor)
{
    if (measuringFont != nullptr)
        *measuringFont = nullptr;
    int16_t major = 0, minor = 0;
    host::View().appVersion(&major, &minor);
    const bool identity = major >= 7 && !singleByte;

    // The identity flag is part of the key: one face can have an entry for single-byte texts and
    // another for glyph-coded ones. On host version 6 the flag is false for both, so they share
    // one.
    const int known = fontRegistry.Find(face, bold, italic, identity);
    if (known >= 0)
    {
        if (measuringFont != nullptr)
            *measuringFont = fontRegistry.measuringFonts[known];
        return fontRegistry.hostFonts[known];
    }

    if (!scratchDocument)
        scratchDocument.reset(new PoDoFo::PdfMemDocument());
    PDEFont result = nullptr;
    host::InHostFrame(
        [&]
        {
            wxString working = face;
            wxArrayString tried;
            std::vector<void*> rejected;
            std::string atom;
            wxString found;
            bool b = bold, i = italic;
            PDSysFont system = MatchSystemFont(scratchDocument.get(), working, b, i, atom, found, !identity, face,
                                               tried, rejected);
            if (system == nullptr)
            {
                PostEngineMessage(requestor, FormatMsgStr(GetTextForKey(wxS("MSG/FONTERROR")), face), true);
                return;
            }
            const FontPar par(b, i, identity, face);
            // Two face names can lead to the same system font. The host font made for the first is
            // reused, and a further entry under the new request lets the next call end at Find
            // above.
            const int registered = fontRegistry.FindBySystemFont(system, identity);
            if (registered >= 0)
            {
                result = fontRegistry.hostFonts[registered];
                PoDoFo::PdfFont* measuring = fontRegistry.measuringFonts[registered];
                fontRegistry.Add(system, result, fontRegistry.createFlags[registered], measuring, par);
                if (measuringFont != nullptr)
                    *measuringFont = measuring;
                return;
            }

            PDSysFontAttrs attrs;
            SysFonts().SysFontGetAttrs(system, &attrs);
            const bool restricted = (attrs.protection & (PDSysFontNoEmbedding | PDSysFontNoEditing)) ==
                                    (PDSysFontNoEmbedding | PDSysFontNoEditing);
            const int flags = restricted ? HostFontNoEmbedFlags : HostFontEmbedFlags;
            // A font whose licence forbids embedding is never marked for it.
            const uint32_t identityFlags =
                restricted ? HostFontNoEmbedFlags | PDEFontCreateToUnicode : HostFontIdentityFlags;
            // A face the host cannot write by glyph ids gets a plain font.
            const bool byGlyphs = identity && SysFonts().SysFontVerifyEncoding(system, "Identity-H") != -1;
            // The plain font is still registered under the identity key, so a request for glyph
            // ids may return a font without them. IsGlyphMode therefore asks the font itself.
            PDEFont hostFont = byGlyphs ? host::EditWrite().FontCreateFromSysFont(system, identityFlags, "Identity-H")
                                        : host::EditWrite().FontCreateFromSysFont(system, flags, nullptr);
            const wxString hostName = attrs.name != nullptr ? wxString::FromUTF8(attrs.name) : wxString();
            PoDoFo::PdfFont* measuring = CreateMeasuringFontWithFallback(fontRecords, *scratchDocument, working,
                                                                         found, hostName, b, i, face);
            // A measuring font without a usable character map brings a message but is kept, and
            // the text goes on with it.
            if (measuring != nullptr && !HasUsableCharmap(measuring))
                PostEngineMessage(requestor, FormatMsgStr(GetTextForKey(wxS("MSG/FONTERROR")), hostName), true);
            // Glyph mode needs a measuring font, so an Identity-H font would be of no use here. It
            // is released and a plain one takes its place, registered with a null measuring font.
            if (measuring == nullptr)
            {
                host::EditWrite().ObjectRelease(hostFont);
                hostFont = nullptr;
                hostFont = host::EditWrite().FontCreateFromSysFont(system, flags, nullptr);
            }
            fontRegistry.Add(system, hostFont, flags, measuring, par);
            result = hostFont;
            if (measuringFont != nullptr)
                *measuringFont = measuring;
        },
        [&](const HostError& error)
        {
            wxString text = host::HostErrorText(error);
            if (text.empty())
                text = GetTextForKey(wxS("MSG/PDFERROR"));
            PostEngineMessage(requestor, text, true);
            result = nullptr;
        });
    return result;
}

// Fills command.strings with the installed faces the host also finds in WinAnsiEncoding, then
// reads page colours from a temporary document. command.object must be null or point at a Barvy.
void AcroFunc::ListHostSystemFaces(CommandData& command)
{
    wxArrayString faces = ListInstalledFaces();
    wxArrayString kept;
    for (const wxString& face : faces)
    {
        bool found = false;
        host::InHostFrame(
            [&]
            {
                // The buffer needs a name of its own: attrs.name points into it and must stay
                // valid until FindSysFont returns.
                const wxScopedCharBuffer name = face.utf8_str();
                PDSysFontAttrs attrs;
                attrs.name = name.data();
                attrs.encoding = "WinAnsiEncoding";
                found = SysFonts().FindSysFont(&attrs, 1) != nullptr;
            });
        if (found)
            kept.Add(face);
    }
    command.strings = std::make_unique<wxArrayString>(kept);

    host::InHostFrame(
        [&]
        {
            PDDoc document = host::Model().DocCreate();
            // Coordinates are 16.16 fixed numbers, so 0x10000 is 1.0 and the page measures one
            // point by one. It exists just to be read as page 0 and goes when the document is
            // closed.
            const hostsdk::FixedRect onePoint{0, 0x10000, 0x10000, 0};
            PDPage page = host::Model().DocCreatePage(document, -1, onePoint);
            host::Model().PageRelease(page);
            if (auto* colours = static_cast<Barvy*>(command.object))
                *colours = GetPageColours(document, 0);
            host::Model().DocClose(document);
        });
}
