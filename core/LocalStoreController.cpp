/*
 * Keeps the device's settings and the account's credentials between runs. Plain values live in one
 * JSON object, held in memory and written out whole after a change; the secret, the token and the
 * set-aside accounts go to a CredentialStore, and the plain setters throw for those keys.
 * Construction loads the plain file, moves credentials found in it to the protected store and then
 * registers the object as the current one. The accessors that go through Require need such a
 * registered store. A failed write of the plain file is logged and the values stay in memory.
 */
#include "core/LocalStoreController.h"

#include "core/CredentialStore.h"
#include "core/Log.h"
#include "protocol/Utf8.h"

#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace quadlo::core {
namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// Set by the constructor and cleared by the destructor. Being atomic covers the pointer only, not
// the store behind it.
std::atomic<LocalStoreController*> current{nullptr};

// Date, T, time and Z come to 16 characters for a four-digit year, well within the buffer.
std::string UtcStamp()
{
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// The keys that the plain setters refuse. A new credential key must be added here, or SetString
// would write its value as plain text.
bool IsCredentialKey(std::string_view key)
{
    return key == LocalStoreController::KeyUserSecret || key == LocalStoreController::KeySessionToken ||
        key == LocalStoreController::KeySetAsideAccounts;
}

} // namespace

LocalStoreController::LocalStoreController(fs::path folder, StoreFile::WriteHook writeHook)
    : _folder(std::move(folder)), _file(_folder / FileName, writeHook), _values(json::object()),
      _credentials(std::make_unique<CredentialStore>(_folder, writeHook))
{
    // The order matters: migration works on what Load found, and the object is published only
    // after both, so Current does not return it half loaded.
    Load();
    MigrateCredentials();
    current.store(this);
}

LocalStoreController::~LocalStoreController()
{
    // Clears the pointer only if it still names this object, so a store created later stays
    // registered. The exchange writes to `self` on a mismatch, hence the local variable.
    LocalStoreController* self = this;
    current.compare_exchange_strong(self, nullptr);
}

fs::path LocalStoreController::DefaultFolder()
{
    // A relative or empty XDG_DATA_HOME is ignored; /data gives /data/quadlo.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && fs::path(data).is_absolute())
        return fs::path(data) / "quadlo";
    const char* home = std::getenv("HOME");
    // An unset or empty HOME falls back to the user database. A home of /home/a gives
    // /home/a/.local/share/quadlo.
    if (!home || !*home) {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || !*home)
        throw std::runtime_error("no home folder for the device data; set XDG_DATA_HOME or HOME");
    return fs::path(home) / ".local" / "share" / "quadlo";
}

LocalStoreController* LocalStoreController::Current()
{
    return current.load();
}

LocalStoreController& LocalStoreController::Require()
{
    LocalStoreController* store = current.load();
    if (!store)
        throw std::logic_error("no local store: the application has not created it yet");
    return *store;
}

// Where nothing usable is read, _values stays the empty object made by the constructor, so the
// getters return their fallbacks.
void LocalStoreController::Load()
{
    _file.RemoveStaleTemp();
    std::optional<std::string> text;
    try {
        text = _file.Read();
    } catch (const std::system_error& error) {
        log::Error(std::string("device store unreadable (") + error.what() + "); starting from defaults");
        _file.SetAside();
        return;
    }
    if (!text)
        return;
    // With exceptions turned off, bad JSON gives a discarded value, which is not an object. Valid
    // JSON of another kind, such as a list, is treated as damaged too.
    json parsed = json::parse(*text, nullptr, false);
    if (parsed.is_object()) {
        _values = std::move(parsed);
        return;
    }
    // The contents are not logged: an older install may have kept credentials in this file.
    fs::path kept = _file.SetAside();
    log::Error("device store " + _file.Path().string() + " is damaged; kept as " + kept.string() +
               "; starting from defaults");
}

// Moves the secret and the token out of the plain values. A value already in the protected store
// wins and the plain copy is just dropped, as is one that is not a string. When the move fails,
// the plain copy stays for the next start.
void LocalStoreController::MigrateCredentials()
{
    bool changed = false;
    for (std::string_view key : {KeyUserSecret, KeySessionToken}) {
        auto found = _values.find(std::string(key));
        if (found == _values.end())
            continue;
        if (found->is_string() && !_credentials->Find(key)) {
            try {
                _credentials->Set(key, found->get<std::string>());
            } catch (const std::system_error& error) {
                log::Error(std::string("cannot move a credential to protected storage: ") + error.what());
                continue;
            }
        }
        _values.erase(found);
        changed = true;
    }
    // The plain copies go only after the protected store has been written, so a crash in between
    // leaves a duplicate rather than a loss.
    if (changed)
        Save();
}

