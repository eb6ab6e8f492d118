#include "packages/version_compare.h"

#include "frame/text.h"
#include "packages/package_version.h"

namespace {

// The end of the run starting at from whose characters are digits exactly when digits is set.
size_t run_end(const std::string &text, size_t from, bool digits) {
  while (from < text.size() && is_digit(text[from]) == digits)
    ++from;
  return from;
}

int sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

// Two runs of digits by their numeric values, however long they are.
int compare_numbers(const std::string &a, size_t a_begin, size_t a_end, const std::string &b, size_t b_begin,
                    size_t b_end) {
  while (a_begin < a_end && a[a_begin] == '0')
    ++a_begin;
  while (b_begin < b_end && b[b_begin] == '0')
    ++b_begin;
  size_t a_length = a_end - a_begin, b_length = b_end - b_begin;
  if (a_length != b_length)
    return a_length > b_length ? 1 : -1;
  return sign(a.compare(a_begin, a_length, b, b_begin, b_length));
}

// Two runs of other characters as byte text; a proper prefix is less.
int compare_texts(const std::string &a, size_t a_begin, size_t a_end, const std::string &b, size_t b_begin,
                  size_t b_end) {
  return sign(a.compare(a_begin, a_end - a_begin, b, b_begin, b_end - b_begin));
}

} // namespace

int compare_versions(const std::string &a, const std::string &b) {
  // Version texts are interned: equal ones are mostly the same copy, whose bytes need not be read.
  if (&a == &b || a == b)
    return 0;
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    bool digits = is_digit(a[i]);
    if (is_digit(b[j]) != digits)
      return digits ? 1 : -1;
    size_t a_end = run_end(a, i, digits), b_end = run_end(b, j, digits);
    int result = digits ? compare_numbers(a, i, a_end, b, j, b_end) : compare_texts(a, i, a_end, b, j, b_end);
    if (result != 0)
      return result;
    i = a_end;
    j = b_end;
  }
  if (i == a.size() && j == b.size())
    return 0;
  return i < a.size() ? 1 : -1;
}

std::string vendor_part(const std::string &version) { return version.substr(0, version.rfind('-')); }

std::string release_part(const std::string &version) {
  const size_t dash = version.rfind('-');
  return dash == std::string::npos ? "0" : version.substr(dash + 1);
}

int compare_version_records(const VersionHandle &x, const VersionHandle &y) {
  int result = compare_versions(x->vendor_version(), y->vendor_version());
  return result != 0 ? result : compare_versions(x->package_release(), y->package_release());
}
