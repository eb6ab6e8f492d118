#include "packages/interned_text.h"

#include <mutex>
#include <unordered_set>

const std::string &interned_text(const std::string &text) {
  static const std::string empty;
  if (text.empty())
    return empty;
  // Never destroyed: records referring to the copies may outlive static destruction order.
  static std::mutex &guard = *new std::mutex;
  static std::unordered_set<std::string> &copies = *new std::unordered_set<std::string>;
  std::lock_guard<std::mutex> hold(guard);
  // Nodes of an unordered set stay where they are when it grows, so the references stay valid.
  return *copies.insert(text).first;
}
