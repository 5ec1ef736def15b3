#include "IdlePace.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using vlxviewer::IdlePace;
using vlxviewer::IdleWake;
using std::chrono::hours;
using std::chrono::microseconds;
using std::chrono::milliseconds;

// The pause that follows a round of idle procedures: the period counts from
// the round's start, so a long round is followed by the next one at once and a
// short one waits out the rest of the period.
TEST(IdlePace, PausesOnlyForWhatIsLeftOfThePeriodSinceTheRoundStarted)
{
    struct Case
    {
        const char* what;
        milliseconds period;
        microseconds roundTook;
        microseconds expectedPause;
    };
    const Case cases[] = {
        {"a round that found nothing waits the whole period", milliseconds(1), microseconds(0), microseconds(1000)},
        {"a short round waits the rest", milliseconds(1), microseconds(300), microseconds(700)},
        {"a round as long as the period goes on at once", milliseconds(1), microseconds(1000), microseconds(0)},
        {"a round longer than the period goes on at once", milliseconds(1), microseconds(10000), microseconds(0)},
        {"a longer period counts the same way", milliseconds(5), microseconds(1500), microseconds(3500)},
    };
    const IdlePace::Clock::time_point start{milliseconds(123456)};
    for (const Case& c : cases) {
        const IdlePace pace(c.period);
        EXPECT_EQ(pace.PauseAfter(start, start + c.roundTook), c.expectedPause) << c.what;
    }
}

// A round asked for comes without waiting out the period: a request made
// before the pause, or while it runs, ends it; a round that starts answers
// the requests made before it, so the pause after it is a whole one again.
// The pauses here are an hour long: a request that did not end one would
// hold the test far beyond any run's time.
TEST(IdleWake, ARequestEndsThePauseAfterItAndARoundAnswersTheOnesBeforeIt)
{
    {
        IdleWake wake;
        wake.Request();
        EXPECT_TRUE(wake.Pause(hours(1))) << "asked for while the last round ran";
        EXPECT_TRUE(wake.Pause(hours(1))) << "no round has answered it yet";
    }
    {
        IdleWake wake;
        wake.Request();
        wake.RoundStarts();
        EXPECT_FALSE(wake.Pause(milliseconds(1))) << "the round answered it";
    }
    {
        IdleWake wake;
        wake.RoundStarts();
        // Handed over once the pause has begun: the request can only fall
        // into it (or just before it), never into a round.
        std::thread other(
            [&wake]
            {
                while (wake.PausesBegun() == 0)
                    std::this_thread::yield();
                wake.Request();
            });
        EXPECT_TRUE(wake.Pause(hours(1))) << "asked for from another thread during the pause";
        other.join();
        EXPECT_EQ(wake.PausesBegun(), 1u);
    }
}

} // namespace
