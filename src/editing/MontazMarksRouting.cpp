// The command ids that belong to the printer's marks, the custom marks and
// the guides.

#include "MontazCommandGroups.h"

namespace
{
struct IdRange
{
    int first;
    int last;
};

const IdRange MarksRanges[] = {
    {3820, 3833}, {6505, 6527}, {6529, 6529}, {6532, 6533}, {6535, 6535}, {6566, 6639},
    {6712, 6712}, {6714, 6731}, {6734, 6734}, {6746, 6747}, {6869, 6891}, {6893, 6934},
    {6936, 6936}, {6955, 6957}, {6999, 6999}, {7004, 7005}, {7127, 7127}, {7138, 7149},
    {7406, 7407}, {7793, 7812},
};
} // namespace

bool IsMarksRoutedCommand(int id)
{
    for (const IdRange& r : MarksRanges)
        if (id >= r.first && id <= r.last)
            return true;
    return false;
}
