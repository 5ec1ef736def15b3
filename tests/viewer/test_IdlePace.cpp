#include "IdlePace.h"

#include <gtest/gtest.h>

namespace {

using vlxviewer::IdlePace;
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

} // namespace
