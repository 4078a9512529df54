#pragma once
// A QCoreApplication for the whole test program, for tests that drive real Qt serial ports and
// timers: made before the first test and gone after the last.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

namespace tarvo::testing {

class CoreApplication : public ::testing::Environment {
public:
    void SetUp() override {
        static int argc = 1;
        static char name[] = "tarvo_test";
        static char* argv[] = {name, nullptr};
        app_ = std::make_unique<QCoreApplication>(argc, argv);
    }
    void TearDown() override { app_.reset(); }

private:
    std::unique_ptr<QCoreApplication> app_;
};

inline const auto* const kCoreApplication =
    ::testing::AddGlobalTestEnvironment(new CoreApplication);

}  // namespace tarvo::testing
