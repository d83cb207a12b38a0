#pragma once
// A cpp-httplib server on 127.0.0.1 at a free port, for the tests of the HTTP
// client and the quote windows: register the handlers on `server`, then start().
#include <httplib.h>

#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tilm::testing {

class LoopbackServer {
public:
    httplib::Server server;

    // Started held, the server listens but takes no connection until letIn():
    // a client's request waits in the socket's queue, unseen by any handler, as
    // it does for a server thread that a loaded machine runs late.
    enum class Accepts { AtOnce, Held };

    void start(Accepts accepts = Accepts::AtOnce)
    {
        port_ = server.bind_to_any_port("127.0.0.1");  // bound and listening
        thread_ = std::thread([this] {
            {
                std::unique_lock lock(mutex_);
                letIn_.wait(lock, [this] { return lettingIn_; });
            }
            server.listen_after_bind();
        });
        if (accepts == Accepts::AtOnce)
            letIn();
    }
    // Connections are taken from now on; returns once the server takes them.
    void letIn()
    {
        {
            std::lock_guard lock(mutex_);
            lettingIn_ = true;
        }
        letIn_.notify_all();
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    void stop()
    {
        if (thread_.joinable()) {
            letIn();  // a server that never ran could not be stopped
            server.stop();
            thread_.join();
        }
    }
    ~LoopbackServer() { stop(); }

    int port() const { return port_; }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port_); }

private:
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable letIn_;
    bool lettingIn_ = false;
    int port_ = 0;
};

}  // namespace tilm::testing
