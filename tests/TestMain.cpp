#include <gtest/gtest.h>

#include "Platform/Core/Log.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Tests check log lines through the capture hook; the console stays quiet unless asked.
    Platform::Log::SetConsoleEnabled(std::getenv("ZOLVEX_TEST_LOG") != nullptr);
    return RUN_ALL_TESTS();
}
