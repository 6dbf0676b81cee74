// The edge colour scale.
#include "gui_testing.h"

#include "graphcanvas.h"

namespace {

TEST(GraphCanvasLineColor, Scale) {
    struct Case {
        double value;
        wxColour colour;
    };
    const Case cases[] = {
        {0.0, wxColour(200, 255, 200)}, {0.1, wxColour(160, 255, 160)}, {0.25, wxColour(100, 255, 100)},
        // 0.3 x 400 and 0.49 x 400 fall just below 120 and 196 in extended precision.
        {0.3, wxColour(81, 255, 81)},
        {0.49, wxColour(5, 255, 5)},   {0.5, wxColour(0, 255, 0)},      {0.75, wxColour(0, 168, 0)},
        {0.9, wxColour(0, 115, 0)},    {1.0, wxColour(0, 80, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GraphCanvas::GetLineColor(c.value), c.colour) << "value " << c.value;
}

} // namespace
