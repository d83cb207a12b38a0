#pragma once
// A cpp-httplib server on 127.0.0.1 at a free port, for the tests of the HTTP
// client and the quote windows: register the handlers on `server`, then start().
#include <httplib.h>

#include <QString>
#include <chrono>
#include <thread>

namespace tilm::testing {

class LoopbackServer {
public:
    httplib::Server server;

    void start()
    {
        port_ = server.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void stop()
    {
        if (thread_.joinable()) {
            server.stop();
            thread_.join();
        }
    }
    ~LoopbackServer() { stop(); }

    int port() const { return port_; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

private:
    std::thread thread_;
    int port_ = 0;
};

}  // namespace tilm::testing
