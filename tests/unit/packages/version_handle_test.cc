/*
 * Checks that version handles share ownership of a record, and that a handle to nothing still
 * leads to a usable null record. Records that count their own destruction show when the last
 * handle lets go. Equality and set order are checked together because they treat letter case
 * differently.
 */
#include <gtest/gtest.h>

#include <set>

#include "packages/install_source.h"
#include "packages/version_handle.h"
#include "packages/zelpackage.h"

namespace {

// Counts the records destroyed, so a test sees exactly when the last handle lets go.
class CountedVersion : public zelpackage {
public:
  // The counter is kept by reference, so it must outlive the record.
  CountedVersion(const std::string &name, const std::string &version, int &destroyed)
      : zelpackage(name, package_binary), destroyed_(destroyed) {
    set_canonical_version(version);
  }
  ~CountedVersion() override { ++destroyed_; }

private:
  int &destroyed_;
};

} // namespace

TEST(VersionHandle, LastHandleDestroysTheRecord) {
  int destroyed = 0;
  {
    VersionHandle first(new CountedVersion("foo", "1.0-1", destroyed));
    {
      VersionHandle copy(first);
      VersionHandle assigned;
      assigned = copy;
      // Self-assignment must not release the record on the way.
      assigned = assigned;
      // Both handles refer to one record, so the set keeps a single member.
      std::set<VersionHandle> set{first, copy};
      EXPECT_EQ(set.size(), 1u);
    }
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(first->name(), "foo");
    // Overwriting the only handle releases the record at once.
    first = VersionHandle(new CountedVersion("foo", "2.0-1", destroyed));
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(first->canonical_version(), "2.0-1");
  }
  // One destruction came from the overwrite and the second from the remaining handle leaving its
  // scope.
  EXPECT_EQ(destroyed, 2);
}

TEST(VersionHandle, NullHandleRefersToTheNullRecord) {
  VersionHandle null, from_nothing(nullptr), from_null_record(&_defaultversion::instance());
  // All three ways of making a null handle must end at the same shared record, whose members can
  // be called without a check and give empty values.
  for (const VersionHandle *v : {&null, &from_nothing, &from_null_record}) {
    EXPECT_FALSE(*v);
    EXPECT_EQ(v->record(), &_defaultversion::instance());
    EXPECT_EQ((*v)->name(), "");
    EXPECT_EQ((*v)->canonical_version(), "");
    EXPECT_EQ((*v)->status(), 0);
    EXPECT_EQ((*v)->first_file(), "");
    EXPECT_FALSE((*v)->is_accessible(internet_install));
    EXPECT_EQ(*v, null);
  }
  // Changes to the shared null record are ignored.
  null->set_canonical_version("1.0");
  null->set_short_description("text");
  null->set_picked_flag(true);
  null->add_script("/etc/postinstall/foo.sh");
  null->set_source_package_spec(PackageRequirement("foo"));
  EXPECT_EQ(null->canonical_version(), "");
  EXPECT_EQ(null->short_description(), "");
  EXPECT_FALSE(null->picked);
  EXPECT_TRUE(null->scripts().empty());
  EXPECT_EQ(null->source_package_spec().package_name(), "");
  EXPECT_FALSE(null->source_package());
  // A record without a name counts as null too.
  EXPECT_FALSE(VersionHandle(new zelpackage("", package_binary)));
  EXPECT_TRUE(VersionHandle(new zelpackage("foo", package_binary)));
}

TEST(VersionHandle, EqualityIsExactWhileTheSetOrderIgnoresCase) {
  auto make = [](const char *name, const char *version) {
    VersionHandle v(new zelpackage(name, package_binary));
    v->set_canonical_version(version);
    return v;
  };
  VersionHandle a = make("foo", "1.0-1");
  EXPECT_EQ(a, make("foo", "1.0-1"));
  EXPECT_NE(a, make("foo", "1.0-2"));
  EXPECT_NE(a, make("bar", "1.0-1"));
  VersionHandle upper = make("FOO", "1.0-1");
  EXPECT_NE(a, upper);
  // Neither sorts before the other, so a set would treat the two as duplicates even though they
  // compare unequal.
  EXPECT_FALSE(a < upper);
  EXPECT_FALSE(upper < a);
  EXPECT_NE(a, VersionHandle());
  EXPECT_TRUE(VersionHandle() < a);
}
