/*
 * Hands each view in a node tree the services it needs. Install registers the injector, whose
 * start-up step walks the whole scene; Create does the same for an object built from a template
 * while the scene runs. Both go through Inject, which first lists the components and then passes
 * them one by one to InjectComponent, where the view's type decides which services are resolved
 * from the container.
 */
#include "app/ViewInjector.h"

#include "app/MenuViews.h"
#include "app/ScreenViews.h"
#include "app/TutorialInstaller.h"
#include "core/Container.h"
#include "core/SignalBus.h"
#include "engine/MainLoop.h"
#include "engine/Node.h"
#include "engine/Scene.h"
#include "match/Camera.h"
#include "match/Models.h"
#include "match/RandomController.h"
#include "view/BackgroundCam.h"
#include "view/BaseField.h"
#include "view/CamSettings.h"
#include "view/CubeCam.h"
#include "view/FieldCubes.h"
#include "view/IHapticEffects.h"
#include "view/ISoundEffects.h"
#include "view/ImpactAnimation.h"
#include "view/ObjectTemplates.h"
#include "view/PathCam.h"
#include "view/PlayerRoot.h"
#include "view/Rotator.h"
#include "view/ShowSelection.h"
#include "view/SmoothCam.h"
#include "view/StageDB.h"
#include "view/StageLoader.h"

#include <memory>
#include <vector>

namespace quadlo::app {
namespace {

using core::Container;
namespace model = match::model;

// Lists a node's own components before those of its children, so a parent's view gets its Init
// ahead of the views below it.
void Collect(engine::Node& node, std::vector<engine::Component*>& out)
{
    // A destroyed node is skipped together with everything under it.
    if (node.IsDestroyed())
        return;
    for (const auto& component : node.Components())
        out.push_back(component.get());
    for (const auto& child : node.Children())
        Collect(*child, out);
}

// Runs `init` when the component is a T; true when it was.
template <class T, class F>
bool When(engine::Component& component, F&& init)
{
    auto* view = dynamic_cast<T*>(&component);
    if (view)
        init(*view);
    return view != nullptr;
}

} // namespace

// Keeps references to both arguments, so the container and the templates must outlive the
// injector.
ViewInjector::ViewInjector(Container& container, const view::ObjectTemplates& templates)
    : _container(container), _templates(templates)
{}

void ViewInjector::Inject(engine::Node& subtree)
{
    // The list is complete before the first Init runs, because an Init may create objects through
    // this injector and so change the tree during the walk. The pointers own nothing: an Init must
    // not destroy a component that is still waiting in the list.
    std::vector<engine::Component*> components;
    Collect(subtree, components);
    for (auto* component : components)
        InjectComponent(*component);
}

engine::Node& ViewInjector::Create(const std::string& name, engine::Node& parent)
{
    engine::Node& object = _templates.Build(name, parent);
    // Only the new object is walked, so views already under `parent` do not get a second Init. The
    // caller receives the object with its views filled in.
    Inject(object);
    return object;
}

void ViewInjector::InjectComponent(engine::Component& component)
{
    Container& c = _container;
    auto& bus = c.Resolve<core::SignalBus>();
    // One long || used for its short circuit: the first matching type gets its Init, the rest are
    // not tried, and the result is dropped, so a component of no known type passes silently.
    // Services are resolved inside the lambdas, so a scene needs only those of the views it
    // contains, plus the bus. A cast also matches derived classes, so a derived view must stand
    // before its base.
    When<view::BaseField>(component, [&](auto& v) { v.Init(bus, c.Resolve<model::StageInfo>()); }) ||
        When<view::FieldCubes>(component,
                               [&](auto& v) {
                                   v.Init(c.Resolve<model::StageInfo>(), c.Resolve<match::RandomController>(),
                                          c.Resolve<view::ISoundEffects>(), c.Resolve<view::IHapticEffects>());
                               }) ||
        When<view::PlayerRoot>(
            component, [&](auto& v) { v.Init(c.Resolve<model::GameCubes>(), c.Resolve<model::StageInfo>()); }) ||
        When<view::ShowSelection>(component,
                                  [&](auto& v) {
                                      v.Init(bus,
                                             {c.Resolve<model::StageInfo>(), c.Resolve<model::Selection>(),
                                              c.Resolve<model::GameOver>(), c.Resolve<model::GameTurn>(),
                                              c.Resolve<model::GameCubes>()});
                                  }) ||
        When<view::ImpactAnimation>(component, [&](auto& v) { v.Init(bus); }) ||
        When<view::StageLoader>(
            component,
            [&](auto& v) { v.Init(bus, c.Resolve<view::StageDB>(), c.Resolve<model::MatchMaking>(), *this); }) ||
        When<view::SmoothCam>(component,
                              [&](auto& v) { v.Init(c.Resolve<model::Cam>(), c.Resolve<match::Camera>()); }) ||
        When<view::PathCam>(component, [&](auto& v) { v.Init(c.Resolve<model::Cam>(), c.Resolve<match::Camera>()); }) ||
        When<view::CamSettings>(component, [&](auto& v) { v.Init(c.Resolve<model::Cam>()); }) ||
        When<view::BackgroundCam>(
            component, [&](auto& v) { v.Init(bus, c.Resolve<view::StageDB>(), c.Resolve<model::MatchMaking>()); }) ||
        When<view::CubeCam>(
            component, [&](auto& v) { v.Init(bus, c.Resolve<model::GameCubes>(), c.Resolve<model::GameTurn>()); }) ||
        When<view::Rotator>(component, [&](auto& v) { v.Init(c.Resolve<engine::MainLoop>().GetRandom()); }) ||
        ScreenViews::Inject(component, c) || MenuViews::Inject(component, c) ||
        TutorialInstaller::InjectView(component, c);
}

void ViewInjector::Install(Container& c, engine::Scene& scene)
{
    // A scene without a board view, or without the selection markers below, simply gets no such
    // binding; code that resolves them must run in a scene that has them.
    if (auto* cubes = scene.FindComponent<view::FieldCubes>())
        c.BindInstance(*cubes).AsSelf().WithInterfaces<match::ILevelPreset>();
    if (auto* markers = scene.FindComponent<view::ShowSelection>())
        c.BindInstance(*markers).AsSelf();
    // The walk sits in WithInit, not in the factory, so it starts with a finished injector, which
    // StageLoader receives as its object factory. The lambda holds `scene` by reference, so the
    // scene must still exist when the container starts.
    c.Bind<ViewInjector>()
        .AsSelf()
        .WithInterfaces<view::IObjectFactory>()
        .Eager()
        .From([](Container& c) { return std::make_unique<ViewInjector>(c, c.Resolve<view::ObjectTemplates>()); })
        .WithInit([&scene](ViewInjector& injector, Container&) { injector.Inject(scene.Root()); });
}

} // namespace quadlo::app
