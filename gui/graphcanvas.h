// The drawing canvas of a graph tab.
#pragma once

#include <wx/colour.h>

class GraphCanvas {
public:
    // The edge colour scale shared by the legend and the drawing, for a value in [0, 1]: from
    // (200, 255, 200) at 0 through (0, 255, 0) at 0.5 to (0, 80, 0) at 1. The product of value and scale is
    // formed in extended precision and truncated to 16 bits, so 0.3 gives red and blue 81, not 80.
    static wxColour GetLineColor(double value);
};
