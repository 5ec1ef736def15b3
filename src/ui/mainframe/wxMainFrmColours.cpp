// The main window's display colours dialog: the navigator's colours button
// reaches it through the busy state, which brackets the run.
#include "wxMainFrm.h"

#include "MainWindowAssembly.h"

namespace
{

ColoursDialogRunner& Runner()
{
    static ColoursDialogRunner runner;
    return runner;
}

} // namespace

void SetColoursDialogRunner(ColoursDialogRunner runner)
{
    Runner() = std::move(runner);
}

const ColoursDialogRunner& GetColoursDialogRunner()
{
    return Runner();
}

void wxMainFrm::ShowDisplayColours()
{
    if (const ColoursDialogRunner& run = GetColoursDialogRunner())
        run(*this);
}
