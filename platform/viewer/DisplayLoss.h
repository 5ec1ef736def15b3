#pragma once

namespace vlxviewer {

// The viewer has no display connection of its own: the plug-in's toolkit
// opens it and handles its loss. The viewer's saves still have to go when
// it breaks: this puts a handler in front of the one installed then, which
// removes the temporary files of the viewer's saves under way and hands on
// to it (the plug-in's handler prints its line and ends the process). Call
// once the plug-in has loaded; nothing when no display was opened.
void CleanUpOnDisplayLoss();

} // namespace vlxviewer
