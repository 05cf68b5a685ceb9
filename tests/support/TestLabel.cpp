/*
 * Guards the unit label by throwing std::logic_error when QUADLO_TEST_LABEL is exactly "unit".
 */
#include "tests/support/TestLabel.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace quadlo::testing {

void RequireNotUnit(std::string_view what)
{
    // getenv returns null when the variable is unset; that passes, as does a label other than
    // "unit".
    const char* label = std::getenv("QUADLO_TEST_LABEL");
    if (label && std::string_view(label) == "unit")
        throw std::logic_error("a unit test starts no process and opens no socket, but this one starts " +
                               std::string(what) +
                               ": include the fixture that starts it directly, so that the build puts the test "
                               "into its folder's integration program (see quadlo_split_tests)");
}

} // namespace quadlo::testing
