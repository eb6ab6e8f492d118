// The post-install phase's bookkeeping: which scripts are left in "/etc/postinstall" besides the
// ones the packages recorded, and the text that lists the scripts that failed.
#pragma once

#include <string>
#include <vector>

#include "install/script.h"

// Every file below the directory (native path), at any depth, whose name does not end in ".done",
// as "/etc/postinstall/" + its path relative to the directory with "/" separators, in name order.
std::vector<Script> scripts_left_in(const std::string &native_directory);

// Removes from leftovers, for each recorded script, the first script equal to it.
void drop_recorded(std::vector<Script> &leftovers, const std::vector<Script> &recorded);

// For each batch with failures: "Package: " + batch + "\r\n" once, then per script that did not
// succeed "\t" + its base name + " " + what became of it (ScriptResult::outcome_text) + "\r\n":
// one that failed, one that could not be run and one that was ended alike.
class ScriptFailures {
public:
  void start_batch(const std::string &batch) {
    batch_ = batch;
    batch_listed_ = false;
  }
  void add(const Script &script, const ScriptResult &result);
  const std::string &text() const { return text_; }

private:
  std::string text_;
  std::string batch_;
  bool batch_listed_ = false;
};
