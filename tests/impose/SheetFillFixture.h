#pragma once

#include "JobDocumentFixture.h"
#include "JobNavigation.h"
#include "Montaz.h"
#include "PageGroups.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// A job of impositions whose positions the test numbers by hand, and one
// page group of numbered pages, for the sheet-fill tests.
class SheetFillTest : public ::testing::Test
{
protected:
    SheetFillTest() { SetJobOrderLookup(&JobDocument::OrderOf); }
    ~SheetFillTest() override { SetJobOrderLookup(nullptr); }

    // A grid without page numbers on any side.
    Montaz& Add(int rows, int columns, int kind, bool oneSided)
    {
        const int index = static_cast<int>(impositions.size());
        impositions.push_back(std::make_unique<Montaz>(&document, 20 + index, index, nullptr));
        document.order.push_back(impositions.back().get());
        Montaz& m = *impositions.back();
        m.impotype = kind;
        m.onesided = oneSided;
        m.workturn = 0;
        m.rowscount = rows;
        m.columnscount = columns;
        // The tests number the positions by hand.
        m.autofillpos = false;
        m.autoshift = false;
        m.positions.Clear();
        m.positions.Add(Pozice(), static_cast<std::size_t>(rows * columns));
        for (Pozice& p : m.positions)
        {
            p.pospagefront = p.pospageback = -1;
            p.pospagefrontgrouppages = p.pospagebackgrouppages = -1;
        }
        return m;
    }

public:
    static void Side(Montaz& m, int position, bool back, int number, bool fromEnd = false)
    {
        Pozice& p = m.positions[static_cast<std::size_t>(position)];
        (back ? p.pospageback : p.pospagefront) = number;
        (back ? p.pospagebackgrouppages : p.pospagefrontgrouppages) = 0;
        (back ? p.posbackfromend : p.posfrontfromend) = fromEnd;
    }

protected:
    // Group 0 with that many pages, all assigned to key.
    void Pages(int count, int key)
    {
        document.groups->AddGroup(0);
        for (int i = 0; i < count; ++i)
            document.groups->FindGroup(0).InsertPage(key, SourcePage(wxS("a.pdf"), i + 1), i);
    }

    // Per sheet, per position: "front" or "front/back" page indexes, "-"
    // for a side without page; positions separated by blanks.
    static std::vector<std::string> Table(const Montaz& m)
    {
        std::vector<std::string> rows;
        for (int s = 1; s <= m.sheets.GetSheetCount(); ++s)
        {
            std::string row;
            for (unsigned i = 0; i < m.GetPositionCount(); ++i)
            {
                const auto text = [&](bool back)
                {
                    const int page = m.sheets.GetPage(s, static_cast<int>(i), back);
                    return page < 0 ? std::string("-") : std::to_string(page);
                };
                row += (i ? " " : "") + text(false) + (m.onesided ? "" : "/" + text(true));
            }
            rows.push_back(row);
        }
        return rows;
    }

    JobDocument document;
    std::vector<std::unique_ptr<Montaz>> impositions;
};
