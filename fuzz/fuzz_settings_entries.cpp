// The entries the settings store reads back: the keyboard shortcuts, the
// current export setting and the named corrections, the template list and
// the sheet and plate size presets; and the preset file "PageSize.ini" of
// the user data folder. Each reader's result is written back by its own
// writer and read again: it must read the same, entry for entry.
//
// Input: the store's file; the same bytes are the preset file as well.

#include "FuzzTexts.h"

#include "Accel.h"
#include "ExportSetting.h"
#include "LengthUnit.h"
#include "NamedExportSettings.h"
#include "RegConfig.h"
#include "SizePresets.h"
#include "TemplCont.h"
#include "UConfig.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace
{

namespace fs = std::filesystem;
using Entries = std::vector<std::pair<wxString, wxString>>;

std::unique_ptr<UConfig> OpenStore()
{
    return std::make_unique<UConfig>(ConfigAppName, ConfigVendorName, wxString());
}

void Check(bool same)
{
    if (!same)
        __builtin_trap();
}

// The bindings as text, main list first.
std::vector<wxString> Bindings(const Accel& shortcuts)
{
    std::vector<wxString> out;
    for (const AccelBindings* list : {&shortcuts.GetMainEntries(), &shortcuts.GetPageEntries()})
    {
        for (const AccelBinding& binding : *list)
            out.push_back(wxString::Format("%d %d %d", binding.GetFlags(), binding.GetKeyCode(), binding.GetCommand()));
        out.push_back(wxS("|"));
    }
    return out;
}

void Shortcuts()
{
    Accel read({}, {});
    read.Load(*OpenStore(), nullptr);
    read.Save(*OpenStore());
    Accel again({}, {});
    again.Load(*OpenStore(), nullptr);
    Check(Bindings(again) == Bindings(read));
}

std::vector<wxString> Texts(const NamedExportSettings& named)
{
    std::vector<wxString> out;
    for (const ExportSetting& setting : named.entries)
        out.push_back(setting.ToConfigString(UnitMillimetre));
    out.push_back(wxS("|"));
    out.insert(out.end(), named.damaged.begin(), named.damaged.end());
    return out;
}

void ExportSettings()
{
    ExportSetting current;
    current.LoadCurrent(*OpenStore(), UnitMillimetre);
    current.SaveCurrent(*OpenStore(), UnitMillimetre);
    ExportSetting again;
    again.LoadCurrent(*OpenStore(), UnitMillimetre);
    Check(again.ToConfigString(UnitMillimetre) == current.ToConfigString(UnitMillimetre));

    const NamedExportSettings named = ReadNamedExportSettings(*OpenStore(), UnitMillimetre);
    std::vector<const ExportSetting*> list;
    for (const ExportSetting& setting : named.entries)
        list.push_back(&setting);
    WriteNamedExportSettings(*OpenStore(), list, named.damaged, UnitMillimetre);
    Check(Texts(ReadNamedExportSettings(*OpenStore(), UnitMillimetre)) == Texts(named));
}

std::vector<wxString> Texts(const TemplContArray& entries)
{
    std::vector<wxString> out;
    for (size_t i = 0; i < entries.GetCount(); ++i)
        out.push_back(wxString::Format("%d;", entries[i].order) + entries[i].name + wxS("=") +
                      entries[i].FormatValue());
    return out;
}

void Templates()
{
    TemplContArray read;
    OpenStore()->ReadTemplates(read);
    UConfig::WriteTemplates(*OpenStore(), read);
    TemplContArray again;
    OpenStore()->ReadTemplates(again);
    Check(Texts(again) == Texts(read));
}

void SizePresets(const wxString& dataFolder)
{
    // Read from the store once it holds the sheet presets, else from the
    // file: the store's lists go back to the store.
    const bool inStore = OpenStore()->HasGroup(SheetPresetsGroup);
    for (const wxString& group : {SheetPresetsGroup, PlatePresetsGroup})
    {
        Entries stored;
        if (inStore && LoadSizePresetList(group, dataFolder, stored))
        {
            WriteSizePresetGroup(*OpenStore(), group, stored);
            Entries again;
            Check(LoadSizePresetList(group, dataFolder, again) && again == stored);
        }

        Entries inFile;
        if (ReadSizePresetFile(dataFolder, group, inFile) && WriteSizePresetFile(dataFolder, group, inFile))
        {
            Entries again;
            Check(ReadSizePresetFile(dataFolder, group, again) && again == inFile);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::SetupWithTexts();
    const wxString storeFile = GetRegistryFileName(ConfigAppName, ConfigVendorName);
    const fs::path store = storeFile.utf8_string();
    std::error_code ignored;
    fs::create_directories(store.parent_path(), ignored);
    fs::remove(store.string() + ".damaged", ignored);
    {
        std::ofstream out(store, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const wxString dataFolder = fuzz::ScratchPath("userdata") + wxS("/");
    fs::create_directories(dataFolder.utf8_string(), ignored);
    {
        std::ofstream out(SizePresetFile(dataFolder).utf8_string(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    // The store is chosen afresh for each input, as at a start.
    ForgetConfigStoreDecision();

    Shortcuts();
    ExportSettings();
    Templates();
    SizePresets(dataFolder);
    return 0;
}
