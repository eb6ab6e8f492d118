#include "catalogue/signature_key_line.h"

#include "catalogue/signature_handles.h"
#include "frame/text.h"

namespace {

bool is_token(const char *data, size_t length) {
  if (length == 0 || !((data[0] >= 'a' && data[0] <= 'z') || (data[0] >= 'A' && data[0] <= 'Z')))
    return false;
  for (size_t i = 0; i < length; ++i) {
    const char c = data[i];
    const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (!alnum && std::string("-./_:*+=").find(c) == std::string::npos)
      return false;
  }
  return true;
}

void append_list(std::string &line, gcry_sexp_t list) {
  line += '(';
  const int count = gcry_sexp_length(list);
  for (int n = 0; n < count; ++n) {
    if (n > 0)
      line += ' ';
    size_t length = 0;
    if (const char *data = gcry_sexp_nth_data(list, n, &length)) {
      if (length == 0)
        line += "\"\"";
      else if (is_token(data, length))
        line.append(data, length);
      else
        line += '|' + base64(std::string(data, length)) + '|';
    } else if (SexpPtr inner{gcry_sexp_nth(list, n)}) {
      append_list(line, inner.get());
    }
  }
  line += ')';
}

} // namespace

std::string key_line(gcry_sexp_t key) {
  std::string line;
  append_list(line, key);
  return line;
}
