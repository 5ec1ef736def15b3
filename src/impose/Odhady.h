#pragma once

#include <cstdint>
#include <vector>

// The estimates of one page group in a layout pass, one number per
// imposition that takes pages of the group.
class Odhady
{
public:
    Odhady() = default;
    Odhady(const Odhady&) = default;
    Odhady& operator=(const Odhady&) = default;
    virtual ~Odhady() = default;

    std::vector<int32_t> counts;
};
