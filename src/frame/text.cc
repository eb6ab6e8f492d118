#include "frame/text.h"

#include <cctype>
#include <cstring>
#include <sstream>

int casecompare(const std::string &a, const std::string &b, size_t n) {
  size_t m = a.size() < b.size() ? a.size() : b.size();
  if (n != 0 && n < m)
    m = n;
  for (size_t i = 0; i < m; ++i) {
    // Equal bytes are equal in any case; only differing ones need the conversion.
    if (a[i] == b[i])
      continue;
    int ca = std::toupper(static_cast<unsigned char>(a[i]));
    int cb = std::toupper(static_cast<unsigned char>(b[i]));
    if (ca != cb)
      return ca < cb ? -1 : 1;
  }
  if (n != 0 && m == n)
    return 0;
  if (a.size() < b.size())
    return -1;
  return a.size() > b.size() ? 1 : 0;
}

std::string replace_all(const std::string &text, const std::string &what, const std::string &with) {
  std::string result = text;
  if (what.empty())
    return result;
  size_t pos = result.find(what);
  while (pos != std::string::npos) {
    result.replace(pos, what.size(), with);
    pos = result.find(what, pos + with.size());
  }
  return result;
}

std::string format_grouped(int value, char separator) {
  // Negative values keep their sign in front of the first group.
  bool negative = value < 0;
  unsigned long long magnitude =
      negative ? 0ULL - static_cast<unsigned long long>(static_cast<long long>(value)) : value;
  std::string digits = std::to_string(magnitude);
  std::string result;
  size_t first = digits.size() % 3;
  if (first == 0)
    first = 3;
  result.append(digits, 0, first);
  for (size_t i = first; i < digits.size(); i += 3) {
    result.push_back(separator);
    result.append(digits, i, 3);
  }
  return negative ? "-" + result : result;
}

std::string hex_text(const void *bytes, size_t length) {
  static const char digits[] = "0123456789abcdef";
  const unsigned char *octets = static_cast<const unsigned char *>(bytes);
  std::string text;
  text.reserve(2 * length);
  for (size_t i = 0; i < length; ++i) {
    text += digits[octets[i] >> 4];
    text += digits[octets[i] & 0x0f];
  }
  return text;
}

std::string format_int(int value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string base64(const std::string &bytes) {
  static const char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const size_t length = bytes.size();
  std::string text;
  for (size_t i = 0; i < length; i += 3) {
    const unsigned a = static_cast<unsigned char>(bytes[i]);
    const unsigned b = i + 1 < length ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const unsigned c = i + 2 < length ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    text += digits[a >> 2];
    text += digits[((a & 3) << 4) | (b >> 4)];
    text += i + 1 < length ? digits[((b & 15) << 2) | (c >> 6)] : '=';
    text += i + 2 < length ? digits[c & 63] : '=';
  }
  return text;
}

char *new_cstring(const std::string &s) {
  char *copy = new char[s.size() + 1];
  std::memcpy(copy, s.c_str(), s.size() + 1);
  return copy;
}

std::string ascii_lower(std::string text) {
  for (char &c : text)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::optional<unsigned> count_from_one_to(const std::string &text, unsigned most) {
  if (text.empty() || text.size() > std::to_string(most).size())
    return std::nullopt;
  unsigned value = 0;
  for (char c : text) {
    if (!is_digit(c))
      return std::nullopt;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value < 1 || value > most)
    return std::nullopt;
  return value;
}
