#pragma once
// Randomness of the server: secrets, tokens and ids from the system's CSPRNG (libsodium), and
// a fast generator for bots' choices.

#include <cstdint>
#include <mutex>
#include <random>
#include <string>

namespace quadlo::server::game {

class Random {
public:
    Random();

    // `length` characters from the unambiguous alphabet of user ids (no 0/O, 1/I/L).
    std::string UserId(int length = 9);
    // URL-safe base64 (no padding) of `bytes` random bytes.
    std::string UrlSafeToken(int bytes = 32);

    // Uniform in [min, max]; for play, not for secrets.
    std::int64_t Between(std::int64_t min, std::int64_t max);

    static constexpr const char* IdAlphabet = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

private:
    std::mutex _mutex;
    std::mt19937_64 _play;
};

// SHA-256 of the text, as raw bytes: how secrets and tokens are stored.
std::string Sha256(std::string_view text);
// Compares in time that does not depend on where the inputs differ.
bool ConstantTimeEqual(std::string_view a, std::string_view b);

} // namespace quadlo::server::game
