// Entry point of every test program: no Windows error boxes (a crash under Wine must fail
// the test, not wait for a click), and a scratch working folder of its own, since the
// plug-in writes its settings and reports relative to the working folder.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif


int main(int argc, char** argv) {
#if defined(_WIN32)
  SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
  const long pid = static_cast<long>(GetCurrentProcessId());
#else
  const long pid = static_cast<long>(getpid());
#endif
  namespace fs = std::filesystem;
  const fs::path scratch = fs::temp_directory_path() / ("norvel-test-" + std::to_string(pid));
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  fs::current_path(scratch);

  ::testing::InitGoogleTest(&argc, argv);
  const int result = RUN_ALL_TESTS();

  fs::current_path(fs::temp_directory_path());
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return result;
}
