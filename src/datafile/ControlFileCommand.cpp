/*
 * Splits parameter text into arguments in one pass over its characters. One flag tracks an open
 * quote, another an argument begun. BuildActionCommand puts the program in front and edits the
 * finished pieces one by one.
 */
#include "ControlFileCommand.h"

namespace
{
bool IsBlank(wxUniChar c)
{
    return c == wxT(' ') || c == wxT('\t') || c == wxT('\r') || c == wxT('\n');
}
} // namespace

wxArrayString SplitCommandParameters(const wxString& parameters)
{
    wxArrayString arguments;
    wxString current;
    // An argument exists once any character or any quote of it was seen, so
    // that "" gives an empty argument.
    bool inArgument = false;
    bool quoted = false;
    for (auto it = parameters.begin(); it != parameters.end(); ++it)
    {
        const wxUniChar c = *it;
        if (quoted)
        {
            if (c != wxT('"'))
                current += c;
            else
            {
                auto next = it;
                ++next;
                if (next != parameters.end() && *next == wxT('"'))
                {
                    current += wxT('"');
                    // The loop's own step then passes the second quote: "x""y" gives x"y.
                    it = next;
                }
                else
                    quoted = false;
            }
        }
        else if (c == wxT('"'))
        {
            quoted = true;
            inArgument = true;
        }
        else if (IsBlank(c))
        {
            // Without the flag, a run of blanks would add empty arguments.
            if (inArgument)
            {
                arguments.Add(current);
                current.clear();
                inArgument = false;
            }
        }
        else
        {
            current += c;
            inArgument = true;
        }
    }
    // The last argument may have no blank after it to end it; an open quote ends here too.
    if (inArgument)
        arguments.Add(current);
    return arguments;
}

wxArrayString BuildActionCommand(const wxString& program, const wxString& parameters,
                                 const wxString& outputFile)
{
    wxArrayString command;
    // Added unsplit, so blanks in the program path do not break it up.
    command.Add(program);
    for (wxString argument : SplitCommandParameters(parameters))
    {
        argument.Replace(OutputFilePlaceholder, outputFile);
        command.Add(argument);
    }
    return command;
}
