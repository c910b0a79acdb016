#include "datafiles/listfile/RegisterLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace parlune {
namespace {

// The process that holds a lock on the folder open at fd, from the kernel's
// list of locks ("1: FLOCK ADVISORY WRITE 1234 08:01:5678 0 EOF"; a waiter's
// line has "->" after the number).
std::optional<RegisterLock::Holder> holderOf(int fd)
{
    struct stat folder {};
    if (::fstat(fd, &folder) != 0) return std::nullopt;
    char device[64];
    std::snprintf(device, sizeof device, "%02x:%02x:%llu", ::major(folder.st_dev),
                  ::minor(folder.st_dev), static_cast<unsigned long long>(folder.st_ino));

    std::ifstream locks("/proc/locks");
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, where;
        long process = 0;
        if (!(fields >> number >> kind) || kind != "FLOCK") continue;
        if (!(fields >> advisory >> access >> process >> where) || where != device) continue;
        RegisterLock::Holder holder;
        holder.process = process;
        std::ifstream comm("/proc/" + std::to_string(process) + "/comm");
        std::getline(comm, holder.program);
        return holder;
    }
    return std::nullopt;
}

}  // namespace

RegisterLock::RegisterLock(const std::filesystem::path& folder, std::chrono::milliseconds patience)
{
    FileHandle fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd) return;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + patience;
    std::chrono::milliseconds pause(5);
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return;
        const Clock::time_point now = Clock::now();
        if (now >= deadline) {
            busy_ = true;
            holder_ = holderOf(fd.get());
            return;
        }
        // Soon after a short save ends, seldom while a long one goes on.
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
    fd_ = std::move(fd);
}

RegisterLock::~RegisterLock() = default;

}  // namespace parlune
