#pragma once
// Reads the WebSocket frames a client sends on a push socket, from bytes as they arrive in any
// pieces, keeping only a few bytes between pieces: the payload of data messages is dropped
// (clients send nothing the server needs), that of control frames is handed over when whole.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quadlo::server::net {

class ClientFrames {
public:
    enum class Kind { Ping, Pong, Close, Message };
    // A complete control frame (its unmasked payload), or the end of a data message (no payload).
    using Handler = std::function<void(Kind kind, std::string_view payload)>;

    // Close codes for a client that broke the protocol.
    static constexpr std::uint16_t ProtocolError = 1002;
    static constexpr std::uint16_t TooBig = 1009;

    // `messageMax`: the most bytes a data message may have.
    explicit ClientFrames(std::uint64_t messageMax) : _messageMax(messageMax) {}

    // False once the client broke the protocol (see Failure); nothing more is read then.
    bool Feed(std::string_view bytes, const Handler& on);
    // The close code of the broken rule, 0 while none is.
    std::uint16_t Failure() const { return _failure; }

private:
    bool Header(const Handler& on);
    void FrameDone(const Handler& on);

    std::uint64_t _messageMax;
    std::array<unsigned char, 14> _head{};
    std::size_t _headSize = 0;
    bool _inPayload = false;
    std::uint64_t _left = 0; // payload bytes of this frame still to come
    std::array<unsigned char, 4> _mask{};
    std::size_t _maskAt = 0;
    unsigned _opcode = 0;
    bool _fin = false;
    bool _inMessage = false; // a fragmented data message is under way
    std::uint64_t _messageSize = 0;
    std::string _control; // the payload of a control frame as it arrives (at most 125 bytes)
    std::uint16_t _failure = 0;
};

} // namespace quadlo::server::net
