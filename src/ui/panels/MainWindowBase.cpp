/*
 * Keeps the window factory and the gone hook for the host, and lets a window report its end once,
 * first through the hook and then as a posted event.
 */
#include "MainWindowBase.h"

#include "ThreadEvents.h"

namespace host {

namespace {

MainWindowFactory mainWindowFactory;
MainWindowGoneHook mainWindowGone;

} // namespace

void SetMainWindowFactory(MainWindowFactory factory)
{
    mainWindowFactory = std::move(factory);
}

const MainWindowFactory& GetMainWindowFactory()
{
    return mainWindowFactory;
}

void SetMainWindowGoneHook(MainWindowGoneHook hook)
{
    mainWindowGone = std::move(hook);
}

MainWindowBase::MainWindowBase(const wxString& title) : wxFrame(nullptr, wxID_ANY, title) {}

MainWindowBase::MainWindowBase(wxWindowID id, const wxString& title, long style, const wxString& name)
    : wxFrame(nullptr, id, title, wxDefaultPosition, wxDefaultSize, style, name)
{
}

MainWindowBase::~MainWindowBase()
{
    AnnounceGone();
}

void MainWindowBase::AnnounceGone()
{
    if (announced)
        return;
    // Set before the hook runs, so that a hook leading back here, or the destructor afterwards,
    // cannot announce the window twice.
    announced = true;
    if (mainWindowGone)
        mainWindowGone(this);
    PostToApplication(ThreadEventId::MainWindowGone);
}

} // namespace host
