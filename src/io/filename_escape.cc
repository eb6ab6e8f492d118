#include "io/filename_escape.h"

#include "io/url_user_info.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

bool must_escape(unsigned char c, int mode) {
  if (c < 32 || c >= 127)
    return true;
  if (std::strchr("<>\"#{}|\\^~[]`' ", c))
    return true;
  if (mode >= 0 && c == '%')
    return true;
  return mode > 0 && std::strchr(";/?:@=&", c);
}

int hex_value(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

} // namespace

std::string url_escape(const std::string &text, int mode) {
  std::string result;
  result.reserve(text.size() * 3);
  for (unsigned char c : text) {
    if (!must_escape(c, mode)) {
      result += static_cast<char>(c);
      continue;
    }
    char escaped[4];
    std::snprintf(escaped, sizeof escaped, "%%%02x", c);
    result += escaped;
  }
  return result;
}

std::string url_unescape(const std::string &text) {
  std::string result;
  size_t i = 0;
  while (i < text.size()) {
    size_t after = text.size() - i - 1;
    if (text[i] != '%' || after == 0) {
      result += text[i++];
      continue;
    }
    if (text[i + 1] == '%') {
      result += '%';
      i += 2;
      continue;
    }
    int high = after >= 2 ? hex_value(text[i + 1]) : -1;
    if (high < 0) {
      result += text[i++];
      continue;
    }
    // Reading stops at the first character that is not a hexadecimal digit; the three
    // characters are replaced all the same. A zero byte would end the text: "%00" stands for
    // a percent sign.
    int low = hex_value(text[i + 2]);
    int value = low < 0 ? high : high * 16 + low;
    result += value == 0 ? '%' : static_cast<char>(value);
    i += 3;
  }
  return result;
}

std::string site_directory_name(const std::string &site) { return url_escape(url_without_user_info(site), 1); }
