/*
 * Derives one output document's metadata from the sources placed in it. CollectSourceMetadata
 * folds a source into the shared state at most once, keeping one packet as long as later ones
 * agree with it, and one reference path for output intents. BuildXmpPacket then writes in a fixed
 * order: the carried packet, the single properties on top of it, and last the title, output
 * intents and PDF/X identification, the packet being read back for that. It ends by resetting the
 * state, so the sources have to be collected before it runs.
 */
#include "XmpMetadataJob.h"

#include "XmpTree.h"

#include <algorithm>
#include <exception>

#include <wx/filename.h>
#include <wx/xml/xml.h>

const char* const XmpNamespaceUri = "http://ns.adobe.com/xap/1.0/";
const char* const XmpMMNamespaceUri = "http://ns.adobe.com/xap/1.0/mm/";
const char* const PdfNamespaceUri = "http://ns.adobe.com/pdf/1.3/";

namespace
{
wxString WithoutByteOrderMark(const wxString& text)
{
    return !text.empty() && text[0] == wxUniChar(0xFEFF) ? text.Mid(1) : text;
}

// Formats in UTC, so the result does not depend on the machine's time zone; time 0 gives
// 1970-01-01T00:00:00Z. An empty string means the time could not be converted.
wxString UtcTimestamp(std::time_t time)
{
    std::tm parts{};
    if (!gmtime_r(&time, &parts))
        return wxString();
    char text[32];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts) == 0)
        return wxString();
    return text;
}
} // namespace

wxString XmpTitleOfPath(const wxString& path)
{
    wxString name;
    // Null skips the parts that are not wanted: "/out/Sheet.v2.pdf" gives "Sheet.v2".
    wxFileName::SplitPath(path, nullptr, &name, nullptr);
    return name;
}

XmpMetadataJob::XmpMetadataJob(XmpDocuments* documents) : documents(documents) {}

void XmpMetadataJob::ResetJobState()
{
    // The clock and the documents pointer are settings of the job object and outlive a reset.
    state.Reset();
    sourceDocuments.clear();
    acceptedIntentPaths.clear();
    intentReferencePath.clear();
}

void XmpMetadataJob::CollectSourceMetadata(XmpDocument& document, const wxString& path, int32_t requestor)
{
    const void* identity = document.Identity();
    if (std::find(sourceDocuments.begin(), sourceDocuments.end(), identity) != sourceDocuments.end())
        return;
    // Recorded before the first host call, so a source that throws halfway is not read a second
    // time.
    sourceDocuments.push_back(identity);
    try
    {
        state.AddCreatorTool(document.GetProperty(XmpNamespaceUri, "CreatorTool"));
        state.AddProducer(document.GetProperty(PdfNamespaceUri, "Producer"));
        // One source with a value other than "False" settles this for the job; a source without a
        // value changes nothing.
        if (!state.trappedNotFalse)
        {
            const wxString trapped = document.GetTrapped();
            if (!trapped.empty())
                state.trappedNotFalse = trapped != "False";
        }
        wxString text;
        // A source whose text is empty or just a byte order mark ends here and leaves the packet
        // comparison as it was.
        if (!document.GetMetadata(text) || WithoutByteOrderMark(text).empty())
            return;
        std::unique_ptr<wxXmlDocument> packet = ParseXmpPacket(text);
        // Dates, ids and titles differ even between otherwise equal sources; left in, they would
        // make the comparison below fail.
        if (wxXmlNode* root = packet->GetRoot())
            StripVolatileProperties(root);
        state.CollectPdfxIdentification(*packet, sourceDocuments.size());
        if (state.mergePackets)
        {
            if (!state.firstPacket)
            {
                state.firstPacket = std::move(packet);
            }
            else
            {
                if (!state.comparisonPacket)
                {
                    // The comparison works on an expanded copy, so firstPacket keeps its attribute
                    // form for the output. The copy is not made until a second packet turns up.
                    state.comparisonPacket = std::make_unique<wxXmlDocument>(*state.firstPacket);
                    ExpandAttributeProperties(state.comparisonPacket->GetRoot());
                }
                ExpandAttributeProperties(packet->GetRoot());
                if (!XmpPacketsAgree(*state.comparisonPacket, *packet))
                {
                    // With mergePackets false, later packets are not compared and BuildXmpPacket
                    // carries none.
                    state.firstPacket.reset();
                    state.comparisonPacket.reset();
                    state.mergePackets = false;
                }
            }
        }
        if (state.outputIntentsAgree)
        {
            // A failed check clears both flags: neither output intents nor PDF/X identification
            // are then copied to the output, and later sources skip this check.
            if (!CheckOutputIntents(document, path, requestor))
                state.outputIntentsAgree = state.pdfxAgrees = false;
            else
                acceptedIntentPaths.Add(path);
        }
    }
    catch (const std::exception&)
    {
        // A failed host call leaves this source's metadata out; the source
        // stays read for the job.
    }
}

