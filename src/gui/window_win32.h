// The base of every window object the program makes: the window handle, the fonts and tooltips
// it owns, and the nesting busy cursor.
#pragma once

#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "frame/message_ids.h"

// The window procedure of every class whose windows are made for a Window object (passed as the
// creation parameter): it attaches the object on WM_NCCREATE and hands it every message after.
LRESULT CALLBACK window_first_message_procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

class Window {
public:
  Window() = default;
  virtual ~Window();
  Window(const Window &) = delete;
  Window &operator=(const Window &) = delete;

  // Registers "MainWindowClass" once per process.
  virtual bool register_class();
  // A window of that class owned by the parent's window, with this object attached to it.
  virtual bool create_window(Window *parent, DWORD style);
  virtual LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
  virtual bool run_message_loop();
  // Messages 0x8000-0xBFFF; false when not handled.
  virtual bool handle_app_message(UINT message, WPARAM wparam, LPARAM lparam);
  virtual bool handle_command(int control, HWND control_window, int code);

  HWND window() const { return window_; }
  void set_window(HWND window) { window_ = window; }
  Window *parent() const { return parent_; }
  void show(int how) { ShowWindow(window_, how); }
  RECT window_rect() const;
  RECT client_rect() const;
  void move(const RECT &rect, bool repaint = true);
  // The window's title, in UTF-8.
  void set_title(const std::string &text);
  void post_message(UINT message, WPARAM wparam = 0, LPARAM lparam = 0);
  // Keeps the size; centres over the parent's client area, or over the desktop.
  void centre_window();
  // The wait cursor while the count is above 0; calls nest.
  void set_busy();
  void clear_busy();
  bool set_control_font(int control, const char *face, int points, int weight, bool italic = false,
                        bool underline = false, bool strike_out = false);
  // A tooltip for the control showing a text of the string table, or a text of its own.
  void set_tooltip(int control, msg::Id string_number);
  void set_tooltip_text(int control, const std::string &text);
  // TTN_GETDISPINFOA for one of this window's tooltips: true when it was answered.
  bool answer_tooltip(LPARAM lparam);

protected:
  HWND window_ = nullptr;
  Window *parent_ = nullptr;

private:
  bool make_tooltip_window();
  bool add_tool(int control);

  struct Tip {
    int string_number;
    std::string text; // used when not empty
  };

  std::vector<HFONT> fonts_;
  HWND tooltip_ = nullptr;
  std::map<int, Tip> tooltips_;
  // The tooltip copies it when the item is set, so one per window is enough.
  std::string tooltip_text_;
  int busy_ = 0;
  HCURSOR saved_cursor_ = nullptr;
};
