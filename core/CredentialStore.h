#pragma once

#include "core/StoreFile.h"

#include <filesystem>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quadlo::core {

// The device's protected credential storage: named secrets in one file encrypted with
// libsodium's secretbox (XSalsa20-Poly1305). The key is BLAKE2b (crypto_generichash) of a
// random 32-byte device key kept beside the file in "device.key" (owner-only) mixed with the
// machine id where the system has one, keyed with a random salt kept in the file's header, so
// a copy of the file on another machine or after a new system installation cannot be opened,
// while renaming the host changes nothing. The header also holds a keyed check of the device
// key and of the machine id, so a file that cannot be opened is set aside with the reason in
// the log (device key missing or replaced, machine id changed, damaged) and the storage
// starts empty. A file of the older format, bound to the machine id or the host name alone,
// is still read and rewritten in this one.
// Values never reach the log. Not thread-safe.
class CredentialStore {
public:
    static constexpr std::string_view FileName = "credentials.bin";
    static constexpr std::string_view DeviceKeyFileName = "device.key";

    // `machineId`: see MachineId; empty when the system has none.
    explicit CredentialStore(std::filesystem::path folder, StoreFile::WriteHook hook = {},
                             std::string machineId = MachineId());
    ~CredentialStore();

    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    std::optional<std::string> Find(std::string_view name) const;

    // Writes through at once; on std::system_error the value is kept for this run only.
    void Set(std::string_view name, std::string_view value);
    // Writes all the values in one replacement of the file; on std::system_error none of them
    // is kept, not even for this run.
    void SetAll(std::initializer_list<std::pair<std::string_view, std::string_view>> values);

    const std::filesystem::path& Path() const { return _file.Path(); }

    // The system's machine id (/etc/machine-id, else /var/lib/dbus/machine-id); empty without.
    static std::string MachineId();
    // The first non-empty line of the first of `files` that has one; empty when none has.
    static std::string MachineId(const std::vector<std::filesystem::path>& files);

private:
    void Load();
    // True when the file's bytes opened; otherwise `why` says what stopped it.
    bool Open(const std::string& bytes, std::string& why);
    bool OpenLegacy(const std::string& bytes);
    bool Decrypt(const unsigned char* key, std::string_view nonce, std::string_view cipher);
    void LoadDeviceKey();
    void Save();

    StoreFile _file;
    StoreFile _deviceKeyFile;
    std::string _machineId;
    std::string _deviceKey; // empty until read or made
    std::string _salt;
    std::map<std::string, std::string, std::less<>> _values;
};

} // namespace quadlo::core
