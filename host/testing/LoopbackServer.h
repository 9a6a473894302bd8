#pragma once
// A small HTTP server for tests on 127.0.0.1, at a port the system picks. One thread serves one
// connection at a time: it reads the request (its headers and a Content-Length body), records it,
// then plays the steps the test's responder gives for it and closes the connection. Every wait
// ends when the server is destroyed.
#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace cehost::testing {

// Bytes to send, or a pause of `milliseconds` before the next step.
struct ServerStep {
    std::string bytes;
    int milliseconds { 0 };
};

inline ServerStep send_bytes(std::string bytes) { return { std::move(bytes), 0 }; }
inline ServerStep pause_for(int ms) { return { {}, ms }; }

class LoopbackServer {
public:
    using Responder = std::function<std::vector<ServerStep>(const std::string& request)>;

    explicit LoopbackServer(Responder responder);
    // Every request is answered with the same steps.
    explicit LoopbackServer(std::vector<ServerStep> steps);
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer();

    // The requests taken so far, each as it arrived.
    std::vector<std::string> requests();

    int port { 0 };

private:
    bool wait_readable(int fd, int ms);
    std::string read_request(int fd);
    void serve();

    Responder responder;
    int listener { -1 };
    std::atomic<bool> stopping { false };
    std::thread worker;
    // Guards received.
    std::mutex lock;
    std::vector<std::string> received;
};

}
