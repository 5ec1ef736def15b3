#include "ToolkitLog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <wx/log.h>

namespace host
{

namespace
{

class ToolkitLogTarget : public wxLog
{
public:
    explicit ToolkitLogTarget(bool verbose) : verbose(verbose) {}

protected:
    void DoLogText(const wxString& text) override
    {
        if (verbose)
            std::fprintf(stderr, "%s\n", text.utf8_str().data());
    }

private:
    const bool verbose;
};

} // namespace

bool IsVerboseRun()
{
    const char* value = std::getenv("VLX_VERBOSE");
    return value && *value && std::strcmp(value, "0") != 0;
}

void RouteToolkitLog()
{
    delete wxLog::SetActiveTarget(new ToolkitLogTarget(IsVerboseRun()));
}

} // namespace host
