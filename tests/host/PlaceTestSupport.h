/*
 * Draws into a real output document through the viewer's function tables and checks what lands in
 * the file. SetUp loads the plug-in entry before the tables are used; StartSheet then puts the
 * document, page and page content into acro, where the drawing code finds them. EndSheet hands the
 * content back to the page, which SaveOutput needs before it writes the file and runs qpdf on it.
 * Engine replies gather in one list until TearDown.
 */
#pragma once
// Shared pieces of the placement and layer tests: an output document with
// one sheet page built through the viewer's tables, small source PDFs made
// the same way, saving, and reading a written file back.

#include "AcroFunc.h"
#include "RunCommand.h"
#include "EngineReply.h"
#include "HostTables.h"
#include "HostTestViewer.h"
#include "LengthUnit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace placetest
{

using namespace hostsdk;

// Matches don't overlap, as the search resumes behind the whole match: "aa" is found twice in
// "aaaa". The part must not be empty, or the search would stay where it is and never end.
inline size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size()))
        ++count;
    return count;
}

inline const PagePDEContentTable& PageContent()
{
    return *static_cast<const PagePDEContentTable*>(host::Host().pagePdeContent.table);
}

// Points become 16.16 fixed numbers, so 100 points are 6553600; the cast drops anything finer than
// 1/65536 point.
inline hostsdk::FixedRect Box(double width, double height)
{
    hostsdk::FixedRect box;
    box.right = static_cast<Fixed>(width * 65536);
    box.top = static_cast<Fixed>(height * 65536);
    return box;
}

inline void Save(PDDoc document, const std::string& path)
{
    PathName target = host::FileSys().pathFromText(path.c_str());
    PDDocSaveParams params;
    params.path = target;
    const bool saved = host::InHostFrame([&] { host::Model().DocSave(document, &params); });
    // Released before the assertion, because a failed ASSERT_TRUE returns at once. It leaves only
    // this function, so the caller carries on after a failed save.
    host::FileSys().releasePath(target);
    ASSERT_TRUE(saved) << path;
}

inline CosObj NewStream(CosDoc document, const std::string& bytes)
{
    const CosTable& cos = host::Cos();
    ASStm data = cos.MemStmOpen(bytes.data(), static_cast<int64_t>(bytes.size()));
    CosObj stream = cos.NewStream(document, true, data, 0, true, nullptr, nullptr,
                                  static_cast<int64_t>(bytes.size()));
    cos.StmClose(data);
    return stream;
}

// A read of zero or fewer bytes ends the loop, so a read error looks like the end and yields the
// bytes got so far.
inline std::string ReadStream(CosObj stream)
{
    const CosTable& cos = host::Cos();
    std::string out;
    ASStm data = cos.StreamOpenStm(stream, true);
    char block[1024];
    for (int64_t got; (got = cos.StmRead(block, sizeof block, data)) > 0;)
        out.append(block, static_cast<size_t>(got));
    cos.StmClose(data);
    return out;
}

// A source document of 100 x 100 point pages with these contents.
inline PDDoc NewSource(const std::vector<std::string>& contents)
{
    const PDModelTable& model = host::Model();
    PDDoc document = model.DocCreate();
    for (size_t i = 0; i < contents.size(); ++i)
    {
        // The index names the page to insert after: the first page passes -1 for the front, the
        // second passes 0, which keeps the order of the contents.
        PDPage page = model.DocCreatePage(document, static_cast<int32_t>(i) - 1, Box(100, 100));
        host::Cos().DictPut(model.PageGetCosObj(page), "Contents",
                            NewStream(model.DocGetCosDoc(document), contents[i]));
        model.PageRelease(page);
    }
    return document;
}

// The viewer with the plug-in's tables, an engine and an open sheet page.
class PlaceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(HostTestViewer::viewer().LoadEntry(&host::PlugInMain),
                  vlxviewer::LoadResult::Loaded);
        SetEngineReplyHandler([this](const EngineReply& reply) { replies.push_back(reply); });
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, so it is taken out before the fixture goes
        // away.
        SetEngineReplyHandler(nullptr);
        // The page and its content are released while the document they belong to is still open.
        EndSheet();
        if (acro.outputDocument)
            host::InHostFrame([&] { host::Model().DocClose(acro.outputDocument); });
        acro.outputDocument = nullptr;
    }

    std::string PathOf(const char* name) const
    {
        return (fixture.FolderPath() + "/" + name).utf8_string();
    }

    // A new output with one sheet page of the size (points).
    void StartSheet(double width = 300, double height = 300)
    {
        // Drops what the copier and the layer records hold from an earlier output. The earlier
        // document is not closed here, so a test that starts several sheets closes each output
        // first.
        acro.copier.Reset();
        acro.layeredSources.Clear();
        acro.layerMap.clear();
        acro.outputDocument = host::Model().DocCreate();
        acro.currentPage = host::Model().DocCreatePage(acro.outputDocument, -1, Box(width, height));
        acro.currentContent = PageContent().PageAcquirePDEContent(acro.currentPage, nullptr);
        acro.sheetHeight = height;
    }
    void EndSheet()
    {
        // Lets TearDown call this again after SaveOutput has already ended the sheet.
        if (!acro.currentPage)
            return;
        host::InHostFrame(
            [&]
            {
                // The edited content must be set into the page before it is released; the page
                // itself goes last.
                PageContent().PageSetPDEContent(acro.currentPage, nullptr);
                PageContent().PageReleasePDEContent(acro.currentPage, nullptr);
                host::Model().PageRelease(acro.currentPage);
            });
        acro.currentPage = nullptr;
        acro.currentContent = nullptr;
    }
    // Ends the sheet, saves the output and checks it with qpdf.
    std::string SaveOutput(const char* name)
    {
        EndSheet();
        const std::string path = PathOf(name);
        Save(acro.outputDocument, path);
        int status = -1;
        const std::string check = RunOutput("qpdf --check '" + path + "'", &status);
        EXPECT_EQ(status, 0) << check;
        return path;
    }
    // Streams come out uncompressed, so tests can count drawing operators as plain text. The exit
    // status is not passed on.
    static std::string Expanded(const std::string& path)
    {
        int status = -1;
        return RunOutput("qpdf --qdf --object-streams=disable '" + path + "' -", &status);
    }

    // A placement in points: the sheet position (x, y from the top-left,
    // width, height), the sheet point the page offset lands on, the offset.
    std::unique_ptr<CommandData> Placement(const std::string& source, int page, CommandRect target,
                                           CommandPoint origin, CommandPoint offset, int turns = 0)
    {
        auto command = std::make_unique<CommandData>();
        command->path = wxString::FromUTF8(source);
        command->page = page;
        command->unit = UnitPoint;
        command->rect2 = target;
        command->point = origin;
        command->rect1 = CommandRect{offset.x, offset.y, 0, 0};
        command->values[0] = 1.0;
        command->values[1] = 1.0;
        command->quarterTurns = turns;
        command->angle = 90.0 * turns;
        command->rect3 = CommandRect{0, 100, 100, 100};
        return command;
    }

    std::vector<wxString> Messages() const
    {
        std::vector<wxString> texts;
        for (const EngineReply& reply : replies)
            if (reply.id == ReplyEngineMessage || reply.id == ReplyEngineMessageHidden)
                texts.push_back(reply.text);
        return texts;
    }

    // Declared first and so destroyed last, after acro and the replies.
    HostTestViewer fixture;
    AcroFunc acro;
    std::vector<EngineReply> replies;
};

} // namespace placetest
