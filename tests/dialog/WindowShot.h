// A picture of a window as the screen shows it, kept as a bitmap file.
#pragma once

#include <windows.h>

#include <string>

namespace norvel::testing {

// Saves the window's area of the screen, frame included, as a 24-bit BMP; false on failure.
bool saveWindowShot(HWND window, const std::string& path);

}  // namespace norvel::testing
