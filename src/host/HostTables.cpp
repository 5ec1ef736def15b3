/*
 * Takes the plug-in from its module entry to the point where the viewer's function tables can be
 * called. PlugInMain stores the window data and hands out SetupHostTables, which fills the one
 * HostContext table by table and gives the viewer PluginHandshake as the next step. The typed
 * views cast the stored pointers without a check, so each may be called only once its table is in
 * place. The functions at the end turn host errors and text into wxString and back.
 */
#include "HostTables.h"

#include "Handshake.h"

#include <cstring>

using namespace hostsdk;

namespace host {

namespace {

// One row of the setup's table list. None is optional: the plug-in cannot
// run without any of them.
struct TableRequest {
    const char* name;
    uint32_t required;
    // A pointer to member, so that one loop can fill a different field of HostContext for each
    // row.
    ImportedTable HostContext::*slot;
    bool optional;
};

// AcroSupport has no row, because SetupHostTables imports it ahead of this list.
const TableRequest Requests[] = {
    {"Core", HostVersion(5, 0), &HostContext::core, false},
    {"Cos", HostVersion(6, 0), &HostContext::cos, false},
    {"PDModel", HostVersion(6, 0), &HostContext::pdModel, false},
    {"PDFEditWrite", HostVersion(6, 0), &HostContext::pdfEditWrite, false},
    {"PDFEditRead", HostVersion(6, 0), &HostContext::pdfEditRead, false},
    {"PDSysFont", HostVersion(4, 0), &HostContext::pdSysFont, false},
    {"PagePDEContent", HostVersion(6, 0), &HostContext::pagePdeContent, false},
    {"AcroView", HostVersion(6, 0), &HostContext::acroView, false},
    {"PDSWrite", HostVersion(6, 0), &HostContext::pdsWrite, false},
    {"PDSRead", HostVersion(6, 0), &HostContext::pdsRead, false},
    {"Win", HostVersion(5, 0), &HostContext::win, false},
    {"ASExtra", HostVersion(6, 0), &HostContext::asExtra, false},
    {"PDMetadata", HostVersion(6, 0), &HostContext::pdMetadata, false},
};

} // namespace

HostContext& Host()
{
    static HostContext context;
    return context;
}

const CoreTable& Core()
{
    // Usable before the other views: SetupHostTables stores the record's core table ahead of its
    // first import.
    return *static_cast<const CoreTable*>(Host().core.table);
}

const AcroSupportTable& Support()
{
    return *static_cast<const AcroSupportTable*>(Host().acroSupport.table);
}

const AcroViewTable& View()
{
    return *static_cast<const AcroViewTable*>(Host().acroView.table);
}

const PDModelTable& Model()
{
    return *static_cast<const PDModelTable*>(Host().pdModel.table);
}

const ASExtraTable& Extra()
{
    return *static_cast<const ASExtraTable*>(Host().asExtra.table);
}

const CosTable& Cos()
{
    return *static_cast<const CosTable*>(Host().cos.table);
}

const PDFEditWriteTable& EditWrite()
{
    return *static_cast<const PDFEditWriteTable*>(Host().pdfEditWrite.table);
}

const PDFEditReadTable& EditRead()
{
    return *static_cast<const PDFEditReadTable*>(Host().pdfEditRead.table);
}

const ASFileSysTable& FileSys()
{
    // This table is not imported by name; AcroSupport is asked for it at each call.
    return *static_cast<const ASFileSysTable*>(Support().defaultFileSystem());
}

bool GetHostTable(const char* name, uint32_t required, uint32_t& obtained, const void*& table)
{
    HostContext& host = Host();
    const Atom atom = Core().newAtom(name);
    const void* given = nullptr;
    // The version query belongs to AcroSupport, so this way is open only once a 6.0 or newer
    // AcroSupport is recorded.
    if (host.acroSupport.version >= HostVersion(6, 0))
    {
        given = Core().getTable(atom, required);
        if (given)
        {
            const uint32_t version = Support().tableVersion(given);
            if (version != UnknownTableVersion)
            {
                table = given;
                obtained = version;
                // A reported version of 0 counts as failure although both outputs have been
                // written by then.
                return version != 0;
            }
        }
    }
    // The viewer is older, gave nothing, or cannot tell the version: walk
    // the fallback list, newest first.
    bool tried = false;
    for (const uint32_t version : FallbackVersions)
    {
        // The list is newest first, so nothing older than required is asked for. With 5.0
        // required, 5.1 and 5.0 are tried and 4.5 ends the loop. With 6.0 required, 5.1 ends it at
        // once: a table already given with an unknown version is then accepted and recorded as
        // 5.1, and with none given the call fails.
        if (version < required)
        {
            if (given && !tried)
            {
                table = given;
                obtained = version;
                return true;
            }
            break;
        }
        tried = true;
        if (const void* found = Core().getTable(atom, version))
        {
            table = found;
            obtained = version;
            return true;
        }
    }
    table = nullptr;
    obtained = 0;
    return false;
}

bool SetupHostTables(uint32_t handshakeVersion, SetupRecord* record)
{
    if (!record || handshakeVersion != HandshakeVersion2 || record->handshakeVersion != HandshakeVersion2)
        return false;
    HostContext& host = Host();
    // PlugInMain stored these two before the setup; they are carried over the reset of the context
    // below.
    void* const hostWindow = host.hostWindow;
    void* const moduleInstance = host.moduleInstance;
    host = HostContext();
    host.hostWindow = hostWindow;
    host.moduleInstance = moduleInstance;
    host.extension = record->extension;
    // A provisional entry that makes newAtom and getTable callable; the Core row of the list
    // replaces it.
    host.core = ImportedTable{record->core, HostVersion(2, 0)};

    // AcroSupport first, directly at 6.0: the version query of every other
    // table is one of its operations.
    if (const void* support = Core().getTable(Core().newAtom("AcroSupport"), HostVersion(6, 0)))
    {
        // Stored before the version is asked, because Support() reads the table from this slot.
        host.acroSupport = ImportedTable{support, HostVersion(6, 0)};
        host.acroSupport.version = Support().tableVersion(support);
    }
    // Sends AcroSupport through the common path as well. If the direct request gave nothing, its
    // version is still 0 and no fallback version reaches 6.0, so the setup is refused.
    if (!GetHostTable("AcroSupport", HostVersion(6, 0), host.acroSupport.version, host.acroSupport.table))
        return false;
    for (const TableRequest& request : Requests)
    {
        ImportedTable& slot = host.*(request.slot);
        // Fetched into a local first, so that a failed request leaves the context's slot as it
        // was.
        ImportedTable obtained;
        if (!GetHostTable(request.name, request.required, obtained.version, obtained.table))
        {
            if (request.optional)
                continue;
            return false;
        }
        slot = obtained;
    }
    // Needs the core table and the extension id, both stored above.
    record->handshakeCallback = NewHostCallback(&PluginHandshake);
    return true;
}

bool PlugInMain(uint32_t hostHandshakeVersion, uint32_t* agreedVersion, SetupProc* setup, const WindowData* window)
{
    if (window)
    {
        Host().hostWindow = window->hostWindow;
        Host().moduleInstance = window->moduleInstance;
    }
    // The lower of the two versions is agreed. A host below HandshakeVersion2 gets its own number
    // back, and SetupHostTables then refuses it.
    if (agreedVersion)
        *agreedVersion = hostHandshakeVersion < HandshakeVersion2 ? hostHandshakeVersion : HandshakeVersion2;
    if (setup)
        *setup = &SetupHostTables;
    return true;
}

wxString HostErrorText(const HostError& error)
{
    // The error's own message says why this operation failed (a value out of
    // the fixed range, a file that cannot be written); the viewer's text for
    // the code is only the generic one, so it is the fallback.
    char buffer[256] = {};
    // Copies at most 255 bytes into a zeroed buffer, so the text is always terminated.
    std::strncpy(buffer, error.what(), sizeof buffer - 1);
    if (!buffer[0] && Host().acroSupport.table)
        Support().errorText(error.code(), buffer, sizeof buffer);
    return FromHost(buffer);
}

wxString HostErrorTextAbout(const HostError& error, const wxString& path)
{
    const wxString text = HostErrorText(error);
    wxString rest;
    if (path.empty() || !text.StartsWith(path, &rest))
        return text;
    // When this does not match, rest keeps its content for the next test.
    if (rest.StartsWith(": ", &rest))
        return rest;
    const size_t close = rest.find("): ");
    // With the path "a.pdf", the text "a.pdf (offset 12): bad token" leaves " (offset 12): bad
    // token"; close is 11, and the result is "bad token (offset 12)". If the path is merely the
    // start of a longer name, neither form fits and the whole text is returned.
    if (rest.StartsWith(" (") && close != wxString::npos)
        return rest.Mid(close + 3) + rest.Mid(0, close + 1);
    return text;
}

std::string ToHost(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // The length is passed along, so zero characters inside the text are kept.
    return std::string(utf8.data(), utf8.length());
}

wxString FromHost(const char* text)
{
    // Bytes that are not valid UTF-8 give an empty string.
    return text ? wxString::FromUTF8(text) : wxString();
}

} // namespace host
