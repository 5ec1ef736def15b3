#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_set>

// The key of the duplicate-page check: a page and the file it comes from.
// A key met a second time on the sheets is a duplicate page.
struct PagePdf
{
    int32_t page = 0;
    int32_t file = 0;

    bool operator==(const PagePdf& other) const { return page == other.page && file == other.file; }
};

// page + 65537 x file, in unsigned arithmetic so that it wraps instead of
// overflowing; the set takes it modulo its bucket count.
struct PagePdfHash
{
    std::size_t operator()(const PagePdf& key) const
    {
        return static_cast<std::size_t>(static_cast<uint32_t>(key.page) +
                                        65537u * static_cast<uint32_t>(key.file));
    }
};

using PagePdfSet = std::unordered_set<PagePdf, PagePdfHash>;
