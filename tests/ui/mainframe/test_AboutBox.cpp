#include "MainFrameFixture.h"

#include "AboutWrap.h"
#include "TextTable.h"
#include "wxAbout.h"
#include "wxVHelpController.h"
#include "TempFolder.h"
#include "UConfig.h"

#include <wx/dcmemory.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>

// The about box: its texts, the balanced wrapping of the libraries
// paragraph, and the clicks and deactivation that close it.

namespace
{

TEST(BalancedBreaks, HandWorkedWidths)
{
    struct Case
    {
        const char* what;
        std::vector<int> words;
        int space, target;
        std::vector<size_t> breaks;
    };
    const Case cases[] = {
        // Two even lines of two words at the target itself.
        {"even at the target", {10, 10, 10, 10}, 2, 23, {1}},
        // At 35 the lines are 30 and 10 + 10 + 10 (34): uneven. The first
        // width beyond a fifth more, 43, is still tried: 30 + 10 (42) and
        // 10 + 10, whose only broken line is also the widest, so it wins.
        {"the first width beyond the range", {30, 10, 10, 10}, 2, 35, {1}},
        {"one word", {50}, 2, 20, {}},
        {"nothing", {}, 2, 20, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BalancedBreaks(c.words, c.space, c.target), c.breaks);
    }
}

TEST(WrapBalanced, ReplacesBlanksOneForOneAndNeverANoBreakSpace)
{
    wxBitmap bitmap(10, 10);
    wxMemoryDC dc(bitmap);
    dc.SetFont(*wxNORMAL_FONT);
    const wxString text = wxAbout::LibrariesText();
    for (int target : {120, 250, 400})
    {
        SCOPED_TRACE(target);
        const wxString wrapped = WrapBalanced(text, dc, target);
        ASSERT_EQ(wrapped.length(), text.length());
        int breaks = 0;
        for (size_t i = 0; i < text.length(); ++i)
        {
            if (wrapped[i] == text[i])
                continue;
            EXPECT_EQ(text[i], ' ') << i;
            EXPECT_EQ(wrapped[i], '\n') << i;
            ++breaks;
        }
        EXPECT_GT(breaks, 0);
        wxArrayString lines = wxSplit(wrapped, '\n', 0);
        for (const wxString& line : lines)
        {
            EXPECT_FALSE(line.StartsWith(" ")) << line;
            EXPECT_FALSE(line.EndsWith(" ")) << line;
            // "©" and the holder stay on one line.
            EXPECT_FALSE(line.EndsWith(wxString(wxChar(0xA9)))) << line;
        }
    }
    // A word wider than the target stands alone on its line.
    EXPECT_EQ(WrapBalanced("a verylongwordindeed b", dc, 10), "a\nverylongwordindeed\nb");
}

class AboutBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadLanguageFile(wxS(VLX_RESOURCES_DIR "/lng/VorlexEN.lng"), false));
        parent = new wxFrame(nullptr, wxID_ANY, "viewer", wxPoint(0, 0), wxSize(300, 200));
    }
    void TearDown() override
    {
        parent->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    wxFrame* parent = nullptr;
};

TEST_F(AboutBoxTest, ShowsTheProductVersionAndLibraries)
{
    wxAbout box(parent, wxAbout::MainWindowAboutId);
    box.FillTexts();
    EXPECT_EQ(box.GetTitle(), "About Vorlex Radozur Plugin 2.0");
    EXPECT_EQ(wxAbout::VersionLineText(), "Version 2.0.3, build 3330 (64-bit)");
    EXPECT_EQ(wxAbout::HeadingText(), "Vorlex Radozur Standard");
    wxString paragraph = box.GetLibrariesLabel()->GetLabel();
    paragraph.Replace("\n", " ");
    EXPECT_EQ(paragraph, wxAbout::LibrariesText());
    for (const char* library : {"wxWidgets", "qpdf", "PDFium", "PoDoFo", "FreeImage", "Zint",
                                "Little CMS 2", "FreeType", "fontconfig", "expat"})
        EXPECT_NE(paragraph.Find(library), wxNOT_FOUND) << library;
    EXPECT_EQ(LookupWindow(wxAbout::MainWindowAboutId), &box);
}

