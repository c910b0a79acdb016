/*
 * Serves canned HTTP answers from one background thread. The constructor opens the socket and a
 * stop pipe before it starts the thread; the thread polls both, and handles one connection at a
 * time from request to reply. The test's thread shares the answers and the request records with
 * it, so both sides take the mutex for them. The destructor wakes the thread through the pipe and
 * joins it.
 */
#include "tests/support/LoopbackServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace parlune::test {

int loopbackSocket(int backlog, int& port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Zeroing leaves the port at 0, which asks the system for a free one; getsockname then tells
    // which it chose.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    // The tests run left to right and stop at the first failure. The port is written only on
    // success.
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        (backlog > 0 && ::listen(s, backlog) != 0) ||
        ::getsockname(s, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (s >= 0) ::close(s);
        return -1;
    }
    port = ntohs(address.sin_port);
    return s;
}

LoopbackServer::LoopbackServer() : socket_(loopbackSocket(16, port_))
{
    if (socket_ < 0 || ::pipe2(stopPipe_, O_CLOEXEC) != 0)
        throw std::runtime_error("the loopback server could not start");
    // Started last, since run() uses the socket and the pipe at once.
    thread_ = std::thread([this] { run(); });
}

LoopbackServer::~LoopbackServer()
{
    const char stop = 0;
    (void)!::write(stopPipe_[1], &stop, 1);
    // The descriptors are closed only after the join, so the thread cannot poll a closed or reused
    // one. An answer in progress is finished first.
    thread_.join();
    ::close(socket_);
    ::close(stopPipe_[0]);
    ::close(stopPipe_[1]);
}

void LoopbackServer::serve(const std::string& path, Answer answer)
{
    // Answers may be added or replaced while the server runs.
    const std::lock_guard lock(mutex_);
    answers_[path] = std::move(answer);
}

std::string LoopbackServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(port_) + path;
}

int LoopbackServer::requestsFor(const std::string& path) const
{
    const std::lock_guard lock(mutex_);
    const auto found = requests_.find(path);
    return found == requests_.end() ? 0 : found->second;
}

std::string LoopbackServer::lastRequestFor(const std::string& path) const
{
    const std::lock_guard lock(mutex_);
    const auto found = lastRequests_.find(path);
    return found == lastRequests_.end() ? std::string() : found->second;
}

void LoopbackServer::run()
{
    for (;;) {
        pollfd waits[] = {{socket_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
        // A poll broken off by a signal is simply tried again.
        if (::poll(waits, 2, -1) < 0)
            continue;
        // Looked at before the socket, so a waiting connection cannot delay the stop.
        if (waits[1].revents != 0)
            return;
        const int connection = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            continue;
        answer(connection);
        ::close(connection);
    }
}

void LoopbackServer::answer(int connection)
{
    std::string request;
    char buffer[4096];
    // A blank line ends the headers. The size limit stops a request that never sends one.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
        pollfd wait{connection, POLLIN, 0};
        // Five seconds is the limit for each wait, so a silent client cannot hold the thread for
        // ever.
        if (::poll(&wait, 1, 5000) <= 0)
            return;
        const ssize_t got = ::read(connection, buffer, sizeof buffer);
        if (got <= 0)
            return;
        request.append(buffer, static_cast<std::size_t>(got));
    }
    // "GET /path?query HTTP/1.1": the query is not part of the path.
    const std::size_t start = request.find(' ') + 1;
    // For "GET /a?x=1 HTTP/1.1" start is 4, the target "/a?x=1" and the path "/a". With no '?',
    // find gives npos and the whole target is kept.
    const std::string target = request.substr(start, request.find(' ', start) - start);
    const std::string path = target.substr(0, target.find('?'));

    std::string reply;
    {
        const std::lock_guard lock(mutex_);
        // Counted before the reply goes out, so a test that has seen the page also sees its
        // request.
        ++requests_[path];
        lastRequests_[path] = request;
        const auto found = answers_.find(path);
        const Answer notFound{"not found", "text/plain", "", "404 Not Found"};
        const Answer& a = found == answers_.end() ? notFound : found->second;
        reply = "HTTP/1.1 " + a.status + "\r\nContent-Type: " + a.contentType + "\r\nContent-Length: " +
                std::to_string(a.body.size()) + "\r\nConnection: close\r\nCache-Control: no-store\r\n" +
                a.extraHeaders + "\r\n" + a.body;
    }
    // Sent outside the lock, so a slow reader does not block the test's calls. send may take only
    // part, hence the loop.
    for (std::size_t sent = 0; sent < reply.size();) {
        // MSG_NOSIGNAL turns a closed connection into an error here instead of a SIGPIPE that
        // would end the test process.
        const ssize_t put = ::send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
        if (put <= 0)
            return;
        sent += static_cast<std::size_t>(put);
    }
}

}  // namespace parlune::test
