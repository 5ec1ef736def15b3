#pragma once

// A two-dimensional distance in the document unit.
class FDist
{
public:
    FDist() = default;
    FDist(double dx, double dy) : dx(dx), dy(dy) {}
    FDist(const FDist&) = default;
    FDist& operator=(const FDist&) = default;
    virtual ~FDist() = default;

    double dx = 0.0;
    double dy = 0.0;
};