bool LocalStoreController::Save()
{
    try {
        // The replace handler turns invalid UTF-8 into U+FFFD; the default one would throw an
        // exception that this catch does not take.
        _file.Write(_values.dump(-1, ' ', false, json::error_handler_t::replace));
        return true;
    } catch (const std::system_error& error) {
        log::Error(std::string("device store not saved, values kept for this run: ") + error.what());
        return false;
    }
}

// Stores the secret and the token together, then the id. False means the credentials were not
// written and the id is unchanged; a failed write of the id is only logged, and the result is
// still true.
bool LocalStoreController::KeepAccount(std::string_view id, std::string_view secret, std::string_view token)
{
    try {
        _credentials->SetAll({{KeyUserSecret, secret}, {KeySessionToken, token}});
    } catch (const std::system_error& error) {
        log::Error(std::string("new account not kept: its credentials cannot be written (") + error.what() + ")");
        return false;
    }
    // Added rather than joined with ||, which would skip the second erase whenever the first one
    // found something.
    const bool leftovers = _values.erase(std::string(KeyUserSecret)) + _values.erase(std::string(KeySessionToken)) > 0;
    // SetString writes nothing for an equal id, so removed leftovers need their own Save here.
    // With a new id, its write carries their removal along.
    if (GetString(KeyUniqueUserId, "") == id) {
        if (leftovers)
            Save();
    } else {
        SetString(KeyUniqueUserId, id);
    }
    return true;
}

// Moves the stored account to the set-aside list in an order that survives interruption: one write
// adds it to the list and empties the token, then the id goes, then the secret is emptied. False
// means that the first write failed and the account stays in place. After that write the result is
// true, even if a later step fails.
bool LocalStoreController::SetAsideStoredAccount()
{
    const std::string id = GetString(KeyUniqueUserId, "");
    std::string secret = Credential(KeyUserSecret);
    json aside = json::array();
    // The list is rebuilt from the parsed records, so elements that SetAsideAccounts skips are
    // gone from the new text.
    for (const auto& account : SetAsideAccounts())
        aside.push_back({{"id", account.id}, {"sec", account.secret}, {"at", account.at}});
    // A crash after an earlier attempt may have kept this account already.
    const bool known = std::any_of(aside.begin(), aside.end(),
                                   [&](const json& entry) { return entry["id"] == id && entry["sec"] == secret; });
    // Id and secret must both match, but the time is not compared, so a repeated attempt keeps the
    // first time stamp.
    if (!known)
        aside.push_back({{"id", id}, {"sec", secret}, {"at", UtcStamp()}});
    std::string text = aside.dump();
    sodium_memzero(secret.data(), secret.size());
    try {
        _credentials->SetAll({{KeySetAsideAccounts, text}, {KeySessionToken, ""}});
    } catch (const std::system_error& error) {
        sodium_memzero(text.data(), text.size());
        log::Error(std::string("the stored account cannot be set aside, it stays in place: ") + error.what());
        return false;
    }
    sodium_memzero(text.data(), text.size());
    // The id goes before the secret: an id left without its secret would be refused at every start.
    bool idGone = true;
    // With neither key among the plain values there is nothing to write, and idGone stays true.
    if (_values.erase(std::string(KeyUniqueUserId)) + _values.erase(std::string(KeyUserSecret)) > 0)
        idGone = Save();
    // After a failed save the file may still hold the id, so the secret is left for it.
    if (idGone) {
        try {
            // An empty value rather than a removal: Credential then returns it as found and does
            // not look among the plain values.
            _credentials->Set(KeyUserSecret, "");
        } catch (const std::system_error& error) {
            log::Warning(std::string("the set-aside secret stays in its old place until the next write: ") +
                         error.what());
        }
    }
    return true;
}

