#include "CSkupMont.h"
#include "DataProstredi.h"
#include "DocumentData.h"
#include "JobBleedLimit.h"
#include "JobNavigation.h"
#include "LengthUnit.h"
#include "Montaz.h"

#include <gtest/gtest.h>

namespace
{

TEST(JobBleedLimit, ImpositionsSeeTheLimitOfTheirJobOnceInstalled)
{
    DocumentData document(UnitCentimetre, UnitPoint, nullptr);
    double limit = -1;
    // Another test of the program may have installed the lookups already.
    SetJobBleedLimitLookup(nullptr);
    SetJobOrderLookup(nullptr);
    EXPECT_FALSE(GetJobBleedLimit(&document, limit)) << "nothing installed";

    InstallJobNavigation();
    ASSERT_TRUE(GetJobBleedLimit(&document, limit));
    EXPECT_DOUBLE_EQ(limit, 0.5) << "5 mm in centimetres";

    document.GetOwnSkupMont().limitbleed = false;
    EXPECT_FALSE(GetJobBleedLimit(&document, limit));

    // A document without a job has no limit.
    const DataProstredi bare(UnitMillimetre, UnitPoint, nullptr);
    EXPECT_FALSE(GetJobBleedLimit(&bare, limit));
    EXPECT_FALSE(GetJobBleedLimit(nullptr, limit));

    SetJobBleedLimitLookup(nullptr);
    SetJobOrderLookup(nullptr);
}

} // namespace
