/*
 * Defines both log channels, initially disabled, so writes to them are dropped.
 */
#include "debug.h"

#include <iostream>

LogChannel debug{&std::cerr, false};
LogChannel info{&std::cerr, false};
