#pragma once

class Montaz;

// What stepping the page order asks of the layout fitting: the recompute of
// a free layout, whose rows and numbering come from the fitting. The fitting
// lives above this library and hands its entry point down at start; until
// then a free layout is only marked for recomputation, as every other one.
struct PageOrderServices
{
    // Montaz::Recompute of the fitting.
    void (*recompute)(Montaz& imposition) = nullptr;
};

// Replaces the entry points; a default-constructed record removes them.
void SetPageOrderServices(const PageOrderServices& services);
