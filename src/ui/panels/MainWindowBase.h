#pragma once
// The main window as the application object sees it: the base every main
// window derives from and the factory that makes it. The windows define
// them here, below themselves; the host's application object runs the
// steps and installs the hook through which it hears of a window that is
// gone.

#include <functional>

#include <wx/frame.h>

namespace host {

// The main window is made through this factory (the plug-in's assembly
// installs it; without one no window opens). The window must post
// ThreadEventId::MainWindowGone when it is destroyed; a MainWindowBase does.
using MainWindowFactory = std::function<wxFrame*()>;
void SetMainWindowFactory(MainWindowFactory factory);
const MainWindowFactory& GetMainWindowFactory();

// The application object forgets a window through this hook, which it
// installs while it exists. GUI thread.
using MainWindowGoneHook = std::function<void(wxFrame* window)>;
void SetMainWindowGoneHook(MainWindowGoneHook hook);

class MainWindowBase : public wxFrame
{
public:
    MainWindowBase(const wxString& title);
    // The frame made with an id, a style and a window name of its own.
    MainWindowBase(wxWindowID id, const wxString& title, long style, const wxString& name);
    ~MainWindowBase() override;

    // The steps of the first show, which the application runs in this
    // order: PrepareFirstShow, SetShown, the raise, FinishStartup,
    // UpdateAfterFirstShow's update before the show, and after the show
    // CloseSplash.
    virtual void PrepareFirstShow() {}
    virtual void SetShown() {}
    virtual void FinishStartup() {}
    virtual void UpdateAfterFirstShow() {}
    virtual void CloseSplash() {}
    // The host unloads the plug-in while the window is open, before the
    // application closes it.
    virtual void OnHostShutdown() {}

protected:
    // Tells the application that this window is gone: it forgets it and the
    // unload waiting for the close goes on. Once; the base destructor does
    // it for a window that did not.
    void AnnounceGone();

private:
    bool announced = false;
};

} // namespace host
