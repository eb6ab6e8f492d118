#include "gui/pick_view_win32.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <string>

#include "frame/log.h"
#include "frame/program_module_win32.h"
#include "frame/utf8.h"

namespace {

const char kClassName[] = "listview";
const int kViewControl = 535;
const int kHeaderControl = 548;

// UTF-8 in the wide form GDI takes; plain ASCII, nearly every text here, without a conversion call.
class WideText {
public:
  explicit WideText(std::string_view text) {
    if (text.size() < sizeof small_ / sizeof small_[0]) {
      size_t i = 0;
      for (; i < text.size() && static_cast<unsigned char>(text[i]) < 0x80; ++i)
        small_[i] = static_cast<wchar_t>(text[i]);
      if (i == text.size()) {
        data_ = small_;
        size_ = static_cast<int>(i);
        return;
      }
    }
    const std::string narrow(text);
    if (!utf8_to_wide(narrow, big_)) {
      // Not UTF-8: as the code page reads it.
      big_.assign(narrow.size(), L'\0');
      const int made = MultiByteToWideChar(CP_ACP, 0, narrow.data(), static_cast<int>(narrow.size()), &big_[0],
                                           static_cast<int>(big_.size()));
      big_.resize(made > 0 ? static_cast<size_t>(made) : 0);
    }
    data_ = big_.c_str();
    size_ = static_cast<int>(big_.size());
  }
  const wchar_t *data() const { return data_; }
  int size() const { return size_; }

private:
  wchar_t small_[256];
  std::wstring big_;
  const wchar_t *data_ = L"";
  int size_ = 0;
};

int text_extent(HDC context, std::string_view text) {
  const WideText wide(text);
  SIZE size = {};
  GetTextExtentPoint32W(context, wide.data(), wide.size(), &size);
  return size.cx;
}

// Measures in the view's font. The extent of plain ASCII text is the sum of its characters'
// advance widths, so those come from a table read once: measuring every package's texts at the
// start then costs no call to the system per text.
class GdiMeasure : public TextMeasure {
public:
  GdiMeasure(HDC context, const TEXTMETRICW &metrics) : context_(context), metrics_(metrics) {
    ascii_ = GetCharWidth32W(context, 0, 127, widths_) != 0;
    max_digit_ = widths_[static_cast<unsigned char>(',')];
    for (char c = '0'; c <= '9'; ++c)
      max_digit_ = std::max(max_digit_, widths_[static_cast<unsigned char>(c)]);
  }
  int text_width(std::string_view text) override {
    int width = 0;
    return ascii_width(text, width) ? width + metrics_.tmOverhang : text_extent(context_, text);
  }
  int joined_width(std::string_view first, std::string_view separator, std::string_view second) override {
    int a = 0, b = 0, c = 0;
    if (ascii_width(first, a) && ascii_width(separator, b) && ascii_width(second, c))
      return a + b + c + metrics_.tmOverhang;
    return TextMeasure::joined_width(first, separator, second);
  }
  int max_char_width() const override { return metrics_.tmMaxCharWidth; }
  int max_digit_width() const override { return ascii_ ? max_digit_ : max_char_width(); }
  int overhang() const override { return metrics_.tmOverhang; }

private:
  bool ascii_width(std::string_view text, int &width) const {
    if (!ascii_)
      return false;
    for (char c : text) {
      if (static_cast<unsigned char>(c) >= 0x80)
        return false;
      width += widths_[static_cast<unsigned char>(c)];
    }
    return true;
  }

  HDC context_;
  TEXTMETRICW metrics_;
  INT widths_[128] = {};
  bool ascii_ = false;
  int max_digit_ = 0;
};

RECT to_rect(const PickRect &r) { return RECT{r.left, r.top, r.right, r.bottom}; }

} // namespace

class GdiCanvas : public PickCanvas {
public:
  GdiCanvas(PickView &view, HDC context, const RECT &box) : view_(view), context_(context), box_(box) {}
  void draw_text(int x, int y, std::string_view text) override {
    const WideText wide(text);
    TextOutW(context_, x, y, wide.data(), wide.size());
  }
  void draw_glyph(int x, int y, PickGlyph glyph) override { view_.draw_glyph(context_, x, y, glyph); }
  int text_width(std::string_view text) override { return text_extent(context_, text); }
  PickRect paint_box() const override { return {box_.left, box_.top, box_.right, box_.bottom}; }
  bool is_visible(const PickRect &cell) const override {
    const RECT rect = to_rect(cell);
    return RectVisible(context_, &rect) != 0;
  }
  void clip_to(const PickRect &area) override {
    SaveDC(context_);
    IntersectClipRect(context_, area.left, area.top, area.right, area.bottom);
  }
  void restore_clip() override { RestoreDC(context_, -1); }

private:
  PickView &view_;
  HDC context_;
  RECT box_;
};

