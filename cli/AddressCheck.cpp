/*
 * Finds out which of a list of addresses are broken, and why. checkAddresses sorts them by kindOf:
 * local ones are settled on the spot by checkLocal, web ones are queued in a WebChecker by their
 * position in the list, and others pass without a check. The checker then keeps a limited number
 * of curl transfers going at once, asking with HEAD first and with GET where HEAD fails in a way
 * that GET may mend. Results are written to the slot of the address, so their order is that of the
 * input, whatever the order of the answers.
 */
#include "cli/AddressCheck.h"

#include <curl/curl.h>

#include <cctype>
#include <cmath>
#include <deque>
#include <filesystem>
#include <new>
#include <memory>
#include <optional>

#include "cli/ErrorText.h"
#include "cli/FileUrl.h"
#include "cli/LocalPath.h"
#include "cli/Messages.h"
#include "datafiles/listfile/FileHandle.h"

namespace parlune {
namespace {

struct EasyDeleter {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
using Easy = std::unique_ptr<CURL, EasyDeleter>;

struct MultiDeleter {
    void operator()(CURLM* multi) const { curl_multi_cleanup(multi); }
};
using Multi = std::unique_ptr<CURLM, MultiDeleter>;

CheckResult checkLocal(std::string_view address)
{
    CheckResult result{AddressKind::local, false, {}};
    const std::string path = isLocalPath(address) ? std::string(address)
                                                  : pathOfFileUrl(address).value_or("");
    if (path.empty()) {
        result.broken = true;
        result.reason = tr("a file URL of another machine");
        return result;
    }
    // The overload that reports through an error code is used, and that code alone decides: a
    // directory passes as well as a file.
    std::error_code error;
    [[maybe_unused]] const auto status = std::filesystem::status(pathOfUtf8(path), error);
    if (error) {
        result.broken = true;
        result.reason = error == std::errc::no_such_file_or_directory
            ? std::string(tr("no such file"))
            : errorText(error);
    }
    return result;
}

// A GET needs only the status line and headers: the first bytes of the
// body end the transfer.
size_t stopAtBody(char*, size_t, size_t, void*) { return 0; }

struct Transfer {
    std::size_t index;
    bool head;
    Easy easy;
};

Easy makeRequest(const std::string& address, bool head, const CheckSettings& settings)
{
    Easy easy(curl_easy_init());
    if (!easy) return easy;
    // One limit in milliseconds serves for connecting and for the whole transfer, redirects
    // included: 2.5 seconds become 2500.
    const long timeout = std::lround(settings.timeoutSeconds * 1000);
    CURL* e = easy.get();
    curl_easy_setopt(e, CURLOPT_URL, address.c_str());
    // NOBODY turns the request into a HEAD; without it curl sends a GET, whose body stopAtBody
    // then refuses.
    curl_easy_setopt(e, CURLOPT_NOBODY, head ? 1L : 0L);
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, stopAtBody);
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, 10L);
    // A redirect must not lead the check into the user's files or elsewhere.
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeout);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, timeout);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "parlune-register/" PARLUNE_VERSION);
    return easy;
}

// The HTTP library sends no request over a mebibyte; it would say "out of
// memory" of a longer address.
constexpr std::size_t longestAddress = 1000000;

// status is the last HTTP status the server gave, 0 for none.
std::string reasonOf(CURLcode code, long status, const CheckSettings& settings)
{
    const char* notHttp = tr("not an HTTP server: it answered in another protocol");
    switch (code) {
    case CURLE_OPERATION_TIMEDOUT:
        return format(tr("no answer within %g s"), settings.timeoutSeconds);
    case CURLE_COULDNT_RESOLVE_HOST: return tr("host not found");
    case CURLE_COULDNT_CONNECT: return tr("connection refused");
    case CURLE_TOO_MANY_REDIRECTS: return tr("too many redirects");
    // Without a status the answer was no HTTP at all (what the library
    // takes for HTTP/0.9, such as an SSH banner), not a redirect.
    case CURLE_UNSUPPORTED_PROTOCOL:
        return status == 0 ? notHttp : tr("redirected to an address that is not http or https");
    case CURLE_WEIRD_SERVER_REPLY: return notHttp;
    default: return curl_easy_strerror(code);
    }
}

// A library built for HTTP alone (as on Windows) cannot even read a redirect
// to another scheme, and calls the address malformed.
bool redirectsToAnotherScheme(CURL* easy, long status)
{
    if (status < 300 || status > 399) return false;
    // The failed hop already counts as a request of its own, without headers.
    long hops = 0;
    curl_easy_getinfo(easy, CURLINFO_REDIRECT_COUNT, &hops);
    curl_header* location = nullptr;
    for (long request = hops; request >= 0 && !location; --request)
        if (curl_easy_header(easy, "Location", 0, CURLH_HEADER, request, &location) != CURLHE_OK)
            location = nullptr;
    if (!location) return false;
    const std::string_view target = location->value;
    const std::size_t colon = target.find(':');
    if (colon == std::string_view::npos || colon == 0) return false;
    for (const char c : target.substr(0, colon))
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    return kindOf(target) != AddressKind::web;
}

// Failures in which the server was reached but may not handle HEAD.
bool worthGet(CURLcode code)
{
    // A timeout or a refused connection is not among these, so it settles the address without a
    // GET.
    switch (code) {
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
    case CURLE_HTTP2_STREAM: return true;
    default: return false;
    }
}

