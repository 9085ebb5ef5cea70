#pragma once
// Records the engine's failed asserts instead of aborting, for tests that commit a misuse
// on purpose.
#include "engine/check.h"

#include <string>
#include <vector>

namespace testing_support {

struct AssertCapture {
    AssertCapture() {
        engine::SetAssertHandler([this](const engine::AssertFailure& f) { failures.push_back(f); });
    }
    ~AssertCapture() { engine::SetAssertHandler(nullptr); }
    AssertCapture(const AssertCapture&) = delete;
    AssertCapture& operator=(const AssertCapture&) = delete;

    std::vector<engine::AssertFailure> failures;
};

} // namespace testing_support
