#pragma once

// Names the calling thread for the system's tools (top -H, perf, a
// debugger, the viewer's per-thread split); at most 15 characters are kept.
// A name the system refuses leaves the thread as it was.
void NameThisThread(const char* name);
