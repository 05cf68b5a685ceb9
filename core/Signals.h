#pragma once

// The application's signal catalogue: small value records carried by the SignalBus.

#include "core/AppStates.h"
#include "core/SignalBus.h"
#include "protocol/PubSub.h"

#include <cstdint>
#include <string>
#include <utility>

namespace quadlo::core {

// A move of a match: player 0 (A, moves first) or 1 (B) drops into column x.
struct Move {
    int player = 0;
    int column = 0;

    bool operator==(const Move&) const = default;
};

enum class InputType : std::int32_t {
    Drop = 0,
};

using PubSubEventType = wire::PubSubEventType;

enum class ServiceType : std::int32_t {
    GoogleSignIn = 0,
    GameCenter = 1,
};

enum class PurchaseEventStatus : std::int32_t {
    Pending = 0,
    Done = 1,
};

enum class UIChallengeType : std::int32_t {
    Sent = 0,
    Rejected = 1,
    Accepted = 2,
    Incoming = 3,
};

enum class ApiEventType : std::int32_t {
    Login = 0,
    LoginOrRegError = 1, // reserved: nothing sends it
    Profile = 2,
};

// A cube came to rest at height y after a drop.
struct MoveAdded {
    bool remote = false; // the move came from the server, not from this device's input
    Move move;
    int y = 0;
};

struct GameInput {
    InputType kind = InputType::Drop;
};

// A model changed; views refresh on it.
struct ModelChange {
    enum class Kind : std::int32_t {
        Profile = 0,
        OtherProfile = 1,
        ServerGameInfo = 2,
        GameTurn = 3,
        Stage = 4,
        GameStageInfo = 5,
        Notifications = 6, // a notice for the notice toast was added
        CurrentCube = 7,
        FriendsSearch = 8,
        FriendsList = 9,
        Tutorial = 10,
        Challenges = 11,
        Resources = 12,
    };

    explicit ModelChange(Kind kind) : kind(kind) {}

    Kind kind;
};

// A notice pushed by the server.
struct PubSubEvent {
    PubSubEvent(PubSubEventType kind, wire::PubSubEvent msg) : kind(kind), msg(std::move(msg)) {}

    PubSubEventType kind;
    wire::PubSubEvent msg;
};

// The push channel is open, at first or again after a drop: notices sent while it was down are
// lost, so whoever follows pushed state fetches it.
struct PubSubOpened {};

// Screens open and close on these.
struct UIControlEvent {
    enum class Kind : std::int32_t {
        ShowGameOver = 0,
        ShowGameOverAnimation = 1,
        ToggleProfile = 2,
        ToggleFriends = 3,
        ToggleSettings = 4,
        ToggleGoldShop = 5,
        OpenLevelUpScreen = 6,
        OpenLootScreen = 7,
        CloseStageSelection = 8,
        ShowInGameMenu = 9,
        ShowChatMenu = 10,
        ToggleOtherProfile = 11,
        TutorialAnimationResume = 12,
        TutorialAlert = 13,
        ChallengeSent = 14,
        ChallengeRejected = 15,
    };

    explicit UIControlEvent(Kind kind) : kind(kind) {}

    Kind kind;
};

struct UIOpenStageSelection {
    static UIOpenStageSelection Match() { return {false, {}}; }
    static UIOpenStageSelection Challenge(std::string friendId) { return {true, std::move(friendId)}; }

    bool FriendChallenge = false;
    std::string FriendID; // the challenged friend's user id
};

struct UIChatEvent {
    // msgType at or above this is an emoji: EmojiStartIndex + the emoji's index.
    static constexpr int EmojiStartIndex = 10000;

    UIChatEvent(int msgType, bool remote) : msgType(msgType), remote(remote) {}

    int msgType; // quick-chat message index, or an emoji
    bool remote;
};

struct UIStageClick {
    int stageId = 0;
};

struct AppFocus {
    explicit AppFocus(bool focus) : focus(focus) {}

