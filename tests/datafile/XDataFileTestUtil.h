#pragma once

#include "TempFolder.h"

#include "WxStringPrint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include <wx/init.h>
#include <wx/string.h>

// Block and value tags used by the XML data file tests.
constexpr int TagImpoName = 18;
constexpr int TagSheetWidth = 48;
constexpr int TagSheetHeight = 49;
constexpr int TagBleedLeft = 54;
constexpr int TagBleedLeftPage = 99;
constexpr int TagOneSided = 28;
constexpr int TagGroupNumber = 91;
constexpr int TagDelete = 515;
constexpr int TagUnnamed = 6;
constexpr int BlockCommon = static_cast<int>(0x80000001u);
constexpr int BlockImposition = static_cast<int>(0x80000002u);
constexpr int BlockPages = static_cast<int>(0x80000005u);
constexpr int BlockPage = static_cast<int>(0x80000006u);
constexpr int BlockGroupList = static_cast<int>(0x80000009u);
constexpr int BlockColour = static_cast<int>(0x80000018u);

// The toolkit's string conversions and per-thread log switch expect it to be
// initialised, as it is in the program.
class WxLibraryEnvironment : public testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(wxInitialize()); }
    void TearDown() override { wxUninitialize(); }
};

// A folder of its own for each test, removed afterwards.
class XmlFileTest : public testing::Test
{
protected:
    wxString PathOf(const std::string& name) const { return m_folder.File(wxString::FromUTF8(name)); }

    wxString WriteFile(const std::string& name, const std::string& bytes) const
    {
        return m_folder.Write(name, bytes);
    }

    // A control file with the given elements under the root.
    wxString WriteTicket(const std::string& name, const std::string& body) const
    {
        return WriteFile(name, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vorlex-radozur>" + body +
                                   "</vorlex-radozur>\n");
    }

    std::string ReadFile(const wxString& path) const
    {
        std::ifstream in(std::string(path.utf8_str()), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    TempFolder m_folder{"vlx-xml"};
    const std::filesystem::path m_dir = m_folder.FsPath();
};