TEST_F(AboutBoxTest, ClicksOnTheBoxCloseItTheLinkDoesNot)
{
    wxAbout box(parent, wxAbout::MainWindowAboutId);
    box.FillTexts();
    box.Show();
    wxMouseEvent onLink(wxEVT_LEFT_DOWN);
    box.GetLink()->GetEventHandler()->ProcessEvent(onLink);
    EXPECT_TRUE(box.IsShown());
    wxActivateEvent away(wxEVT_ACTIVATE, false);
    box.GetEventHandler()->ProcessEvent(away);
    EXPECT_TRUE(box.IsShown()); // only the viewer's box goes on deactivation
    wxMouseEvent onText(wxEVT_LEFT_DOWN);
    box.GetLibrariesLabel()->GetEventHandler()->ProcessEvent(onText);
    EXPECT_FALSE(box.IsShown());

    wxAbout fromViewer(parent, wxAbout::HostAboutId);
    fromViewer.FillTexts();
    fromViewer.Show();
    fromViewer.GetEventHandler()->ProcessEvent(away);
    EXPECT_FALSE(fromViewer.IsShown());
}

// The product has no web site: the link shows the placeholder address and
// opens the start page of the installed help, as the help menu's command
// does; clicking it runs no browser on an address.
TEST_F(AboutBoxTest, TheLinkOpensTheStartPageOfTheHelp)
{
    TempFolder installed("vlxabouthelp");
    ASSERT_TRUE(wxFileName::Mkdir(installed.Path() + "/help/EN", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString start = installed.Path() + "/help/EN/index.html";
    {
        wxFFile page(start, "wb");
        ASSERT_TRUE(page.IsOpened());
        page.Write(wxString("<html>start</html>"));
    }
    // The help is looked for where the settings say the program is, as
    // long as the program has not loaded its language itself.
    {
        UConfig settings(ConfigAppName, ConfigVendorName, wxString());
        settings.WriteString("/Path/Program Path", installed.Path());
        settings.WriteString("/Main/Language", "EN");
    }
    const wxString oldFolder = GetTextFolder();
    SetTextFolder(installed.Path());
    SetTextLanguage("EN");
    std::vector<wxString> opened;
    SetHelpPageLauncher([&opened](const wxString& page) { opened.push_back(page); });

    wxAbout box(parent, wxAbout::MainWindowAboutId);
    box.FillTexts();
    wxHyperlinkCtrl* link = box.GetLink();
    EXPECT_EQ(link->GetLabel(), "www.example.com");
    EXPECT_EQ(link->GetURL(), "file://" + start);
    wxHyperlinkEvent click(link, link->GetId(), link->GetURL());
    link->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(opened, std::vector<wxString>{start});

    SetHelpPageLauncher(nullptr);
    SetTextFolder(oldFolder);
}

} // namespace

// Every library the about box names has its licence record in the licences
// folder, and the record says what the sentence says about its licence.
TEST(AboutLibraries, EachLibraryNamedHasItsLicenceRecord)
{
    struct Case
    {
        const char* library; // as the sentence names it, with its licence
        const char* record;
        const char* term;    // found in the record
    };
    const Case cases[] = {
        {"wxWidgets (wxWindows Library Licence)", "wxWidgets.copyright", "wxWindows Library Licence"},
        {"qpdf (Apache License 2.0)", "qpdf.copyright", "Apache"},
        {"PDFium (BSD-style licence, \u00A9 The PDFium Authors)", "PDFium.txt", "The PDFium Authors"},
        {"PoDoFo (GNU LGPL)", "PoDoFo.copyright", "LGPL"},
        {"FreeImage (FreeImage Public License)", "FreeImage.copyright", "FIPL"},
        {"Zint (BSD licence, \u00A9 Robin Stuart)", "Zint.copyright", "Robin Stuart"},
        {"Little CMS 2 (MIT licence, \u00A9 Marti Maria)", "LittleCMS2.copyright", "Marti Maria"},
        {"FreeType (FreeType License)", "FreeType.copyright", "The FreeType Project LICENSE"},
        {"fontconfig (MIT-style licence)", "fontconfig.copyright", "Permission to use, copy, modify"},
        {"expat (MIT licence)", "expat.copyright", "Permission is hereby granted"},
    };
    wxString sentence = wxAbout::LibrariesText();
    sentence.Replace(wxString(wxUniChar(0x00A0)), " ");
    size_t named = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.record);
        EXPECT_NE(sentence.Find(wxString::FromUTF8(c.library)), wxNOT_FOUND);
        wxFileName path(wxS(VLX_RESOURCES_DIR), wxString::FromUTF8(c.record));
        path.RemoveLastDir();
        path.AppendDir("licenses");
        wxFFile file(path.GetFullPath(), "rb");
        wxString record;
        ASSERT_TRUE(file.IsOpened() && file.ReadAll(&record, wxConvUTF8));
        EXPECT_NE(record.Find(wxString::FromUTF8(c.term)), wxNOT_FOUND);
        ++named;
    }
    // No library in the sentence beyond those: one opening bracket each.
    EXPECT_EQ(static_cast<size_t>(sentence.Freq('(')), named);
}
