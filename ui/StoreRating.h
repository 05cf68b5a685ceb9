#pragma once

#include <functional>
#include <string>

namespace quadlo::backend::model {
struct Profile;
}
namespace quadlo::core {
class LocalStoreController;
class SignalBus;
} // namespace quadlo::core

namespace quadlo::ui {

class UIAlert;

// Asks the player to rate the game when a rating is asked for (after a match that was not
// lost), once per device and only once the player has won WinsBeforeAsking matches: a
// newcomer is never asked. "Rate" hands the rating page to the desktop; "Not now" only closes.
// The question is kept as asked in the local store the moment it shows, so neither answer,
// nor quitting the game before answering, brings it back. Without an http(s) rating page the
// game never asks. Application-wide; owns the alert's node tree; main thread only.
class StoreRating {
public:
    static constexpr int WinsBeforeAsking = 3;
    static constexpr const char* Title = "Enjoying Quadlo?";
    static constexpr const char* Message = "A rating takes a moment and helps other players find the game.";
    static constexpr const char* RateText = "Rate";
    static constexpr const char* LaterText = "Not now";

    // Hands a link to the desktop; false when it could not.
    using Opener = std::function<bool(const std::string& url)>;

    StoreRating(core::SignalBus& bus, core::LocalStoreController& store, const backend::model::Profile& profile,
                UIAlert& alert, std::string ratingUrl, Opener open);
    ~StoreRating();
    StoreRating(const StoreRating&) = delete;
    StoreRating& operator=(const StoreRating&) = delete;

    // http:// and https:// links only.
    static bool IsRatingPage(const std::string& url);

private:
    void OnRequest();
    void OnClickRate();

    core::SignalBus& _bus;
    core::LocalStoreController& _store;
    const backend::model::Profile& _profile;
    UIAlert& _alert;
    std::string _ratingUrl;
    Opener _open;
};

} // namespace quadlo::ui
