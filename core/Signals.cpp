/*
 * Declares the catalogue's signals on a given bus, in three groups. A type must be declared on the
 * bus or one of its parents before it is subscribed to or fired; the order of the declarations has
 * no effect, as each type gets its own channel.
 */
#include "core/Signals.h"

namespace quadlo::core {

void DeclareBaseSignals(SignalBus& bus)
{
    bus.Declare<MoveAdded>();
    bus.Declare<GameInput>();
    bus.Declare<ModelChange>();
    bus.Declare<PubSubEvent>();
    bus.Declare<PubSubOpened>();
    bus.Declare<UIControlEvent>();
    bus.Declare<UIOpenStageSelection>();
    bus.Declare<UIChatEvent>();
    bus.Declare<UIStageClick>();
    bus.Declare<AppFocus>();
    bus.Declare<StateNext>();
    bus.Declare<StateCommand>();
    bus.Declare<SocialLogin>();
    bus.Declare<GameStart>();
    bus.Declare<DeepLink>();
    bus.Declare<PurchaseEvent>();
    bus.Declare<PurchasesInitialized>();
    bus.Declare<StoreRatingRequest>();
    bus.Declare<UIChallengeEvent>();
    bus.Declare<AdSignals::Reward>();
    bus.Declare<AdSignals::Status>();
}

void DeclareApiEvent(SignalBus& bus)
{
    bus.Declare<ApiEvent>();
}

void DeclareRestrictionTrigger(SignalBus& bus)
{
    bus.Declare<RestrictionTrigger>();
}

} // namespace quadlo::core
