// Playing the person in front of a window that the test's own thread shows modally: from another
// thread, wait (at most 20 seconds) for a visible top-level window of the thread with the caption,
// let look_and_act look at it and change it until it returns true (at most 10 seconds), then click
// the button. A window that does not close within 10 seconds after that ends the test program, so
// nothing ever waits for a person. And the fixture of suites that need a display.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "frame/utf8.h"
#include "test_log.h"

inline std::string text_of(HWND window) {
  wchar_t text[8192] = L"";
  GetWindowTextW(window, text, 8192);
  return wide_to_utf8(text);
}

class Person {
public:
  Person(const std::string &caption, int button, std::function<bool(HWND)> look_and_act)
      : thread_(GetCurrentThreadId()), worker_([=] { play(caption, button, look_and_act); }) {}
  ~Person() { worker_.join(); }
  bool saw_window() const { return window_ != nullptr; }

private:
  struct Search {
    std::string caption;
    HWND found;
  };

  static BOOL CALLBACK match(HWND window, LPARAM lparam) {
    Search &search = *reinterpret_cast<Search *>(lparam);
    if (IsWindowVisible(window) && text_of(window) == search.caption) {
      search.found = window;
      return FALSE;
    }
    return TRUE;
  }

  void play(const std::string &caption, int button, const std::function<bool(HWND)> &look_and_act) {
    using namespace std::chrono_literals;
    Search search{caption, nullptr};
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         !search.found && std::chrono::steady_clock::now() < deadline;) {
      EnumThreadWindows(thread_, match, reinterpret_cast<LPARAM>(&search));
      std::this_thread::sleep_for(20ms);
    }
    window_ = search.found;
    if (!window_)
      return;
    for (auto deadline = std::chrono::steady_clock::now() + 10s;
         !look_and_act(window_) && std::chrono::steady_clock::now() < deadline;)
      std::this_thread::sleep_for(20ms);
    PostMessageW(window_, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(window_, button)));
    for (auto deadline = std::chrono::steady_clock::now() + 10s; IsWindow(window_);) {
      if (std::chrono::steady_clock::now() > deadline) {
        // Not abort(): under Wine that starts the crash debugger, which may wait for nobody.
        std::fprintf(stderr, "\"%s\" did not close after its button was clicked\n", caption.c_str());
        std::fflush(nullptr);
        TerminateProcess(GetCurrentProcess(), 3);
      }
      std::this_thread::sleep_for(20ms);
    }
  }

  DWORD thread_;
  std::atomic<HWND> window_{nullptr};
  std::thread worker_;
};

// Windows need a display: ctest runs the window suites a second time under Xvfb, with
// ZELVAN_REQUIRE_DISPLAY set, where a missing display is a failure instead of a skip.
class WithDisplay : public ::testing::Test {
protected:
  void SetUp() override {
    HWND probe = CreateWindowW(L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (probe) {
      DestroyWindow(probe);
      return;
    }
    if (std::getenv("ZELVAN_REQUIRE_DISPLAY"))
      FAIL() << "no window can be made (error " << GetLastError() << ")";
    GTEST_SKIP() << "no display; ctest runs this suite again under Xvfb";
  }

  TestLog &log_ = fresh_test_log();
  QuietStdout quiet_;
};
