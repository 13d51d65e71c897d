// The children of bench/ChildProcess.h on Windows (under Wine): CreateProcessW, timed from
// before the start to the end of the wait.
#include <windows.h>

#include <string>
#include <vector>

#include "bench/ChildProcess.h"
#include "bench/Harness.h"

namespace norvel::bench {
namespace {

std::wstring wide(const std::string& text) {
  const int n = ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n > 0 ? n - 1 : 0), L'\0');
  if (n > 1) ::MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, out.data(), n);
  return out;
}

// Every argument quoted, as the C runtime splits a command line (no argument here ends in
// a backslash or holds a quote).
std::wstring commandLine(const std::string& program, const std::vector<std::string>& args) {
  std::wstring line = L"\"" + wide(program) + L"\"";
  for (const std::string& a : args) line += L" \"" + wide(a) + L"\"";
  return line;
}

HANDLE inheritable(HANDLE h) {
  ::SetHandleInformation(h, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  return h;
}

HANDLE openNul(DWORD access) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return ::CreateFileW(L"NUL", access, FILE_SHARE_READ | FILE_SHARE_WRITE, &sa, OPEN_EXISTING, 0, nullptr);
}

// Started with these standard handles; false with the reason in run.failure.
bool start(const std::string& program, const std::vector<std::string>& args, HANDLE in, HANDLE out,
           PROCESS_INFORMATION& child, ChildRun& run) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  const HANDLE err = ::CreateFileW(L"child-stderr.txt", GENERIC_WRITE, FILE_SHARE_READ, &sa, CREATE_ALWAYS, 0, nullptr);
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdInput = in;
  si.hStdOutput = out;
  si.hStdError = err;
  std::wstring line = commandLine(program, args);
  const bool started = ::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                        nullptr, &si, &child) != 0;
  if (err != INVALID_HANDLE_VALUE) ::CloseHandle(err);
  if (!started) run.failure = program + ": cannot start it (error " + std::to_string(::GetLastError()) + ")";
  return started;
}

bool exitedCleanly(const PROCESS_INFORMATION& child) {
  DWORD code = 1;
  ::GetExitCodeProcess(child.hProcess, &code);
  ::CloseHandle(child.hProcess);
  ::CloseHandle(child.hThread);
  return code == 0;
}

}  // namespace

ChildRun runChild(const std::string& program, const std::vector<std::string>& args) {
  ChildRun run;
  const HANDLE in = openNul(GENERIC_READ), out = openNul(GENERIC_WRITE);
  PROCESS_INFORMATION child{};
  const auto begun = Clock::now();
  const bool started = start(program, args, in, out, child, run);
  ::CloseHandle(in);
  ::CloseHandle(out);
  if (!started) return run;
  ::WaitForSingleObject(child.hProcess, INFINITE);
  run.seconds = secondsSince(begun);
  run.ok = exitedCleanly(child);
  if (!run.ok) run.failure = program + " did not exit cleanly (see child-stderr.txt)";
  return run;
}

ChildRun runUntilOutput(const std::string& program, const std::vector<std::string>& args, const std::string& marker) {
  ChildRun run;
  HANDLE inRead, inWrite, outRead, outWrite;
  if (!::CreatePipe(&inRead, &inWrite, nullptr, 0)) return run.failure = "no pipe", run;
  if (!::CreatePipe(&outRead, &outWrite, nullptr, 0)) return run.failure = "no pipe", run;
  PROCESS_INFORMATION child{};
  const auto begun = Clock::now();
  const bool started = start(program, args, inheritable(inRead), inheritable(outWrite), child, run);
  ::CloseHandle(inRead);
  ::CloseHandle(outWrite);
  bool found = false;
  if (started) {
    std::string seen;
    char buffer[65536];
    DWORD got = 0;
    while (!found && ::ReadFile(outRead, buffer, sizeof buffer, &got, nullptr) && got > 0) {
      seen.append(buffer, got);
      found = seen.find(marker) != std::string::npos;
    }
    run.seconds = secondsSince(begun);
  }
  ::CloseHandle(inWrite);  // the end of standard input ends the follower
  if (!started) {
    ::CloseHandle(outRead);
    return run;
  }
  char buffer[65536];
  DWORD got = 0;
  while (::ReadFile(outRead, buffer, sizeof buffer, &got, nullptr) && got > 0) {
  }
  ::CloseHandle(outRead);
  ::WaitForSingleObject(child.hProcess, INFINITE);
  run.ok = exitedCleanly(child) && found;
  if (!run.ok) run.failure = program + (found ? " did not exit cleanly" : " never printed " + marker);
  return run;
}

}  // namespace norvel::bench
