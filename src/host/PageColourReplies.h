#pragma once

namespace host
{

// The colours of a PDF page that the engine read without a waiting sender
// (reply 2206) go into the page-colour cache of the interactive
// controller's job; the views are redrawn when they brought news. Called
// once at start.
void InstallPageColourReplies();

} // namespace host
