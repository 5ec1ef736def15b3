/*
 * Writes a notice as one flushed line, under a lock that keeps lines of several threads apart.
 */
#include "ServiceLine.h"

#include "FileNameChars.h"

#include <cstdio>
#include <mutex>

void HotFolderServiceLine(const wxString& line)
{
    static std::mutex outputLock;
    std::lock_guard<std::mutex> lock(outputLock);
    std::fprintf(stdout, "hot folders: %s\n", EscapeControlChars(line).utf8_string().c_str());
    std::fflush(stdout);
}
