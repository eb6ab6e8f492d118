#include "frame/options.h"

#include <algorithm>

namespace {

size_t leading_dashes(const std::string &argument) {
  size_t n = argument.find_first_not_of('-');
  return n == std::string::npos ? argument.size() : n;
}

// "-R (--root)": both forms, as the help table shows them.
std::string option_name(const Option &option) {
  return "-" + option.shortOption().substr(0, 1) + " (--" + option.longOption() + ")";
}

const int kHelpColumn = 35;
const size_t kHelpWidth = 45;

} // namespace

BoolOption::BoolOption(bool default_value, char letter, const char *long_name, const std::string &description,
                       OptionSet &owner)
    : value_(default_value), default_value_(default_value), letter_(letter), long_name_(long_name),
      description_(description) {
  owner.register_option(*this);
}

BoolOption::BoolOption(bool default_value, char letter, const char *long_name, const std::string &description)
    : BoolOption(default_value, letter, long_name, description, GetOption::GetInstance()) {}

std::string BoolOption::shortOption() const { return std::string(1, letter_); }

int BoolOption::apply(const std::optional<std::string> &) {
  value_ = !default_value_;
  return 1;
}

StringOption::StringOption(const std::string &default_value, char letter, const char *long_name,
                           const std::string &description, bool optional_value, OptionSet &owner,
                           EmptyValue empty)
    : kind_(optional_value ? ArgumentKind::Optional : ArgumentKind::Required), empty_(empty),
      value_(default_value), letter_(letter), long_name_(long_name), description_(description) {
  owner.register_option(*this);
}

StringOption::StringOption(const std::string &default_value, char letter, const char *long_name,
                           const std::string &description, bool optional_value, EmptyValue empty)
    : StringOption(default_value, letter, long_name, description, optional_value, GetOption::GetInstance(),
                   empty) {}

std::string StringOption::shortOption() const { return std::string(1, letter_) + ":"; }

int StringOption::apply(const std::optional<std::string> &value) {
  if (value) {
    value_ = *value;
    return 1;
  }
  return kind_ == ArgumentKind::Optional ? 1 : 0;
}

StringArrayOption::StringArrayOption(char letter, const char *long_name, const std::string &description,
                                     OptionSet &owner, EmptyValue empty)
    : empty_(empty), letter_(letter), long_name_(long_name), description_(description) {
  owner.register_option(*this);
}

StringArrayOption::StringArrayOption(char letter, const char *long_name, const std::string &description,
                                     EmptyValue empty)
    : StringArrayOption(letter, long_name, description, GetOption::GetInstance(), empty) {}

std::string StringArrayOption::shortOption() const { return std::string(1, letter_) + ":"; }

int StringArrayOption::apply(const std::optional<std::string> &value) {
  if (!value)
    return 0;
  values_.push_back(*value);
  return 1;
}

void OptionSet::register_option(Option &option) { options_.push_back(&option); }

bool OptionSet::parse_options(int argc, char **argv, Option *non_option_handler) {
  if (argc == 1)
    return true;
  arguments_.clear();
  non_options_.clear();
  remaining_.clear();
  error_.clear();
  for (int i = 1; i < argc; ++i)
    arguments_.push_back(argv[i]);
  return process(non_option_handler);
}

bool OptionSet::parse_options(const std::vector<std::string> &arguments, Option *non_option_handler) {
  if (arguments.empty())
    return true;
  arguments_ = arguments;
  non_options_.clear();
  remaining_.clear();
  error_.clear();
  return process(non_option_handler);
}

bool OptionSet::process(Option *non_option_handler) {
  non_option_handler_ = non_option_handler;
  if (options_.empty() && !non_option_handler_) {
    reject("no options are known");
    return false;
  }
  while (!arguments_.empty()) {
    last_result_ = process_one(non_option_handler_);
    if (last_result_ == 1) {
      arguments_.erase(arguments_.begin());
    } else if (last_result_ == 2) {
      remaining_.insert(remaining_.end(), arguments_.begin() + 1, arguments_.end());
      arguments_.clear();
      return true;
    } else {
      return false;
    }
  }
  return true;
}

int OptionSet::process_one(Option *non_option_handler) {
  const std::string &argument = arguments_.front();
  size_t dashes = leading_dashes(argument);
  // "-" and "--" alone are not options: they are ignored like any other non-option.
  if ((dashes == 1 || dashes == 2) && dashes < argument.size())
    return process_option(dashes);
  if (non_option_handler)
    return non_option_handler->apply(argument) ? 1 : reject("\"" + argument + "\" is not accepted");
  non_options_.push_back(argument);
  return 1;
}

