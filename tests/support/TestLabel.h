#pragma once
// The label ctest runs a test program under (QUADLO_TEST_LABEL), so that the support library can
// hold the promise of the unit label: a unit test starts no process and opens no socket.

#include <string_view>

namespace quadlo::testing {

// Throws, naming `what`, when this program runs under the unit label.
void RequireNotUnit(std::string_view what);

} // namespace quadlo::testing
