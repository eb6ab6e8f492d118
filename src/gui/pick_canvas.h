// What the chooser's lines draw on and measure with. The lines decide what goes where; the window
// code draws it with GDI, and the native tests record it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

struct PickRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool intersects(const PickRect &other) const {
    return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
  }
};

// The glyph bitmaps, by resource number.
enum PickGlyph {
  kGlyphCycle = 300,         // circular arrows: the value changes on click
  kGlyphChecked = 301,       // box with a cross
  kGlyphUnchecked = 302,     // empty box
  kGlyphNotApplicable = 303, // "n/a"
  kGlyphPlus = 304,          // collapsed category
  kGlyphMinus = 305,         // expanded category
};
const int kGlyphSize = 11;

class TextMeasure {
public:
  virtual ~TextMeasure() = default;
  // Width in pixels of UTF-8 text in the view's font.
  virtual int text_width(std::string_view text) = 0;
  // The width of first, then separator, then second, as one text.
  virtual int joined_width(std::string_view first, std::string_view separator, std::string_view second) {
    joined_.assign(first.data(), first.size()).append(separator.data(), separator.size());
    joined_.append(second.data(), second.size());
    return text_width(joined_);
  }
  // No text of n bytes is wider than n times this plus the overhang; 0 when not known.
  virtual int max_char_width() const { return 0; }
  // The same for texts of the digits and ",".
  virtual int max_digit_width() const { return max_char_width(); }
  virtual int overhang() const { return 0; }

private:
  std::string joined_;
};

class PickCanvas : public TextMeasure {
public:
  virtual void draw_text(int x, int y, std::string_view text) = 0;
  virtual void draw_glyph(int x, int y, PickGlyph glyph) = 0;
  // The bounding box of what is to be painted, in client coordinates.
  virtual PickRect paint_box() const = 0;
  virtual bool is_visible(const PickRect &cell) const = 0;
  // Clips drawing to area until restore_clip.
  virtual void clip_to(const PickRect &area) = 0;
  virtual void restore_clip() = 0;
};
