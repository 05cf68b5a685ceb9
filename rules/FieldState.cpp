/*
 * Turns JSON text into a field shape and a move list, and writes such a state back as JSON. One
 * Reader walks the text once from front to back: Members loops over an object and hands each key
 * to a lambda, which calls the reader for that value or SkipValue. The helpers return false on
 * failure, and the first message recorded is the one the caller gets. BoardFromFieldState then
 * passes a parsed state to Board::FromMoves, so syntax is settled before the rules of the field
 * apply.
 */
#include "rules/FieldState.h"

#include <array>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

namespace quadlo::rules {

namespace {

// Ten bytes compared as two loads (a call to memcmp costs more than the whole move).
bool Same10(const char* a, const char* b)
{
    // The text may start at any address, and memcpy reads it without alignment trouble. Both
    // pointers need ten readable bytes.
    std::uint64_t a8, b8;
    std::uint16_t a2, b2;
    std::memcpy(&a8, a, 8);
    std::memcpy(&b8, b, 8);
    std::memcpy(&a2, a + 8, 2);
    std::memcpy(&b2, b + 8, 2);
    return a8 == b8 && a2 == b2;
}

// N counts the closing zero of the literal, so "field" has N = 6 and compares 5 bytes. The size
// test comes first and keeps memcmp inside the key.
template <std::size_t N>
bool Is(std::string_view key, const char (&literal)[N])
{
    return key.size() == N - 1 && std::memcmp(key.data(), literal, N - 1) == 0;
}

// Bytes a string scan must stop at: the quote, the backslash and control characters.
constexpr std::array<bool, 256> StringStops = [] {
    std::array<bool, 256> stops{};
    for (int c = 0; c < 0x20; ++c)
        stops[c] = true;
    stops['"'] = stops['\\'] = true;
    return stops;
}();

// A strict reader of JSON (RFC 8259) that keeps only what a FieldState needs. Hand-written
// because it runs on every call of the C entry points and must stay far below a microsecond
// per move; every other value is checked and skipped.
class Reader {
public:
    // Holds pointers into the text, not a copy, so the text must outlive the reader. One reader
    // serves one Parse call, because position and error are not reset.
    explicit Reader(std::string_view text) : _p(text.data()), _end(text.data() + text.size()), _begin(text.data()) {}

    FieldStateResult Parse()
    {
        FieldState state;
        // These flags detect duplicates and missing keys. Shape starts as 7 x 6, so without them
        // an absent width or height would pass unnoticed.
        bool haveField = false, haveMoves = false, haveWidth = false, haveHeight = false, haveWrap = false;
        SkipSpace();
        if (!Expect('{'))
            return Fail("the text is not a JSON object");
        if (!Members(
                [&](std::string_view key) {
                    if (Is(key, "field")) {
                        if (haveField)
                            return Error("duplicate key \"field\"");
                        haveField = true;
                        SkipSpace();
                        if (!Expect('{'))
                            return Error("\"field\" must be an object");
                        return Members(
                            [&](std::string_view fieldKey) {
                                if (Is(fieldKey, "width"))
                                    return Integer(state.shape.columns, haveWidth, "field.width");
                                if (Is(fieldKey, "height"))
                                    return Integer(state.shape.height, haveHeight, "field.height");
                                if (Is(fieldKey, "wrap"))
                                    return Bool(state.shape.ring, haveWrap, "field.wrap");
                                return SkipValue(1);
                            },
                            1);
                    }
                    if (Is(key, "moves")) {
                        if (haveMoves)
                            return Error("duplicate key \"moves\"");
                        haveMoves = true;
                        return Moves(state.moves);
                    }
                    return SkipValue(1);
                },
                0)) {
            // The failing helper has already recorded its message; the empty argument keeps it.
            return Fail({});
        }
        // Trailing white space is fine, but a second value such as {} after the object is refused.
        SkipSpace();
        if (_p != _end)
            return Fail("text after the end of the object");
        if (!haveField)
            return Fail("missing \"field\"");
        if (!haveWidth)
            return Fail("missing field.width");
        if (!haveHeight)
            return Fail("missing field.height");
        // Ranges are tested after the whole text has been read, so a syntax error further on is
        // reported in preference to a width of 99.
        if (state.shape.columns < 1 || state.shape.columns > MaxColumns) {
            return Fail(fmt::format("field.width {} is outside 1..{}", state.shape.columns, MaxColumns));
        }
        if (state.shape.height < 1 || state.shape.height > MaxHeight) {
            return Fail(fmt::format("field.height {} is outside 1..{}", state.shape.height, MaxHeight));
        }
        return {std::move(state), {}};
    }

private:
    const char* _p;
    const char* _end;
    const char* _begin;
    std::string _error;
    std::string _key; // decoded key when it holds escapes

