#pragma once
// The C interface of libquadlologic, loaded by name by the client and linked by the server.
//
// `data` is always a NUL-terminated FieldState JSON text:
//   {"field":{"height":H,"width":W,"wrap":false},"moves":[{"player":0,"column":3},...]}
// Keys may come in any order and unknown keys are ignored; `wrap` defaults to false and
// `moves` to an empty list. Width must be 1..16 and height 1..15. Each move names its own
// player (0 or 1); players need not alternate, so one player may move twice in a row.
// The FieldState is bad when `data` is NULL, not JSON, truncated, nested deeper than 64,
// longer than 1 MiB, has a width or height out of range, a player other than 0 or 1, or a
// move into a missing or full column. No input makes any entry point crash.
//
// All four functions are thread-safe and re-entrant.

#include <stdint.h>

#if defined(__GNUC__)
#define QUADLO_LOGIC_API __attribute__((visibility("default")))
#else
#define QUADLO_LOGIC_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

// Answers of put_height and get_ai_move when they give no column or height.
enum {
    QUADLO_COLUMN_FULL = -1, // the column exists but is full / the board has no free column
    QUADLO_NO_COLUMN = -2, // the column does not exist on this field
    QUADLO_BAD_FIELD = -3, // `data` is not a valid FieldState
    QUADLO_BAD_PLAYER = -4 // get_ai_move: the players are not 0 and 1, one each
};

// The height (0 = bottom) at which a cube dropped into `column` comes to rest.
// Negative: QUADLO_COLUMN_FULL, QUADLO_NO_COLUMN or QUADLO_BAD_FIELD.
QUADLO_LOGIC_API int put_height(int column, const char* data);

// A column for `playerAtTurn` chosen by the computer player at full strength within about
// 100 ms. Always a legal column when one exists, also when the match is already decided.
// Negative: QUADLO_COLUMN_FULL (no free column), QUADLO_BAD_FIELD, or QUADLO_BAD_PLAYER when
// `playerAtTurn` is not 0 or 1 or `playerOther` is not the other one.
QUADLO_LOGIC_API int get_ai_move(int playerAtTurn, int playerOther, const char* data);

// The GameOverInfo of the whole board as JSON, malloc'ed; the caller frees it with free().
//   {"winner":0,"over":true,"full":false,"draw":false,
//    "combo":{"origin":{"x":2,"y":0},"length":4,"direction":1}}
// `winner` is -1 when nobody has a line. `combo` is the winner's line (length 0 when none):
// the maximal run of the winner's cubes from `origin` in `direction` (0 Up (0,+1),
// 1 Horizontal (+1,0), 2 DiagonalUp (+1,+1), 3 DiagonalDown (+1,-1); x wraps on a ring).
// A line may be longer than four; on a ring it never visits a column twice, so a line that is
// not Up is at most `width` long and a ring narrower than four has only Up lines.
// When both players have a line, the winner is the one whose line was completed first in the
// order of `moves`. Of the winner's lines, those through the cube that completed its first line
// come first, then the longest, then by direction 0..3, then the lowest origin (y, then x).
// For a bad FieldState: {"winner":-1,"over":false,"full":false,"draw":false,
//   "combo":{"origin":{"x":0,"y":0},"length":0,"direction":0},"error":"<what is wrong>"}.
// Returns NULL only when memory runs out.
QUADLO_LOGIC_API char* is_over(const char* data);

// The wall clock in nanoseconds since the Unix epoch.
QUADLO_LOGIC_API int64_t get_time(void);

#ifdef __cplusplus
}
#endif
