/*
 * Draws ids, tokens and one seed from libsodium, and ranges from a Mersenne Twister started with
 * that seed. The constructor initialises libsodium before its members use it, while Sha256,
 * callable without a Random, makes its own check. The generator changes with each draw, so Between
 * holds the mutex around it.
 */
#include "server/game/Random.h"

#include <sodium.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace quadlo::server::game {

namespace {

void EnsureSodium()
{
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        throw std::runtime_error("libsodium cannot be initialised");
}

} // namespace

Random::Random()
{
    EnsureSodium();
    std::uint64_t seed = 0;
    randombytes_buf(&seed, sizeof seed);
    _play.seed(seed);
}

std::string Random::UserId(int length)
{
    const auto alphabetSize = static_cast<std::uint32_t>(std::strlen(IdAlphabet));
    std::string id;
    // 256 is no multiple of the alphabet's 31 characters, so a random byte modulo 31 would favour
    // the first 8; randombytes_uniform has no such bias.
    for (int i = 0; i < length; ++i)
        id += IdAlphabet[randombytes_uniform(alphabetSize)];
    return id;
}

std::string Random::UrlSafeToken(int bytes)
{
    std::vector<unsigned char> raw(static_cast<std::size_t>(bytes));
    randombytes_buf(raw.data(), raw.size());
    std::string out(sodium_base64_ENCODED_LEN(raw.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), raw.data(), raw.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    // The length macro counts the closing NUL: 32 bytes give 44, cut here to 43 characters.
    out.resize(std::strlen(out.c_str()));
    return out;
}

std::int64_t Random::Between(std::int64_t min, std::int64_t max)
{
    // The distribution requires min <= max, so a reversed range must not reach it.
    if (max <= min)
        return min;
    std::lock_guard lock(_mutex);
    return std::uniform_int_distribution<std::int64_t>(min, max)(_play);
}

std::string Sha256(std::string_view text)
{
    EnsureSodium();
    std::string digest(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(digest.data()),
                       reinterpret_cast<const unsigned char*>(text.data()), text.size());
    return digest;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace quadlo::server::game
