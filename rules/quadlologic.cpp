// The C entry points over the C++ core. No exception and no bad input may leave them.
#include "rules/quadlologic.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>

#include "rules/Ai.h"
#include "rules/FieldState.h"
#include "rules/GameOver.h"

namespace {

using namespace quadlo::rules;

// The cap is one byte past the limit, so a text that is too long yields MaxFieldStateBytes + 1
// bytes and can still be told from one exactly at the limit.
std::string_view Text(const char* data)
{
    // strnlen so that an unterminated giant buffer is never read past the size limit
    return data ? std::string_view(data, strnlen(data, MaxFieldStateBytes + 1)) : std::string_view();
}

char* Copy(const std::string& text)
{
    // The caller releases the text with free(), so it must come from malloc, not new[]. The extra
    // byte carries the terminating NUL.
    char* out = static_cast<char*>(std::malloc(text.size() + 1));
    if (out)
        std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

} // namespace

extern "C" {

int put_height(int column, const char* data)
{
    try {
        if (!data)
            return QUADLO_BAD_FIELD;
        const BoardResult built = BoardFromFieldState(Text(data));
        if (!built)
            return QUADLO_BAD_FIELD;
        const int height = built.board->LandingHeight(column);
        // -1 is told apart first because it means a full column; a lower value means the column
        // does not exist.
        return height >= 0 ? height : (height == -1 ? QUADLO_COLUMN_FULL : QUADLO_NO_COLUMN);
    } catch (...) {
        return QUADLO_BAD_FIELD;
    }
}

int get_ai_move(int playerAtTurn, int playerOther, const char* data)
{
    try {
        // The players are checked before the data, so a call with both wrong reports
        // QUADLO_BAD_PLAYER. For playerAtTurn 1 only playerOther 0 passes.
        if ((playerAtTurn != PlayerA && playerAtTurn != PlayerB) || playerOther != 1 - playerAtTurn) {
            return QUADLO_BAD_PLAYER;
        }
        if (!data)
            return QUADLO_BAD_FIELD;
        const BoardResult built = BoardFromFieldState(Text(data));
        if (!built)
            return QUADLO_BAD_FIELD;
        const AiChoice choice = ChooseMove(*built.board, playerAtTurn);
        return choice.column >= 0 ? choice.column : QUADLO_COLUMN_FULL;
    } catch (...) {
        return QUADLO_BAD_FIELD;
    }
}

char* is_over(const char* data)
{
    try {
        if (!data)
            return Copy(GameOverJson({}, "no field state"));
        const BoardResult built = BoardFromFieldState(Text(data));
        if (!built)
            return Copy(GameOverJson({}, built.message));
        return Copy(GameOverJson(JudgeGameOver(*built.board)));
    } catch (...) {
        // Building the error text allocates too and may throw again, so it needs its own guard; a
        // null pointer is the answer that needs no memory.
        try {
            return Copy(GameOverJson({}, "internal error"));
        } catch (...) {
            return nullptr;
        }
    }
}

int64_t get_time(void)
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count();
}

} // extern "C"
