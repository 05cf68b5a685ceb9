/*
 * Runs the friend search as a state machine: typing leads to editing, the button starts a search,
 * and the model change that follows leads to the empty or the filled result. Input and signals
 * merely issue commands; the enter and exit handlers built in SetUp show and hide the widgets and
 * send the request. Init stores the services and builds the machine, and Start connects the text
 * field and the button. State needs Init to have run, while Issue does nothing without a machine.
 */
#include "ui/UIFriendsSearch.h"

#include "backend/Friends.h"
#include "backend/Models.h"
#include "core/LocalStoreController.h"
#include "core/SignalBus.h"
#include "core/Signals.h"
#include "engine/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "ui/UIFriendsList.h"

namespace quadlo::ui {

using S = FriendsSearchState;
using C = FriendsSearchCmd;

// Copies the configured widgets alone. The machine cannot be copied, as a unique_ptr owns it and
// its handlers capture `this`, so a copy needs its own Init and Start.
UIFriendsSearch::UIFriendsSearch(const UIFriendsSearch& other)
    : engine::ClonableComponent<UIFriendsSearch>(other), SearchText(other.SearchText), MyID(other.MyID),
      SearchButton(other.SearchButton), SearchSpinner(other.SearchSpinner), BoxEmptyResult(other.BoxEmptyResult),
      SearchBoxMyID(other.SearchBoxMyID), SearchResultList(other.SearchResultList)
{}

void UIFriendsSearch::Init(core::SignalBus& bus, const backend::model::Profile& profile,
                           const backend::model::FriendsSearchResult& result, backend::Friends& friends)
{
    _bus = &bus;
    _profile = &profile;
    _result = &result;
    _friends = &friends;
    _bus->Subscribe<core::ModelChange>(this, &UIFriendsSearch::OnModelChange);
    SetUp();
}

void UIFriendsSearch::SetUp()
{
    const auto show = [](engine::Node* node, bool shown) {
        if (node)
            node->SetActive(shown);
    };
    // Looks the list's node up at each call, so the handlers follow the current SearchResultList
    // and cope with none.
    auto list = [this] { return SearchResultList ? &SearchResultList->GetNode() : nullptr; };
    _state = std::make_unique<core::Fsm<S, C>>(
        std::vector<S>{S::Invalid, S::EditSearch, S::Searching, S::EmptyResult, S::NonEmptyResult});
    // Results are accepted from Searching alone, and both result states return to EditSearch, so a
    // new search always passes through editing.
    _state->AddTransition(S::Invalid, C::EditSearch, S::EditSearch);
    _state->AddTransition(S::EditSearch, C::StartSearch, S::Searching);
    _state->AddTransition(S::Searching, C::ResultEmpty, S::EmptyResult);
    _state->AddTransition(S::Searching, C::ResultNonEmpty, S::NonEmptyResult);
    _state->AddTransition(S::EmptyResult, C::EditSearch, S::EditSearch);
    _state->AddTransition(S::NonEmptyResult, C::EditSearch, S::EditSearch);
    // Has no exit handler: the button and the id box stay until Searching hides them, and come
    // back with the next edit, not with the result.
    _state->AddEnterHandler(S::EditSearch, [=, this] {
        show(SearchButton, true);
        show(SearchBoxMyID, true);
    });
    _state->AddEnterHandler(S::Searching, [=, this] {
        show(SearchButton, false);
        show(SearchBoxMyID, false);
        show(SearchSpinner, true);
        if (SearchText) {
            // Locks the field so that the text cannot be edited while its search runs; the exit
            // handler unlocks it for either result.
            SearchText->SetInteractable(false);
            _friends->Search(SearchText->Text());
        }
    });
    _state->AddExitHandler(S::Searching, [=, this] {
        show(SearchSpinner, false);
        if (SearchText)
            SearchText->SetInteractable(true);
    });
    _state->AddEnterHandler(S::EmptyResult, [=, this] { show(BoxEmptyResult, true); });
    _state->AddExitHandler(S::EmptyResult, [=, this] { show(BoxEmptyResult, false); });
    _state->AddEnterHandler(S::NonEmptyResult, [=, this] {
        // Fills the list before showing it, so the hits of an earlier search do not appear.
        if (SearchResultList)
            SearchResultList->ShowResults(_result->Entries);
        show(list(), true);
    });
    _state->AddExitHandler(S::NonEmptyResult, [=] { show(list(), false); });
    _state->Begin(S::Invalid);
    // Invalid has no enter handler, so the widgets that belong to later states are hidden by hand
    // here.
    show(SearchButton, false);
    show(list(), false);
    show(SearchSpinner, false);
    show(BoxEmptyResult, false);
}

void UIFriendsSearch::Start()
{
    // Keeps a repeated Start from adding the listeners twice.
    if (_wired)
        return;
    _wired = true;
    if (SearchText)
        SearchText->OnValueChanged().AddListener([this](const std::string&) { OnTextChanged(); });
    if (auto* button = SearchButton ? SearchButton->GetComponent<engine::ui::Button>() : nullptr)
        button->OnClick().AddListener([this] { OnClickSearch(); });
}

void UIFriendsSearch::OnDestroy()
{
    if (_bus)
        _bus->UnsubscribeAll(this);
}

void UIFriendsSearch::Issue(FriendsSearchCmd cmd)
{
    if (_state)
        _state->IssueCommand(cmd);
}

void UIFriendsSearch::OnTextChanged()
{
    // Fires for each change of the text, but only the first one has to leave the current state;
    // further typing finds EditSearch already set.
    if (_state && _state->CurrentState() != S::EditSearch)
        Issue(C::EditSearch);
}

void UIFriendsSearch::OnClickSearch()
{
    Issue(C::StartSearch);
}

void UIFriendsSearch::OnModelChange(const core::ModelChange& change)
{
    if (change.kind != core::ModelChange::Kind::FriendsSearch)
        return;
    // A missing list and an empty one both count as no hits.
    Issue(_result->Entries && !_result->Entries->empty() ? C::ResultNonEmpty : C::ResultEmpty);
}

void UIFriendsSearch::OnShow()
{
    // Falls back to the local store's id while the profile has no user id.
    if (MyID)
        MyID->SetText(_profile && !_profile->UserID.empty() ? _profile->UserID
                                                            : core::LocalStoreController::UniqueUserId());
}

void UIFriendsSearch::OnHide()
{
    // Cleared without notification, so that emptying the field does not run OnTextChanged as if
    // the player had typed.
    if (SearchText)
        SearchText->SetTextWithoutNotify("");
    if (_state && _state->CurrentState() != S::EditSearch)
        Issue(C::EditSearch);
}

} // namespace quadlo::ui