PickView::PickView() = default;

PickView::~PickView() {
  for (HBITMAP glyph : glyphs_)
    if (glyph)
      DeleteObject(glyph);
  if (glyph_context_) {
    SelectObject(glyph_context_, glyph_context_bitmap_);
    DeleteDC(glyph_context_);
  }
  if (work_context_) {
    SelectObject(work_context_, work_context_bitmap_);
    DeleteDC(work_context_);
  }
  if (work_bitmap_)
    DeleteObject(work_bitmap_);
  if (work_region_)
    DeleteObject(work_region_);
  if (glyph_brush_)
    DeleteObject(glyph_brush_);
  if (measure_context_) {
    SelectObject(measure_context_, measure_context_font_);
    DeleteDC(measure_context_);
  }
  if (window_)
    DestroyWindow(window_);
}

bool PickView::register_class() {
  static bool registered = false;
  if (registered)
    return true;
  WNDCLASSEXA description = {};
  description.cbSize = sizeof description;
  description.style = CS_HREDRAW | CS_VREDRAW;
  description.lpfnWndProc = window_first_message_procedure;
  description.cbWndExtra = sizeof(LONG_PTR);
  description.hInstance = program_module();
  description.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  description.hCursor = LoadCursor(nullptr, IDC_ARROW);
  description.lpszClassName = kClassName;
  registered = RegisterClassExA(&description) != 0;
  if (!registered)
    Log(LogLevel::Detail) << "Failed to register listview " << GetLastError() << end_log;
  return registered;
}

bool PickView::create_view(Window *parent, DWORD style, const RECT *rect) {
  if (!register_class())
    return false;
  parent_ = parent;
  const int x = rect ? rect->left : CW_USEDEFAULT, y = rect ? rect->top : CW_USEDEFAULT;
  const int width = rect ? rect->right - rect->left + 1 : CW_USEDEFAULT;
  const int height = rect ? rect->bottom - rect->top + 1 : CW_USEDEFAULT;
  if (!CreateWindowExA(WS_EX_CLIENTEDGE, kClassName, "listviewwindow", style, x, y, width, height,
                       parent ? parent->window() : nullptr, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kViewControl)),
                       program_module(), static_cast<Window *>(this))) {
    Log(LogLevel::Detail) << "Failed to create PickView " << GetLastError() << end_log;
    return false;
  }
  return true;
}

void PickView::init_view(int view) {
  HDC context = GetDC(window_);
  font_ = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HGDIOBJ old_font = SelectObject(context, font_);
  GetTextMetricsW(context, &metrics_);

  glyph_context_ = CreateCompatibleDC(context);
  for (int i = 0; i < 6; ++i)
    glyphs_[i] = LoadBitmapA(program_module(), MAKEINTRESOURCEA(kGlyphCycle + i));
  glyph_context_bitmap_ = SelectObject(glyph_context_, glyphs_[0]);
  work_context_ = CreateCompatibleDC(context);
  work_bitmap_ = CreateCompatibleBitmap(context, kGlyphSize, kGlyphSize);
  work_context_bitmap_ = SelectObject(work_context_, work_bitmap_);
  work_region_ = CreateRectRgn(0, 0, kGlyphSize, kGlyphSize);

  measure_context_ = CreateCompatibleDC(context);
  measure_context_font_ = SelectObject(measure_context_, font_);
  measurer_.reset(new GdiMeasure(measure_context_, metrics_));
  set_measure(measurer_.get());

  set_metrics(std::max(metrics_.tmHeight + metrics_.tmExternalLeading + 5,
                       metrics_.tmExternalLeading + metrics_.tmDescent + 16),
              metrics_.tmHeight);

  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&controls);
  header_ = CreateWindowExA(0, WC_HEADERA, nullptr, WS_CHILD | WS_BORDER | HDS_HOTTRACK | HDS_HORZ, 0, 0, 0, 0,
                            window_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kHeaderControl)), program_module(),
                            nullptr);
  if (!header_)
    LogSingleton::GetInstance().exit(10);
  // The font first: the layout's height is the font's.
  SendMessageA(header_, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
  RECT client = client_rect();
  WINDOWPOS position = {};
  HDLAYOUT layout = {&client, &position};
  if (!SendMessageA(header_, HDM_LAYOUT, 0, reinterpret_cast<LPARAM>(&layout)))
    LogSingleton::GetInstance().exit(11);
  SetWindowPos(header_, position.hwndInsertAfter, position.x, position.y, position.cx, position.cy,
               position.flags | SWP_SHOWWINDOW);
  set_header_height(position.cy);

  SelectObject(context, old_font);
  ReleaseDC(window_, context);
  initialised_ = true;
  sized();
  refresh(view);
}

