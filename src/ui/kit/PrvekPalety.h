#pragma once

// A palette element: the four flags the palette's content panel reads to
// show or hide the items that depend on the element. They show while the
// element is active and enabled and its value equals showValue.
class PrvekPalety
{
public:
    virtual ~PrvekPalety() = default;

    // The value for which the dependent items show.
    void SetState(bool show) { showValue = show; }

    bool active = true;
    bool showValue = true;
    bool value = false;
    bool enabled = true;
};
