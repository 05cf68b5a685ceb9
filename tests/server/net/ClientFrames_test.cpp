/*
 * Builds WebSocket frames byte by byte and feeds them to ClientFrames in pieces of chosen sizes,
 * comparing the events that come out. Frame makes the bytes, valid or deliberately broken, and
 * Read collects the events until the input ends or Feed reports a failure. The parser keeps its
 * state between Feed calls, so each run needs a fresh ClientFrames, built with the message size
 * limit.
 */
#include "server/net/ClientFrames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadlo::server::net {
namespace {

using Kind = ClientFrames::Kind;

// A frame as a client sends it: masked, with the short, 16-bit or 64-bit length form.
std::string Frame(unsigned opcode, const std::string& payload, bool fin = true, bool masked = true)
{
    std::string out;
    // The top bit marks the last fragment of a message and the low four bits carry the opcode.
    out.push_back(static_cast<char>((fin ? 0x80 : 0) | opcode));
    unsigned char mask = masked ? 0x80 : 0;
    // Lengths up to 125 fit in the second byte beside the mask bit. 126 there announces two length
    // bytes, so 300 goes out as 0x01 0x2C, and 127 announces eight; both forms put the high byte
    // first.
    if (payload.size() < 126) {
        out.push_back(static_cast<char>(mask | payload.size()));
    } else if (payload.size() <= 0xFFFF) {
        out.push_back(static_cast<char>(mask | 126));
        out.push_back(static_cast<char>(payload.size() >> 8));
        out.push_back(static_cast<char>(payload.size() & 0xFF));
    } else {
        out.push_back(static_cast<char>(mask | 127));
        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back(static_cast<char>((payload.size() >> shift) & 0xFF));
    }
    const unsigned char key[4] = {0x12, 0x34, 0x56, 0x78};
    if (masked)
        out.append(reinterpret_cast<const char*>(key), 4);
    // The key repeats every four bytes, counted from the start of this frame's payload.
    for (std::size_t i = 0; i < payload.size(); ++i)
        out.push_back(static_cast<char>(payload[i] ^ (masked ? key[i % 4] : 0)));
    return out;
}

struct Seen {
    Kind kind;
    std::string payload;
    bool operator==(const Seen&) const = default;
};

// Feeds `bytes` in pieces of `piece` bytes; what was seen and whether the protocol held.
std::pair<std::vector<Seen>, bool> Read(ClientFrames& frames, const std::string& bytes, std::size_t piece)
{
    std::vector<Seen> seen;
    bool ok = true;
    // `piece` must be above zero or the loop would not advance. substr shortens the last piece to
    // what is left.
    for (std::size_t at = 0; at < bytes.size() && ok; at += piece)
        ok = frames.Feed(std::string_view(bytes).substr(at, piece), [&](Kind kind, std::string_view payload) {
            // The payload is copied because the view need not outlive the callback.
            seen.push_back({kind, std::string(payload)});
        });
    return {seen, ok};
}

TEST(ClientFrames, TakesFramesInAnyPiecesAndHandsOverControlPayloads)
{
    std::string big(70'000, 'b');
    // The ping between the two fragments must be reported before the message they form. The close
    // payload is split into two literals because the b of "bye" would otherwise be read as another
    // hex digit of \xe8.
    std::string bytes = Frame(0x9, "are you there") + Frame(0x1, "hello") + Frame(0x1, std::string(300, 'x')) +
        Frame(0x2, "part one", false) + Frame(0x9, "") + Frame(0x0, "part two") + Frame(0xA, "late pong") +
        Frame(0x2, big) +
        Frame(0x8,
              "\x03\xe8"
              "bye");
    // Messages are reported with an empty payload, whatever their size, and a fragmented one gives
    // a single event at its final fragment.
    const std::vector<Seen> expected = {{Kind::Ping, "are you there"},
                                        {Kind::Message, ""},
                                        {Kind::Message, ""},
                                        {Kind::Ping, ""},
                                        {Kind::Message, ""},
                                        {Kind::Pong, "late pong"},
                                        {Kind::Message, ""},
                                        {Kind::Close,
                                         "\x03\xe8"
                                         "bye"}};
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, bytes.size()}) {
        SCOPED_TRACE(piece);
        ClientFrames frames(100'000);
        auto [seen, ok] = Read(frames, bytes, piece);
        EXPECT_TRUE(ok);
        EXPECT_EQ(seen, expected);
    }
}

TEST(ClientFrames, AClientThatBreaksTheProtocolIsStoppedWithItsCloseCode)
{
    struct Case {
        const char* what;
        std::string bytes;
        std::uint16_t code;
    };
    // The reserved-bit case passes its length of 6, since the zero bytes would otherwise end the
    // string after two. The 126-byte ping is also over the limit of 100 but must fail as a
    // protocol error, so the control-frame rule comes first. The last case has fragments of 60
    // bytes: each fits, but 120 together do not.
    const Case cases[] = {
        {"an unmasked frame", Frame(0x1, "hi", true, false), ClientFrames::ProtocolError},
        {"a reserved bit", std::string("\xC1\x80\0\0\0\0", 6), ClientFrames::ProtocolError},
        {"an unknown opcode", Frame(0x3, "x"), ClientFrames::ProtocolError},
        {"a fragmented ping", Frame(0x9, "x", false), ClientFrames::ProtocolError},
        {"a control payload over 125 bytes", Frame(0x9, std::string(126, 'p')), ClientFrames::ProtocolError},
        {"a continuation without a message", Frame(0x0, "x"), ClientFrames::ProtocolError},
        {"a new message inside a fragmented one", Frame(0x1, "a", false) + Frame(0x1, "b"),
         ClientFrames::ProtocolError},
        {"a message over the limit", Frame(0x1, std::string(101, 'm')), ClientFrames::TooBig},
        {"fragments over the limit together",
         Frame(0x1, std::string(60, 'm'), false) + Frame(0x0, std::string(60, 'm')), ClientFrames::TooBig},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClientFrames frames(100);
        // Feeding single bytes makes the failure show before the trailing ping has been handed
        // over, so an "after" in `seen` would mean the fault was noticed too late.
        auto [seen, ok] = Read(frames, c.bytes + Frame(0x9, "after"), 1);
        EXPECT_FALSE(ok);
        EXPECT_EQ(frames.Failure(), c.code);
        for (const auto& s : seen)
            EXPECT_NE(s.payload, "after") << "nothing is read after the fault";
    }
}

} // namespace
} // namespace quadlo::server::net
