#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace parlune::test {

// A TCP socket bound to a free port of 127.0.0.1, listening with backlog
// when it is above 0; -1 when it could not be made.
int loopbackSocket(int backlog, int& port);

// An HTTP server on 127.0.0.1 for the pane's tests, answering on its own
// thread so that the test can keep the event loop running meanwhile. Each
// answer closes its connection; an unknown path gets 404.
class LoopbackServer {
public:
    struct Answer {
        std::string body;
        std::string contentType = "text/html; charset=utf-8";
        std::string extraHeaders;  // whole lines, each ending in "\r\n"
        std::string status = "200 OK";
    };

    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    void serve(const std::string& path, Answer answer);
    int port() const { return port_; }
    std::string url(const std::string& path) const;
    int requestsFor(const std::string& path) const;
    // The last request for the path as it came, headers and all.
    std::string lastRequestFor(const std::string& path) const;

private:
    void run();
    void answer(int connection);

    int port_ = 0;  // set by making socket_, so declared before it
    int socket_ = -1;
    int stopPipe_[2] = {-1, -1};
    mutable std::mutex mutex_;
    std::map<std::string, Answer> answers_;
    std::map<std::string, int> requests_;
    std::map<std::string, std::string> lastRequests_;
    std::thread thread_;
};

}  // namespace parlune::test
