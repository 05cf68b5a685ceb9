/*
 * Holds named secrets in a map and keeps an encrypted copy of the whole map on disk. Construction
 * reads the device key first and the credential file second, because opening the file needs the
 * key. Set and SetAll change the map and then call Save, which encrypts everything again under a
 * fresh nonce and writes the file. Save also makes the device key and the salt when they are
 * empty, so a new folder gets no key before the first write. A file that will not open is set
 * aside and the map starts empty.
 */
#include "core/CredentialStore.h"

#include "core/Log.h"

#include <nlohmann/json.hpp>
#include <sodium.h>

#include <algorithm>
#include <array>
#include <stdexcept>
#include <system_error>

#include <unistd.h>

namespace quadlo::core {
namespace fs = std::filesystem;

namespace {

// Layout: Magic | salt | device check | machine check | nonce | secretbox(JSON object).
constexpr std::string_view Magic = "QCR2";
// These sizes fix the offsets used by Open and Save: 4 + 32 + 16 + 16 and the 24 bytes of nonce
// make a 92-byte header. Changing one makes existing files unreadable.
constexpr size_t SaltBytes = 32;
constexpr size_t CheckBytes = 16;
constexpr size_t DeviceKeyBytes = 32;
// Separate contexts keep the hashes apart: the key and both header checks use the same salt, and
// the checks are written to the file as they are.
constexpr std::string_view KeyContext = "quadlo device credentials v2";
constexpr std::string_view DeviceCheckContext = "quadlo device key check";
constexpr std::string_view MachineCheckContext = "quadlo machine id check";

// The first format: Magic | salt | nonce | secretbox, keyed by the machine id or the host name.
constexpr std::string_view LegacyMagic = "QCR1";
constexpr std::string_view LegacyKeyContext = "quadlo device credentials v1";

using Key = std::array<unsigned char, crypto_secretbox_KEYBYTES>;

// Wipes the key material on every path out.
struct KeyGuard {
    Key key{};
    ~KeyGuard() { sodium_memzero(key.data(), key.size()); }
};

// Zeroes the bytes first, since clear alone leaves them in the buffer.
void Wipe(std::string& text)
{
    if (!text.empty())
        sodium_memzero(text.data(), text.size());
    text.clear();
}

// BLAKE2b of `context` NUL `parts` (each followed by NUL), keyed with `salt`.
void Hash(unsigned char* out, size_t outSize, std::string_view context, std::initializer_list<std::string_view> parts,
          const std::string& salt)
{
    // The NUL after each part marks where it ends, so {"ab", "c"} and {"a", "bc"} hash
    // differently. A device key may itself hold NUL bytes, but its fixed length keeps the boundary
    // clear.
    std::string input(context);
    input.push_back('\0');
    for (std::string_view part : parts) {
        input += part;
        input.push_back('\0');
    }
    crypto_generichash(out, outSize, reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                       reinterpret_cast<const unsigned char*>(salt.data()), salt.size());
    // The joined input can hold the device key.
    Wipe(input);
}

std::string Check(std::string_view context, std::string_view value, const std::string& salt)
{
    std::string check(CheckBytes, '\0');
    Hash(reinterpret_cast<unsigned char*>(check.data()), check.size(), context, {value}, salt);
    return check;
}

void DeriveKey(Key& key, const std::string& deviceKey, const std::string& machineId, const std::string& salt)
{
    Hash(key.data(), key.size(), KeyContext, {deviceKey, machineId}, salt);
}

// Kept apart from Hash, which adds a NUL after the last part too; that extra byte would give
// another key and older files would not open.
void DeriveLegacyKey(Key& key, const std::string& identity, const std::string& salt)
{
    // The first format hashed the context, one NUL and the identity.
    std::string input(LegacyKeyContext);
    input.push_back('\0');
    input += identity;
    crypto_generichash(key.data(), key.size(), reinterpret_cast<const unsigned char*>(input.data()), input.size(),
                       reinterpret_cast<const unsigned char*>(salt.data()), salt.size());
}

// Strips only the end of the text: "abc\r\n" becomes "abc", and text made of nothing but these
// characters becomes empty.
std::string Trimmed(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    return text;
}

std::string HostName()
{
    // Zero-filled and one byte larger than the size passed on, so a name cut at 255 bytes still
    // ends in NUL.
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) == 0)
        return host;
    return {};
}

