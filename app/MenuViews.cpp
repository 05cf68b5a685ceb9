/*
 * Hands each menu view the services and models it works with, taken from the scene's container. A
 * component is tested against one view type after another; the first type that fits has its Init
 * called, and the search stops there. Services are resolved inside the matching branch, so a
 * container needs only what the views actually placed in its scene ask for. Collaborators that
 * some scenes lack are fetched with TryResolve and may be null, while the rest are required.
 */
#include "app/MenuViews.h"

#include "app/Settings.h"
#include "backend/CurrentCube.h"
#include "backend/Friends.h"
#include "backend/Logging.h"
#include "backend/Models.h"
#include "backend/OtherProfile.h"
#include "backend/Profile.h"
#include "backend/ResourceController.h"
#include "core/Container.h"
#include "core/LocalStoreController.h"
#include "core/PromiseUpdater.h"
#include "core/SignalBus.h"
#include "engine/MainLoop.h"
#include "engine/render/Presentation.h"
#include "match/IServerClockOffset.h"
#include "match/WallClock.h"
#include "platform/DesktopLinks.h"
#include "ui/ChallengeController.h"
#include "ui/IChallengeStarter.h"
#include "ui/ILocaController.h"
#include "ui/IMenuState.h"
#include "ui/IPurchase.h"
#include "ui/IShareSheet.h"
#include "ui/Models.h"
#include "ui/RewardedAdController.h"
#include "ui/UIChallengeRejected.h"
#include "ui/UIChallengeToast.h"
#include "ui/UIClosableScreen.h"
#include "ui/UIFreeGoldAdButton.h"
#include "ui/UIFriendsList.h"
#include "ui/UIFriendsMyFriends.h"
#include "ui/UIFriendsScreen.h"
#include "ui/UIFriendsSearch.h"
#include "ui/UIGoldFreeGold.h"
#include "ui/UIGoldShopEntry.h"
#include "ui/UIGoldShopScreen.h"
#include "ui/UIHomeMain.h"
#include "ui/UIHomeMenu.h"
#include "ui/UIMenuKeys.h"
#include "ui/UIMyGold.h"
#include "ui/UIProfile.h"
#include "ui/UIProfileOther.h"
#include "ui/UIPurchasedScreen.h"
#include "ui/UISafeArea.h"
#include "ui/UISettingsScreen.h"
#include "ui/UIShareButton.h"
#include "ui/UISimpleToast.h"
#include "ui/UIStageEntryScaler.h"
#include "ui/UIStageInfo.h"
#include "ui/UIStageScreen.h"
#include "ui/UIStages.h"
#include "ui/UIToasts.h"
#include "view/CubeDB.h"
#include "view/IObjectFactory.h"
#include "view/ISoundEffects.h"
#include "view/StageDB.h"