Option *OptionSet::find_option(const std::string &text, size_t dashes) const {
  Option *found = nullptr;
  for (Option *option : options_) {
    bool match = dashes == 1 ? option->shortOption()[0] == text[0]
                             : text.compare(0, option->longOption().size(), option->longOption()) == 0;
    if (match)
      found = option;
  }
  return found;
}

// The value that follows the current argument, removed from the list; none when there is no
// further argument or it looks like an option itself. An empty argument is a valid empty value.
std::optional<std::string> OptionSet::take_next_value() {
  if (arguments_.size() < 2)
    return std::nullopt;
  size_t dashes = leading_dashes(arguments_[1]);
  if (dashes == 1 || dashes == 2)
    return std::nullopt;
  std::string value = arguments_[1];
  arguments_.erase(arguments_.begin() + 1);
  return value;
}

int OptionSet::reject(const std::string &why) {
  error_ = why;
  return 0;
}

int OptionSet::apply_value(Option &option, const std::optional<std::string> &value) {
  if (value && value->empty() && option.refuses_empty())
    return reject(option_name(option) + " needs a value that is not empty");
  if (option.apply(value))
    return 1;
  return reject(option_name(option) + (value ? " does not take the value \"" + *value + "\"" : " needs a value"));
}

int OptionSet::process_option(size_t dashes) {
  const std::string text = arguments_.front().substr(dashes);
  Option *option = find_option(text, dashes);
  if (!option)
    return reject("unknown option \"" + arguments_.front() + "\"");
  size_t equals = text.find('=');
  const std::string needs_value = option_name(*option) + " needs a value";

  switch (option->argumentKind()) {
  case ArgumentKind::None:
    if (dashes == 1) {
      if (text.size() > 1) {
        if (text[1] == '=')
          return reject(option_name(*option) + " takes no value");
        // Grouped letters (-qB): the rest is processed next as an argument of its own.
        arguments_.insert(arguments_.begin() + 1, "-" + text.substr(1));
      }
    } else if (equals != std::string::npos) {
      return reject(option_name(*option) + " takes no value");
    }
    return apply_value(*option, std::nullopt);

  case ArgumentKind::Required: {
    std::optional<std::string> value;
    if (dashes == 1 && text.size() > 1) {
      if (text[1] != '=')
        return reject(needs_value + " after \"=\" or as the next argument, not \"" + arguments_.front() + "\"");
      if (text.size() < 3)
        return reject(needs_value);
      value = text.substr(2);
    } else if (dashes == 2 && equals != std::string::npos) {
      if (equals + 1 == text.size())
        return reject(needs_value);
      value = text.substr(equals + 1);
    } else {
      value = take_next_value();
      if (!value)
        return reject(needs_value);
    }
    return apply_value(*option, value);
  }

  case ArgumentKind::Optional:
    // A value is only ever attached with '=' (-o=value, --name=value); the next argument is
    // never taken, so an optional value cannot swallow what follows.
    if (dashes == 1)
      return text.size() == 1 ? apply_value(*option, std::nullopt)
                              : (text[1] == '=' ? apply_value(*option, text.substr(2))
                                                : reject(option_name(*option) + " takes a value only after \"=\""));
    return apply_value(*option, equals == std::string::npos ? std::nullopt
                                                            : std::optional<std::string>(text.substr(equals + 1)));
  }
  return 0;
}

void OptionSet::print_usage(std::ostream &out) const {
  for (const Option *option : options_) {
    const std::string name = option->longOption();
    out << " -" << option->shortOption()[0] << " --" << name;
    int pad = kHelpColumn - 2 - static_cast<int>(name.size()) - 3 - 1;
    out << std::string(pad > 0 ? pad : 0, ' ');
    std::string help = option->shortHelp();
    while (help.size() > kHelpWidth) {
      size_t cut = help.substr(0, kHelpWidth).rfind(' ');
      // A run of 45 characters without a blank is cut hard.
      size_t drop = cut == std::string::npos ? kHelpWidth : cut + 1;
      if (cut == std::string::npos)
        cut = kHelpWidth;
      out << help.substr(0, cut) << "\n" << std::string(kHelpColumn, ' ');
      help.erase(0, drop);
    }
    out << help << "\n";
  }
}