void PickView::sized() {
  const RECT client = client_rect();
  window_resized(client.right - client.left, client.bottom - client.top);
}

void PickView::busy(bool on) {
  if (!parent_)
    return;
  if (on)
    parent_->set_busy();
  else
    parent_->clear_busy();
}

void PickView::header_rebuilt() {
  if (!header_)
    return;
  rebuilding_header_ = true;
  for (int count = static_cast<int>(SendMessageA(header_, HDM_GETITEMCOUNT, 0, 0)); count > 0; --count)
    SendMessageA(header_, HDM_DELETEITEM, 0, 0);
  const PickColumnTable &table = columns();
  for (int c = 0; c < kPickColumns; ++c) {
    HDITEMA item = {};
    item.mask = HDI_TEXT | HDI_FORMAT | HDI_WIDTH;
    item.pszText = const_cast<char *>(table.columns[c].title);
    item.cxy = std::max(0, table.columns[c].width);
    item.fmt = HDF_STRING | HDF_LEFT;
    SendMessageA(header_, HDM_INSERTITEMA, c, reinterpret_cast<LPARAM>(&item));
  }
  rebuilding_header_ = false;
}

void PickView::last_column_refilled() {
  if (!header_)
    return;
  rebuilding_header_ = true;
  HDITEMA item = {};
  item.mask = HDI_WIDTH;
  item.cxy = std::max(0, columns().columns[kPickLastColumn].width);
  SendMessageA(header_, HDM_SETITEMA, kPickLastColumn, reinterpret_cast<LPARAM>(&item));
  rebuilding_header_ = false;
}

