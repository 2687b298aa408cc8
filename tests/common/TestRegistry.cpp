/*
 * Holds the test list, built on first use so that static registrations can run in any order.
 */
#include "TestRegistry.h"

namespace orvane::test {

std::vector<RegisteredTest>& registeredTests()
{
    static std::vector<RegisteredTest> tests;
    return tests;
}

} // namespace orvane::test
