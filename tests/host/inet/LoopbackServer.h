/*
 * Lets a test script the server side of an HTTP exchange over real sockets. The constructor has
 * the port ready before the worker thread starts, so a client can connect as soon as the object
 * exists. The responder runs on that worker, while the test reads the recorded requests from its
 * own thread under a lock. Destruction raises a flag that the waits check, then joins the worker.
 */
#pragma once
// A small HTTP server for tests on 127.0.0.1 with a port of the system's choice. One thread
// serves one connection at a time: it reads the request (headers and a Content-Length body),
// records it, then plays the steps the test's responder gives for it. Every wait is bounded.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Bytes matter for send and milliseconds for pause. A close step skips whatever follows it.
struct ServerStep {
    enum Kind { send, pause, close } kind;
    std::string bytes;
    int milliseconds { 0 };
};

inline ServerStep send_bytes(std::string bytes) { return ServerStep { ServerStep::send, std::move(bytes), 0 }; }
inline ServerStep pause_for(int ms) { return ServerStep { ServerStep::pause, {}, ms }; }

class LoopbackServer {
public:
    using Responder = std::function<std::vector<ServerStep>(const std::string& request)>;

    explicit LoopbackServer(Responder responder) : responder(std::move(responder))
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system choose; getsockname() below reads back the choice.
        address.sin_port = 0;
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(listener, 8);
        socklen_t length = sizeof(address);
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // Started last, when the listener and all members are ready for the worker to use.
        worker = std::thread([this] { serve(); });
    }

    ~LoopbackServer()
    {
        // The listener is closed after the join because the worker may still be polling it.
        stopping = true;
        worker.join();
        ::close(listener);
    }

    // Returns a copy, so the caller can use it while the worker adds more.
    std::vector<std::string> requests()
    {
        std::lock_guard guard(lock);
        return received;
    }

    int port { 0 };

private:
    // Polls in slices of 50 ms to notice stopping soon. A hang-up also counts as readable; recv()
    // then reports it.
    bool wait_readable(int fd, int ms)
    {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!stopping && std::chrono::steady_clock::now() < end) {
            pollfd p { fd, POLLIN, 0 };
            if (poll(&p, 1, 50) > 0)
                return true;
        }
        return false;
    }

    // Returns whatever arrived if the client closes or stays quiet for 5 seconds.
    std::string read_request(int fd)
    {
        std::string data;
        char buffer[4096];
        while (wait_readable(fd, 5000)) {
            ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
            if (n <= 0)
                break;
            data.append(buffer, size_t(n));
            size_t end = data.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            size_t length = 0;
            // A match counts if it lies within the headers, not in the body. The 16 is the length
            // of the searched text.
            size_t at = data.find("Content-Length: ");
            if (at != std::string::npos && at < end)
                length = std::stoul(data.substr(at + 16));
            if (data.size() >= end + 4 + length)
                break;
        }
        return data;
    }

    void serve()
    {
        while (!stopping) {
            if (!wait_readable(listener, 100))
                continue;
            int fd = accept(listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            std::string request = read_request(fd);
            {
                std::lock_guard guard(lock);
                // Recorded before answering, so a client that has its answer can rely on the
                // entry.
                received.push_back(request);
            }
            for (const ServerStep& step : responder(request)) {
                if (stopping || step.kind == ServerStep::close)
                    break;
                // MSG_NOSIGNAL keeps a client that has already gone from ending the process with
                // SIGPIPE.
                if (step.kind == ServerStep::send) {
                    ::send(fd, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL);
                } else {
                    // Sleeps in short steps so that the destructor need not wait out a long pause.
                    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(step.milliseconds);
                    while (!stopping && std::chrono::steady_clock::now() < end)
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                }
            }
            ::close(fd);
        }
    }

    Responder responder;
    int listener { -1 };
    std::atomic<bool> stopping { false };
    std::thread worker;
    std::mutex lock;
    std::vector<std::string> received;
};
