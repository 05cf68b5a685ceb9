// is_over on any bytes: never crashes and always answers a GameOverInfo JSON the client can read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "rules/quadlologic.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The copy adds the closing zero that the raw bytes lack. is_over reads only up to the first
    // zero byte, and no bytes at all give an empty text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    char* answer = is_over(text.c_str());
    if (!answer)
        std::abort();
    // With false as the last argument, bad JSON gives a discarded value instead of an exception.
    const auto info = nlohmann::json::parse(answer, nullptr, false);
    std::free(answer);
    if (info.is_discarded() || !info["winner"].is_number_integer() || !info["over"].is_boolean() ||
        !info["full"].is_boolean() || !info["draw"].is_boolean() || !info["combo"]["length"].is_number_integer() ||
        !info["combo"]["origin"]["x"].is_number_integer() || !info["combo"]["direction"].is_number_integer()) {
        std::abort();
    }
    const int winner = info["winner"];
    // An answer that reports an error must not also claim the game is over.
    if (winner < -1 || winner > 1 || (info.contains("error") && info["over"] == true))
        std::abort();
    return 0;
}
