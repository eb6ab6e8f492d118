// Orders the nodes of a directed graph so that every node comes after the nodes it leads to, with
// the members of each cycle next to each other (a strongly-connected-component walk). Iterative,
// so long dependency chains cannot exhaust a worker thread's stack.
#pragma once

#include <cstddef>
#include <limits>
#include <unordered_map>
#include <vector>

// Node is a small hashable value (a pointer, an index). successors(node, out) appends the nodes
// that node leads to, in the order they are to be followed. The roots are walked in the order
// given, skipping those already reached. Within a cycle, the node reached first comes last.
template <typename Node> class StrongComponentWalk {
public:
  template <typename Successors> void walk(const std::vector<Node> &roots, Successors successors) {
    for (const Node &root : roots)
      if (!number_.count(root))
        visit(root, successors);
  }

  const std::vector<Node> &order() const { return order_; }
  // How many nodes were reached.
  size_t visited() const { return counter_; }

private:
  static constexpr size_t kDone = std::numeric_limits<size_t>::max();

  struct Frame {
    Node node;
    std::vector<Node> successors;
    size_t next;
    size_t low;
  };

  template <typename Successors> void enter(const Node &node, Successors &successors) {
    ++counter_;
    number_[node] = counter_;
    stack_.push_back(node);
    frames_.push_back(Frame{node, {}, 0, counter_});
    successors(node, frames_.back().successors);
  }

  template <typename Successors> void visit(const Node &root, Successors &successors) {
    enter(root, successors);
    while (!frames_.empty()) {
      Frame &frame = frames_.back();
      if (frame.next < frame.successors.size()) {
        Node next = frame.successors[frame.next++];
        auto found = number_.find(next);
        if (found == number_.end())
          enter(next, successors);
        else if (found->second < frame.low)
          frame.low = found->second;
        continue;
      }
      size_t result = frame.low;
      size_t own = number_[frame.node];
      if (frame.low == own) {
        // frame.node roots a component: everything above it on the stack belongs to it.
        Node popped;
        do {
          popped = stack_.back();
          stack_.pop_back();
          order_.push_back(popped);
          number_[popped] = kDone;
        } while (!(popped == frame.node));
        result = own;
      }
      frames_.pop_back();
      if (!frames_.empty() && result < frames_.back().low)
        frames_.back().low = result;
    }
  }

  std::unordered_map<Node, size_t> number_;
  std::vector<Node> stack_;
  std::vector<Frame> frames_;
  std::vector<Node> order_;
  size_t counter_ = 0;
};
