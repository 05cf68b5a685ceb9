#pragma once
// A real HTTP and WebSocket peer on 127.0.0.1 (plain or TLS with a fresh self-signed
// certificate), running on its own thread, that records what it receives and does what a
// test asks: answer, hang, drop, push, close.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quadlo::testing {

struct RecordedRequest {
    std::string method;
    std::string target;
    std::map<std::string, std::string> headers; // names in lower case
    std::string body;
    bool upgrade = false; // a WebSocket handshake

    bool Has(const std::string& header) const { return headers.count(header) > 0; }
    std::string Header(const std::string& name) const
    {
        auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct Reply {
    int status = 200; // for a WebSocket handshake: below 400 accepts it
    std::string body = "{}";
    bool hang = false; // keep the connection open and never answer
    bool drop = false; // close the connection without an answer
    bool stall = false; // send the status line, the headers and half the body, then nothing more
};

class LoopbackServer {
public:
    struct Options {
        bool tls = false;
    };

    LoopbackServer();
    explicit LoopbackServer(Options options);
    ~LoopbackServer();

    std::uint16_t Port() const;
    std::string HttpUrl() const; // scheme, host and port, no trailing slash
    std::string WsUrl() const;
    std::string CaFile() const; // the certificate as a PEM file, for TLS servers

    // Decides every answer, WebSocket handshakes included; runs on the server's thread.
    void OnRequest(std::function<Reply(const RecordedRequest&)> handler);
    std::vector<RecordedRequest> Requests() const;
    bool WaitForRequests(std::size_t count, double timeoutSeconds = 5) const;

    // WebSocket sessions: messages received are recorded and, by default, echoed.
    void SetEcho(bool echo);
    // Sessions accepted from now on never read, so pings get no pong and closes no answer.
    void SetReading(bool reading);
    std::vector<std::string> Messages() const;
    bool WaitForMessages(std::size_t count, double timeoutSeconds = 5) const;
    std::size_t OpenSessions() const;
    bool WaitForOpenSessions(std::size_t count, double timeoutSeconds = 5) const;
    void SendToAll(const std::string& text);
    void CloseAll(int code); // a closing handshake with this code
    void DropAll(); // the TCP connection ends without a close frame

    // A loopback port that nothing listens on.
    static std::uint16_t ClosedPort();

    struct Impl; // shared with the sessions in the .cpp

private:
    std::shared_ptr<Impl> _impl;
};

} // namespace quadlo::testing
