#pragma once

// A fresh device in the tutorial, driven through the UI harness like a player: it reads the
// tutorial's step, turns the field by dragging and drops by tapping it.

#include "engine/Task.h"
#include "match/Models.h"
#include "tests/harness/GameUi.h"
#include "tutorial/Models.h"

#include <string>

namespace quadlo::tutorial::testing {

class Tutorial {
public:
    // A device that has not played the tutorial, without a server unless one is named.
    static harness::GameUi::Options Fresh(const std::string& server);
    static harness::GameUi::Options Fresh() { return Fresh("http://127.0.0.1:1"); }

    Tutorial() : Tutorial(Fresh()) {}
    explicit Tutorial(harness::GameUi::Options options);

    model::Tutorial& Model() { return game.SceneGet<model::Tutorial>(); }
    match::model::Selection& Selection() { return game.SceneGet<match::model::Selection>(); }
    int Cubes() { return static_cast<int>(game.SceneGet<match::model::Moves>().CurrentMoves().size()); }
    float CamPos() { return game.Get<match::model::Cam>().CurrentPos; }
    // Whether the background warning of a refused drop plays now.
    bool Alerting();

    // Until the animation waits at the start of step `step` of the shown scene.
    engine::Task UntilWaiting(int step);
    // Until tutorial scene `scene` runs, with its views started.
    engine::Task UntilScene(int scene);
    // A tap on the field, which drops where the camera aims.
    engine::Task TapField();
    // Turns the field by dragging until `column` is selected (within `drags` drags).
    engine::Task TurnTo(int column, int drags = 60);
    // Turns the field by dragging until `column` is selected and its drop permission came.
    engine::Task AimAt(int column);
    // Lets the aim rest until it may drop.
    engine::Task UntilCanDrop();

    // Plays the shown tutorial scene through as a player does: taps on, turns the field and
    // drops where the step asks. Scene 5 stops where it asks for the nickname.
    engine::Task PlayScene(int scene);
    // Types the nickname into the last scene's field and goes on: the tutorial ends.
    engine::Task GiveName(std::string nickname);
    // The whole tutorial from its first scene.
    engine::Task PlayThrough(std::string nickname);

    harness::GameUi game;
    harness::Ui& ui;
};

} // namespace quadlo::tutorial::testing