bool ConstantTimeEqual(std::string_view a, std::string_view b)
{
    // sodium_memcmp takes one length for both buffers, so the sizes are compared first.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

} // namespace

CredentialStore::CredentialStore(fs::path folder, StoreFile::WriteHook hook, std::string machineId)
    : _file(folder / FileName, hook), _deviceKeyFile(folder / DeviceKeyFileName, std::move(hook)),
      _machineId(std::move(machineId))
{
    // Must come before the first hash or random bytes. A result of 1 means libsodium was already
    // started, so only a negative one is a failure.
    if (sodium_init() < 0)
        throw std::runtime_error("libsodium cannot start");
    _file.RemoveStaleTemp();
    _deviceKeyFile.RemoveStaleTemp();
    LoadDeviceKey();
    Load();
}

CredentialStore::~CredentialStore()
{
    // Copies handed out by Find belong to the caller and are not reached here.
    for (auto& [name, value] : _values)
        Wipe(value);
    Wipe(_deviceKey);
}

std::string CredentialStore::MachineId()
{
    return MachineId({"/etc/machine-id", "/var/lib/dbus/machine-id"});
}

std::string CredentialStore::MachineId(const std::vector<fs::path>& files)
{
    for (const auto& path : files) {
        // An unreadable file counts as one without an id, and the next path is tried.
        try {
            if (auto id = StoreFile(path).Read(); id && !Trimmed(*id).empty())
                return Trimmed(*id);
        } catch (const std::system_error&) {}
    }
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
    // An equal value returns without a write. Otherwise the map changes before Save, and a throw
    // from there leaves the new value in it, where SetAll would roll back.
    auto found = _values.find(name);
    if (found == _values.end())
        _values.emplace(std::string(name), std::string(value));
    else if (found->second == value)
        return;
    else
        found->second = value;
    Save();
}

void CredentialStore::SetAll(std::initializer_list<std::pair<std::string_view, std::string_view>> values)
{
    // A full copy for the rollback below. It holds secrets, so it is either moved back into place
    // or wiped at the end.
    auto before = _values;
    bool changed = false;
    // A name given twice ends up with its later value.
    for (const auto& [name, value] : values) {
        auto found = _values.find(name);
        if (found == _values.end()) {
            _values.emplace(std::string(name), std::string(value));
            changed = true;
        } else if (found->second != value) {
            found->second = value;
            changed = true;
        }
    }
    if (changed) {
        try {
            Save();
        } catch (const std::system_error&) {
            for (auto& [name, value] : _values)
                Wipe(value);
            _values = std::move(before);
            throw;
        }
    }
    for (auto& [name, value] : before)
        Wipe(value);
}

void CredentialStore::LoadDeviceKey()
{
    std::optional<std::string> bytes;
    try {
        bytes = _deviceKeyFile.Read();
    } catch (const std::system_error& error) {
        log::Error(std::string("device key unreadable: ") + error.what());
    }
    // No key file is normal on a first start: _deviceKey stays empty and Save makes one.
    if (!bytes && !fs::exists(_deviceKeyFile.Path()))
        return;
    if (bytes && bytes->size() == DeviceKeyBytes) {
        _deviceKey = std::move(*bytes);
        // Another program may have widened it; it must stay the owner's alone.
        std::error_code ignored;
        fs::permissions(_deviceKeyFile.Path(), fs::perms::owner_read | fs::perms::owner_write, ignored);
        return;
    }
    // Bytes of the wrong length are no key. They are wiped, and the file is moved aside rather
    // than overwritten by the next Save.
    if (bytes)
        Wipe(*bytes);
    fs::path kept = _deviceKeyFile.SetAside();
    log::Error("device key " + _deviceKeyFile.Path().string() + " is damaged; kept as " + kept.string());
}