bool XmpMetadataJob::CheckOutputIntents(XmpDocument& document, const wxString& path, int32_t requestor)
{
    // The search ignores case, so "A.pdf" and "a.pdf" count as one path and need no host
    // comparison.
    if (acceptedIntentPaths.Index(path, false) != wxNOT_FOUND)
        return true;
    if (!document.HasOutputIntents())
        return false;
    if (intentReferencePath.empty())
    {
        intentReferencePath = path;
        return true;
    }
    // Looked up anew for each comparison because only the path is stored. A reference that cannot
    // be found counts as a difference.
    XmpDocument* reference = documents ? documents->Find(intentReferencePath, requestor) : nullptr;
    return reference && reference->HasOutputIntents() && document.OutputIntentsEqual(*reference);
}

void XmpMetadataJob::BuildXmpPacket(XmpDocument& output, const wxString& titlePath, int32_t requestor)
{
    try
    {
        // Carrying comes first because it sets a whole packet; done later, it would replace the
        // properties written below.
        if (state.mergePackets && state.firstPacket && state.firstPacket->GetRoot())
            CarrySourcePacket(output);
        output.SetProperty(XmpNamespaceUri, "xap", "CreatorTool", state.GetCreatorToolText());
        output.SetProperty(PdfNamespaceUri, "pdf", "Producer", state.GetProducerText());
        output.SetTrapped(state.trappedNotFalse ? "Unknown" : "False");
        WriteMergedPacket(output, titlePath, requestor);
    }
    catch (const std::exception&)
    {
        // The output keeps what was written before the failed host call.
    }
    // Stands outside the try block, so the state is also emptied after a failed host call.
    ResetJobState();
}

void XmpMetadataJob::CarrySourcePacket(XmpDocument& output)
{
    try
    {
        // The date and both ids are read before SetMetadata below replaces the packet that holds
        // them.
        wxString created = output.GetProperty(XmpNamespaceUri, "CreateDate");
        if (created.empty())
            created = UtcTimestamp(clock());
        const wxString documentId = output.GetProperty(XmpMMNamespaceUri, "DocumentID");
        const wxString instanceId = output.GetProperty(XmpMMNamespaceUri, "InstanceID");
        wxXmlNode* root = state.firstPacket->GetRoot();
        StripOutputOwnedProperties(root);
        // A source packet must not claim PDF/X for an output whose sources
        // disagree on it or on their output intents.
        if (!state.pdfxAgrees)
            StripPdfxIdentification(root);
        output.SetMetadata(SaveXmpPacket(*state.firstPacket));
        // The output keeps the ids the host gave it; none are made here.
        if (!instanceId.empty())
            output.SetProperty(XmpMMNamespaceUri, "xmpMM", "InstanceID", instanceId);
        if (!documentId.empty())
            output.SetProperty(XmpMMNamespaceUri, "xmpMM", "DocumentID", documentId);
        for (const char* name : {"CreateDate", "ModifyDate", "MetadataDate"})
            output.SetProperty(XmpNamespaceUri, "xmp", name, created);
    }
    catch (const std::exception&)
    {
        // Only the carried packet is lost.
    }
}

void XmpMetadataJob::WriteMergedPacket(XmpDocument& output, const wxString& titlePath, int32_t requestor)
{
    wxString text;
    if (!output.GetMetadata(text) || WithoutByteOrderMark(text).empty())
        return;
    std::unique_ptr<wxXmlDocument> packet = ParseXmpPacket(text);
    if (!packet->GetRoot())
        return;
    // Merging matches element names, so a property left in attribute form would be missed and
    // added again as an element.
    ExpandAttributeProperties(packet->GetRoot());
    const wxString title = XmpTitleOfPath(titlePath);
    // Caught on its own, so a failure to set the Info title does not cost the merged packet.
    try
    {
        output.SetInfoTitle(title);
    }
    catch (const std::exception&)
    {
    }
    // The merge copies what it needs, so the temporary branch may be freed at the end of the
    // statement.
    MergeXmpBranch(*packet, MakeTitleBranch(title).get());

    if (state.outputIntentsAgree && !intentReferencePath.empty())
    {
        XmpDocument* reference = documents ? documents->Find(intentReferencePath, requestor) : nullptr;
        if (reference && reference->HasOutputIntents())
            output.CopyOutputIntentsFrom(*reference);
    }
    // Only identification read from the sources is carried; none is made here.
    if (state.pdfxAgrees)
    {
        for (const std::vector<PDFXcont>* list : {&state.pdfxElements, &state.pdfxAttributes})
            for (const PDFXcont& property : *list)
                MergeXmpBranch(*packet, MakePdfxBranch(property).get());
    }
    const wxString final = WithoutXmlDeclaration(SaveXmpPacket(*packet));
    try
    {
        output.SetMetadata(final);
    }
    catch (const std::exception&)
    {
    }
}