    // Returns false so that callers can write return Error(...). Later messages are ignored, which
    // keeps the innermost cause when outer levels fail in turn.
    bool Error(std::string message)
    {
        if (_error.empty())
            _error = std::move(message);
        return false;
    }
    // The offset is where the reader stands, counted from 0, so _p should not be moved between the
    // failure and this call.
    bool Malformed(const char* what) { return Error(fmt::format("malformed JSON at byte {}: {}", _p - _begin, what)); }
    FieldStateResult Fail(std::string message)
    {
        if (!message.empty())
            Error(std::move(message));
        return {std::nullopt, _error};
    }

    void SkipSpace()
    {
        // The first comparison dismisses ordinary characters at once. The four after it are needed
        // because other control characters are not white space in JSON.
        while (_p != _end && static_cast<unsigned char>(*_p) <= ' ' &&
               (*_p == ' ' || *_p == '\t' || *_p == '\n' || *_p == '\r')) {
            ++_p;
        }
    }
    // Consumes the character only on a match and does not skip white space, so callers do that
    // first where JSON allows it.
    bool Expect(char c)
    {
        if (_p == _end || *_p != c)
            return false;
        ++_p;
        return true;
    }

    // Calls onKey for each member with the reader just after the colon; onKey reads the value.
    template <class F>
    bool Members(F&& onKey, int depth)
    {
        // Members and SkipValue call each other for nested values; this limit bounds the call
        // stack whatever the text contains.
        if (depth >= MaxJsonDepth)
            return Error("JSON nested too deeply");
        SkipSpace();
        if (Expect('}'))
            return true;
        for (;;) {
            SkipSpace();
            std::string_view key;
            if (!String(&key))
                return Malformed("expected a key");
            SkipSpace();
            if (!Expect(':'))
                return Malformed("expected ':'");
            // On success onKey must leave the reader just behind the value; on failure it must
            // have recorded an error, since none is added here.
            if (!onKey(key))
                return false;
            SkipSpace();
            // After a comma the loop insists on another key, so {"a":1,} fails with "expected a
            // key".
            if (Expect(','))
                continue;
            if (Expect('}'))
                return true;
            return Malformed("expected ',' or '}'");
        }
    }

    bool Moves(std::vector<Move>& moves)
    {
        SkipSpace();
        if (!Expect('['))
            return Error("\"moves\" must be an array");
        SkipSpace();
        if (Expect(']'))
            return true;
        // The shortest compact move takes 23 bytes and its separator one more, so 24 bytes per
        // move gives enough room for a list in that form without regrowth. Longer forms merely
        // reserve too much.
        moves.reserve(static_cast<std::size_t>(_end - _p) / 24 + 1);
        for (;;) {
            SkipSpace();
            if (Compact(moves)) {
                if (Expect(','))
                    continue;
                if (Expect(']'))
                    return true;
                return Malformed("expected ',' or ']'");
            }
            if (!Expect('{'))
                return Error(fmt::format("moves[{}] must be an object", moves.size()));
            Move move;
            bool havePlayer = false, haveColumn = false;
            // The move is appended after its checks, so the current size is its index in the
            // messages.
            const std::size_t index = moves.size();
            if (!Members(
                    [&](std::string_view key) {
                        if (Is(key, "player"))
                            return Integer(move.player, havePlayer, "moves[].player");
                        if (Is(key, "column"))
                            return Integer(move.column, haveColumn, "moves[].column");
                        return SkipValue(2);
                    },
                    2)) {
                return false;
            }
            // Move defaults to player 0 and column 0, so a missing key has to be caught by its
            // flag.
            if (!havePlayer)
                return Error(fmt::format("moves[{}] has no player", index));
            if (!haveColumn)
                return Error(fmt::format("moves[{}] has no column", index));
            // Compact accepts no other players either, so both paths deliver 0 or 1. The column is
            // not compared with the width, which may still be unread when "moves" comes first.
            if (move.player != PlayerA && move.player != PlayerB) {
                return Error(fmt::format("moves[{}].player {} is not 0 or 1", index, move.player));
            }
            moves.push_back(move);
            SkipSpace();
            if (Expect(','))
                continue;
            if (Expect(']'))
                return true;
            return Malformed("expected ',' or ']'");
        }
    }

