#pragma once

#include <memory>
#include <vector>

#include <wx/arrstr.h>
#include <wx/string.h>

class wxXmlDocument;
class wxXmlNode;

// One PDF/X identification property found in a source packet.
class PDFXcont
{
public:
    PDFXcont() = default;
    PDFXcont(const wxString& declaration, const wxString& uri, const wxString& name, const wxString& value)
        : declaration(declaration), uri(uri), name(name), value(value)
    {
    }
    virtual ~PDFXcont() = default;
    PDFXcont(const PDFXcont&) = default;
    PDFXcont& operator=(const PDFXcont&) = default;

    // "xmlns:" and the property's prefix, as declared on the source's description.
    wxString declaration;
    wxString uri;
    // Qualified name as found.
    wxString name;
    wxString value;
};

// What one output document's metadata is derived from: the sources' packets,
// creator tools, producers, trapped states and PDF/X identification, folded
// in source by source while sheets are filled and emptied once the output's
// packet is written.
class XmpJobState
{
public:
    XmpJobState();
    ~XmpJobState();
    XmpJobState(const XmpJobState&) = delete;
    XmpJobState& operator=(const XmpJobState&) = delete;

    void Reset();
    // Drops the packets read so far and compares again from the next source.
    void RestartPacketMerge();

    void AddCreatorTool(const wxString& text);
    void AddProducer(const wxString& text);
    wxString GetCreatorToolText() const;
    wxString GetProducerText() const;

    // Records the identification of the first source (sourceCount 1) or
    // compares a later source's with it, clearing pdfxAgrees on a difference.
    void CollectPdfxIdentification(const wxXmlDocument& packet, size_t sourceCount);

    std::unique_ptr<wxXmlDocument> firstPacket;
    std::unique_ptr<wxXmlDocument> comparisonPacket;
    bool mergePackets = true;
    bool outputIntentsAgree = true;
    bool trappedNotFalse = false;
    bool pdfxAgrees = true;
    std::vector<PDFXcont> pdfxElements;
    std::vector<PDFXcont> pdfxAttributes;
    wxString producerName = "Vorlex Radozur Plugin";
    wxArrayString creatorTools;
    wxArrayString producers;

private:
    bool CheckPdfxEntries(const wxXmlNode* description);
};

// The chain merged into the output's packet to set its title.
std::unique_ptr<wxXmlNode> MakeTitleBranch(const wxString& title);
// The chain that carries one identification property.
std::unique_ptr<wxXmlNode> MakePdfxBranch(const PDFXcont& property);
// The packet text handed over last: no U+FEFF and no XML declaration at its
// start (after leading white space), nor line breaks right after it.
wxString WithoutXmlDeclaration(const wxString& text);
