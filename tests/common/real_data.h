// The real yeast networks that some tests read. They live outside the repository, in the folder that the
// build's LOMBIX_DATA_DIR names. A test that needs them skips when they are absent, except where the
// environment sets LOMBIX_REQUIRE_DATA (CI does): there the absence fails the test, so that a run never
// passes without having read the real networks.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// The path of the data file `name`.
inline std::filesystem::path RealDataFile(const std::string& name) {
    return std::filesystem::path(LOMBIX_DATA_DIR) / name;
}

// Skips the calling test, or fails it where real data is required, when `path` is not a readable file.
#define SKIP_WITHOUT_REAL_DATA(path)                                                                         \
    do {                                                                                                     \
        if (!std::filesystem::is_regular_file(path)) {                                                       \
            if (std::getenv("LOMBIX_REQUIRE_DATA"))                                                          \
                FAIL() << "real network data required but not found at " << (path);                          \
            GTEST_SKIP() << "real network data not found at " << (path);                                     \
        }                                                                                                    \
    } while (false)
