// The chooser list's window (class "listview", control 535): an owner-drawn view under a header
// control (548), scrolling both ways. What it shows and what input does is PickViewModel's; this
// is the window that draws it and passes it the input.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>

#include "gui/pick_view_model.h"
#include "gui/window_win32.h"

class PickView : public Window, public PickViewModel {
public:
  PickView();
  ~PickView() override;

  bool register_class() override;
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam) override;
  // A child of parent's window at rect (in the parent's client coordinates), or at the default
  // place without one; false when it could not be made (logged).
  bool create_view(Window *parent, DWORD style, const RECT *rect);
  // Font, glyphs, row height and header, then the view's lines. Ends the program with status 10
  // when the header cannot be made and 11 when it cannot be laid out.
  void init_view(int view);

  HWND header() const { return header_; }
  // Called after each paint (for tests that time the way from a key stroke to the screen).
  std::function<void()> after_paint;

  void busy(bool on) override;

protected:
  void header_rebuilt() override;
  void scroll_bar_changed(bool vertical) override;
  void content_scrolled(int dx, int dy) override;
  void header_moved() override;
  void last_column_refilled() override;
  void invalidate() override;

private:
  friend class GdiCanvas;
  void paint();
  void draw_glyph(HDC context, int x, int y, PickGlyph glyph);
  void sized();
  void header_notified(NMHDR *notification);

  HFONT font_ = nullptr;
  TEXTMETRICW metrics_ = {};
  HBITMAP glyphs_[6] = {};
  HDC glyph_context_ = nullptr;
  HGDIOBJ glyph_context_bitmap_ = nullptr;
  HDC work_context_ = nullptr;
  HBITMAP work_bitmap_ = nullptr;
  HGDIOBJ work_context_bitmap_ = nullptr;
  HRGN work_region_ = nullptr;
  HBRUSH glyph_brush_ = nullptr;
  // Measures category names and columns in the view's font.
  HDC measure_context_ = nullptr;
  HGDIOBJ measure_context_font_ = nullptr;
  std::unique_ptr<TextMeasure> measurer_;
  HWND header_ = nullptr;
  // Set while the view itself replaces the header's items: their notifications are not the user's.
  bool rebuilding_header_ = false;
  bool initialised_ = false;
};
