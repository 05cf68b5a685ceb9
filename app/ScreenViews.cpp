/*
 * Gives the views of the match, matchmaking, game-over, loot and chat screens their collaborators
 * from the scene's container. It works like MenuViews: the component is tried against one view
 * type after another, the first fit runs its Init, and the result tells the caller whether the
 * component was recognised. Many of these views share the turn and game-over models and are given
 * the signal bus, so they must all be served from the container that the match's controllers use.
 */
#include "app/ScreenViews.h"

#include "backend/Models.h"
#include "core/Container.h"
#include "core/LocalStoreController.h"
#include "core/SignalBus.h"
#include "engine/MainLoop.h"
#include "match/GameState.h"
#include "match/IServerClockOffset.h"
#include "match/Models.h"
#include "match/TurnController.h"
#include "match/WallClock.h"
#include "ui/RewardedAdController.h"
#include "ui/UIChatDisplay.h"
#include "ui/UIChatMenu.h"
#include "ui/UIChatMessage.h"
#include "ui/UIChatOpenButton.h"
#include "view/EmojiDB.h"
#include "view/IHapticEffects.h"
#include "view/IObjectFactory.h"
#include "view/ISoundEffects.h"
#include "view/StageDB.h"
#include "view/UIAutoSound.h"
#include "view/UIBGTimeWarning.h"
#include "view/UIBGWarning.h"
#include "view/UIBlurredPlayer.h"
#include "view/UIButtonSound.h"
#include "view/UIGameOver.h"
#include "view/UIGameOverAnimation.h"
#include "view/UIGameOverBoostAds.h"
#include "view/UIGameOverScreen.h"
#include "view/UIGoldAnimation.h"
#include "view/UIGoldAnimationRoot.h"
#include "view/UIInGameMenu.h"
#include "view/UIInGameMenuButton.h"
#include "view/UIInGamePlayer.h"
#include "view/UIInGamePlayerTimer.h"
#include "view/UIInGamePlayerTurn.h"
#include "view/UIInGameScreen.h"
#include "view/UIInGameWarmup.h"
#include "view/UILevelUpScreen.h"
#include "view/UILootScreen.h"
#include "view/UIMatchmakingScreen.h"

