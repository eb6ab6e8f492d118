#include "io/long_path.h"

#include <cerrno>
#include <vector>

#include "frame/text.h"
#include "frame/utf8.h"

namespace {

const wchar_t kPrivateUse = 0xF000;

bool forbidden_in_names(wchar_t c) {
  if (c >= 1 && c <= 31)
    return true;
  switch (c) {
  case L'"':
  case L'*':
  case L':':
  case L'<':
  case L'>':
  case L'?':
  case L'|':
    return true;
  default:
    return false;
  }
}

// An embedded zero would silently shorten the path and name another file.
bool to_wide(const std::string &text, std::wstring &wide) {
  return text.find('\0') == std::string::npos && utf8_to_wide(text, wide);
}

struct Component {
  std::wstring name;
  bool separator_follows;
};

} // namespace

wchar_t to_private_use(wchar_t c) { return forbidden_in_names(c) ? static_cast<wchar_t>(kPrivateUse + c) : c; }

wchar_t from_private_use(wchar_t c) {
  if (c > kPrivateUse && c < kPrivateUse + 128 && forbidden_in_names(static_cast<wchar_t>(c - kPrivateUse)))
    return static_cast<wchar_t>(c - kPrivateUse);
  return c;
}

long_path_result make_long_path(const std::string &path, size_t capacity, std::wstring &result) {
  const bool unc = path.size() >= 2 && is_separator(path[0]) && is_separator(path[1]);
  std::wstring wide;
  if (!to_wide(unc ? path.substr(1) : path, wide))
    return long_path_result::invalid_sequence;

  std::wstring out = unc ? L"\\\\?\\UNC" : L"\\\\?\\";
  size_t start = 0;
  if (!unc) {
    start = wide.size() < 2 ? wide.size() : 2;
    out.append(wide, 0, start);
  }

  // The rest is translated and split into components; empty ones are doubled separators.
  std::vector<Component> components;
  const bool leading_separator = start < wide.size() && (wide[start] == L'/' || wide[start] == L'\\');
  std::wstring name;
  for (size_t i = start; i <= wide.size(); ++i) {
    wchar_t c = i < wide.size() ? wide[i] : L'\0';
    if (c == L'\0' || c == L'/' || c == L'\\') {
      if (!name.empty())
        components.push_back(Component{name, c != L'\0'});
      else if (c != L'\0' && !components.empty())
        components.back().separator_follows = true;
      name.clear();
      continue;
    }
    name.push_back(c < 128 ? to_private_use(c) : c);
  }

  std::vector<std::wstring> kept;
  for (const Component &component : components) {
    if (component.name == L".")
      continue;
    if (component.name == L".." && component.separator_follows) {
      if (!kept.empty())
        kept.pop_back();
      continue;
    }
    kept.push_back(component.name);
  }

  const size_t head = out.size();
  for (const std::wstring &part : kept) {
    if (out.size() > head || leading_separator)
      out.push_back(L'\\');
    out += part;
  }
  // Room for the terminating zero as well.
  if (out.size() + 1 > capacity)
    return long_path_result::too_long;
  result = out;
  return long_path_result::ok;
}

std::wstring long_path(const std::string &path) {
  std::wstring result;
  if (make_long_path(path, kLongestLongPath + 1, result) != long_path_result::ok)
    return std::wstring();
  return result;
}

std::wstring nt_path(const std::wstring &long_form) {
  std::wstring nt = long_form;
  if (nt.size() > 1)
    nt[1] = L'?';
  return nt;
}

int long_path_errno(long_path_result result) {
  switch (result) {
  case long_path_result::ok:
    return 0;
  case long_path_result::invalid_sequence:
    return EILSEQ;
  case long_path_result::too_long:
    return ENAMETOOLONG;
  }
  return EINVAL;
}
