#include "gui/box_owner_win32.h"

#include <atomic>

namespace {

// Set on the main thread, read by the workers that show boxes.
std::atomic<HWND> owner{nullptr};

} // namespace

void set_default_box_owner(HWND window) { owner = window; }

HWND default_box_owner() { return owner; }
