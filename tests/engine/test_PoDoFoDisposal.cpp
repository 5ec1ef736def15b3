#include "EngineReply.h"
#include "PdfFunc.h"
#include "PdfiumLibrary.h"
#include "TextTable.h"
#include "prewBMP.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <vector>

#include <podofo/podofo.h>

// This program's allocations can be made to fail: the next one after the
// trap is armed throws, as it would when memory runs out.
namespace
{
std::atomic<bool> failNextAllocation{false};
std::atomic<int> failedAllocations{0};
} // namespace

void* operator new(std::size_t size)
{
    if (failNextAllocation.exchange(false))
    {
        ++failedAllocations;
        throw std::bad_alloc();
    }
    if (void* block = std::malloc(size == 0 ? 1 : size))
        return block;
    throw std::bad_alloc();
}

// The compiler takes free() in a replaced operator delete for a mismatch;
// here both sides of the pair are malloc and free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept
{
    std::free(block);
}
#pragma GCC diagnostic pop

void operator delete(void* block, std::size_t) noexcept
{
    ::operator delete(block);
}

namespace
{
namespace fs = std::filesystem;

// Counts the documents it hands out and takes back; arms the trap as soon as
// a document is loaded, so that the first read of it fails.
class DisposalEngine : public PdfFunc
{
public:
    PoDoFoDocument LoadWithPoDoFo(const wxString& path, int32_t requestor) override
    {
        PoDoFoDocument document = PdfFunc::LoadWithPoDoFo(path, requestor);
        if (document)
        {
            ++loaded;
            failNextAllocation = true;
        }
        return document;
    }

    void DeleteObject(PoDoFo::PdfMemDocument* object) override
    {
        if (object)
            ++deleted;
        PdfFunc::DeleteObject(object);
    }

    int loaded = 0;
    int deleted = 0;
};
} // namespace

// A read of the loaded document that fails with something other than a
// PoDoFo error (here memory running out) fails the preview, and the
// document still goes back to the engine.
TEST(PoDoFoDisposalTest, DocumentIsDisposedOfWhenItsReadThrows)
{
    char pattern[] = "/tmp/vlx-engine-disposal-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    const fs::path file = root / "page.pdf";
    {
        PoDoFo::PdfMemDocument document;
        document.CreatePage(PoDoFo::PdfRect(0, 0, 200, 100));
        document.Write(file.string().c_str());
    }
    SetPdfiumFolder(VLX_PDFIUM_DIR);
    std::vector<EngineReply> replies;
    SetEngineReplyHandler([&replies](const EngineReply& reply) { replies.push_back(reply); });

    failedAllocations = 0;
    DisposalEngine engine;
    prewBMP record;
    record.bitmap = wxImage(20, 10);
    record.MarkBusy();
    CommandData command;
    command.path = wxString::FromUTF8(file.string());
    command.page = 0;
    command.rect1 = CommandRect{0, 100, 200, 100};
    command.values[0] = command.values[1] = 0.1;
    // The page's rotation is read with PoDoFo.
    command.intA = -1;
    command.requestor = 5;
    command.object = &record;
    engine.RunPreview(command);
    failNextAllocation = false;

    EXPECT_EQ(failedAllocations.load(), 1);
    ASSERT_GE(engine.loaded, 1);
    EXPECT_EQ(engine.deleted, engine.loaded);
    EXPECT_FALSE(command.boolA);
    EXPECT_FALSE(record.IsBusy());
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].id, ReplyEngineMessage);
    EXPECT_EQ(replies[0].text, GetTextForKey("MSG/PREVIEWERROR"));
    SetEngineReplyHandler(nullptr);
    fs::remove_all(root);
}
