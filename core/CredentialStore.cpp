#include "core/CredentialStore.h"

#include "core/Log.h"

#include <nlohmann/json.hpp>
#include <sodium.h>

#include <array>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace quadlo::core {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view Magic = "QCR1";
constexpr size_t SaltBytes = 32;
constexpr std::string_view KeyContext = "quadlo device credentials v1";

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key material on every path out.
struct KeyGuard {
    Key key{};
    ~KeyGuard() { sodium_memzero(key.data(), key.size()); }
};

void DeriveKey(Key& key, const std::string& identity, const std::string& salt)
{
    std::string input(KeyContext);
    input.push_back('\0');
    input += identity;
    crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                       reinterpret_cast<const unsigned char*>(salt.data()), salt.size());
}

std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

void Wipe(std::string& text)
{
    if (!text.empty())
        sodium_memzero(text.data(), text.size());
    text.clear();
}

} // namespace

CredentialStore::CredentialStore(fs::path folder, StoreFile::WriteHook hook, std::string deviceIdentity)
    : _file(folder / FileName, std::move(hook)), _identity(std::move(deviceIdentity))
{
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    _file.RemoveStaleTemp();
    Load();
}

CredentialStore::~CredentialStore()
{
    for (auto& [name, value] : _values)
        Wipe(value);
}

std::string CredentialStore::DeviceIdentity()
{
    for (const char* path : {"/etc/machine-id", "/var/lib/dbus/machine-id"}) {
        try {
            if (auto id = StoreFile(path).Read(); id && !Trimmed(*id).empty())
                return Trimmed(*id);
        } catch (const std::system_error&) {}
    }
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        return host;
    return {};
}

std::optional<std::string> CredentialStore::Find(std::string_view name) const
{
    auto found = _values.find(name);
    if (found == _values.end())
        return std::nullopt;
    return found->second;
}

void CredentialStore::Set(std::string_view name, std::string_view value)
{
    auto found = _values.find(name);
    if (found == _values.end())
        _values.emplace(std::string(name), std::string(value));
    else if (found->second == value)
        return;
    else
        found->second = value;
    Save();
}

void CredentialStore::Load()
{
    std::optional<std::string> bytes;
    try {
        bytes = _file.Read();
    } catch (const std::system_error& error) {
        log::Error(std::string("credential file unreadable: ") + error.what());
    }
    if (!bytes && !fs::exists(_file.Path()))
        return;

    std::string plain;
    bool opened = false;
    const size_t header = Magic.size() + SaltBytes + crypto_secretbox_NONCEBYTES;
    if (bytes && bytes->size() >= header + crypto_secretbox_MACBYTES &&
        std::string_view(*bytes).substr(0, Magic.size()) == Magic) {
        std::string salt = bytes->substr(Magic.size(), SaltBytes);
        auto nonce = reinterpret_cast<const unsigned char*>(bytes->data() + Magic.size() + SaltBytes);
        auto cipher = reinterpret_cast<const unsigned char*>(bytes->data() + header);
        size_t cipherSize = bytes->size() - header;
        KeyGuard guard;
        DeriveKey(guard.key, _identity, salt);
        plain.resize(cipherSize - crypto_secretbox_MACBYTES);
        if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), cipher, cipherSize, nonce,
                                       guard.key.data()) == 0) {
            try {
                auto json = nlohmann::json::parse(plain);
                for (auto& [name, value] : json.items())
                    _values[name] = value.get<std::string>();
                _salt = std::move(salt);
                opened = true;
            } catch (const nlohmann::json::exception&) {
                _values.clear();
            }
        }
        Wipe(plain);
    }
    if (!opened) {
        fs::path kept = _file.SetAside();
        log::Error("credential file " + _file.Path().string() + " cannot be opened on this device; kept as " +
                   kept.string() + "; the player has to sign in again");
    }
}

void CredentialStore::Save()
{
    if (_salt.empty()) {
        _salt.resize(SaltBytes);
        randombytes_buf(_salt.data(), _salt.size());
    }
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, value] : _values)
        json[name] = value;
    std::string plain = json.dump();

    std::string bytes(Magic);
    bytes += _salt;
    std::string nonce(crypto_secretbox_NONCEBYTES, '\0');
    randombytes_buf(nonce.data(), nonce.size());
    bytes += nonce;
    size_t header = bytes.size();
    bytes.resize(header + plain.size() + crypto_secretbox_MACBYTES);
    {
        KeyGuard guard;
        DeriveKey(guard.key, _identity, _salt);
        crypto_secretbox_easy(reinterpret_cast<unsigned char*>(bytes.data() + header),
                              reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                              reinterpret_cast<const unsigned char*>(nonce.data()), guard.key.data());
    }
    Wipe(plain);
    _file.Write(bytes);
}

} // namespace quadlo::core
