#include "ThreadStock.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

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

} // namespace
