#pragma once

#include <cstdint>
#include <vector>

class CustomMark;
class Montaz;

// One selected custom mark with the marks of later impositions that
// continue it, and in the same order the impositions holding them. The
// pointers refer to marks and impositions that the job owns.
class CustomLinked
{
public:
    CustomLinked() = default;
    CustomLinked(const CustomLinked&) = default;
    CustomLinked& operator=(const CustomLinked&) = default;
    virtual ~CustomLinked() = default;

    std::vector<CustomMark*> marks;
    std::vector<Montaz*> impositions;
    int32_t markId = 0;
};