    bool focus; // in the foreground and not paused
};

struct StateNext {};

struct StateCommand {
    explicit StateCommand(StateCmd cmd) : cmd(cmd) {}

    StateCmd cmd;
};

struct SocialLogin {
    explicit SocialLogin(ServiceType social) : social(social) {}

    ServiceType social;
};

struct GameStart {};

struct DeepLink {};

struct PurchaseEvent {
    static PurchaseEvent CreatePending() { return {PurchaseEventStatus::Pending, 0, false, {}, {}}; }
    static PurchaseEvent CreateDone(bool success, int amount, std::string id, std::string transactionId = {})
    {
        return {PurchaseEventStatus::Done, amount, success, std::move(id), std::move(transactionId)};
    }
    static PurchaseEvent CreateFailed() { return {PurchaseEventStatus::Done, 0, false, {}, {}}; }

    PurchaseEventStatus status = PurchaseEventStatus::Pending;
    int amount = 0; // the gold the server granted; 0 when it granted none
    bool success = false;
    std::string id;
    // The store payment that a pack's answer is for, so that exactly that one is consumed.
    std::string transactionId;
};

struct PurchasesInitialized {
    bool success = false;
};

struct StoreRatingRequest {};

struct UIChallengeData {
    std::string userId;
    std::string userNick;
    int stageId = 0;
    std::int64_t timeInSeconds = 0; // server clock; past 2038 too

    bool operator==(const UIChallengeData&) const = default;
};

struct UIChallengeEvent {
    static UIChallengeEvent CreateSent() { return {UIChallengeType::Sent, {}}; }
    static UIChallengeEvent CreateRejected(std::string nickname)
    {
        return {UIChallengeType::Rejected, {{}, std::move(nickname), 0, 0}};
    }
    static UIChallengeEvent CreateAccepted(std::string userId, std::string nickname, int stageId,
                                           std::int64_t timeInSeconds)
    {
        return {UIChallengeType::Accepted, {std::move(userId), std::move(nickname), stageId, timeInSeconds}};
    }
    static UIChallengeEvent CreateIncoming(std::string userId, std::string nickname, int stageId,
                                           std::int64_t timeInSeconds)
    {
        return {UIChallengeType::Incoming, {std::move(userId), std::move(nickname), stageId, timeInSeconds}};
    }

    UIChallengeType kind = UIChallengeType::Sent;
    UIChallengeData data;
};

namespace AdSignals {

// A rewarded video was closed with a reward.
struct Reward {
    std::string name;
    int amount = 0;
};

// The availability of rewarded video may have changed.
struct Status {};

} // namespace AdSignals

struct ApiEvent {
    explicit ApiEvent(ApiEventType kind) : kind(kind) {}

    ApiEventType kind;
};

// The tutorial's input restriction refused a drop; exists only in tutorial scenes.
struct RestrictionTrigger {};

template <>
inline constexpr bool IsOptionalSignal<ModelChange> = true;
template <>
inline constexpr bool IsOptionalSignal<PubSubEvent> = true;
template <>
inline constexpr bool IsOptionalSignal<PubSubOpened> = true; // unheard in a test without the account controllers
template <>
inline constexpr bool IsOptionalSignal<UIControlEvent> = true;
template <>
inline constexpr bool IsOptionalSignal<UIChatEvent> = true;
template <>
inline constexpr bool IsOptionalSignal<UIStageClick> = true;
template <>
inline constexpr bool IsOptionalSignal<AppFocus> = true;
template <>
inline constexpr bool IsOptionalSignal<SocialLogin> = true;
template <>
inline constexpr bool IsOptionalSignal<UIChallengeEvent> = true;
template <>
inline constexpr bool IsOptionalSignal<AdSignals::Status> = true;

// Every signal of the application-wide container except ApiEvent and RestrictionTrigger.
void DeclareBaseSignals(SignalBus& bus);
// Declared with the backend services.
void DeclareApiEvent(SignalBus& bus);
// Declared only in tutorial scenes, where a drop can be refused.
void DeclareRestrictionTrigger(SignalBus& bus);

} // namespace quadlo::core