    // The form every client sends, {"player":0,"column":12}, read without the general path;
    // anything else (spaces, other orders, unusual numbers) is left to it.
    bool Compact(std::vector<Move>& moves)
    {
        static constexpr char Player[] = "{\"player\":";
        static constexpr char Column[] = ",\"column\":";
        // Works on a copy of the position, so a failed attempt leaves _p at the start of the
        // element for the general path.
        const char* q = _p;
        // The two fixed parts take 20 bytes, the player 1, a column up to 2 and the brace 1,
        // together 24. This one test therefore covers every read below.
        if (_end - q < 24 || !Same10(q, Player))
            return false;
        q += 10;
        if (*q != '0' && *q != '1')
            return false;
        const int player = *q++ - '0';
        if (!Same10(q, Column))
            return false;
        q += 10;
        int column = 0;
        // Reads at most two digits: 12 becomes 1, then 1 * 10 + 2. For 01 or 123 the next byte is
        // not the closing brace, so the general path decides.
        if (*q == '0') {
            ++q;
        } else if (*q >= '1' && *q <= '9') {
            column = *q++ - '0';
            if (*q >= '0' && *q <= '9')
                column = column * 10 + (*q++ - '0');
        } else {
            return false;
        }
        if (*q != '}')
            return false;
        _p = q + 1;
        moves.push_back({player, column});
        return true;
    }

