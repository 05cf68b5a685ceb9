#pragma once

// Passive models of a match: filled by the match controllers, read by the views. Each change
// is announced by the controller that made it, never by the model.

#include "core/Lifecycle.h"
#include "core/Signals.h"
#include "engine/Random.h"
#include "protocol/Game.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace quadlo::view {
struct Stage;
}

namespace quadlo::match {

// The cubes a field's author placed in advance, as moves (column by column, bottom to top).
// The field view implements it; Moves asks for it when the match scene starts.
class ILevelPreset {
public:
    virtual ~ILevelPreset() = default;
    virtual std::vector<core::Move> FetchLevelPreset() = 0;
};

namespace model {

enum class PlayerSide : std::int32_t { Local = 0, Other = 1 };

// Direction of a winning line from its first cube.
enum class Direction : std::int32_t { Up = 0, Horizontal = 1, DiagonalUp = 2, DiagonalDown = 3 };

struct Step {
    int dx = 0;
    int dy = 0;
    bool operator==(const Step&) const = default;
};

// Up (0, +1), Horizontal (+1, 0), DiagonalUp (+1, +1), DiagonalDown (+1, -1).
Step StepOf(Direction direction);

// The moves of the current match in play order (match scene). Written by DropController only.
class Moves : public core::IInitializable {
public:
    // Without a preset (development scenes) a match starts on an empty board.
    explicit Moves(ILevelPreset* preset = nullptr);

    // Match scene start: the list becomes the field's level preset.
    void Initialize() override;

    std::vector<core::Move> CurrentMoves() const { return _moves; }
    void Add(int player, int column) { _moves.push_back({player, column}); }
    void Clear() { _moves.clear(); }

private:
    ILevelPreset* _preset;
    std::vector<core::Move> _moves;
};

// The column the local player aims at (match scene).
class Selection {
public:
    int CurrentColumn() const { return _current; }
    void SetCurrentColumn(int column) { _current = column; }
    bool CanDrop() const { return _canDrop; }
    void SetCanDrop(bool canDrop) { _canDrop = canDrop; }
    // Back to column 0; whether a drop is allowed stays as it was.
    void Reset() { _current = 0; }

private:
    int _current = 0;
    bool _canDrop = false;
};

// Whose turn it is and the turn timers (application-wide). Times are device-clock seconds.
struct GameTurn {
    // Turns passed since the match began: moves plus turns that ran out. 64 bits: a start long
    // ago with a short turn counts past what 32 bits hold.
    std::int64_t CurrentTurn = 0;
    double MoveTime = 0;
    double MoveEndTime = 0;
    bool WarmUp = false; // the match's start time has not been reached yet
    bool IsLocalPlayerTurn = false;
    double StartTime = 0;

    int CurrentPlayer() const { return static_cast<int>(CurrentTurn % 2); }
    bool IsTurnPlayerA() const { return CurrentTurn % 2 == 0; }
};

// The geometry of the current stage (match scene); filled by the field view.
struct StageInfo {
    int Columns = 0;
    int Height = 0;
    bool WrapAround = false;
    std::vector<glm::vec3> Positions; // base of each column
    std::vector<glm::quat> Rotations; // orientation of each column
    std::vector<int> SelectionOrder; // columns in the order of a full camera sweep

    // Copies the stage's size and ring flag, forgets the previous field's columns and sets the
    // default sweep; the field view then adds positions, rotations and its own order if any.
    void Set(const view::Stage& stage);

    // 0, 1, ..., columns - 1, and one more 0 on a ring so that the sweep ends where it began.
    static std::vector<int> DefaultSelectionOrder(int columns, bool wrapAround);

    // The cells a line covers, x taken modulo Columns on a ring.
    std::vector<wire::Point> LineCells(const wire::Combo& combo) const;
};

// The state of the match's random sequence (application-wide); touched only by RandomController.
// Starts as seed 0 would leave it, never all-zero.
struct GameRandom {
    engine::Random::State State = engine::Random(0).GetState();
};

// The cube skin of each player: index 0 player A, 1 player B (application-wide).
struct GameCubes {
    static constexpr int SkinCount = 36;

    std::array<int, 2> Player{0, 0};

    // Player B shows the next skin (35 wraps to 0) when both chose the same one, so the two
    // players never look alike.
    void Set(int skinA, int skinB);
};

// The outcome as the local player sees it (match scene).
struct GameOver {
    enum class LocalPlayerInfo : std::int32_t { None = 0, Win = 1, Loose = 2, Draw = 3 };

    LocalPlayerInfo LocalPlayer = LocalPlayerInfo::None;
    bool OpponentGaveUp = false; // won without a line: the opponent gave up or ran out of time
    bool IsGameOver = false;

    bool LocalPlayerWon() const { return LocalPlayer == LocalPlayerInfo::Win; }
    bool LocalPlayerLost() const { return LocalPlayer == LocalPlayerInfo::Loose; }
};

// The server's view of the current match (match scene). Written only by the GameState controller.
struct ServerGameInfo {
    enum class LocalPlayerInfo : std::int32_t { None = 0, PlayerA = 1, PlayerB = 2 };

    bool IsRemoteGame = false; // false in the tutorial and other local play
    std::string EnemyId;
    LocalPlayerInfo LocalPlayer = LocalPlayerInfo::None;
    wire::GameInfo GameInfo; // the last applied record

    bool IsGameOver() const { return GameInfo.gameover.over; }
};

// The camera's position around the field and its tuning (application-wide). The camera views
// of the current field write the tuning and WrapAround; the Camera controller writes the rest.
struct Cam {
    float KeyMoveRate = 0.5f; // position change per second while an arrow key is held
    float TouchMoveRate = 0.05f; // from drag movement (seconds x pixels) to position change
    float SwipeFactor = 0.00002f; // from flick speed (pixels per second) to velocity
    float VelocityDamping = 0.9f; // applied to the velocity each frame
    float CurrentPos = 0; // 0 to 1 along the sweep
    bool WrapAround = false; // past 1 the position continues from 0
    float CurrentVelocity = 0; // position change per frame left over from a flick
};

enum class CamKey : std::int32_t { None = 0, Left = 1, Right = 2 };

// The arrow key turning the camera this frame (match scene).
struct CamControls {
    CamKey CurrentKey = CamKey::None;
};

// What the player asked to play (application-wide).
struct MatchMaking {
    int CurrentStage = 0;
    bool FriendChallenge = false;
    std::string FriendId;
};

// Copied from the game record matchmaking found (application-wide).
struct MatchMakingResult {
    std::int64_t Fee = 0;
    std::int64_t StartTime = 0; // nanoseconds on the server clock
};

} // namespace model
} // namespace quadlo::match