namespace quadlo::app {
namespace {

using core::Container;

// Runs `init` when the component is a T; true when it was.
template <class T, class F>
bool Is(engine::Component& component, F&& init)
{
    // The cast also succeeds for classes derived from T, and gives null for an unrelated
    // component, in which case init is not called and nothing gets resolved.
    auto* view = dynamic_cast<T*>(&component);
    if (view)
        init(*view);
    return view != nullptr;
}

} // namespace

// The || chain makes the order of the tests matter: if one listed view derives from another, the
// derived one must stand first, or it would get only its base's Init. For a UIToasts that is no
// UIClosableScreen, the first test yields false, the second runs Init and yields true, and no
// later test is made. A component that fits no entry falls through the whole chain and yields
// false, which lets the caller try elsewhere.
bool MenuViews::Inject(engine::Component& component, Container& c)
{
    using namespace ui;
    // Resolving is put off until a branch calls bus(), so a component that is no menu view never
    // touches the container. The explicit return type keeps this a reference; with a deduced type
    // the lambda would return the bus by value.
    const auto bus = [&c]() -> core::SignalBus& { return c.Resolve<core::SignalBus>(); };
    return Is<UIClosableScreen>(component, [&](auto& v) { v.Init(bus()); }) ||
        Is<UIToasts>(component, [&](auto& v) { v.Init(bus(), c.Resolve<ui::model::Notifactions>()); }) ||
        Is<UISimpleToast>(component,
                          [&](auto& v) {
                              // The view gets the main loop's time object rather than the loop
                              // itself.
                              v.Init(bus(), c.Resolve<view::ISoundEffects>(), c.Resolve<engine::MainLoop>().GetTime());
                          }) ||
        Is<UIChallengeToast>(component,
                             [&](auto& v) {
                                 // The outer braces build one argument from the whole list, filled
                                 // by position. A new collaborator must therefore be added at the
                                 // same place here and in the type that Init takes. The clock
                                 // offset may be null.
                                 v.Init({bus(), c.Resolve<ChallengeController>(),
                                         c.Resolve<backend::model::Resources>(), c.Resolve<view::StageDB>(),
                                         c.Resolve<ILocaController>(), c.Resolve<view::ISoundEffects>(),
                                         c.Resolve<match::WallClock>(), c.TryResolve<match::IServerClockOffset>()});
                             }) ||
        Is<UIChallengeRejected>(component,
                                [&](auto& v) {
                                    v.Init(bus(), c.Resolve<view::ISoundEffects>(),
                                           c.Resolve<engine::MainLoop>().GetTime());
                                }) ||
        Is<UIFriendsScreen>(
               component,
               [&](auto& v) { v.Init(bus(), c.Resolve<backend::Friends>(), c.Resolve<backend::Profile>()); }) ||
        Is<UIShareButton>(component, [&](auto& v) { v.Init(c.Resolve<IShareSheet>()); }) ||
        Is<UIFriendsMyFriends>(component,
                               [&](auto& v) {
                                   // Both friend models and the service are passed: the ids, the
                                   // list and backend::Friends.
                                   v.Init(bus(), c.Resolve<backend::model::FriendIds>(),
                                          c.Resolve<backend::model::FriendList>(), c.Resolve<backend::Friends>());
                               }) ||
        Is<UIFriendsSearch>(component,
                            [&](auto& v) {
                                // backend::model::Profile is the account's data; the friends
                                // screen above takes backend::Profile, the service. The two names
                                // differ only in the namespace, so check which one an Init
                                // expects.
                                v.Init(bus(), c.Resolve<backend::model::Profile>(),
                                       c.Resolve<backend::model::FriendsSearchResult>(), c.Resolve<backend::Friends>());
                            }) ||
        Is<UIFriendsList>(component,
                          [&](auto& v) {
                              // The object factory is here because the entries of the list are
                              // created while the menu runs, from the templates that MenuInstaller
                              // registers.
                              v.Init({bus(), c.Resolve<backend::Friends>(), c.Resolve<backend::OtherProfile>(),
                                      c.Resolve<ChallengeController>(), c.Resolve<view::ISoundEffects>(),
                                      c.Resolve<view::IObjectFactory>(), c.Resolve<match::WallClock>(),
                                      c.TryResolve<match::IServerClockOffset>()});
                          }) ||
        Is<UIProfile>(component,
                      [&](auto& v) {
                          // Notifactions and NicknameRequest are the models that
                          // NicknameRefusalNotice writes to when the server refuses a name, so
                          // this screen must be given the same ones for the request to reach it.
                          v.Init({bus(), c.Resolve<backend::model::Profile>(), c.Resolve<backend::Profile>(),
                                  c.Resolve<ui::model::Notifactions>(), c.Resolve<ui::model::NicknameRequest>()});
                      }) ||
        Is<UIProfileOther>(component,
                           [&](auto& v) {
                               // The menu state is optional here, unlike for the home and stage
                               // screens below, so this profile view can also be set up in a
                               // container that has no IMenuState. The clock offset may be missing
                               // as well.
                               v.Init({bus(), c.Resolve<backend::model::OtherProfile>(),
                                       c.Resolve<backend::OtherProfile>(), c.Resolve<backend::Friends>(),
                                       c.Resolve<backend::Profile>(), c.Resolve<ChallengeController>(),
                                       c.TryResolve<IMenuState>(), c.Resolve<match::WallClock>(),
                                       c.TryResolve<match::IServerClockOffset>()});
                           }) ||
        Is<UISafeArea>(component, [&](auto& v) { v.Init(c.Resolve<backend::Logging>()); }) ||
        Is<UIHomeMain>(component,
                       [&](auto& v) {
                           // IMenuState is required here: a container without one cannot set up
                           // the home screen.
                           v.Init({bus(), c.Resolve<backend::CurrentCube>(), c.Resolve<backend::model::Cubes>(),
                                   c.Resolve<ILocaController>(), c.Resolve<backend::model::Resources>(),
                                   c.Resolve<IMenuState>(), c.Resolve<view::CubeDB>()});
                       }) ||
        Is<UIHomeMenu>(component,
                       [&](auto& v) {
                           v.Init(bus(), c.Resolve<ui::model::DeepLinks>(), c.Resolve<backend::OtherProfile>());
                       }) ||
        Is<UIMyGold>(component, [&](auto& v) { v.Init(bus(), c.Resolve<backend::ResourceController>()); }) ||
        Is<UIStageScreen>(component,
                          [&](auto& v) {
                              // Without an IChallengeStarter the stage screen receives null and is
                              // still initialised.
                              v.Init({bus(), c.Resolve<view::StageDB>(), c.Resolve<IMenuState>(),
                                      c.Resolve<backend::model::Resources>(), c.TryResolve<IChallengeStarter>()});
                          }) ||
        Is<UIStages>(component,
                     [&](auto& v) {
                         v.Init(bus(), c.Resolve<view::ISoundEffects>(), c.Resolve<core::LocalStoreController>());
                     }) ||
        Is<UIStageInfo>(component,
                        [&](auto& v) { v.Init(c.Resolve<view::StageDB>(), c.Resolve<ILocaController>()); }) ||
        Is<UIStageEntryScaler>(component, [&](auto& v) { v.Init(c.Resolve<view::StageDB>()); }) ||
        Is<UIMenuKeys>(component,
                       [&](auto& v) {
                           // Takes the presentation's Input(), whereas GameKeys in a match is
                           // given its Keys().
                           v.Init(bus(), c.Resolve<view::ISoundEffects>(),
                                  c.Resolve<engine::render::Presentation>().Input());
                       }) ||
        Is<UIGoldShopScreen>(component, [&](auto& v) { v.Init(bus(), c.Resolve<IPurchase>()); }) ||
        Is<UIGoldShopEntry>(component, [&](auto& v) { v.Init(c.Resolve<IPurchase>()); }) ||
        Is<UIPurchasedScreen>(component, [&](auto& v) { v.Init(bus()); }) ||
        Is<UIGoldFreeGold>(component,
                           [&](auto& v) {
                               // Needs the profile service as well as the resource controller;
                               // UIMyGold above gets by with the latter.
                               v.Init(bus(), c.Resolve<backend::Profile>(), c.Resolve<backend::ResourceController>());
                           }) ||
        Is<UIFreeGoldAdButton>(component, [&](auto& v) { v.Init(bus(), c.Resolve<RewardedAdController>()); }) ||
        Is<UISettingsScreen>(component, [&](auto& v) {
               // The view is given single values from the settings and a callback for opening
               // links, so it needs to know neither app::Settings nor the platform call behind the
               // links. The values go by position, and several are addresses or texts that could
               // be swapped unnoticed.
               const auto& settings = c.Resolve<app::Settings>();
               v.Init(bus(), c.Resolve<core::LocalStoreController>(), c.Resolve<core::IPromiseTimer>(),
                      {settings.version, settings.buildNumber, settings.communityUrl, settings.feedbackEmail,
                       settings.websiteUrl, [](const std::string& url) { platform::OpenWithDefaultHandler(url); }});
           });
}

} // namespace quadlo::app
