/*
 * Serves scripted answers to a test's HTTP client from one worker thread. The constructor opens
 * the listening socket and starts serve(), which loops over accept, read_request, the record and
 * the responder's steps. The test thread shares two things with the worker: the stop flag, and the
 * received list under its lock.
 */
#include "host/testing/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace cehost::testing {

LoopbackServer::LoopbackServer(Responder responder)
    : responder(std::move(responder))
{
    listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(listener, 8);
    // Binding left the port at 0, so the system chose one, and getsockname reads it back. The
    // socket listens before the thread starts, so a client may connect as soon as the constructor
    // returns.
    socklen_t length = sizeof(address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    port = ntohs(address.sin_port);
    worker = std::thread([this] { serve(); });
}

LoopbackServer::LoopbackServer(std::vector<ServerStep> steps)
    : LoopbackServer([steps = std::move(steps)](const std::string&) { return steps; })
{
}

LoopbackServer::~LoopbackServer()
{
    // The order matters: the flag ends the worker's waits, join lets it finish, and only then is
    // the listener it polls closed.
    stopping = true;
    worker.join();
    close(listener);
}

std::vector<std::string> LoopbackServer::requests()
{
    std::lock_guard guard(lock);
    return received;
}

// Waits up to ms for fd to become readable, looking at the stop every 20 ms.
bool LoopbackServer::wait_readable(int fd, int ms)
{
    for (int waited = 0; !stopping && waited < ms; waited += 20) {
        pollfd p { fd, POLLIN, 0 };
        if (poll(&p, 1, 20) > 0)
            return true;
    }
    return false;
}

std::string LoopbackServer::read_request(int fd)
{
    std::string text;
    char buffer[4096];
    while (wait_readable(fd, 5000)) {
        const ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n <= 0)
            break;
        text.append(buffer, size_t(n));
        const size_t end = text.find("\r\n\r\n");
        if (end == std::string::npos)
            continue;
        const size_t field = text.find("Content-Length: ");
        // Without the field, find gives npos, which is not below end, so the body counts as 0.
        // With the blank line at 100 and a length of 20, reading stops at 124 bytes.
        const size_t body = field < end ? std::strtoul(text.c_str() + field + 16, nullptr, 10) : 0;
        if (text.size() >= end + 4 + body)
            break;
    }
    return text;
}

void LoopbackServer::serve()
{
    while (!stopping) {
        if (!wait_readable(listener, 100))
            continue;
        const int fd = accept(listener, nullptr, nullptr);
        if (fd < 0)
            continue;
        const std::string request = read_request(fd);
        {
            // Recorded before the answer goes out, so a client that has its reply finds its
            // request in requests().
            std::lock_guard guard(lock);
            received.push_back(request);
        }
        for (const ServerStep& step : responder(request)) {
            if (stopping)
                break;
            // MSG_NOSIGNAL turns a client that hung up early into a failed send instead of a
            // SIGPIPE that would end the test process.
            send(fd, step.bytes.data(), step.bytes.size(), MSG_NOSIGNAL);
            for (int waited = 0; !stopping && waited < step.milliseconds; waited += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        close(fd);
    }
}

}
