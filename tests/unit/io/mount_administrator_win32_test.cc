// The mount table's administrator test counts the Administrators group in the token whether or
// not it is enabled, unlike the elevation test, which asks for an enabled membership.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "frame/process_security_win32.h"
#include "io/mount.h"
#include "test_log.h"

namespace {

struct AdministratorsSid {
  AdministratorsSid() {
    DWORD size = sizeof bytes;
    EXPECT_TRUE(CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, bytes, &size));
  }
  alignas(void *) unsigned char bytes[SECURITY_MAX_SID_SIZE];
};

bool token_holds(HANDLE token, PSID sid) {
  DWORD size = 0;
  GetTokenInformation(token, TokenGroups, nullptr, 0, &size);
  std::vector<unsigned char> buffer(size);
  if (size == 0 || !GetTokenInformation(token, TokenGroups, buffer.data(), size, &size))
    return false;
  const TOKEN_GROUPS *groups = reinterpret_cast<const TOKEN_GROUPS *>(buffer.data());
  for (DWORD i = 0; i < groups->GroupCount; ++i)
    if (EqualSid(groups->Groups[i].Sid, sid))
      return true;
  return false;
}

} // namespace

TEST(MountAdministrator, GroupHeldForDenyingOnlyStillMeansAllUsers) {
  QuietStdout quiet;
  fresh_test_log();
  AdministratorsSid admins;
  HANDLE process_token;
  ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE | TOKEN_IMPERSONATE, &process_token));
  if (!token_holds(process_token, admins.bytes)) {
    CloseHandle(process_token);
    read_mounts("C:\\chosen");
    EXPECT_EQ(root_install_for(), 526);
    GTEST_SKIP() << "the test runs without the Administrators group";
  }
  read_mounts("C:\\chosen");
  EXPECT_EQ(root_install_for(), 525);

  // A token in which the group only denies: what a not yet elevated administrator has.
  SID_AND_ATTRIBUTES deny_only = {admins.bytes, 0};
  HANDLE restricted = nullptr;
  ASSERT_TRUE(CreateRestrictedToken(process_token, 0, 1, &deny_only, 0, nullptr, 0, nullptr, &restricted));
  CloseHandle(process_token);
  ASSERT_TRUE(ImpersonateLoggedOnUser(restricted));
  const bool enabled_membership = process_security.is_administrator();
  read_mounts("C:\\chosen");
  const int chosen = root_install_for();
  RevertToSelf();
  CloseHandle(restricted);
  EXPECT_EQ(chosen, 525);
  if (enabled_membership)
    GTEST_SKIP() << "this system ignores deny-only groups in membership checks";
}
