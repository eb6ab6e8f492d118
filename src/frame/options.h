// A small self-registering option library: each option object registers itself with an option
// set when it is constructed, and the set parses the command line once at start-up.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

enum class ArgumentKind { None = 0, Optional = 1, Required = 2 };
// Options that take a path or a URL refuse an empty value: it names nothing, and would be taken
// for a choice and remembered.
enum class EmptyValue { allowed, refused };

class OptionSet;

class Option {
public:
  virtual ~Option() = default;
  // The letter, followed by ':' when the option takes a value.
  virtual std::string shortOption() const = 0;
  virtual std::string longOption() const = 0;
  virtual std::string shortHelp() const = 0;
  // 1 = accepted, 0 = rejected.
  virtual int apply(const std::optional<std::string> &value) = 0;
  virtual ArgumentKind argumentKind() const = 0;
  virtual bool refuses_empty() const { return false; }
};

class BoolOption : public Option {
public:
  BoolOption(bool default_value, char letter, const char *long_name, const std::string &description,
             OptionSet &owner);
  BoolOption(bool default_value, char letter, const char *long_name, const std::string &description);
  std::string shortOption() const override;
  std::string longOption() const override { return long_name_; }
  std::string shortHelp() const override { return description_; }
  int apply(const std::optional<std::string> &value) override;
  ArgumentKind argumentKind() const override { return ArgumentKind::None; }
  operator bool() const { return value_; }
  // Back to the default: one process may take several command lines (the tests do).
  void reset() { value_ = default_value_; }

private:
  bool value_;
  bool default_value_;
  char letter_;
  const char *long_name_;
  std::string description_;
};

class StringOption : public Option {
public:
  StringOption(const std::string &default_value, char letter, const char *long_name,
               const std::string &description, bool optional_value, OptionSet &owner,
               EmptyValue empty = EmptyValue::allowed);
  StringOption(const std::string &default_value, char letter, const char *long_name,
               const std::string &description, bool optional_value = false, EmptyValue empty = EmptyValue::allowed);
  std::string shortOption() const override;
  std::string longOption() const override { return long_name_; }
  std::string shortHelp() const override { return description_; }
  int apply(const std::optional<std::string> &value) override;
  ArgumentKind argumentKind() const override { return kind_; }
  bool refuses_empty() const override { return empty_ == EmptyValue::refused; }
  operator const std::string &() const { return value_; }
  const std::string &value() const { return value_; }

private:
  ArgumentKind kind_;
  EmptyValue empty_;
  std::string value_;
  char letter_;
  const char *long_name_;
  std::string description_;
};

class StringArrayOption : public Option {
public:
  StringArrayOption(char letter, const char *long_name, const std::string &description, OptionSet &owner,
                    EmptyValue empty = EmptyValue::allowed);
  StringArrayOption(char letter, const char *long_name, const std::string &description,
                    EmptyValue empty = EmptyValue::allowed);
  std::string shortOption() const override;
  std::string longOption() const override { return long_name_; }
  std::string shortHelp() const override { return description_; }
  int apply(const std::optional<std::string> &value) override;
  ArgumentKind argumentKind() const override { return ArgumentKind::Required; }
  bool refuses_empty() const override { return empty_ == EmptyValue::refused; }
  operator std::vector<std::string>() const { return values_; }
  std::vector<std::string> values() const { return values_; }

private:
  EmptyValue empty_;
  std::vector<std::string> values_;
  char letter_;
  const char *long_name_;
  std::string description_;
};

class OptionSet {
public:
  virtual ~OptionSet() = default;
  virtual void register_option(Option &option);
  virtual bool parse_options(int argc, char **argv, Option *non_option_handler = nullptr);
  virtual bool parse_options(const std::vector<std::string> &arguments, Option *non_option_handler = nullptr);
  virtual bool process(Option *non_option_handler);
  virtual void print_usage(std::ostream &out) const;
  virtual const std::vector<Option *> &options() const { return options_; }
  virtual const std::vector<std::string> &nonOptions() const { return non_options_; }
  virtual const std::vector<std::string> &remainingArguments() const { return remaining_; }
  // After a failed parse: which argument or option, and what is wrong with it, in one line.
  const std::string &error() const { return error_; }

private:
  int process_one(Option *non_option_handler);
  int process_option(size_t dashes);
  // Records why and returns 0, the result of a rejected argument.
  int reject(const std::string &why);
  int apply_value(Option &option, const std::optional<std::string> &value);
  Option *find_option(const std::string &text, size_t dashes) const;
  std::optional<std::string> take_next_value();

  std::vector<Option *> options_;
  std::vector<std::string> arguments_;
  std::vector<std::string> non_options_;
  std::vector<std::string> remaining_;
  Option *non_option_handler_ = nullptr;
  int last_result_ = 0;
  std::string error_;
};

// The process-wide option set. Options register from static constructors, so it is created on
// first use rather than by static initialisation of its own.
class GetOption : public OptionSet {
public:
  static GetOption &GetInstance();

private:
  GetOption() = default;
};
