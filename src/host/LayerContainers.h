#pragma once
// Matrices handed to the viewer: six signed 16.16 fixed numbers.

#include "hostsdk/HostSdk.h"

// The fixed matrix (a, b, c, d, h, v) of the affine matrix; a point (x, y)
// maps to (a x + c y + h, b x + d y + v). Values are rounded to the nearest
// fixed number, halves away from zero; a value beyond the fixed range (or
// not a number) raises a host error with ErrPdfFixedRange.
hostsdk::FixedMatrix ToHostMatrix(double m11, double m12, double m21, double m22, double tx,
                                  double ty);
