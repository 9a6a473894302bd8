#pragma once
// An HTTP server on 127.0.0.1 at a port the system picks, for the request tests. One thread takes
// one connection at a time, reads the request (its headers and a Content-Length body), keeps it,
// and answers with the steps the test gave: bytes to send, pauses, and the end of the connection.
// Every wait ends when the server is destroyed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct ServerStep {
    std::string bytes;
    int pause_ms { 0 };
};

inline ServerStep send_bytes(std::string bytes) { return { std::move(bytes), 0 }; }
inline ServerStep pause_for(int ms) { return { {}, ms }; }

class TestServer {
public:
    // Every request is answered with the same steps, then the connection is closed.
    explicit TestServer(std::vector<ServerStep> steps)
        : steps(std::move(steps))
    {
        listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(listener, 4);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        worker = std::thread([this] { serve(); });
    }

    ~TestServer()
    {
        stopping = true;
        worker.join();
        close(listener);
    }

    std::vector<std::string> requests()
    {
        std::lock_guard guard(lock);
        return received;
    }

    int port { 0 };

private:
    // Waits up to ms for fd to become readable, looking at the stop every 20 ms.
    bool readable(int fd, int ms)
    {
        for (int waited = 0; !stopping && waited < ms; waited += 20) {
            pollfd p { fd, POLLIN, 0 };
            if (poll(&p, 1, 20) > 0)
                return true;
        }
        return false;
    }

    std::string read_request(int fd)
    {
        std::string text;
        char buffer[4096];
        while (readable(fd, 5000)) {
            const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0)
                break;
            text.append(buffer, size_t(n));
            const size_t end = text.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            const size_t field = text.find("Content-Length: ");
            const size_t body = field < end ? std::strtoul(text.c_str() + field + 16, nullptr, 10) : 0;
            if (text.size() >= end + 4 + body)
                break;
        }
        return text;
    }

    void serve()
    {
        while (!stopping) {
            if (!readable(listener, 100))
                continue;
            const int fd = accept(listener, nullptr, nullptr);
            if (fd < 0)
                continue;
            const std::string request = read_request(fd);
            {
                std::lock_guard guard(lock);
                received.push_back(request);
            }
            for (const ServerStep& step : steps) {
                send(fd, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL);
                for (int waited = 0; !stopping && waited < step.pause_ms; waited += 10)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            close(fd);
        }
    }

    const std::vector<ServerStep> steps;
    int listener { -1 };
    std::atomic<bool> stopping { false };
    std::thread worker;
    std::mutex lock;
    std::vector<std::string> received;
};
