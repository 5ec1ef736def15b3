#pragma once
// What the viewer calls after the setup: the handshake, the initialisation
// that puts the menu items and the toolbar button in, their actions, and the
// unload.

#include "hostsdk/HostCoreTables.h"

#include <cstdint>

#include <wx/string.h>

namespace host {

constexpr char ExtensionName[] = "Vorlex-radozur";
constexpr char ProductTitle[] = "Vorlex Radozur";
constexpr char OpenItemName[] = "FELK:Vorlex";
constexpr char HelpItemName[] = "FELK:VorlexHelp";
constexpr char AboutItemName[] = "FELK:AboutVorlex";
constexpr char ToolButtonName[] = "FELK:Vorlex";
constexpr int32_t ToolButtonLabelPriority = 300;

bool PluginHandshake(uint32_t handshakeVersion, hostsdk::HandshakeData* data);
hostsdk::Atom MakeExtensionName();
bool PluginInit();
void OnOpenItem(void* clientData);
void OnHelpItem(void* clientData);
void OnAboutItem(void* clientData);
bool UnloadCallback();

// The toolbar icon for a display scale: 40 by 40 pixels above 1.6, else
// 20 by 20, 4 bits per pixel.
hostsdk::Bitmap ToolButtonIcon(double displayScale);

// The message of the help alert when no help file is installed.
wxString HelpAlertMessage();

} // namespace host
