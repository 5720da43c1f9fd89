// The framework's entry point and window procedure, for the process's main()
// and for tests that drive a whole run.
#pragma once

#include <cstdint>

extern std::uint16_t GlobalhInstance;

std::int16_t WinMain(std::uint16_t hCurrentInst, std::uint16_t hPreviousInst, const char*,
                     std::int16_t nCmdShow);
std::int32_t WndProc(std::uint16_t hWnd, std::uint16_t message, std::uint16_t wParam,
                     std::int32_t lParam);
