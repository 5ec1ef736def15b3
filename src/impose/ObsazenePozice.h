#pragma once

#include "OwningArray.h"

#include <cstdint>

// Which positions of an imposition show which page numbers of the page
// group being laid out; the fill builds it before it fills a group.

// One position side carrying a page number.
class JednaPozice
{
public:
    JednaPozice() = default;
    JednaPozice(const JednaPozice&) = default;
    JednaPozice& operator=(const JednaPozice&) = default;
    virtual ~JednaPozice() = default;

    int32_t position = 0;
    bool back = false;
    bool fromEnd = false;
};

// The positions of one page number.
class PoziceJedneStrany
{
public:
    PoziceJedneStrany() = default;
    PoziceJedneStrany(const PoziceJedneStrany&) = default;
    PoziceJedneStrany& operator=(const PoziceJedneStrany&) = default;
    virtual ~PoziceJedneStrany() = default;

    OwningArray<JednaPozice> positions;
};

// A run of page numbers laid down the sheets together: one per layout, one
// per stack of a cut stack.
class SkupinaPozic1Montaz
{
public:
    SkupinaPozic1Montaz() = default;
    SkupinaPozic1Montaz(const SkupinaPozic1Montaz&) = default;
    SkupinaPozic1Montaz& operator=(const SkupinaPozic1Montaz&) = default;
    virtual ~SkupinaPozic1Montaz() = default;

    // Indexed by page number less firstNumber.
    OwningArray<PoziceJedneStrany> numbers;
    int32_t firstNumber = 0;
    int32_t startNumber = 0;
    int32_t sheetCount = 0;
    int32_t sheetLimit = 0;
};

class ObsazenePozice
{
public:
    ObsazenePozice() = default;
    ObsazenePozice(const ObsazenePozice&) = default;
    ObsazenePozice& operator=(const ObsazenePozice&) = default;
    virtual ~ObsazenePozice() = default;

    OwningArray<SkupinaPozic1Montaz> fromStart;
    // The from-end positions of a booklet; empty for other kinds.
    OwningArray<SkupinaPozic1Montaz> fromEndGroups;
    int32_t stacks = 1;
};
