/*
 * Checks the order in which a graph walk lists its nodes. A dependency comes before the nodes that
 * need it, and the members of a cycle stay next to each other. The walk asks a callback for the
 * dependencies of a node, so a graph can be a map or be computed on the fly.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "packages/strong_components.h"

namespace {

typedef std::map<int, std::vector<int>> Graph;

// Roots are handed over in ascending order, because the map is sorted. A node without an entry
// gets no dependencies.
StrongComponentWalk<int> walk_all(const Graph &graph) {
  std::vector<int> roots;
  for (const auto &node : graph)
    roots.push_back(node.first);
  StrongComponentWalk<int> walk;
  walk.walk(roots, [&](int node, std::vector<int> &out) {
    auto found = graph.find(node);
    if (found != graph.end())
      out = found->second;
  });
  return walk;
}

} // namespace

TEST(StrongComponentWalk, DependenciesComeFirstAndCyclesStayTogether) {
  struct Case {
    const char *what;
    Graph graph;
    std::vector<int> order;
  } cases[] = {
      {"chain", {{1, {2}}, {2, {3}}, {3, {}}}, {3, 2, 1}},
      {"two nodes needing each other, the first reached last", {{1, {2}}, {2, {1}}, {3, {}}}, {2, 1, 3}},
      {"cycle through a dependency", {{1, {2}}, {2, {3}}, {3, {2, 4}}, {4, {}}}, {4, 3, 2, 1}},
      {"cycle reached from two sides",
       {{1, {3}}, {2, {3}}, {3, {4}}, {4, {5}}, {5, {3}}},
       {5, 4, 3, 1, 2}},
      {"self dependency", {{1, {1}}, {2, {1}}}, {1, 2}},
      {"shared dependency visited once", {{1, {3}}, {2, {3}}, {3, {}}}, {3, 1, 2}},
  };
  // In the cycle reached from two sides, root 1 leads through 3, 4 and 5 and back to 3. That gives
  // 5, 4, 3, then 1, and root 2 adds only itself.
  for (const Case &c : cases) {
    StrongComponentWalk<int> walk = walk_all(c.graph);
    EXPECT_EQ(walk.order(), c.order) << c.what;
    EXPECT_EQ(walk.visited(), c.graph.size()) << c.what;
  }
}

TEST(StrongComponentWalk, LongChainNeedsNoDeepStack) {
  const int length = 50000;
  StrongComponentWalk<int> walk;
  walk.walk({0}, [&](int node, std::vector<int> &out) {
    if (node + 1 < length)
      out.push_back(node + 1);
  });
  ASSERT_EQ(walk.order().size(), static_cast<size_t>(length));
  EXPECT_EQ(walk.order().front(), length - 1);
  EXPECT_EQ(walk.order().back(), 0);
}