    // Stores a whole number in `out` and marks the key as seen; `out` keeps its old value on
    // failure. The name is used for messages alone.
    bool Integer(int& out, bool& seen, const char* name)
    {
        if (seen)
            return Error(fmt::format("duplicate key {}", name));
        seen = true;
        SkipSpace();
        const char* start = _p;
        bool negative = Expect('-');
        if (_p == _end || *_p < '0' || *_p > '9') {
            // Goes back before a consumed minus sign and reads the value as any JSON. Broken text
            // is thus reported as malformed, while a sound value of another type, such as "7" in
            // quotes, gets the type message.
            _p = start;
            if (!SkipValue(1))
                return false;
            return Error(fmt::format("{} must be an integer", name));
        }
        std::int64_t value = 0;
        // A leading zero ends the number, so in 012 the digit 1 is left over and the enclosing
        // object reports it.
        if (*_p == '0') {
            ++_p;
        } else {
            while (_p != _end && *_p >= '0' && *_p <= '9') {
                value = value * 10 + (*_p++ - '0');
                // Testing after each digit keeps the next step at no more than 10,000,000,009,
                // well within 64 bits, and the final value within int.
                if (value > 1'000'000'000)
                    return Error(fmt::format("{} is out of range", name));
            }
        }
        // Fractions and exponents are refused even when the value is whole, as in 1.0 or 1e2.
        // Number rereads from the start to tell a malformed number such as 1.x from a mistyped
        // one.
        if (_p != _end && (*_p == '.' || *_p == 'e' || *_p == 'E')) {
            _p = start;
            if (!Number())
                return Malformed("bad number");
            return Error(fmt::format("{} must be an integer", name));
        }
        out = static_cast<int>(negative ? -value : value);
        return true;
    }

    bool Bool(bool& out, bool& seen, const char* name)
    {
        if (seen)
            return Error(fmt::format("duplicate key {}", name));
        seen = true;
        SkipSpace();
        if (Literal("true")) {
            out = true;
            return true;
        }
        if (Literal("false")) {
            out = false;
            return true;
        }
        // As in Integer, the value must be sound JSON before its type is blamed: null gives the
        // type message, nul the malformed one.
        if (!SkipValue(1))
            return false;
        return Error(fmt::format("{} must be true or false", name));
    }

    // Does not look at the byte after the word: truex matches here, and the caller then fails on
    // the x. The length test keeps memcmp inside the text.
    bool Literal(std::string_view word)
    {
        if (static_cast<std::size_t>(_end - _p) < word.size() || std::memcmp(_p, word.data(), word.size()) != 0)
            return false;
        _p += word.size();
        return true;
    }

    // Checks the form of a number without computing it. A sign, point or exponent mark without a
    // digit after it fails, as in -, 1. or 1e+.
    bool Number()
    {
        Expect('-');
        if (_p == _end)
            return false;
        if (*_p == '0') {
            ++_p;
        } else if (*_p >= '1' && *_p <= '9') {
            while (_p != _end && *_p >= '0' && *_p <= '9')
                ++_p;
        } else {
            return false;
        }
        if (Expect('.')) {
            if (_p == _end || *_p < '0' || *_p > '9')
                return false;
            while (_p != _end && *_p >= '0' && *_p <= '9')
                ++_p;
        }
        if (_p != _end && (*_p == 'e' || *_p == 'E')) {
            ++_p;
            if (_p != _end && (*_p == '+' || *_p == '-'))
                ++_p;
            if (_p == _end || *_p < '0' || *_p > '9')
                return false;
            while (_p != _end && *_p >= '0' && *_p <= '9')
                ++_p;
        }
        return true;
    }

    static int Hex(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // Reads a string; its decoded text goes to *text when asked (escapes other than \uXXXX
    // decoded; \uXXXX kept as a marker that matches no key we look for).
    bool String(std::string_view* text)
    {
        if (!Expect('"'))
            return false;
        const char* start = _p;
        bool escaped = false;
        for (;;) {
            // The cast matters where char is signed: bytes from 0x80 up would otherwise become
            // negative indexes.
            while (_p != _end && !StringStops[static_cast<unsigned char>(*_p)])
                ++_p;
            if (_p == _end || *_p == '"')
                break;
            if (*_p != '\\')
                return false; // a control character
            {
                escaped = true;
                ++_p;
                if (_p == _end)
                    return false;
                if (*_p == 'u') {
                    // _p stands on the u, so the u and its four digits need five bytes.
                    if (_end - _p < 5)
                        return false;
                    for (int i = 1; i <= 4; ++i) {
                        if (Hex(_p[i]) < 0)
                            return false;
                    }
                    // Moves to the last digit; the increment at the end of the loop then steps
                    // past it.
                    _p += 4;
                } else if (!std::strchr("\"\\/bfnrt", *_p) || *_p == '\0') {
                    // strchr also finds the zero that ends its list, so a zero byte after the
                    // backslash needs its own test.
                    return false;
                }
            }
            ++_p;
        }
        if (_p == _end)
            return false;
        // `stop` marks the closing quote, which is not part of the text, and the reader moves past
        // it.
        const char* stop = _p++;
        if (!text)
            return true;
        // Without escapes the result points straight into the input and nothing is copied.
        if (!escaped) {
            *text = std::string_view(start, stop - start);
            return true;
        }
        // The result then refers to _key, which the next escaped key overwrites. The lambdas
        // compare their key before reading a nested value, and that order must stay.
        _key.clear();
        // This pass needs no bounds checks, because the scan above has verified each escape and
        // its digits.
        for (const char* q = start; q < stop; ++q) {
            if (*q != '\\') {
                _key.push_back(*q);
                continue;
            }
            ++q;
            switch (*q) {
            case 'b': _key.push_back('\b'); break;
            case 'f': _key.push_back('\f'); break;
            case 'n': _key.push_back('\n'); break;
            case 'r': _key.push_back('\r'); break;
            case 't': _key.push_back('\t'); break;
            case 'u': {
                const int code = Hex(q[1]) << 12 | Hex(q[2]) << 8 | Hex(q[3]) << 4 | Hex(q[4]);
                q += 4;
                if (code > 0 && code < 0x80) {
                    _key.push_back(static_cast<char>(code));
                } else {
                    _key.push_back('\0'); // outside ASCII: no key of ours
                }
                break;
            }
            // Quote, backslash and slash stand for themselves; the scan has let no other character
            // through.
            default: _key.push_back(*q); break;
            }
        }
        *text = _key;
        return true;
    }

    // Reads one value of any type and discards it, recursing one level deeper for each array or
    // object. Malformed returns false, so the || forms below both record the error and give the
    // result.
    bool SkipValue(int depth)
    {
        if (depth >= MaxJsonDepth)
            return Error("JSON nested too deeply");
        SkipSpace();
        if (_p == _end)
            return Malformed("expected a value");
        switch (*_p) {
        case '{': ++_p; return Members([&](std::string_view) { return SkipValue(depth + 1); }, depth + 1);
        case '[': {
            ++_p;
            SkipSpace();
            if (Expect(']'))
                return true;
            for (;;) {
                if (!SkipValue(depth + 1))
                    return false;
                SkipSpace();
                if (Expect(','))
                    continue;
                if (Expect(']'))
                    return true;
                return Malformed("expected ',' or ']'");
            }
        }
        case '"': return String(nullptr) || Malformed("bad string");
        case 't': return Literal("true") || Malformed("bad literal");
        case 'f': return Literal("false") || Malformed("bad literal");
        case 'n': return Literal("null") || Malformed("bad literal");
        // Whatever starts with no other known character must be a number, so stray text ends up as
        // "bad value".
        default: return Number() || Malformed("bad value");
        }
    }
};

} // namespace

FieldStateResult ParseFieldState(std::string_view json)
{
    // A text of exactly MaxFieldStateBytes is still read. The result holds no pointers into the
    // text, so the caller may release it afterwards.
    if (json.size() > MaxFieldStateBytes) {
        return {std::nullopt, fmt::format("the field state is longer than {} bytes", MaxFieldStateBytes)};
    }
    return Reader(json).Parse();
}

BoardResult BoardFromFieldState(std::string_view json)
{
    FieldStateResult parsed = ParseFieldState(json);
    if (!parsed) {
        BoardResult result;
        // moveIndex stays at -1 here, even when the parse error concerns one move; the message
        // carries that index.
        result.error = PlayError::BadFieldState;
        result.message = std::move(parsed.error);
        return result;
    }
    // Shape and players have passed the reader by now, so the errors left for this step are a
    // missing or a full column.
    return Board::FromMoves(parsed.state->shape, parsed.state->moves);
}

// Writes the state as it stands, without checking it. Doubled braces in the format strings produce
// single ones.
std::string FieldStateJson(const FieldState& state)
{
    fmt::memory_buffer out;
    fmt::format_to(std::back_inserter(out), R"({{"field":{{"height":{},"width":{},"wrap":{}}},"moves":[)",
                   state.shape.height, state.shape.columns, state.shape.ring);
    for (std::size_t i = 0; i < state.moves.size(); ++i) {
        // The key order and the lack of spaces match what Compact expects, so moves with player 0
        // or 1 and a column of 0..99 take the short path when read back.
        fmt::format_to(std::back_inserter(out), R"({}{{"player":{},"column":{}}})", i ? "," : "", state.moves[i].player,
                       state.moves[i].column);
    }
    out.append(std::string_view("]}"));
    return fmt::to_string(out);
}

} // namespace quadlo::rules