void CredentialStore::Load()
{
    std::optional<std::string> bytes;
    try {
        bytes = _file.Read();
    } catch (const std::system_error& error) {
        log::Error(std::string("credential file unreadable: ") + error.what());
    }
    // No file means nothing was stored yet. A file that exists but could not be read goes on to be
    // set aside, with the reason preset below.
    if (!bytes && !fs::exists(_file.Path()))
        return;

    std::string why = "it cannot be read";
    if (bytes && Open(*bytes, why))
        return;
    _values.clear();
    _salt.clear();
    fs::path kept = _file.SetAside();
    log::Error("credential file " + _file.Path().string() + " cannot be opened: " + why + "; kept as " + kept.string() +
               "; the player has to sign in again");
}

bool CredentialStore::Open(const std::string& bytes, std::string& why)
{
    std::string_view view(bytes);
    // The first four bytes tell the format. substr clamps its length, so a shorter input simply
    // does not match.
    if (view.substr(0, LegacyMagic.size()) == LegacyMagic) {
        if (OpenLegacy(bytes))
            return true;
        why = "it was written in the older format, bound to a machine id or host name that no longer matches";
        return false;
    }
    const size_t header = Magic.size() + SaltBytes + 2 * CheckBytes + crypto_secretbox_NONCEBYTES;
    // At least 92 + 16 = 108 bytes are needed, which also keeps the subtraction of the MAC size in
    // Decrypt from wrapping.
    if (view.size() < header + crypto_secretbox_MACBYTES || view.substr(0, Magic.size()) != Magic) {
        why = "it is not a credential file or it is cut short";
        return false;
    }
    std::string salt(view.substr(Magic.size(), SaltBytes));
    std::string_view deviceCheck = view.substr(Magic.size() + SaltBytes, CheckBytes);
    std::string_view machineCheck = view.substr(Magic.size() + SaltBytes + CheckBytes, CheckBytes);
    std::string_view nonce = view.substr(Magic.size() + SaltBytes + 2 * CheckBytes, crypto_secretbox_NONCEBYTES);
    if (_deviceKey.empty()) {
        why = "the device key " + _deviceKeyFile.Path().string() + " is missing";
        return false;
    }
    // Both checks run before decryption to tell the causes apart: once they match, a failed
    // decryption is reported as damage.
    if (!ConstantTimeEqual(deviceCheck, Check(DeviceCheckContext, _deviceKey, salt))) {
        why = "the device key " + _deviceKeyFile.Path().string() + " is not the one it was written with";
        return false;
    }
    if (!ConstantTimeEqual(machineCheck, Check(MachineCheckContext, _machineId, salt))) {
        why = "the machine id changed since it was written (a new system installation or another machine)";
        return false;
    }
    KeyGuard guard;
    DeriveKey(guard.key, _deviceKey, _machineId, salt);
    if (!Decrypt(guard.key.data(), nonce, view.substr(header))) {
        why = "it is damaged";
        return false;
    }
    // Later saves reuse this salt, each with a new nonce.
    _salt = std::move(salt);
    return true;
}

