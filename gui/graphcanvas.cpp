#include "graphcanvas.h"

#include <cstdint>

wxColour GraphCanvas::GetLineColor(double value) {
    const long double x = value;
    if (x < 0.5) {
        const auto s = static_cast<std::int16_t>(static_cast<long>(x * 400));
        const auto redBlue = static_cast<unsigned char>(200 - s);
        return wxColour(redBlue, 255, redBlue);
    }
    const auto s = static_cast<std::int16_t>(static_cast<long>((x - 0.5L) * 350));
    return wxColour(0, static_cast<unsigned char>(~s), 0);
}
