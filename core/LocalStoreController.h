#pragma once

#include "core/StoreFile.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quadlo::core {

class CredentialStore;

enum class ApiType { Prod = 0 };

// The only place where the application keeps data on the device between runs.
// Plain values (ints and strings under short keys; booleans as 1/0, any non-zero reads true)
// live in "store.json" in the data folder, rewritten atomically by every setter. The login
// secret and the session token live in the encrypted CredentialStore beside it, never in the
// plain file; values an older install left in the plain file move there when the store opens.
// A plain file that cannot be read or parsed is logged, kept aside and the store starts from
// its defaults.
//
// One application per process: the newest instance is the current one, reached by the
// class-level accessors; the container's instance becomes current when created, the instance
// of a restarted application replaces it, and a destroyed current instance leaves none (the
// class-level accessors then throw std::logic_error).
// Main thread only.
class LocalStoreController {
public:
    static constexpr std::string_view KeyLastVersion = "v";
    static constexpr std::string_view KeyProfileFirstShow = "p";
    static constexpr std::string_view KeyTutorialPlayed = "tut";
    static constexpr std::string_view KeySessionToken = "tok";
    static constexpr std::string_view KeyUserSecret = "sec";
    static constexpr std::string_view KeyLastGameAdBonusReward = "lgabr";
    static constexpr std::string_view KeyUniqueUserId = "id";
    static constexpr std::string_view KeySoundEnabled = "snd";
    static constexpr std::string_view KeyVibrationEnabled = "vib";
    static constexpr std::string_view KeyApiToLoad = "api";
    static constexpr std::string_view KeyAppStarts = "starts";
    static constexpr std::string_view KeyLastStageIndex = "lsi";

    static constexpr std::string_view FileName = "store.json";
    // In protected storage: the accounts the server refused, as a JSON array of SetAsideAccount.
    static constexpr std::string_view KeySetAsideAccounts = "aside";

    // An account the server no longer accepted, kept in case it has to be recovered.
    struct SetAsideAccount {
        std::string id;
        std::string secret;
        std::string at; // UTC, "20261224T231500Z"
    };

    // `folder` is the device data folder (see DefaultFolder); it is created on the first write.
    // `writeHook` sees every step of every file write (tests use it to stand for a crash).
    explicit LocalStoreController(std::filesystem::path folder, StoreFile::WriteHook writeHook = {});
    ~LocalStoreController();

    LocalStoreController(const LocalStoreController&) = delete;
    LocalStoreController& operator=(const LocalStoreController&) = delete;

    // $XDG_DATA_HOME/quadlo when that is an absolute path, else ~/.local/share/quadlo.
    static std::filesystem::path DefaultFolder();

    // The store of the running application, or null.
    static LocalStoreController* Current();

    const std::filesystem::path& Folder() const { return _folder; }

    int LastVersion() const;
    void SetLastVersion(int value);
    bool ProfileFirstShow() const;
    void SetProfileFirstShow(bool value);
    static bool TutorialPlayed();
    static void SetTutorialPlayed(bool value);
    static std::string SessionToken();
    static void SetSessionToken(std::string_view value);
    static std::string UserSecret();
    static void SetUserSecret(std::string_view value);
    std::string LastGameAdBonusReward() const;
    void SetLastGameAdBonusReward(std::string_view value);
    static std::string UniqueUserId();
    static void SetUniqueUserId(std::string_view value);
    bool SoundEnabled() const;
    void SetSoundEnabled(bool value);
    bool VibrationEnabled() const;
    void SetVibrationEnabled(bool value);
    static ApiType ApiToLoad();
    static void SetApiToLoad(ApiType value);
    int AppStarts() const;
    void SetAppStarts(int value);
    int LastStageIndex() const;
    void SetLastStageIndex(int value);

    // Keeps a newly registered account: the secret and the token in one write of protected
    // storage first, the id last, so a crash or a full disk never leaves an id without its
    // secret. False when the credentials cannot be written: then nothing of the account is kept,
    // not even for this run (the cause is logged, never the values).
    bool KeepAccount(std::string_view id, std::string_view secret, std::string_view token);
    // Moves the stored account out of the way so that a new one can be registered: its id and
    // secret join the set-aside accounts in protected storage (never deleted), then the id, the
    // secret and the token are cleared. False, with everything left as it was, when protected
    // storage cannot be written (the cause is logged).
    bool SetAsideStoredAccount();
    // The accounts set aside so far, oldest first.
    std::vector<SetAsideAccount> SetAsideAccounts() const;

    // True if the plain store holds the key.
    bool Has(std::string_view key) const;

    // A record as its JSON text (the record's to_json) under `key`. The credential keys are
    // refused with std::invalid_argument: they never go to the plain store.
    template <typename T>
    void Put(std::string_view key, const T& record)
    {
        PutText(key, nlohmann::json(record).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    }

    // The record under `key`, or nothing when the key is absent or does not hold one
    // (a value that does not parse is logged, naming the key only).
    template <typename T>
    std::optional<T> Get(std::string_view key) const
    {
        auto json = GetJson(key);
        if (!json)
            return std::nullopt;
        try {
            return json->template get<T>();
        } catch (const nlohmann::json::exception&) {
            WarnUnreadableRecord(key);
        } catch (const std::invalid_argument&) { // what a wire record's from_json throws
            WarnUnreadableRecord(key);
        }
        return std::nullopt;
    }

    // Plain-store access by key for values outside the table; `fallback` when absent or of
    // another type.
    int GetInt(std::string_view key, int fallback) const;
    void SetInt(std::string_view key, int value);
    std::string GetString(std::string_view key, std::string_view fallback) const;
    void SetString(std::string_view key, std::string_view value);

private:
    static LocalStoreController& Require();

    bool GetBool(std::string_view key, bool fallback) const;
    void SetBool(std::string_view key, bool value);
    std::string Credential(std::string_view key) const;
    void SetCredential(std::string_view key, std::string_view value);
    void PutText(std::string_view key, std::string text);
    std::optional<nlohmann::json> GetJson(std::string_view key) const;
    static void WarnUnreadableRecord(std::string_view key);
    static void RefuseCredentialKey(std::string_view key);

    void Load();
    void MigrateCredentials();
    bool Save();

    std::filesystem::path _folder;
    StoreFile _file;
    nlohmann::json _values;
    std::unique_ptr<CredentialStore> _credentials;
};

} // namespace quadlo::core
