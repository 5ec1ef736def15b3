#include "TextTable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{

// Runs in a program of its own, so the table is not built when it starts:
// threads that read texts at the same moment must see one table built once.
TEST(TextTableFirstUse, ThreadsReadingAtOnceSeeOneTable)
{
    constexpr int kThreads = 8;
    std::atomic<int> ready{0};
    std::atomic<int> wrong{0};
    std::vector<const wxString*> seen(kThreads, nullptr);

    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back(
            [&, t]
            {
                ++ready;
                while (ready.load() < kThreads)
                {
                }
                const int index = t % 2 ? TXT_MSG_LOADIMPOSITION : TXT_OK;
                if (GetText(index) != GetTextKey(index))
                    ++wrong;
                seen[t] = &GetText(TXT_CANCEL);
            });
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(wrong.load(), 0);
    for (const wxString* text : seen)
        EXPECT_EQ(text, seen[0]) << "the table was built more than once";
    EXPECT_EQ(*seen[0], wxS("CANCEL"));
}

} // namespace
