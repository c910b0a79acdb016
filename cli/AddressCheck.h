#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace parlune {

enum class AddressKind {
    web,        // http: or https:, asked over HTTP
    local,      // an absolute path or a file URL, looked for on disk
    unchecked,  // anything else: empty, relative, another scheme
};

AddressKind kindOf(std::string_view address);

struct CheckResult {
    AddressKind kind = AddressKind::unchecked;
    bool broken = false;
    std::string reason;  // translated, set when broken
};

struct CheckSettings {
    unsigned jobs = 8;
    double timeoutSeconds = 10;
};

// Checks every address, web addresses a few at a time: HEAD first, GET
// where HEAD is refused, redirects followed. progress(done, total) is
// called after each one.
std::vector<CheckResult> checkAddresses(const std::vector<std::string>& addresses,
                                        const CheckSettings& settings,
                                        const std::function<void(std::size_t, std::size_t)>& progress);

}  // namespace parlune
