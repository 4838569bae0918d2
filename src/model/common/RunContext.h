#pragma once

// Where the process runs: tests switch services off through this one switch.
namespace orvane {

class RunContext final {
public:
    // True when the test harness started the process (ORVANE_UNDER_TESTS=1).
    [[nodiscard]] static bool underTests();
};

} // namespace orvane
