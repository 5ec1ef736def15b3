#include "TextTable.h"

#include <gtest/gtest.h>

// Every text the hot folders look up is in the English language file: a
// missing text shows its key, and a key such as "FILENAME/SUFFIX" would put
// a "/" into an output path.
TEST(HotFolderTexts, EveryKeyTheHotFoldersLookUpIsInTheEnglishFile)
{
    BuildTextTable();
    ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
    const char* const keys[] = {
        // the job report and job log
        "HOT/START",
        "HOT/INPUT",
        "HOT/OUTPUT",
        "HOT/TEMPLATE",
        "HOT/XMLCONTROLFILE",
        "HOT/CREATING",
        "HOT/WARNING",
        "HOT/DATAFILE",
        "HOT/IMPOSITION",
        "HOT/ERROR",
        "HOT/BREAKEXPORT",
        "HOT/END",
        "HOTDIAL/BREAKEXPORT",
        "CHECK/BULLET",
        "CHECKMESS/EXPORTOPTIONSAREACTIVE",
        "MSG/EXPORTERROR",
        "HOT/REPORTNOTWRITTEN",
        "HOT/REPORTNOTCOPIED",
        // the end of a job
        "HOT/FILEMOVED",
        "HOT/FILEDELETED",
        "HOT/FILENOTMOVED",
        "HOT/INPUTKEPT",
        "HOT/OUTPUTMOVED",
        "HOT/OUTPUTNOTMOVED",
        "HOT/OUTPUTCOPIED",
        "HOT/OUTPUTNOTCOPIED",
        "HOT/NOPRODUCED",
        "HOT/PROGRAMNOTSTARTED",
        "MSG/EXPORTOK",
        // ticket waits and output names
        "MSG/INPUTNOTFOUND",
        "FILENAME/MORE",
        "FILENAME/SUFFIX",
        // the folder step and the job run
        "HOT/TICKETREFUSED",
        "HOT/TICKETACTIONIGNORED",
        "MSG/XMLPARSINGERROR",
        "MSG/XMLFILEERROR",
        "HOT/TEMPLATERROR",
        "HOT/OLDFILE",
        "HOT/IMPOSITIONERROR",
        "HOT/TIMELIMIT",
        // free names, held jobs and ends finished later
        "HOT/NAMESNUMBERED",
        "HOT/NAMETAKEN",
        "HOT/NAMETOOLONG",
        "HOT/JOBHELDGIVENUP",
        "HOT/ENDFINISHEDLATER",
        // why a ticket's page list was refused
        "MSG/FILEREADERROR",
        "MSG/PAGELISTTOOLONG",
        "MSG/PAGELISTPAGES",
        "MSG/PAGELISTDEPTH",
        "MSG/PAGELISTSTEPS",
        "MSG/PAGELISTCOUNT",
        "MSG/PAGEGROUPPAGES",
        // the job journal's restart decisions
        "HOT/ENDCOMPLETED",
        "HOT/JOBGIVENUP",
    };
    for (const char* key : keys)
    {
        SCOPED_TRACE(key);
        const int index = FindTextIndex(key);
        ASSERT_GE(index, 0);
        EXPECT_TRUE(GetTextEntry(index).loaded);
        EXPECT_NE(GetText(index), wxString(key));
    }
}
