// put_height on any bytes: never crashes, answers a height in range or one of the documented codes.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rules/FieldState.h"
#include "rules/quadlologic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int column = static_cast<std::int8_t>(data[0]) % 20;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const int height = put_height(column, text.c_str());
    const auto built = quadlo::rules::BoardFromFieldState(std::string_view(text.c_str()));
    const int expected = !built ? QUADLO_BAD_FIELD : built.board->LandingHeight(column);
    if (height != (expected == -2 ? QUADLO_NO_COLUMN : expected))
        std::abort();
    return 0;
}
