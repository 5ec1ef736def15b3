#pragma once

#include <cstdint>
#include <cstdlib>

// The host's plain page rectangle: four signed 16.16 fixed-point numbers in
// points, y growing upwards, so a normal box has its top above its bottom.
struct FixedRect
{
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// The same four values as the imposition model keeps them for host page
// boxes. The virtual destructor is its only virtual operation.
class ARect
{
public:
    ARect() = default;
    ARect(int32_t left, int32_t top, int32_t right, int32_t bottom)
        : left(left), top(top), right(right), bottom(bottom)
    {
    }
    ARect(const ARect&) = default;
    ARect& operator=(const ARect&) = default;
    virtual ~ARect() = default;

    // Two host page boxes are near when every coordinate differs by less
    // than 10 fixed-point units (10/65536 point).
    bool IsNear(const ARect& other) const
    {
        // In 64 bits: two far-apart 32-bit coordinates overflow when
        // subtracted.
        auto near = [](int32_t p, int32_t q)
        { return std::llabs(static_cast<long long>(p) - q) < 10; };
        return near(left, other.left) && near(top, other.top) && near(right, other.right) &&
               near(bottom, other.bottom);
    }

    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};
