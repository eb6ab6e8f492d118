#include "install/script.h"

#include "frame/text.h"

namespace {

const size_t kCommandLineCapacity = 4096;

bool starts_with_nocase(const std::string &text, const char *prefix) {
  const std::string p(prefix);
  return text.size() >= p.size() && casecompare(text, p, p.size()) == 0;
}

// A character cmd.exe or the program's argument parsing would read as something else.
bool unsafe_on_command_line(unsigned char c) { return c == '"' || c == '%' || c < 0x20 || c == 0x7F; }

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

std::optional<std::string> Script::command_line(const ScriptInterpreters &interpreters, const std::string &native_path,
                                                std::string &refusal) const {
  refusal.clear();
  const std::string ext = extension();
  std::string program, arguments, script;
  if (!interpreters.shell.empty() && casecompare(ext, ".sh") == 0) {
    program = interpreters.shell;
    arguments = "--norc --noprofile";
    script = full_name_;
  } else if (!interpreters.batch.empty() && casecompare(ext, ".bat") == 0) {
    // With /s the interpreter drops only the outermost pair of quotes, so the script's own quotes
    // survive a path holding blanks or parentheses; /d keeps AutoRun commands out.
    program = interpreters.batch;
    arguments = "/d /s /c";
    script = "\"\"" + native_path + "\"\"";
  } else {
    return std::nullopt;
  }
  for (const std::string *part : {static_cast<const std::string *>(&program), &full_name_, &native_path})
    for (unsigned char c : *part)
      if (unsafe_on_command_line(c)) {
        refusal = "its name holds a character that a command line cannot carry";
        return std::nullopt;
      }
  if (script.front() != '"')
    script = "\"" + script + "\"";
  std::string line = "\"" + program + "\" " + arguments + " " + script;
  if (line.size() >= kCommandLineCapacity) {
    refusal = "its command line would be longer than " + std::to_string(kCommandLineCapacity - 1) + " characters";
    return std::nullopt;
  }
  return line;
}
