// The shape library of the network view: a diagram of ellipses and lines on a scrolled canvas.
#pragma once

#include "ellipseshape.h"
#include "lineshape.h"
#include "shape.h"
#include "shapecanvas.h"
#include "shapediagram.h"

// Start-up and shut-down of the library, called once each by the application. The library keeps no global
// state, so neither has anything to do.
inline void ShapesInitialize() {}
inline void ShapesCleanUp() {}
