#pragma once

#include "core/Fsm.h"
#include "engine/Component.h"

#include <cstdint>
#include <memory>

namespace quadlo::backend {
class Friends;
namespace model {
struct FriendsSearchResult;
struct Profile;
} // namespace model
} // namespace quadlo::backend
namespace quadlo::core {
class SignalBus;
struct ModelChange;
} // namespace quadlo::core
namespace quadlo::engine {
class Node;
}
namespace quadlo::engine::ui {
class InputField;
class Label;
} // namespace quadlo::engine::ui

namespace quadlo::ui {

class UIFriendsList;

enum class FriendsSearchState : std::int32_t {
    Invalid = 0,
    EditSearch = 1,
    Searching = 2,
    EmptyResult = 3,
    NonEmptyResult = 4,
};

enum class FriendsSearchCmd : std::int32_t {
    EditSearch = 0,
    StartSearch = 1,
    ResultEmpty = 2,
    ResultNonEmpty = 3,
};

// The search tab: the player types an id, searches, and sees the hits or an empty box; the
// own id is shown to pass on. The search button shows once something was typed. Menu scene;
// main thread only.
class UIFriendsSearch : public engine::ClonableComponent<UIFriendsSearch> {
public:
    UIFriendsSearch() = default;
    UIFriendsSearch(const UIFriendsSearch& other);

    void Init(core::SignalBus& bus, const backend::model::Profile& profile,
              const backend::model::FriendsSearchResult& result, backend::Friends& friends);
    void Start() override;
    void OnDestroy() override;

    void OnShow();
    void OnHide();
    void OnClickSearch();
    void OnTextChanged();
    FriendsSearchState State() const { return _state->CurrentState(); }

    engine::ui::InputField* SearchText = nullptr; // configured
    engine::ui::Label* MyID = nullptr;
    engine::Node* SearchButton = nullptr;
    engine::Node* SearchSpinner = nullptr;
    engine::Node* BoxEmptyResult = nullptr;
    engine::Node* SearchBoxMyID = nullptr;
    UIFriendsList* SearchResultList = nullptr;

private:
    void SetUp();
    void OnModelChange(const core::ModelChange& change);
    void Issue(FriendsSearchCmd cmd);

    core::SignalBus* _bus = nullptr;
    const backend::model::Profile* _profile = nullptr;
    const backend::model::FriendsSearchResult* _result = nullptr;
    backend::Friends* _friends = nullptr;
    std::unique_ptr<core::Fsm<FriendsSearchState, FriendsSearchCmd>> _state;
    bool _wired = false;
};

} // namespace quadlo::ui
