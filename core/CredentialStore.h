#pragma once

#include "core/StoreFile.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quadlo::core {

// The device's protected credential storage: named secrets in one file encrypted with
// libsodium's secretbox (XSalsa20-Poly1305). The key is BLAKE2b (crypto_generichash) of the
// device identity, keyed with a random 32-byte salt kept in the file's header beside the
// ciphertext, so a copy of the file on another device cannot be opened, and the salt and the
// ciphertext are always replaced together. The device identity is /etc/machine-id, else
// /var/lib/dbus/machine-id, else the host name; with none of them the salt alone keys it.
// A file that cannot be opened is set aside and the storage starts empty.
// Values never reach the log. Not thread-safe.
class CredentialStore {
public:
    static constexpr std::string_view FileName = "credentials.bin";

    explicit CredentialStore(std::filesystem::path folder, StoreFile::WriteHook hook = {},
                             std::string deviceIdentity = DeviceIdentity());
    ~CredentialStore();

    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    std::optional<std::string> Find(std::string_view name) const;

    // Writes through at once; on std::system_error the value is kept for this run only.
    void Set(std::string_view name, std::string_view value);

    const std::filesystem::path& Path() const { return _file.Path(); }

    static std::string DeviceIdentity();

private:
    void Load();
    void Save();

    StoreFile _file;
    std::string _identity;
    std::string _salt;
    std::map<std::string, std::string, std::less<>> _values;
};

} // namespace quadlo::core
