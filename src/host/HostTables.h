#pragma once
// The plug-in's side of the viewer contract: the module entry, the setup
// that imports the viewer's function tables, and the "exception frame" that
// every sequence of host calls runs in.

#include "hostsdk/HostCoreTables.h"
#include "hostsdk/HostPdfTables.h"

#include <cstdint>
#include <string>

#include <wx/string.h>

namespace host {

// One imported table: what the viewer handed out and the version it reported.
struct ImportedTable {
    const void* table = nullptr;
    uint32_t version = 0;
};

// Everything the plug-in learnt while it was loaded. Written on the host
// thread during loading, read afterwards.
struct HostContext {
    void* hostWindow = nullptr;
    void* moduleInstance = nullptr;
    hostsdk::ExtensionId extension = nullptr;
    ImportedTable acroSupport, core, cos, pdModel, pdfEditWrite, pdfEditRead, pdSysFont, pagePdeContent,
        acroView, pdsWrite, pdsRead, win, asExtra, pdMetadata;
};
HostContext& Host();

// Typed views of the imported tables (valid after a successful setup).
const hostsdk::CoreTable& Core();
const hostsdk::AcroSupportTable& Support();
const hostsdk::AcroViewTable& View();
const hostsdk::PDModelTable& Model();
const hostsdk::ASExtraTable& Extra();
const hostsdk::ASFileSysTable& FileSys();
const hostsdk::CosTable& Cos();
const hostsdk::PDFEditWriteTable& EditWrite();
const hostsdk::PDFEditReadTable& EditRead();

// The fallback versions of GetHostTable, newest first.
constexpr uint32_t FallbackVersions[] = {
    hostsdk::HostVersion(5, 1), hostsdk::HostVersion(5, 0), hostsdk::HostVersion(4, 5), hostsdk::HostVersion(4, 0),
    hostsdk::HostVersion(2, 3), hostsdk::HostVersion(2, 2), hostsdk::HostVersion(2, 1)};

// A table by name at the required version or, when the viewer cannot tell
// its version, by the fallback list. True when a table came with a non-zero
// version.
bool GetHostTable(const char* name, uint32_t required, uint32_t& obtained, const void*& table);

// The setup procedure: false makes the viewer refuse the plug-in.
bool SetupHostTables(uint32_t handshakeVersion, hostsdk::SetupRecord* record);

// The module entry (exported as PlugInMain by the module).
bool PlugInMain(uint32_t hostHandshakeVersion, uint32_t* agreedVersion, hostsdk::SetupProc* setup,
                const hostsdk::WindowData* window);

// The text of a raised host error, at most 256 characters: its own message,
// or the viewer's text for its code when it has none.
wxString HostErrorText(const hostsdk::HostError& error);
// The same for an error about one file, without the file's path where the
// text begins with it ("PATH: reason", or "PATH (offset N): reason", which
// becomes "reason (offset N)"): the caller names the file itself, once.
wxString HostErrorTextAbout(const hostsdk::HostError& error, const wxString& path);

// Runs a sequence of host calls inside an exception frame. A host error
// raised inside ends the sequence there and is handed to the handler (which
// releases what the steps acquired); nothing is thrown past the frame.
// Frames nest: the innermost frame's handler sees the error. True when the
// calls ran to their end.
template <typename Calls, typename Handler>
bool InHostFrame(Calls&& calls, Handler&& onError)
{
    try
    {
        calls();
        return true;
    }
    catch (const hostsdk::HostError& error)
    {
        onError(error);
        return false;
    }
}

template <typename Calls>
bool InHostFrame(Calls&& calls)
{
    return InHostFrame(std::forward<Calls>(calls), [](const hostsdk::HostError&) {});
}

// Creates a callback of the viewer on one of the plug-in's procedures.
template <typename F>
hostsdk::Callback NewHostCallback(F function)
{
    return Core().newCallback(Host().extension, hostsdk::AsProc(function));
}

// Text to and from the viewer (UTF-8).
std::string ToHost(const wxString& text);
wxString FromHost(const char* text);

} // namespace host
