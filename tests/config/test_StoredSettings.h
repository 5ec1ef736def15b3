#pragma once

// A settings store of its own for each test: the user's folders point at a
// fresh temporary folder, and the per-user store is prepared so that the
// handles choose it. That store lists entries in the order they were written,
// which the presets rely on.

#include "RegConfig.h"
#include "UConfig.h"

#include "TempFolder.h"
#include "ToolkitLibrary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <wx/init.h>

namespace stored_settings
{

namespace fs = std::filesystem;

using WxLibrary = ToolkitLibraryEnvironment;

class SettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_root = m_folder.FsPath();
        Save("HOME", m_home);
        Save("XDG_CONFIG_HOME", m_xdg);
        ::setenv("HOME", m_root.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
        const std::string store =
            GetRegistryFileName(ConfigAppName, ConfigVendorName).ToStdString();
        ASSERT_EQ(store.rfind(m_root.string(), 0), 0u) << "store outside the test folder";
        {
            RegConfig registry(ConfigAppName, ConfigVendorName);
            ASSERT_TRUE(registry.Write("/Path/Program Path", "/opt/vorlex/"));
            ASSERT_TRUE(registry.Flush());
        }
        ForgetConfigStoreDecision();
    }

    void TearDown() override
    {
        ForgetConfigStoreDecision();
        Restore("HOME", m_home);
        Restore("XDG_CONFIG_HOME", m_xdg);
    }

    static std::unique_ptr<UConfig> Open()
    {
        return std::make_unique<UConfig>(ConfigAppName, ConfigVendorName, wxString());
    }

    // Writes text entries into a group, in the order given.
    static void WriteGroup(const wxString& group,
                           const std::vector<std::pair<wxString, wxString>>& entries)
    {
        auto config = Open();
        config->DeleteGroup(group);
        config->SetPath(group);
        for (const auto& [name, value] : entries)
            ASSERT_TRUE(config->WriteString(name, value));
    }

    // The entries of a group as (name, text) in store order.
    static std::vector<std::pair<wxString, wxString>> ReadGroup(const wxString& group)
    {
        auto config = Open();
        std::vector<std::pair<wxString, wxString>> entries;
        if (!config->HasGroup(group))
            return entries;
        config->SetPath(group);
        std::vector<wxString> names;
        wxString name;
        long cookie = 0;
        for (bool more = config->GetFirstEntry(name, cookie); more;
             more = config->GetNextEntry(name, cookie))
            names.push_back(name);
        for (const wxString& entry : names)
        {
            wxString value;
            config->ReadString(entry, &value);
            entries.emplace_back(entry, value);
        }
        return entries;
    }

    TempFolder m_folder{"vlxstored"};
    fs::path m_root;

private:
    using SavedEnv = std::pair<bool, std::string>;
    static void Save(const char* name, SavedEnv& saved)
    {
        const char* value = std::getenv(name);
        saved = {value != nullptr, value ? value : ""};
    }
    static void Restore(const char* name, const SavedEnv& saved)
    {
        if (saved.first)
            ::setenv(name, saved.second.c_str(), 1);
        else
            ::unsetenv(name);
    }
    SavedEnv m_home;
    SavedEnv m_xdg;
};

} // namespace stored_settings
