// The baseline the game server is measured against: the least a Beast HTTP/1.1 server does to
// answer every GET with a fixed body, on a pool of network threads, keeping connections alive.
// Usage: quadlo_bare_server <port, 0 for a free one> <threads> <body bytes>; prints "port N".

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace asio = boost::asio;
using tcp = asio::ip::tcp;

// Serves one socket by alternating Read and Write, with one operation pending at a time. The
// pending handler's shared_ptr keeps the object alive; when an error or an answer without
// keep-alive starts no new operation, the last reference goes and the socket closes.
class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, const std::string& body) : _stream(std::move(socket)), _body(body) {}

    void Read()
    {
        // Drops the previous request's fields; _buffer is kept, as it may already hold bytes of
        // the next request.
        _request = {};
        http::async_read(_stream, _buffer, _request, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (!ec)
                self->Write();
        });
    }

private:
    void Write()
    {
        _response = {http::status::ok, _request.version()};
        _response.set(http::field::content_type, "application/json");
        _response.keep_alive(_request.keep_alive());
        _response.body() = _body;
        _response.prepare_payload();
        http::async_write(_stream, _response, [self = shared_from_this()](beast::error_code ec, std::size_t) {
            if (!ec && self->_response.keep_alive())
                self->Read();
        });
    }

    beast::tcp_stream _stream;
    // Refers to main's string, which must outlive the connections.
    const std::string& _body;
    beast::flat_buffer _buffer;
    http::request<http::string_body> _request;
    http::response<http::string_body> _response;
};

void Accept(tcp::acceptor& acceptor, asio::io_context& ioc, const std::string& body)
{
    // A strand per connection keeps its handlers from running at the same time on different
    // threads.
    acceptor.async_accept(asio::make_strand(ioc), [&](beast::error_code ec, tcp::socket socket) {
        if (!ec)
            std::make_shared<Connection>(std::move(socket), body)->Read();
        // Reached after an error too, so one failed accept doesn't end the loop.
        Accept(acceptor, ioc, body);
    });
}

} // namespace

int main(int argc, char** argv)
{
    auto port = static_cast<unsigned short>(argc > 1 ? std::stoi(argv[1]) : 0);
    int threads = argc > 2 ? std::stoi(argv[2]) : 1;
    std::string body(argc > 3 ? std::stoul(argv[3]) : 500, 'x');
    asio::io_context ioc(threads);
    tcp::acceptor acceptor(ioc, {asio::ip::make_address("127.0.0.1"), port});
    // Port 0 lets the system choose, so the bound port is read back from the acceptor.
    std::printf("port %u\n", acceptor.local_endpoint().port());
    std::fflush(stdout);
    Accept(acceptor, ioc, body);
    std::vector<std::thread> pool;
    // Starts at 1 because main's thread runs the context too: 4 threads means 3 made here.
    for (int i = 1; i < threads; ++i)
        pool.emplace_back([&] { ioc.run(); });
    ioc.run();
}
