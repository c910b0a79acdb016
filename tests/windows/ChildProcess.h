/*
 * Starts listfile_child.exe with pipes in place of its standard input and output, so that a test
 * can wait for the child, let it finish or kill it at a chosen moment. The constructor makes the
 * pipes and then the process, and returns early without throwing when a step fails. word() then
 * gives 0, which is how a test learns of the failure, so it is read before anything else is asked
 * of the child.
 */
#pragma once

#include <windows.h>

#include <filesystem>
#include <string>

#include "datafiles/listfile/FileHandle.h"

namespace parlune::test {

// tests/windows/ListFileChild.cpp run as another process, with a pipe to
// its input and one from its output; killed when it goes if still running.
class ChildProcess {
public:
    ChildProcess(const std::wstring& mode, const std::filesystem::path& path)
    {
        SECURITY_ATTRIBUTES inherited {sizeof inherited, nullptr, TRUE};
        HANDLE inRead, inWrite, outRead, outWrite;
        if (!::CreatePipe(&inRead, &inWrite, &inherited, 0)) return;
        if (!::CreatePipe(&outRead, &outWrite, &inherited, 0)) return;
        // These close the parent's copies of the child's ends on return. With outWrite still open
        // here, word() would block for good on a child that died silently.
        const FileHandle childIn(inRead), childOut(outWrite);
        // The parent's ends lose their inheritance below. A child holding the write end of its own
        // input would never see that input end.
        input_ = FileHandle(inWrite);
        output_ = FileHandle(outRead);
        ::SetHandleInformation(inWrite, HANDLE_FLAG_INHERIT, 0);
        ::SetHandleInformation(outRead, HANDLE_FLAG_INHERIT, 0);

        STARTUPINFOW start {};
        start.cb = sizeof start;
        start.dwFlags = STARTF_USESTDHANDLES;
        start.hStdInput = inRead;
        start.hStdOutput = outWrite;
        start.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
        const std::filesystem::path program = self().parent_path() / L"listfile_child.exe";
        std::wstring command = L"\"" + program.wstring() + L"\" " + mode + L" \"" + path.wstring() + L"\"";
        PROCESS_INFORMATION started {};
        if (!::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                              nullptr, &start, &started))
            return;
        ::CloseHandle(started.hThread);
        process_ = FileHandle(started.hProcess);
        id_ = started.dwProcessId;
    }
    ~ChildProcess()
    {
        // Ending the input first lets a "hold" child leave by itself; a "save" child reads no
        // input and is killed after ten seconds.
        letGo();
        if (process_ && ::WaitForSingleObject(process_.get(), 10000) != WAIT_OBJECT_0) kill();
    }

    // The one letter it says once ready, or 0 when it said nothing.
    char word()
    {
        char byte = 0;
        DWORD got = 0;
        return output_ && ::ReadFile(output_.get(), &byte, 1, &got, nullptr) && got == 1 ? byte : 0;
    }
    DWORD id() const { return id_; }
    void letGo() { input_.reset(); }
    void kill()
    {
        ::TerminateProcess(process_.get(), 9);
        ::WaitForSingleObject(process_.get(), 10000);
    }

private:
    static std::filesystem::path self()
    {
        wchar_t path[MAX_PATH * 4];
        const DWORD length = ::GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
        return std::wstring(path, length);
    }

    FileHandle input_, output_, process_;
    DWORD id_ = 0;
};

}  // namespace parlune::test