namespace quadlo::app {
namespace {

namespace model = match::model;
using core::Container;

// Runs `init` when the component is a T; true when it was.
template <class T, class F>
bool When(engine::Component& component, F&& init)
{
    // A component of another type gives null, so init is skipped and the caller's || chain moves
    // on to the next type.
    auto* view = dynamic_cast<T*>(&component);
    if (view)
        init(*view);
    return view != nullptr;
}

} // namespace

// At most one Init runs for each call, because the chain stops at the first match. A view derived
// from another listed view must therefore be tested before its base.
bool ScreenViews::Inject(engine::Component& component, Container& c)
{
    using namespace view;
    // Resolved on use, so views that need no bus do not require one in the container.
    const auto bus = [&c]() -> core::SignalBus& { return c.Resolve<core::SignalBus>(); };
    // Returns a reference to the main loop's own time object, not a copy, so views that keep it
    // can follow the running clock.
    const auto time = [&c]() -> const engine::Time& { return c.Resolve<engine::MainLoop>().GetTime(); };
    return When<UIInGameScreen>(component, [&](auto& v) { v.Init(bus(), c.Resolve<model::MatchMakingResult>()); }) ||
        When<UIInGamePlayer>(component,
                             [&](auto& v) {
                                 // Both are data models, one for the own account and one for the
                                 // opponent; the services of similar name are not used here.
                                 v.Init(bus(), c.Resolve<backend::model::Profile>(),
                                        c.Resolve<backend::model::OtherProfile>());
                             }) ||
        When<UIInGamePlayerTurn>(
               component,
               [&](auto& v) { v.Init(bus(), c.Resolve<model::GameTurn>(), c.Resolve<model::GameOver>()); }) ||
        When<UIInGamePlayerTimer>(component,
                                  [&](auto& v) {
                                      // The turn controller comes in addition to the models that
                                      // UIInGamePlayerTurn gets. GameInstaller binds it, so the
                                      // timer needs a container set up for a match.
                                      v.Init(bus(), c.Resolve<model::GameTurn>(), c.Resolve<model::GameOver>(),
                                             c.Resolve<match::TurnController>());
                                  }) ||
        When<UIBGTimeWarning>(component,
                              [&](auto& v) {
                                  // Same collaborators as the player's timer, plus the sound
                                  // effects.
                                  v.Init(bus(), c.Resolve<model::GameTurn>(), c.Resolve<model::GameOver>(),
                                         c.Resolve<match::TurnController>(), c.Resolve<ISoundEffects>());
                              }) ||
        When<UIInGameWarmup>(
               component,
               [&](auto& v) { v.Init(bus(), c.Resolve<model::GameTurn>(), c.Resolve<match::TurnController>()); }) ||
        When<UIInGameMenu>(component, [&](auto& v) { v.Init(bus(), c.Resolve<match::GameState>()); }) ||
        When<UIInGameMenuButton>(component, [&](auto& v) { v.Init(bus(), c.Resolve<model::GameOver>()); }) ||
        When<UIBGWarning>(component, [&](auto& v) { v.Init(bus()); }) ||
        When<UIBlurredPlayer>(component, [&](auto& v) { v.Init(c.Resolve<engine::MainLoop>().GetRandom()); }) ||
        When<UIMatchmakingScreen>(component,
                                  [&](auto& v) {
                                      // Two collaborators may be null: the clock offset and the
                                      // stage catalogue. The catalogue is required by the stage
                                      // views of the menu, but this screen can be set up without
                                      // it.
                                      v.Init(bus(), time(), c.Resolve<IHapticEffects>(),
                                             c.Resolve<model::MatchMaking>(), c.Resolve<model::MatchMakingResult>(),
                                             c.Resolve<match::WallClock>(), c.TryResolve<match::IServerClockOffset>(),
                                             c.TryResolve<view::StageDB>());
                                  }) ||
        When<UIGoldAnimationRoot>(component, [&](auto& v) { v.Init(time()); }) ||
        When<UIGoldAnimation>(component, [&](auto& v) { v.Init(time(), c.Resolve<engine::MainLoop>().GetRandom()); }) ||
        When<UIGameOver>(component,
                         [&](auto& v) {
                             // Needs the server's record of the game as well as the local
                             // game-over model.
                             v.Init(bus(), time(), c.Resolve<model::GameOver>(), c.Resolve<model::ServerGameInfo>(),
                                    c.Resolve<ISoundEffects>());
                         }) ||
        When<UIGameOverScreen>(component,
                               [&](auto& v) {
                                   // match::GameState is the controller, not a data model.
                                   // GameInstaller does not build it eagerly, so this request may
                                   // be the one that creates it.
                                   v.Init(bus(), c.Resolve<model::GameOver>(), c.Resolve<match::GameState>(),
                                          c.Resolve<model::MatchMakingResult>());
                               }) ||
        When<UIGameOverAnimation>(component, [&](auto& v) { v.Init(c.Resolve<model::GameOver>()); }) ||
        When<UIGameOverBoostAds>(component,
                                 [&](auto& v) {
                                     // Takes no bus: the view gets the two models, the ad
                                     // controller and the local store directly.
                                     v.Init(c.Resolve<model::ServerGameInfo>(), c.Resolve<model::GameOver>(),
                                            c.Resolve<ui::RewardedAdController>(),
                                            c.Resolve<core::LocalStoreController>());
                                 }) ||
        When<UILevelUpScreen>(component, [&](auto& v) { v.Init(bus()); }) ||
        When<UILootScreen>(component, [&](auto& v) { v.Init(bus()); }) ||
        When<ui::UIChatOpenButton>(component, [&](auto& v) { v.Init(bus()); }) ||
        When<ui::UIChatMenu>(component, [&](auto& v) { v.Init(bus()); }) ||
        When<ui::UIChatDisplay>(component, [&](auto& v) { v.Init(bus(), c.TryResolve<IObjectFactory>()); }) ||
        When<ui::UIChatMessage>(component,
                                [&](auto& v) {
                                    // Without an EmojiDB the message is left without its Init, yet
                                    // When still returns true because the type matched. The result
                                    // of Inject therefore means that the component was recognised,
                                    // not that its Init ran.
                                    if (auto* emojis = c.TryResolve<EmojiDB>())
                                        v.Init(*emojis);
                                }) ||
        When<UIButtonSound>(component, [&](auto& v) { v.Init(c.Resolve<ISoundEffects>()); }) ||
        When<UIAutoSound>(component, [&](auto& v) { v.Init(c.Resolve<ISoundEffects>()); });
}

} // namespace quadlo::app