// Tries each identity the key may have come from. This format has no checks in its header, so the
// authentication tag alone decides which one fits. Success fills _values through Decrypt and saves
// at once in the new format.
bool CredentialStore::OpenLegacy(const std::string& bytes)
{
    std::string_view view(bytes);
    const size_t header = LegacyMagic.size() + SaltBytes + crypto_secretbox_NONCEBYTES;
    if (view.size() < header + crypto_secretbox_MACBYTES)
        return false;
    std::string salt(view.substr(LegacyMagic.size(), SaltBytes));
    std::string_view nonce = view.substr(LegacyMagic.size() + SaltBytes, crypto_secretbox_NONCEBYTES);
    // What the first format used: the machine id, else the host name, else nothing.
    std::vector<std::string> identities;
    // Repeats are dropped: with no machine id and the host name "box", the candidates "", "box",
    // "" become "", "box".
    for (std::string identity : {_machineId, HostName(), std::string()})
        if (std::find(identities.begin(), identities.end(), identity) == identities.end())
            identities.push_back(std::move(identity));
    for (const auto& identity : identities) {
        KeyGuard guard;
        DeriveLegacyKey(guard.key, identity, salt);
        if (!Decrypt(guard.key.data(), nonce, view.substr(header)))
            continue;
        // A fresh salt for the new format, so the old key's salt is not reused.
        _salt.clear();
        // A failed write does not undo the opening: the values are already in _values, and the
        // next Save tries the new format again.
        try {
            Save();
            log::Info("credential file moved to the device key");
        } catch (const std::system_error& error) {
            log::Warning(std::string("credential file kept in the older format for now: ") + error.what());
        }
        return true;
    }
    return false;
}

// False for a wrong key, altered bytes or JSON whose values are not strings; _values is replaced
// only on success. `cipher` must hold at least the 16 MAC bytes.
bool CredentialStore::Decrypt(const unsigned char* key, std::string_view nonce, std::string_view cipher)
{
    std::string plain(cipher.size() - crypto_secretbox_MACBYTES, '\0');
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()),
                                   reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size(),
                                   reinterpret_cast<const unsigned char*>(nonce.data()), key) != 0)
        return false;
    bool parsed = false;
    try {
        auto json = nlohmann::json::parse(plain);
        // Filled apart from _values, because get throws on a value that is not a string, perhaps
        // halfway through.
        std::map<std::string, std::string, std::less<>> values;
        for (auto& [name, value] : json.items())
            values[name] = value.get<std::string>();
        _values = std::move(values);
        parsed = true;
    } catch (const nlohmann::json::exception&) {}
    Wipe(plain);
    return parsed;
}

void CredentialStore::Save()
{
    if (_deviceKey.empty()) {
        std::string key(DeviceKeyBytes, '\0');
        randombytes_buf(key.data(), key.size());
        // The key is written before it is used, so no credential file depends on a key that was
        // not stored. If this write throws, _deviceKey stays empty and the next Save starts over.
        _deviceKeyFile.Write(key);
        _deviceKey = std::move(key);
        // A new key opens no earlier file: a fresh salt goes with it.
        _salt.clear();
    }
    if (_salt.empty()) {
        _salt.resize(SaltBytes);
        randombytes_buf(_salt.data(), _salt.size());
    }
    nlohmann::json json = nlohmann::json::object();
    for (const auto& [name, value] : _values)
        json[name] = value;
    std::string plain = json.dump();

    // The fields must be appended in the order in which Open slices them.
    std::string bytes(Magic);
    bytes += _salt;
    bytes += Check(DeviceCheckContext, _deviceKey, _salt);
    bytes += Check(MachineCheckContext, _machineId, _salt);
    // Key and salt usually stay the same between saves, and secretbox must not see one nonce twice
    // under one key.
    std::string nonce(crypto_secretbox_NONCEBYTES, '\0');
    randombytes_buf(nonce.data(), nonce.size());
    bytes += nonce;
    size_t header = bytes.size();
    // Room for the ciphertext and its tag: an empty map is "{}", which makes a file of 92 + 2 + 16
    // = 110 bytes.
    bytes.resize(header + plain.size() + crypto_secretbox_MACBYTES);
    {
        // This scope ends before the file is written, so the derived key is already wiped by then.
        KeyGuard guard;
        DeriveKey(guard.key, _deviceKey, _machineId, _salt);
        crypto_secretbox_easy(reinterpret_cast<unsigned char*>(bytes.data() + header),
                              reinterpret_cast<const unsigned char*>(plain.data()), plain.size(),
                              reinterpret_cast<const unsigned char*>(nonce.data()), guard.key.data());
    }
    Wipe(plain);
    _file.Write(bytes);
}

} // namespace quadlo::core
