// Windows only: what the statically linked C++ runtime keeps until it is told to let go.
#include <windows.h>

namespace __gnu_cxx {
// The runtime's own release of its emergency exception pool (a block of about 19 KB taken
// when the module loads). Nothing else frees it, so every unload would keep one.
void __freeres() noexcept;
}  // namespace __gnu_cxx

// The runtime's start-up code calls this after its own set-up and before its tear-down.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
  // reserved is null for FreeLibrary; at process exit the pool goes with the process, and
  // another thread may still be unwinding through it.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) __gnu_cxx::__freeres();
  return TRUE;
}
