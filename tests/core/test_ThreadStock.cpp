#include "DrawTestSupport.h"
#include "ThreadStock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/font.h>

namespace
{

const ::testing::Environment* const ThreadStockEnvironment =
    ::testing::AddGlobalTestEnvironment(new drawtest::WxGuiEnvironment);

struct Taken
{
    const wxRefCounter* black = nullptr;
    const wxRefCounter* pen = nullptr;
    const wxRefCounter* brush = nullptr;
};

Taken TakeOnThisThread()
{
    return {ThreadStock::Black().GetRefData(), ThreadStock::TransparentPen().GetRefData(),
            ThreadStock::WhiteBrush().GetRefData()};
}

// The values are those of the toolkit's stock objects they stand for.
TEST(ThreadStock, MatchesTheStockValues)
{
    EXPECT_EQ(ThreadStock::Black(), wxColour(0, 0, 0));
    EXPECT_EQ(ThreadStock::White(), wxColour(255, 255, 255));
    EXPECT_EQ(ThreadStock::LightGrey(), wxColour(192, 192, 192));
    EXPECT_EQ(ThreadStock::TransparentPen().GetStyle(), wxPENSTYLE_TRANSPARENT);
    EXPECT_EQ(ThreadStock::BlackPen().GetColour(), wxColour(0, 0, 0));
    EXPECT_EQ(ThreadStock::BlackPen().GetStyle(), wxPENSTYLE_SOLID);
    EXPECT_EQ(ThreadStock::WhitePen().GetColour(), wxColour(255, 255, 255));
    EXPECT_EQ(ThreadStock::TransparentBrush().GetStyle(), wxBRUSHSTYLE_TRANSPARENT);
    EXPECT_EQ(ThreadStock::WhiteBrush().GetColour(), wxColour(255, 255, 255));
    EXPECT_EQ(ThreadStock::BlackBrush().GetColour(), wxColour(0, 0, 0));
    EXPECT_EQ(ThreadStock::BlackBrush().GetStyle(), wxBRUSHSTYLE_SOLID);
}

// The point of the helper: two threads never share the reference count of
// one object, while one thread keeps getting the same object.
TEST(ThreadStock, EachThreadHasObjectsOfItsOwn)
{
    const Taken here = TakeOnThisThread();
    const Taken again = TakeOnThisThread();
    EXPECT_EQ(here.black, again.black);
    EXPECT_EQ(here.pen, again.pen);
    EXPECT_EQ(here.brush, again.brush);

    Taken there;
    std::thread worker([&there] { there = TakeOnThisThread(); });
    worker.join();
    ASSERT_NE(there.black, nullptr);
    EXPECT_NE(here.black, there.black);
    EXPECT_NE(here.pen, there.pen);
    EXPECT_NE(here.brush, there.brush);
}

// The stock objects a device context of the toolkit copies as it is made.
struct StockCounts
{
    int black = 0;
    int white = 0;
    int pen = 0;
    int brush = 0;
    int font = 0;
};

StockCounts CountStock()
{
    return {wxBLACK->GetRefData()->GetRefCount(), wxWHITE->GetRefData()->GetRefCount(),
            wxBLACK_PEN->GetRefData()->GetRefCount(), wxWHITE_BRUSH->GetRefData()->GetRefCount(),
            wxNORMAL_FONT->GetRefData()->GetRefCount()};
}

// An export's worker measures on a memory context of its own while the
// interface thread paints on others, as in a window export. Each context
// copies and drops the stock black and white, the black pen, the white
// brush and the normal font without atomics, so counts get lost; without
// the reserve a count soon falls to nought, the stock pen is freed and the
// next user finds an "invalid pen" or crashes. With it the stock stays
// whole, whatever was lost; the test says how much was.
TEST(ThreadStock, StockOutlivesWorkerContextsBesideInterfaceContexts)
{
    ThreadStock::HoldToolkitStock();
    const wxObjectRefData* const penData = wxBLACK_PEN->GetRefData();
    const StockCounts before = CountStock();
    constexpr int Rounds = 50000;

    std::atomic<bool> go{false};
    std::thread worker(
        [&go]
        {
            wxBitmap bitmap(8, 8);
            const wxFont font(wxFontInfo(10).Family(wxFONTFAMILY_SWISS));
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < Rounds; ++i)
            {
                wxMemoryDC measuring(bitmap);
                if (i % 1000 == 0)
                {
                    measuring.SetFont(font);
                    wxCoord width = 0;
                    wxCoord height = 0;
                    measuring.GetTextExtent(wxS("A"), &width, &height);
                }
            }
        });
    wxBitmap bitmap(8, 8);
    go.store(true);
    for (int i = 0; i < Rounds; ++i)
    {
        wxMemoryDC painting(bitmap);
        painting.SetPen(*wxBLACK_PEN);
        painting.SetBrush(*wxWHITE_BRUSH);
    }
    worker.join();

    const StockCounts after = CountStock();
    std::printf("counts lost (-) or kept too many (+) by the race: black %+d, white %+d, pen %+d, "
                "brush %+d, font %+d\n",
                after.black - before.black, after.white - before.white, after.pen - before.pen,
                after.brush - before.brush, after.font - before.font);
    EXPECT_EQ(wxBLACK_PEN->GetRefData(), penData);
    for (const int count : {after.black, after.white, after.pen, after.brush, after.font})
        EXPECT_GT(count, ThreadStock::ToolkitStockReserve / 2);
    ASSERT_TRUE(wxBLACK_PEN->IsOk());
    EXPECT_EQ(wxBLACK_PEN->GetStyle(), wxPENSTYLE_SOLID);
    EXPECT_EQ(wxBLACK_PEN->GetColour(), wxColour(0, 0, 0));
    EXPECT_EQ(wxWHITE_BRUSH->GetColour(), wxColour(255, 255, 255));
    EXPECT_EQ(*wxBLACK, wxColour(0, 0, 0));
    EXPECT_EQ(*wxWHITE, wxColour(255, 255, 255));
    EXPECT_TRUE(wxNORMAL_FONT->IsOk());
}

} // namespace
