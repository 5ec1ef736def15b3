#pragma once
// The start-up splash and the application's pictures: the icon bundle
// "aaaMAIN32" and the splash picture "IDB_VSPLASH", both drawn in code.
//
// How the frame uses it: RegisterMainWindowPictures() once before the
// first picture is loaded (the plug-in's start may call it too; a second
// call changes nothing); SetIcons(MakeApplicationIcons()) in the
// constructor; busy.SetSplash(ShowSplash(this)) right after creating itself
// and busy.CloseSplash() once the finished window is shown.

#include <wx/iconbndl.h>

class wxMoment;
class wxWindow;

// The names as the resources are known.
constexpr const char* ApplicationIconName = "aaaMAIN32";
constexpr const char* SplashPictureName = "IDB_VSPLASH";

// Enters both drawings into the kit's picture registry (with their
// double-size "…20" artwork).
void RegisterMainWindowPictures();
// The application icon at 16, 24, 32, 48, 64, 128 and 256 pixels.
wxIconBundle MakeApplicationIcons();
// Creates, shows and raises the splash over the frame; null when the
// picture cannot be loaded. Its text "MSG/INIT" is ignored, as the splash
// has no text line.
wxMoment* ShowSplash(wxWindow* frame);