// Missing or unparsable text gives an empty list. Elements that are not objects are skipped, and
// an absent field reads as empty.
std::vector<LocalStoreController::SetAsideAccount> LocalStoreController::SetAsideAccounts() const
{
    std::vector<SetAsideAccount> accounts;
    auto text = _credentials->Find(KeySetAsideAccounts);
    if (!text)
        return accounts;
    json list = json::parse(*text, nullptr, false);
    if (!list.is_array())
        return accounts;
    for (const auto& entry : list) {
        if (!entry.is_object())
            continue;
        SetAsideAccount account;
        account.id = entry.value("id", "");
        account.secret = entry.value("sec", "");
        account.at = entry.value("at", "");
        accounts.push_back(std::move(account));
    }
    return accounts;
}

bool LocalStoreController::Has(std::string_view key) const
{
    return _values.contains(key);
}

// An absent value or one that is not an integer gives the fallback. So does 3000000000, which is
// past the int maximum of 2147483647.
int LocalStoreController::GetInt(std::string_view key, int fallback) const
{
    auto found = _values.find(key);
    if (found == _values.end())
        return fallback;
    if (found->is_number_integer()) {
        auto value = found->get<long long>();
        if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
            return static_cast<int>(value);
    } else if (found->is_number_unsigned()) {
        auto value = found->get<unsigned long long>();
        if (value <= static_cast<unsigned long long>(std::numeric_limits<int>::max()))
            return static_cast<int>(value);
    }
    return fallback;
}

void LocalStoreController::SetInt(std::string_view key, int value)
{
    RefuseCredentialKey(key);
    auto found = _values.find(key);
    // An unchanged value costs no write. The type counts too: a stored true is replaced by 1.
    if (found != _values.end() && found->is_number_integer() && found->get<long long>() == value)
        return;
    _values[std::string(key)] = value;
    Save();
}

// A value of another type gives the fallback and is not converted: a stored 5 does not read as
// "5".
std::string LocalStoreController::GetString(std::string_view key, std::string_view fallback) const
{
    auto found = _values.find(key);
    if (found == _values.end() || !found->is_string())
        return std::string(fallback);
    return found->get<std::string>();
}

void LocalStoreController::SetString(std::string_view key, std::string_view value)
{
    RefuseCredentialKey(key);
    // The file is JSON, which carries only UTF-8: what this run reads back is what the next
    // start will read.
    std::string text = wire::ReplaceInvalidUtf8(value);
    if (text != value)
        log::Warning("device store: the text for \"" + std::string(key) +
                     "\" was not valid UTF-8; its invalid bytes are kept as U+FFFD");
    // Compared after the replacement, so setting the same invalid text again does not write the
    // file again.
    auto found = _values.find(key);
    if (found != _values.end() && found->is_string() && found->get_ref<const std::string&>() == text)
        return;
    _values[std::string(key)] = std::move(text);
    Save();
}

// SetBool stores 1 or 0, so integers are the usual case, and a nonzero one is true. JSON booleans
// are read as well.
bool LocalStoreController::GetBool(std::string_view key, bool fallback) const
{
    auto found = _values.find(key);
    if (found == _values.end())
        return fallback;
    if (found->is_boolean())
        return found->get<bool>();
    if (found->is_number_integer())
        return found->get<long long>() != 0;
    return fallback;
}

void LocalStoreController::SetBool(std::string_view key, bool value)
{
    // SetInt also brings the refusal of credential keys and the skipped write for an equal value.
    SetInt(key, value ? 1 : 0);
}

std::string LocalStoreController::Credential(std::string_view key) const
{
    // An empty value counts as found, so an emptied credential hides a plain leftover under the
    // same key.
    if (auto value = _credentials->Find(key))
        return *value;
    // Only left in the plain store when moving it to protected storage failed.
    return GetString(key, "");
}

// The plain copy is erased only after the protected write succeeded. On failure it stays, but
// Credential returns the new value for this run, because the CredentialStore keeps it in memory.
void LocalStoreController::SetCredential(std::string_view key, std::string_view value)
{
    try {
        _credentials->Set(key, value);
    } catch (const std::system_error& error) {
        log::Error(std::string("credential not saved, kept for this run: ") + error.what());
        return;
    }
    if (_values.erase(std::string(key)) > 0)
        Save();
}

void LocalStoreController::PutText(std::string_view key, std::string text)
{
    SetString(key, text);
}

// Records are JSON text inside a JSON string, so they are parsed a second time here. An absent key
// gives nullopt silently; a value that is not a string or does not parse gives it with a warning.
std::optional<json> LocalStoreController::GetJson(std::string_view key) const
{
    auto found = _values.find(key);
    if (found == _values.end())
        return std::nullopt;
    if (found->is_string()) {
        json parsed = json::parse(found->get_ref<const std::string&>(), nullptr, false);
        if (!parsed.is_discarded())
            return parsed;
    }
    WarnUnreadableRecord(key);
    return std::nullopt;
}

