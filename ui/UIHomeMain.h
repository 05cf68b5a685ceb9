#pragma once

#include "engine/Component.h"

#include <glm/vec4.hpp>

#include <cstdint>

namespace quadlo::backend {
class CurrentCube;
namespace model {
struct Cubes;
struct Resources;
} // namespace model
} // namespace quadlo::backend
namespace quadlo::core {
class SignalBus;
struct ModelChange;
struct UIControlEvent;
struct UIOpenStageSelection;
} // namespace quadlo::core
namespace quadlo::engine {
class Node;
}
namespace quadlo::engine::ui {
class Image;
class Label;
} // namespace quadlo::engine::ui
namespace quadlo::view {
class CubeDB;
class CubeType;
} // namespace quadlo::view

namespace quadlo::ui {

class ILocaController;
class IMenuState;
class UITextArray;

// The home screen: a showcase of the cube skins with the 3D preview of the one on show, its
// name, and play and play-with-a-friend for an owned skin or its price and buy for one not
// owned. Browsing to an owned skin selects it. Gives way to the stage selection and comes back
// when it closes; after a match it opens the stage selection at once. Menu scene; main thread.
class UIHomeMain : public engine::ClonableComponent<UIHomeMain> {
public:
    struct Services {
        core::SignalBus& bus;
        backend::CurrentCube& currentCube;
        backend::model::Cubes& cubes;
        ILocaController& names;
        backend::model::Resources& resources;
        IMenuState& menu;
        const view::CubeDB& catalogue;
    };
    void Init(const Services& services);

    void Start() override;
    void Update(const engine::Time& time) override;
    void OnDestroy() override;

    void OnClickPlay();
    void OnClickPlayFriend();
    void OnClickCubePrev();
    void OnClickCubeNext();
    void OnClickBuy();

    int CurrentId() const { return _currentId; }

    // Configured.
    view::CubeType* CubeCurrent = nullptr;
    engine::Node* CubePreviewRoot = nullptr; // the 3D preview, shown with the skin
    engine::ui::Image* CubePreview = nullptr;
    UITextArray* CubeName = nullptr;
    engine::Node* PlayButtons = nullptr;
    engine::Node* PlayButton = nullptr;
    engine::Node* PlayFriendButton = nullptr;
    engine::Node* BuyButton = nullptr;
    engine::Node* BuyEffect = nullptr;
    engine::Node* ButtonNext = nullptr;
    engine::Node* ButtonPrev = nullptr;
    engine::Node* LabelSelectedCube = nullptr;
    engine::ui::Label* CubeCost = nullptr;
    glm::vec4 BuyColor{0.35f, 0.35f, 0.4f, 1.0f};

private:
    void ShowCube();
    void Browse(int offset);
    void OnControlEvent(const core::UIControlEvent& event);
    void OnOpenStageSelection(const core::UIOpenStageSelection& event);
    void OnModelChange(const core::ModelChange& change);

    core::SignalBus* _bus = nullptr;
    backend::CurrentCube* _currentCube = nullptr;
    backend::model::Cubes* _cubes = nullptr;
    ILocaController* _names = nullptr;
    backend::model::Resources* _resources = nullptr;
    const view::CubeDB* _catalogue = nullptr;
    int _currentId = 0;
    int _selected = 0; // the selection this screen last followed
    bool _openStages = false;
    std::uint64_t _lastFrame = 0;
};

} // namespace quadlo::ui
