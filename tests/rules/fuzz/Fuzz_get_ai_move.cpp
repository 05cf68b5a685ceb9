// get_ai_move on any bytes: never crashes, and a column it gives is one a cube can drop into.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "rules/quadlologic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const int playerAtTurn = (data[0] & 3) == 3 ? -1 : (data[0] & 1);
    const int playerOther = (data[0] & 4) ? playerAtTurn : 1 - playerAtTurn;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const int column = get_ai_move(playerAtTurn, playerOther, text.c_str());
    if (column >= 0 && put_height(column, text.c_str()) < 0)
        std::abort();
    if (column < QUADLO_BAD_PLAYER)
        std::abort();
    return 0;
}
