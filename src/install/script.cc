#include "install/script.h"

#include "frame/text.h"

namespace {

const size_t kCommandLineCapacity = 4096;

bool starts_with_nocase(const std::string &text, const char *prefix) {
  const std::string p(prefix);
  return text.size() >= p.size() && casecompare(text, p, p.size()) == 0;
}

// A character the program's argument parsing would read as something else.
bool unsafe_in_arguments(unsigned char c) { return c == '"' || c < 0x20 || c == 0x7F; }

// The command interpreter also expands "%NAME%", even inside quotes.
bool unsafe_for_command_interpreter(unsigned char c) { return c == '%' || unsafe_in_arguments(c); }

bool holds_any(const std::string &text, bool (*unsafe)(unsigned char)) {
  for (unsigned char c : text)
    if (unsafe(c))
      return true;
  return false;
}

// native relative to the directory root when it lies below it, else native as it is.
std::string relative_to(const std::string &root, const std::string &native) {
  std::string prefix = root;
  while (!prefix.empty() && (prefix.back() == '\\' || prefix.back() == '/'))
    prefix.pop_back();
  if (prefix.empty())
    return native;
  prefix += '\\';
  if (native.size() > prefix.size() && casecompare(native, prefix, prefix.size()) == 0)
    return native.substr(prefix.size());
  return native;
}

} // namespace

bool is_postinstall_script(const std::string &member_name) {
  if (member_name.empty() || member_name.back() == '/')
    return false;
  return starts_with_nocase(member_name, "/etc/postinstall/") || starts_with_nocase(member_name, "etc/postinstall/");
}

ScriptInterpreters &script_interpreters() {
  static ScriptInterpreters interpreters;
  return interpreters;
}

std::string Script::base_name() const {
  const size_t slash = full_name_.rfind('/');
  return slash == std::string::npos ? full_name_ : full_name_.substr(slash + 1);
}

std::string Script::extension() const {
  const size_t dot = full_name_.rfind('.');
  return dot == std::string::npos ? std::string() : full_name_.substr(dot);
}

std::string ScriptResult::outcome_text() const {
  if (!ran)
    return "could not be run: " + why;
  if (!why.empty())
    return "was ended: " + why;
  return "exit code " + std::to_string(code);
}

std::optional<std::string> Script::command_line(const ScriptInterpreters &interpreters, const std::string &root,
                                                const std::string &native_path, std::string &refusal) const {
  refusal.clear();
  const std::string ext = extension();
  std::string program, arguments, script;
  bool uncarried = false;
  if (!interpreters.shell.empty() && casecompare(ext, ".sh") == 0) {
    program = interpreters.shell;
    arguments = "--norc --noprofile";
    script = "\"" + full_name_ + "\"";
    uncarried = holds_any(program, unsafe_in_arguments) || holds_any(full_name_, unsafe_in_arguments);
  } else if (!interpreters.batch.empty() && casecompare(ext, ".bat") == 0) {
    // With /s the interpreter drops only the outermost pair of quotes, so the script's own quotes
    // survive a path holding blanks or parentheses; /d keeps AutoRun commands out.
    program = interpreters.batch;
    arguments = "/d /s /c";
    const std::string relative = relative_to(root, native_path);
    script = "\"\"" + relative + "\"\"";
    uncarried = holds_any(program, unsafe_in_arguments) || holds_any(relative, unsafe_for_command_interpreter);
  } else if (ext.empty()) {
    refusal = "its name has no extension";
  } else {
    refusal = "no interpreter runs \"" + ext + "\" scripts";
  }
  if (uncarried)
    refusal = "its name holds a character that a command line cannot carry";
  if (!refusal.empty())
    return std::nullopt;
  std::string line = "\"" + program + "\" " + arguments + " " + script;
  if (line.size() >= kCommandLineCapacity) {
    refusal = "its command line would be longer than " + std::to_string(kCommandLineCapacity - 1) + " characters";
    return std::nullopt;
  }
  return line;
}