// Names the key but leaves the value out of the log.
void LocalStoreController::WarnUnreadableRecord(std::string_view key)
{
    log::Warning("device store: the value under \"" + std::string(key) + "\" is not a readable record");
}

// The setters call this before they touch _values, so a refused call changes nothing.
void LocalStoreController::RefuseCredentialKey(std::string_view key)
{
    if (IsCredentialKey(key))
        throw std::invalid_argument("credentials never go to the plain device store: " + std::string(key));
}

int LocalStoreController::LastVersion() const
{
    return GetInt(KeyLastVersion, 0);
}
void LocalStoreController::SetLastVersion(int value)
{
    SetInt(KeyLastVersion, value);
}

bool LocalStoreController::ProfileFirstShow() const
{
    return GetBool(KeyProfileFirstShow, false);
}
void LocalStoreController::SetProfileFirstShow(bool value)
{
    SetBool(KeyProfileFirstShow, value);
}

// Goes through Require and so throws std::logic_error while no store is registered; the other
// accessors that call Require do the same.
bool LocalStoreController::TutorialPlayed()
{
    return Require().GetBool(KeyTutorialPlayed, false);
}
void LocalStoreController::SetTutorialPlayed(bool value)
{
    Require().SetBool(KeyTutorialPlayed, value);
}

// Empty when no token is stored, and also after SetAsideStoredAccount, which empties it.
std::string LocalStoreController::SessionToken()
{
    return Require().Credential(KeySessionToken);
}
void LocalStoreController::SetSessionToken(std::string_view value)
{
    Require().SetCredential(KeySessionToken, value);
}

std::string LocalStoreController::UserSecret()
{
    return Require().Credential(KeyUserSecret);
}
void LocalStoreController::SetUserSecret(std::string_view value)
{
    Require().SetCredential(KeyUserSecret, value);
}

std::string LocalStoreController::LastGameAdBonusReward() const
{
    return GetString(KeyLastGameAdBonusReward, "");
}
void LocalStoreController::SetLastGameAdBonusReward(std::string_view value)
{
    SetString(KeyLastGameAdBonusReward, value);
}

// The id is not a credential key and lives among the plain values. It is therefore written apart
// from its secret, which is why KeepAccount and SetAsideStoredAccount order their writes.
std::string LocalStoreController::UniqueUserId()
{
    return Require().GetString(KeyUniqueUserId, "");
}
void LocalStoreController::SetUniqueUserId(std::string_view value)
{
    Require().SetString(KeyUniqueUserId, value);
}

// On by default; a stored value that is neither a boolean nor an integer also reads as on.
bool LocalStoreController::SoundEnabled() const
{
    return GetBool(KeySoundEnabled, true);
}
void LocalStoreController::SetSoundEnabled(bool value)
{
    SetBool(KeySoundEnabled, value);
}

bool LocalStoreController::VibrationEnabled() const
{
    return GetBool(KeyVibrationEnabled, true);
}
void LocalStoreController::SetVibrationEnabled(bool value)
{
    SetBool(KeyVibrationEnabled, value);
}

ApiType LocalStoreController::ApiToLoad()
{
    // Only the listed cases pass through. A new ApiType needs its own case here, or its stored
    // value reads back as Prod.
    switch (static_cast<ApiType>(Require().GetInt(KeyApiToLoad, static_cast<int>(ApiType::Prod)))) {
    case ApiType::Prod: return ApiType::Prod;
    }
    return ApiType::Prod; // a value this build does not know
}
void LocalStoreController::SetApiToLoad(ApiType value)
{
    Require().SetInt(KeyApiToLoad, static_cast<int>(value));
}

int LocalStoreController::AppStarts() const
{
    return GetInt(KeyAppStarts, 0);
}
void LocalStoreController::SetAppStarts(int value)
{
    SetInt(KeyAppStarts, value);
}

// A stored 0 and no stored value look the same here; Has tells them apart.
int LocalStoreController::LastStageIndex() const
{
    return GetInt(KeyLastStageIndex, 0);
}
void LocalStoreController::SetLastStageIndex(int value)
{
    SetInt(KeyLastStageIndex, value);
}

} // namespace quadlo::core
