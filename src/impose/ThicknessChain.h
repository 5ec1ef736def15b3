#pragma once

#include <vector>

class DataProstredi;
class Montaz;

// Consecutive impositions of a job can share one thickness (creep)
// correction, so that the shift keeps growing across them as if they were
// one folded product. An imposition continues the chain of the one just
// before it in job order when both have correction in force and it has
// thicknesscontinue set. These helpers work on a job order as the job
// gives it (first tab first); an imposition that is not in it has no
// neighbours.

// The value that stands for no value yet in the minimum searches of the
// chain (2 to the power 27).
constexpr double ThicknessNoValue = 134217728.0;

// The previous imposition when imposition continues its chain, else null.
Montaz* FindThicknessPredecessor(const std::vector<Montaz*>& jobOrder, const Montaz* imposition);
// The next imposition when it continues the chain of imposition, else null.
Montaz* FindThicknessSuccessor(const std::vector<Montaz*>& jobOrder, const Montaz* imposition);
// The first imposition of the chain that holds imposition; null when it is
// null or has no correction in force.
Montaz* FindThicknessChainHead(const std::vector<Montaz*>& jobOrder, const Montaz* imposition);
// The chain of imposition from its head to its end; empty when it has no
// correction in force. An imposition outside the job order is a chain of
// its own.
std::vector<Montaz*> GetThicknessChain(const std::vector<Montaz*>& jobOrder,
                                       Montaz* imposition);

// What the chain operations ask of the fitting: the layout pass of one
// imposition and its recompute. Handed down at start; without them the
// layouts are only marked invalid.
struct ThicknessChainServices
{
    // DataProstredi::LayoutSheets for the imposition.
    void (*layoutSheets)(DataProstredi* document, Montaz& imposition) = nullptr;
    // Montaz::RecomputeLayout.
    void (*recomputeLayout)(Montaz& imposition, bool first, bool second, bool third) = nullptr;
};

void SetThicknessChainServices(const ThicknessChainServices& services);
// Installs the layout pass alone, keeping the recompute that is installed.
void SetThicknessLayoutPass(void (*layoutSheets)(DataProstredi* document, Montaz& imposition));
