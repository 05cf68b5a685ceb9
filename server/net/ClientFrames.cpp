/*
 * Parses client frames one state at a time: header bytes are gathered singly until Header can
 * judge them, then the payload is counted down, and FrameDone reports the result to the handler.
 * All progress lives in the members, so a piece may end anywhere, even inside a header. The first
 * broken rule sets the failure code, which ends the loop for good.
 */
#include "server/net/ClientFrames.h"

#include <algorithm>

namespace quadlo::server::net {

namespace {

constexpr unsigned Continuation = 0x0;
constexpr unsigned Text = 0x1;
constexpr unsigned Binary = 0x2;
constexpr unsigned Close = 0x8;
constexpr unsigned Ping = 0x9;
constexpr unsigned Pong = 0xA;

} // namespace

bool ClientFrames::Feed(std::string_view bytes, const Handler& on)
{
    std::size_t at = 0;
    while (_failure == 0 && at < bytes.size()) {
        if (!_inPayload) {
            _head[_headSize++] = static_cast<unsigned char>(bytes[at++]);
            Header(on);
            continue;
        }
        auto take = static_cast<std::size_t>(std::min<std::uint64_t>(_left, bytes.size() - at));
        if (_opcode >= Close)
            for (std::size_t i = 0; i < take; ++i)
                _control.push_back(static_cast<char>(bytes[at + i] ^ _mask[(_maskAt + i) % 4]));
        // Data payloads are skipped without unmasking, but the position in the four-byte key must
        // carry over to the next piece: after 6 bytes it stands at 2.
        _maskAt = (_maskAt + take) % 4;
        _left -= take;
        at += take;
        if (_left == 0)
            FrameDone(on);
    }
    return _failure == 0;
}

// Takes the header once it is whole (true), checking what it can of it before.
bool ClientFrames::Header(const Handler& on)
{
    if (_headSize < 2)
        return false;
    unsigned length7 = _head[1] & 0x7F;
    std::size_t extended = length7 == 126 ? 2 : length7 == 127 ? 8 : 0;
    bool masked = (_head[1] & 0x80) != 0;
    if (!masked || (_head[0] & 0x70) != 0) {
        _failure = ProtocolError; // clients mask every frame; no extension was agreed on
        return false;
    }
    if (_headSize < 2 + extended + 4)
        return false;
    std::uint64_t length = length7;
    // The extended length is big-endian: the bytes 0x01 0x00 after a 126 give 1 << 8 | 0 = 256.
    if (extended > 0) {
        length = 0;
        for (std::size_t i = 0; i < extended; ++i)
            length = length << 8 | _head[2 + i];
    }
    std::copy_n(_head.begin() + 2 + extended, 4, _mask.begin());
    _fin = (_head[0] & 0x80) != 0;
    _opcode = _head[0] & 0x0F;
    _headSize = 0;
    bool control = _opcode >= Close;
    if (control) {
        if (_opcode > Pong || !_fin || length > 125) {
            _failure = ProtocolError;
            return false;
        }
    } else {
        // A continuation needs a message under way, and a new text or binary frame needs none.
        // Control frames take the other branch, so they may come between the fragments.
        bool continues = _opcode == Continuation;
        if ((_opcode != Text && _opcode != Binary && !continues) || continues != _inMessage) {
            _failure = ProtocolError;
            return false;
        }
        _messageSize = continues ? _messageSize + length : length;
        if (_messageSize > _messageMax) {
            _failure = TooBig;
            return false;
        }
        _inMessage = !_fin;
    }
    _left = length;
    _maskAt = 0;
    _control.clear();
    _inPayload = true;
    // An empty payload brings no further byte that would make Feed end the frame, so it ends here.
    if (_left == 0)
        FrameDone(on);
    return true;
}

void ClientFrames::FrameDone(const Handler& on)
{
    _inPayload = false;
    switch (_opcode) {
    case Ping: on(Kind::Ping, _control); break;
    case Pong: on(Kind::Pong, _control); break;
    case Close: on(Kind::Close, _control); break;
    default:
        if (_fin)
            on(Kind::Message, {});
        break;
    }
    _control.clear();
    _control.shrink_to_fit();
}

} // namespace quadlo::server::net
