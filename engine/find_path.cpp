#include "find_path.h"

#include <ctime>

unsigned peak_mem_usage = 0;

double timestamp() { return double(std::clock() / CLOCKS_PER_SEC); }