class WebChecker {
public:
    WebChecker(const std::vector<std::string>& addresses, std::vector<CheckResult>& results,
               const CheckSettings& settings)
        : addresses_(addresses), results_(results), settings_(settings), multi_(curl_multi_init())
    {
        if (!multi_) throw std::bad_alloc();
    }

    void add(std::size_t index) { waiting_.push_back({index, true}); }
    std::size_t count() const { return waiting_.size(); }

    void run(const std::function<void()>& finished)
    {
        // A round fills the free places, lets curl work, collects what has ended and then sleeps
        // until there is traffic or a second has passed. finish may put an address back into
        // waiting_, which is why both queues are tested. settings_.jobs has to be at least 1 for
        // the loop to get anywhere.
        while (!waiting_.empty() || !running_.empty()) {
            while (running_.size() < settings_.jobs && !waiting_.empty()) {
                const auto [index, head] = waiting_.front();
                waiting_.pop_front();
                if (!start(index, head)) finished();
            }
            int active = 0;
            curl_multi_perform(multi_.get(), &active);
            int queued = 0;
            while (CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
                if (message->msg != CURLMSG_DONE) continue;
                // Handle and code are passed by value, because finish removes the handle and
                // message does not outlive that.
                if (finish(message->easy_handle, message->data.result)) finished();
            }
            // With nothing running there is nothing to wait for, and a queued GET can start at
            // once.
            if (!running_.empty()) curl_multi_poll(multi_.get(), nullptr, 0, 1000, nullptr);
        }
    }

private:
    struct Waiting {
        std::size_t index;
        bool head;
    };

    // False when the address is settled without asking.
    bool start(std::size_t index, bool head)
    {
        if (addresses_[index].size() > longestAddress) {
            results_[index] = {AddressKind::web, true,
                               format(tr("address too long to ask for (over %zu bytes)"), longestAddress)};
            return false;
        }
        Easy easy = makeRequest(addresses_[index], head, settings_);
        if (!easy || curl_multi_add_handle(multi_.get(), easy.get()) != CURLM_OK) {
            results_[index] = {AddressKind::web, true, tr("out of memory")};
            return false;
        }
        running_.push_back({index, head, std::move(easy)});
        return true;
    }

    // True when the address is settled, false when it is tried again.
    bool finish(CURL* easy, CURLcode code)
    {
        auto transfer = running_.begin();
        while (transfer->easy.get() != easy) ++transfer;
        const std::size_t index = transfer->index;
        const bool head = transfer->head;
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        // Must come before the erase below, which frees the handle whose headers are read here.
        if (code == CURLE_URL_MALFORMAT && redirectsToAnotherScheme(easy, status))
            code = CURLE_UNSUPPORTED_PROTOCOL;
        curl_multi_remove_handle(multi_.get(), easy);
        running_.erase(transfer);

        // A GET whose body stopAtBody refused ends in CURLE_WRITE_ERROR although the server
        // answered, so with a status it counts as an answer. A HEAD answered 404 is asked again: a
        // GET then giving 200 leaves the address unbroken, another 404 makes it broken.
        const bool answered = code == CURLE_OK || (!head && code == CURLE_WRITE_ERROR && status > 0);
        // The retry goes to the front of the queue with head false, so an address gets at most one
        // HEAD and one GET.
        if (head && ((answered && status >= 400) || worthGet(code))) {
            // Refused or mishandled HEAD (405, 501, or a server that just
            // drops it): ask again as a browser would.
            waiting_.push_front({index, false});
            return false;
        }
        CheckResult& result = results_[index];
        result.kind = AddressKind::web;
        if (!answered) {
            result.broken = true;
            result.reason = reasonOf(code, status, settings_);
        } else if (status >= 400) {
            result.broken = true;
            result.reason = format(tr("HTTP status %ld"), status);
        }
        return true;
    }

    const std::vector<std::string>& addresses_;
    std::vector<CheckResult>& results_;
    const CheckSettings& settings_;
    // Declared before running_ and so destroyed after it: the easy handles go before the multi
    // handle they were added to.
    Multi multi_;
    std::deque<Waiting> waiting_;
    std::deque<Transfer> running_;
};

}  // namespace

AddressKind kindOf(std::string_view address)
{
    if (startsWithIgnoringCase(address, "http://") || startsWithIgnoringCase(address, "https://"))
        return AddressKind::web;
    // A file URL counts as local whichever machine it names; checkLocal reports those that give no
    // path.
    if (isLocalPath(address) || startsWithIgnoringCase(address, "file:"))
        return AddressKind::local;
    return AddressKind::unchecked;
}

std::vector<CheckResult> checkAddresses(const std::vector<std::string>& addresses,
                                        const CheckSettings& settings,
                                        const std::function<void(std::size_t, std::size_t)>& progress)
{
    std::vector<CheckResult> results(addresses.size());
    std::size_t done = 0;
    // Runs once for each address, so the first number reaches the second at the end. progress is
    // called without a test and must hold a function.
    const auto finished = [&] { progress(++done, addresses.size()); };

    WebChecker web(addresses, results, settings);
    for (std::size_t i = 0; i < addresses.size(); ++i) {
        switch (kindOf(addresses[i])) {
        case AddressKind::web: web.add(i); break;
        case AddressKind::local:
            results[i] = checkLocal(addresses[i]);
            finished();
            break;
        case AddressKind::unchecked: finished(); break;
        }
    }
    // Local and unchecked addresses have been reported by now; this returns when the last web
    // address is settled.
    web.run(finished);
    return results;
}

}  // namespace parlune
