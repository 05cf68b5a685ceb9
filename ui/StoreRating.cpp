#include "ui/StoreRating.h"

#include "backend/Models.h"
#include "core/LocalStoreController.h"
#include "core/Log.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "ui/UIAlert.h"

#include <string_view>
#include <utility>

namespace quadlo::ui {

StoreRating::StoreRating(core::SignalBus& bus, core::LocalStoreController& store,
                         const backend::model::Profile& profile, UIAlert& alert, std::string ratingUrl, Opener open)
    : _bus(bus), _store(store), _profile(profile), _alert(alert), _ratingUrl(std::move(ratingUrl)),
      _open(std::move(open))
{
    _bus.Subscribe<core::StoreRatingRequest>(this, [this](const core::StoreRatingRequest&) { OnRequest(); });
}

StoreRating::~StoreRating()
{
    _bus.UnsubscribeAll(this);
    _alert.GetNode().Destroy();
}

bool StoreRating::IsRatingPage(const std::string& url)
{
    const std::string_view link(url);
    return (link.starts_with("https://") && link.size() > 8) || (link.starts_with("http://") && link.size() > 7);
}

void StoreRating::OnRequest()
{
    core::log::Info("store rating requested");
    if (_store.RatingAsked() || _alert.IsShown())
        return;
    if (_profile.GamesWon < WinsBeforeAsking) {
        core::log::Info("store rating: not yet, " + std::to_string(_profile.GamesWon) + " matches won");
        return;
    }
    if (!IsRatingPage(_ratingUrl)) {
        core::log::Warning("store rating: no http(s) rating page ('" + _ratingUrl + "'), not asking");
        return;
    }
    _store.SetRatingAsked(true);
    _alert.Show(Title, Message, {{RateText, [this] { OnClickRate(); }}, {LaterText, {}}});
}

void StoreRating::OnClickRate()
{
    core::log::Info("store rating: opening " + _ratingUrl);
    if (_open && !_open(_ratingUrl))
        core::log::Warning("store rating: the rating page did not open");
}

} // namespace quadlo::ui