void PickView::header_moved() {
  if (!header_)
    return;
  const int position = scroll_bar(false).position;
  const int width = std::max(columns().total_width(), client_width() + position);
  SetWindowPos(header_, nullptr, -position, 0, width, header_height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

void PickView::scroll_bar_changed(bool vertical) {
  if (!window_)
    return;
  const PickScrollBar &bar = scroll_bar(vertical);
  SCROLLINFO info = {};
  info.cbSize = sizeof info;
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  info.nMin = 0;
  info.nMax = bar.max;
  info.nPage = static_cast<UINT>(std::max(0, bar.page));
  info.nPos = bar.position;
  SetScrollInfo(window_, vertical ? SB_VERT : SB_HORZ, &info, TRUE);
}

void PickView::content_scrolled(int dx, int dy) {
  RECT area = {0, header_height(), client_width(), client_height()};
  ScrollWindowEx(window_, -dx, -dy, &area, &area, nullptr, nullptr, SW_INVALIDATE);
  UpdateWindow(window_);
}

void PickView::invalidate() {
  if (window_)
    InvalidateRect(window_, nullptr, FALSE);
}

void PickView::draw_glyph(HDC context, int x, int y, PickGlyph glyph) {
  HBITMAP bitmap = glyphs_[glyph - kGlyphCycle];
  if (!bitmap)
    return;
  // The glyph's black pixels come out in the text colour on the window colour.
  SelectObject(glyph_context_, bitmap);
  FillRgn(work_context_, work_region_, glyph_brush_);
  BitBlt(work_context_, 0, 0, kGlyphSize, kGlyphSize, glyph_context_, 0, 0, NOTSRCERASE);
  BitBlt(context, x, y, kGlyphSize, kGlyphSize, work_context_, 0, 0, SRCINVERT);
}

void PickView::paint() {
  RECT update;
  if (!GetUpdateRect(window_, &update, FALSE)) {
    ValidateRect(window_, nullptr);
    return;
  }
  PAINTSTRUCT paint = {};
  HDC context = BeginPaint(window_, &paint);
  HGDIOBJ old_font = SelectObject(context, font_);
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT), background = GetSysColor(COLOR_WINDOW);
  SetTextColor(context, text);
  SetBkColor(context, background);
  FillRect(context, &paint.rcPaint, GetSysColorBrush(COLOR_WINDOW));
  glyph_brush_ = CreateSolidBrush((~(background ^ text)) & 0xFFFFFF);
  // Rows scrolled up stay under the header.
  IntersectClipRect(context, 0, header_height(), client_width(), client_height());
  RECT box = paint.rcPaint;
  box.top = std::max<LONG>(box.top, header_height());
  GdiCanvas canvas(*this, context, box);
  PickViewModel::paint(canvas);
  if (GetFocus() == window_ && !nothing_listed()) {
    const RECT row = to_rect(row_rect(current_row()));
    if (row.bottom > row.top)
      DrawFocusRect(context, &row);
  }
  DeleteObject(glyph_brush_);
  glyph_brush_ = nullptr;
  SelectObject(context, old_font);
  EndPaint(window_, &paint);
  if (after_paint)
    after_paint();
}

void PickView::header_notified(NMHDR *notification) {
  if (notification->hwndFrom != header_ || rebuilding_header_)
    return;
  if (notification->code != HDN_ITEMCHANGEDA && notification->code != HDN_ITEMCHANGEDW)
    return;
  // The two forms differ only in the item's text; the width is in the same place in both.
  const NMHEADERA *changed = reinterpret_cast<const NMHEADERA *>(notification);
  if (changed->pitem && (changed->pitem->mask & HDI_WIDTH))
    header_item_changed(changed->iItem, changed->pitem->cxy);
}

LRESULT PickView::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
  case WM_PAINT:
    paint();
    return 0;
  case WM_ERASEBKGND:
    return 1; // painting fills the background itself
  case WM_LBUTTONDOWN:
    SetFocus(window_);
    if (click(GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)))
      UpdateWindow(window_);
    return 0;
  case WM_VSCROLL:
  case WM_HSCROLL: {
    const bool vertical = message == WM_VSCROLL;
    PickScrollRequest request = kScrollOther;
    int track = 0;
    switch (LOWORD(wparam)) {
    case SB_LINEUP:
      request = kScrollLineUp;
      break;
    case SB_LINEDOWN:
      request = kScrollLineDown;
      break;
    case SB_PAGEUP:
      request = kScrollPageUp;
      break;
    case SB_PAGEDOWN:
      request = kScrollPageDown;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The message's own position has 16 bits: a list of 15,000 rows is taller than that.
      SCROLLINFO info = {};
      info.cbSize = sizeof info;
      info.fMask = SIF_TRACKPOS;
      GetScrollInfo(window_, vertical ? SB_VERT : SB_HORZ, &info);
      request = kScrollTrack;
      track = info.nTrackPos;
      break;
    }
    case SB_TOP:
      request = kScrollTop;
      break;
    case SB_BOTTOM:
      request = kScrollBottom;
      break;
    default:
      break;
    }
    scroll(vertical, request, 1, track);
    return 0;
  }
  case WM_MOUSEWHEEL: {
    UINT lines = 3;
    SystemParametersInfoA(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
    wheel(GET_WHEEL_DELTA_WPARAM(wparam), lines == WHEEL_PAGESCROLL ? -1 : static_cast<int>(lines));
    // Never to the default procedure: it would hand the wheel to the page, which hands it here.
    return 0;
  }
  case WM_SIZE:
    if (initialised_)
      sized();
    return 0;
  case WM_NOTIFY:
    header_notified(reinterpret_cast<NMHDR *>(lparam));
    return 0;
  case WM_GETDLGCODE:
    return DLGC_WANTARROWS | DLGC_WANTCHARS;
  case WM_KEYDOWN: {
    PickKey key;
    switch (wparam) {
    case VK_UP:
      key = kKeyUp;
      break;
    case VK_DOWN:
      key = kKeyDown;
      break;
    case VK_LEFT:
      key = kKeyLeft;
      break;
    case VK_RIGHT:
      key = kKeyRight;
      break;
    case VK_PRIOR:
      key = kKeyPageUp;
      break;
    case VK_NEXT:
      key = kKeyPageDown;
      break;
    case VK_HOME:
      key = kKeyHome;
      break;
    case VK_END:
      key = kKeyEnd;
      break;
    case VK_SPACE:
      key = kKeySpace;
      break;
    default:
      return DefWindowProcA(window_, message, wparam, lparam);
    }
    if (PickViewModel::key(key))
      UpdateWindow(window_);
    return 0;
  }
  case WM_CHAR:
    return wparam == ' ' ? 0 : DefWindowProcA(window_, message, wparam, lparam);
  case WM_SETFOCUS:
  case WM_KILLFOCUS:
    invalidate();
    return 0;
  case WM_NCDESTROY:
    // The page's dialog goes before the page object: nothing is left to destroy then.
    window_ = nullptr;
    header_ = nullptr;
    return 0;
  default:
    return DefWindowProcA(window_, message, wparam, lparam);
  }
}
