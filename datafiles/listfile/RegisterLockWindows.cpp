/*
 * Takes a register folder's lock as a named mutex and names its holder in a named shared memory.
 * The constructor derives both names from the folder's identity, waits for the mutex until the
 * deadline, then either writes its own process and program into the note or reads the other
 * holder's. The destructor clears the note and releases the mutex. Windows lets only the owning
 * thread release a mutex, so a lock must be destroyed on the thread that took it.
 */
#include "datafiles/listfile/RegisterLock.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <thread>

namespace parlune {
namespace {

// What the holder leaves in the shared memory for a second save to tell.
struct HolderNote {
    // Zero means no holder; new shared memory starts out zeroed.
    DWORD process;
    char program[244];  // UTF-8, without ".exe"
};

// The folder's identity, the same whichever name it is opened by.
std::optional<std::wstring> registerName(const std::filesystem::path& folder)
{
    const std::optional<FileStatus> status = statusOf(folder.empty() ? std::filesystem::path(".") : folder);
    // Without a name the constructor returns early with busy_ still false, so taken() is true and
    // the save goes ahead unlocked.
    if (!status || status->kind != FileKind::directory) return std::nullopt;
    wchar_t name[96];
    std::swprintf(name, std::size(name), L"Local\\parlune-register-%08lx-%016llx",
                  static_cast<unsigned long>(status->volume), static_cast<unsigned long long>(status->index));
    return name;
}

std::string thisProgram()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) return {};
        // A path that does not fit returns the full buffer size, so only a smaller length is
        // complete; otherwise the buffer doubles, 260 to 520 and so on.
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        path.resize(path.size() * 2);
    }
    return utf8Of(std::filesystem::path(path).stem());
}

HolderNote* noteIn(const FileHandle& memory)
{
    return static_cast<HolderNote*>(::MapViewOfFile(memory.get(), FILE_MAP_ALL_ACCESS, 0, 0, sizeof(HolderNote)));
}

}  // namespace

RegisterLock::RegisterLock(const std::filesystem::path& folder, std::chrono::milliseconds patience)
{
    const std::optional<std::wstring> name = registerName(folder);
    if (!name) return;
    HANDLE mutex = ::CreateMutexW(nullptr, FALSE, name->c_str());
    if (mutex == nullptr) return;
    FileHandle held(mutex);
    HANDLE memory = ::CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                         sizeof(HolderNote), (*name + L"-holder").c_str());
    FileHandle note(memory != nullptr ? memory : INVALID_HANDLE_VALUE);

    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + patience;
    const DWORD self = ::GetCurrentProcessId();
    std::chrono::milliseconds pause(5);
    for (;;) {
        // Clamped at zero, since a negative count cast to DWORD would become a very long wait;
        // zero still tries the mutex once.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::max<Clock::duration>(deadline - Clock::now(), Clock::duration::zero()));
        const DWORD waited = ::WaitForSingleObject(mutex, static_cast<DWORD>(left.count()));
        if (waited == WAIT_FAILED) return;
        if (waited == WAIT_TIMEOUT) break;
        // A mutex is its thread's again and again; a second lock taken by
        // this very process must wait like any other. A killed holder
        // (WAIT_ABANDONED) left its note behind and is no one now.
        HolderNote* const shown = note ? noteIn(note) : nullptr;
        // The destructor zeroes the note, so our own number here means a lock of this process is
        // still held. The release below undoes only this extra acquisition.
        const bool ours = waited == WAIT_OBJECT_0 && shown != nullptr && shown->process == self;
        if (!ours) {
            if (shown != nullptr) {
                shown->process = self;
                const std::string program = thisProgram();
                // At most 243 bytes are copied, leaving room for the terminating zero.
                const std::size_t length = std::min(program.size(), sizeof shown->program - 1);
                std::memcpy(shown->program, program.data(), length);
                shown->program[length] = '\0';
                ::UnmapViewOfFile(shown);
            }
            // A filled fd_ is what tells the destructor that the mutex is owned.
            fd_ = std::move(held);
            holding_ = std::move(note);
            return;
        }
        ::UnmapViewOfFile(shown);
        ::ReleaseMutex(mutex);
        const Clock::time_point now = Clock::now();
        if (now >= deadline) break;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(100));
    }
    busy_ = true;
    if (HolderNote* const shown = note ? noteIn(note) : nullptr) {
        // Read without owning the mutex, so the holder may just have cleared it; holder_ then
        // stays empty.
        if (shown->process != 0) {
            Holder holder;
            holder.process = shown->process;
            holder.program.assign(shown->program, strnlen(shown->program, sizeof shown->program));
            holder_ = std::move(holder);
        }
        ::UnmapViewOfFile(shown);
    }
}

RegisterLock::~RegisterLock()
{
    if (!fd_) return;
    if (HolderNote* const shown = holding_ ? noteIn(holding_) : nullptr) {
        // Cleared while the mutex is still owned; after the release this could wipe the next
        // holder's note.
        shown->process = 0;
        shown->program[0] = '\0';
        ::UnmapViewOfFile(shown);
    }
    ::ReleaseMutex(fd_.get());
}

}  // namespace parlune
