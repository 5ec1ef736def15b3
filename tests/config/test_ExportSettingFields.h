/*
 * Supplies the sample setting and the field-by-field comparison that the string, store and
 * data-file tests share. A test stores the sample, loads it into a default-constructed setting and
 * compares the two, so a lost field shows up as its default. This works only as long as both
 * functions cover the same fields: one added to ExportSetting has to be added to each of them.
 */
#pragma once

#include <gtest/gtest.h>

#include "ExportSetting.h"

// A setting in which every field differs from its default, so that a stored
// form that drops or swaps any field shows up in a round trip.
inline ExportSetting MakeDistinctSetting()
{
    ExportSetting s;
    // Switches that are on by default are set to false and the others to true, because a switch
    // left at its default could be lost unnoticed.
    s.Cor = true;
    s.CorBackEqual = true;
    s.CorAdvanced = true;
    s.AutoRot = true;
    s.AutoRotPortrait = false;
    s.AutoRotRevBack = true;
    s.CorValidBack = true;
    s.CorShiftXFront = 1.25;
    s.CorShiftYFront = -2.5;
    s.CorShiftXBack = 3.125;
    s.CorShiftYBack = -4.75;
    s.CorRotFront = 0.05;
    s.CorRotBack = -0.07;
    s.CorScaleXFront = 1.001;
    s.CorScaleYFront = 0.998;
    s.CorScaleXBack = 1.002;
    s.CorScaleYBack = 0.997;
    s.CorSkewXFront = 0.011;
    s.CorSkewYFront = -0.012;
    s.CorSkewXBack = 0.013;
    s.CorSkewYBack = -0.014;
    s.CorSheetWidth = 700.5;
    s.CorSheetHeight = 500.25;
    s.ReverseSheet = true;
    s.ReverseSide = true;
    s.ReverseGroup = true;
    // Each K rotation differs from its plain counterpart and also from what automatic rotation
    // would compute. A load that recalculates them instead of reading them is therefore caught.
    s.RotateFront = 1;
    s.RotateBack = 3;
    s.RotateFrontK = 3;
    s.RotateBackK = 1;
    // Holds quotes and a semicolon, the characters that need care in the settings string.
    s.CorName = "Press \"A\"; left";
    s.SplitFrontText = "_front";
    s.SplitBackText = "_back";
    s.Split = true;
    s.SplitFrontBack = false;
    s.SplitSheets = false;
    s.SplitNumber = 4;
    s.SplitAdd = 3;
    return s;
}

// Uses EXPECT rather than ASSERT, so one run reports all differing fields. Doubles may differ by a
// few units in the last place; texts must match including letter case.
inline void ExpectSameSetting(const ExportSetting& a, const ExportSetting& b)
{
    EXPECT_EQ(a.Cor, b.Cor);
    EXPECT_EQ(a.CorBackEqual, b.CorBackEqual);
    EXPECT_EQ(a.CorAdvanced, b.CorAdvanced);
    EXPECT_EQ(a.AutoRot, b.AutoRot);
    EXPECT_EQ(a.AutoRotPortrait, b.AutoRotPortrait);
    EXPECT_EQ(a.AutoRotRevBack, b.AutoRotRevBack);
    EXPECT_EQ(a.CorValidBack, b.CorValidBack);
    EXPECT_DOUBLE_EQ(a.CorShiftXFront, b.CorShiftXFront);
    EXPECT_DOUBLE_EQ(a.CorShiftYFront, b.CorShiftYFront);
    EXPECT_DOUBLE_EQ(a.CorShiftXBack, b.CorShiftXBack);
    EXPECT_DOUBLE_EQ(a.CorShiftYBack, b.CorShiftYBack);
    EXPECT_DOUBLE_EQ(a.CorRotFront, b.CorRotFront);
    EXPECT_DOUBLE_EQ(a.CorRotBack, b.CorRotBack);
    EXPECT_DOUBLE_EQ(a.CorScaleXFront, b.CorScaleXFront);
    EXPECT_DOUBLE_EQ(a.CorScaleYFront, b.CorScaleYFront);
    EXPECT_DOUBLE_EQ(a.CorScaleXBack, b.CorScaleXBack);
    EXPECT_DOUBLE_EQ(a.CorScaleYBack, b.CorScaleYBack);
    EXPECT_DOUBLE_EQ(a.CorSkewXFront, b.CorSkewXFront);
    EXPECT_DOUBLE_EQ(a.CorSkewYFront, b.CorSkewYFront);
    EXPECT_DOUBLE_EQ(a.CorSkewXBack, b.CorSkewXBack);
    EXPECT_DOUBLE_EQ(a.CorSkewYBack, b.CorSkewYBack);
    EXPECT_DOUBLE_EQ(a.CorSheetWidth, b.CorSheetWidth);
    EXPECT_DOUBLE_EQ(a.CorSheetHeight, b.CorSheetHeight);
    EXPECT_EQ(a.ReverseSheet, b.ReverseSheet);
    EXPECT_EQ(a.ReverseSide, b.ReverseSide);
    EXPECT_EQ(a.ReverseGroup, b.ReverseGroup);
    EXPECT_EQ(a.RotateFront, b.RotateFront);
    EXPECT_EQ(a.RotateBack, b.RotateBack);
    EXPECT_EQ(a.RotateFrontK, b.RotateFrontK);
    EXPECT_EQ(a.RotateBackK, b.RotateBackK);
    EXPECT_EQ(a.CorName, b.CorName);
    EXPECT_EQ(a.SplitFrontText, b.SplitFrontText);
    EXPECT_EQ(a.SplitBackText, b.SplitBackText);
    EXPECT_EQ(a.Split, b.Split);
    EXPECT_EQ(a.SplitFrontBack, b.SplitFrontBack);
    EXPECT_EQ(a.SplitSheets, b.SplitSheets);
    EXPECT_EQ(a.SplitNumber, b.SplitNumber);
    EXPECT_EQ(a.SplitAdd, b.SplitAdd);
}
