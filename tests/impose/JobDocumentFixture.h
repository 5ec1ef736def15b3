#pragma once

#include "DataProstredi.h"
#include "LengthUnit.h"
#include "Montaz.h"
#include "PageGroups.h"

#include <memory>
#include <vector>

// A document with page groups and a job whose order the test sets; install
// JobDocument::OrderOf as the job-order lookup to let impositions see it.
class JobDocument : public DataProstredi
{
public:
    explicit JobDocument(DocumentController* services = nullptr)
        : DataProstredi(UnitMillimetre, UnitPoint, nullptr, services)
    {
    }
    PageGroups* GetPageGroups() const override { return groups.get(); }

    static std::vector<Montaz*> OrderOf(const DataProstredi* document)
    {
        return static_cast<const JobDocument*>(document)->order;
    }

    std::unique_ptr<PageGroups> groups = std::make_unique<PageGroups>(nullptr, UnitMillimetre);
    std::vector<Montaz*> order;
};
