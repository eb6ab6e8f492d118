#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "frame/process_security_win32.h"
#include "test_log.h"

namespace {

// SIDs made independently of the code under test.
struct Sid {
  explicit Sid(WELL_KNOWN_SID_TYPE type) {
    DWORD size = sizeof bytes;
    EXPECT_TRUE(CreateWellKnownSid(type, nullptr, bytes, &size));
  }
  explicit Sid(PSID sid) { EXPECT_TRUE(CopySid(sizeof bytes, bytes, sid)); }
  PSID get() { return bytes; }
  alignas(void *) unsigned char bytes[SECURITY_MAX_SID_SIZE];
};

Sid token_sid(TOKEN_INFORMATION_CLASS what) {
  HANDLE token;
  EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
  alignas(void *) unsigned char buffer[512];
  DWORD size;
  EXPECT_TRUE(GetTokenInformation(token, what, buffer, sizeof buffer, &size));
  CloseHandle(token);
  PSID sid = what == TokenUser ? reinterpret_cast<TOKEN_USER *>(buffer)->User.Sid
                               : reinterpret_cast<TOKEN_PRIMARY_GROUP *>(buffer)->PrimaryGroup;
  return Sid(sid);
}

std::string sid_text(PSID sid) {
  char *text = nullptr;
  if (!ConvertSidToStringSidA(sid, &text))
    return "(invalid)";
  std::string result = text;
  LocalFree(text);
  return result;
}

struct Entry {
  std::string sid;
  unsigned flags;
  DWORD mask;
  bool operator==(const Entry &other) const {
    return sid == other.sid && flags == other.flags && mask == other.mask;
  }
};

std::ostream &operator<<(std::ostream &out, const Entry &e) {
  return out << "{" << e.sid << " flags " << std::hex << e.flags << " mask " << e.mask << std::dec << "}";
}

std::vector<Entry> read_back(PSECURITY_DESCRIPTOR descriptor) {
  BOOL present = FALSE, defaulted = TRUE;
  PACL acl = nullptr;
  EXPECT_TRUE(GetSecurityDescriptorDacl(descriptor, &present, &acl, &defaulted));
  EXPECT_TRUE(present);
  EXPECT_FALSE(defaulted);
  std::vector<Entry> entries;
  if (!acl)
    return entries;
  for (DWORD i = 0; i < acl->AceCount; ++i) {
    void *ace;
    EXPECT_TRUE(GetAce(acl, i, &ace));
    auto *allowed = static_cast<ACCESS_ALLOWED_ACE *>(ace);
    EXPECT_EQ(allowed->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);
    entries.push_back({sid_text(&allowed->SidStart), allowed->Header.AceFlags, allowed->Mask});
  }
  return entries;
}

// Some systems (Wine among them) cannot change a token's default owner or primary group. The
// error the system gives when asked directly, or 0 when it complies.
DWORD token_change_error(TOKEN_INFORMATION_CLASS what, PSID sid) {
  HANDLE token;
  EXPECT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY | TOKEN_ADJUST_DEFAULT, &token));
  static_assert(sizeof(TOKEN_OWNER) == sizeof(TOKEN_PRIMARY_GROUP), "both hold one SID pointer");
  TOKEN_OWNER value = {sid};
  DWORD error = SetTokenInformation(token, what, &value, sizeof value) ? 0 : GetLastError();
  CloseHandle(token);
  return error;
}

DWORD owner_change_error() { return token_change_error(TokenOwner, token_sid(TokenUser).get()); }

// The failure lines that are the system's refusals rather than the program's faults: a refused
// default owner stops the initialisation, so nothing after it can fail.
std::vector<std::string> expected_failures() {
  std::vector<std::string> lines;
  if (DWORD error = owner_change_error())
    lines.push_back("SetTokenInformation(owner) failed: " + std::to_string(error));
  return lines;
}

std::vector<std::string> failure_lines(const std::vector<std::string> &messages) {
  std::vector<std::string> lines;
  for (const std::string &line : messages)
    if (line.find(" failed: ") != std::string::npos)
      lines.push_back(line);
  return lines;
}

const DWORD kRead = FILE_GENERIC_READ;
const DWORD kWrite = FILE_GENERIC_WRITE;
const DWORD kExecute = FILE_GENERIC_EXECUTE;
const DWORD kNoReadAccess = READ_CONTROL | FILE_READ_ATTRIBUTES;
const unsigned kInherit = INHERIT_ONLY_ACE | OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE;

class ProcessSecurityTest : public ::testing::Test {
protected:
  // Installing for the current user only leaves the token's group alone.
  void SetUp() override { security.initialise(false); }
  QuietStdout quiet;
  TestLog &log = fresh_test_log();
  ProcessSecurity security;
  std::string user = sid_text(token_sid(TokenUser).get());
  std::string everyone = sid_text(Sid(WinWorldSid).get());
  std::string null_sid = sid_text(Sid(WinNullSid).get());
  std::string creator_owner = sid_text(Sid(WinCreatorOwnerSid).get());
  std::string creator_group = sid_text(Sid(WinCreatorGroupSid).get());

  std::vector<Entry> entries_for(mode_t mode, PSID owner = nullptr, PSID group = nullptr) {
    PSECURITY_DESCRIPTOR made = security.make_security_descriptor("C:\\x", owner, group, mode, descriptor, acl);
    EXPECT_EQ(made, &descriptor);
    SECURITY_DESCRIPTOR_CONTROL control;
    DWORD revision;
    EXPECT_TRUE(GetSecurityDescriptorControl(made, &control, &revision));
    EXPECT_TRUE(control & SE_DACL_PROTECTED);
    PSID sid;
    BOOL defaulted;
    // New objects take the token's default owner and primary group.
    EXPECT_TRUE(GetSecurityDescriptorOwner(made, &sid, &defaulted));
    EXPECT_EQ(sid, nullptr);
    EXPECT_TRUE(GetSecurityDescriptorGroup(made, &sid, &defaulted));
    EXPECT_EQ(sid, nullptr);
    return read_back(made);
  }

  SECURITY_DESCRIPTOR descriptor;
  AclStorage acl;
};

} // namespace

TEST_F(ProcessSecurityTest, InitialiseReportsNoFailure) {
  EXPECT_EQ(failure_lines(log.messages()), expected_failures());
  std::vector<std::string> lines = log.messages();
  bool rights_reported = false;
  for (const std::string &line : lines)
    rights_reported |= line == "User has backup/restore rights" || line == "User has NO backup/restore rights";
  EXPECT_TRUE(rights_reported);
  // A second call changes nothing and logs nothing.
  security.initialise(false);
  EXPECT_EQ(log.messages(), lines);
}

TEST_F(ProcessSecurityTest, AllUsersInstallationGroupsNewFilesWithAdministrators) {
  const std::string admins = sid_text(Sid(WinBuiltinAdministratorsSid).get());
  ProcessSecurity all_users;
  const size_t before = log.messages().size();
  all_users.initialise(true);
  std::vector<std::string> lines = log.messages();
  auto switched = std::find(lines.begin(), lines.end(), "Changing gid to Administrators");
  if (owner_change_error()) {
    EXPECT_EQ(switched, lines.end()) << "a refused default owner ends the initialisation before the group";
    EXPECT_EQ(failure_lines(std::vector<std::string>(lines.begin() + before, lines.end())), expected_failures());
    return;
  }
  ASSERT_NE(switched, lines.end());
  SECURITY_DESCRIPTOR descriptor;
  AclStorage acl;
  std::vector<Entry> entries = read_back(all_users.make_security_descriptor("C:\\x", nullptr, nullptr, 0644, descriptor, acl));
  ASSERT_EQ(entries.size(), 3u);
  const std::string group_now = sid_text(token_sid(TokenPrimaryGroup).get());
  EXPECT_EQ(entries[1].sid, group_now);
  if (group_now == admins) {
    EXPECT_TRUE(switched + 1 == lines.end() || switched[1].find(" failed: ") == std::string::npos);
    all_users.restore_initial_group();
    return;
  }
  // The system refused: the failure is the system's own answer.
  DWORD refused = token_change_error(TokenPrimaryGroup, Sid(WinBuiltinAdministratorsSid).get());
  EXPECT_NE(refused, 0u);
  ASSERT_NE(switched + 1, lines.end());
  EXPECT_EQ(switched[1], "SetTokenInformation() failed: " + std::to_string(refused));
}

TEST_F(ProcessSecurityTest, AdministratorTestAgreesWithTheSystem) {
  BOOL member = FALSE;
  ASSERT_TRUE(CheckTokenMembership(nullptr, Sid(WinBuiltinAdministratorsSid).get(), &member));
  EXPECT_EQ(security.is_administrator(), member != FALSE);
}

TEST_F(ProcessSecurityTest, DescriptorsFollowTheModeBits) {
  // Given explicitly: the token's group is known only when the initialisation got that far.
  Sid group_sid = token_sid(TokenPrimaryGroup);
  const std::string group = sid_text(group_sid.get());
  const DWORD owner_rw = 0x1F019F, owner_all = FILE_ALL_ACCESS;
  struct Case {
    mode_t mode;
    std::vector<Entry> expected;
  } cases[] = {
      {0644, {{user, 0, owner_rw}, {group, 0, kRead}, {everyone, 0, kRead}}},
      {0755, {{user, 0, owner_all}, {group, 0, kRead | kExecute}, {everyone, 0, kRead | kExecute}}},
      // Writing and executing without sticky lets the class delete entries of the directory.
      {0771,
       {{user, 0, owner_all},
        {group, 0, kRead | kWrite | kExecute | FILE_DELETE_CHILD},
        {everyone, 0, kNoReadAccess | kExecute}}},
      // The owner may delete children only with both write and execute.
      {0600, {{user, 0, owner_rw}, {group, 0, kNoReadAccess}, {everyone, 0, kNoReadAccess}}},
      {0100, {{user, 0, 0x1F01BF}, {group, 0, kNoReadAccess}, {everyone, 0, kNoReadAccess}}},
      {06755,
       {{user, 0, owner_all},
        {group, 0, kRead | kExecute},
        {everyone, 0, kRead | kExecute},
        {null_sid, 0, 6}}},
      {01777 | 040000,
       {{user, 0, owner_all},
        {group, 0, kRead | kWrite | kExecute},
        {everyone, 0, kRead | kWrite | kExecute},
        {null_sid, 0, 1},
        {creator_owner, kInherit, owner_all},
        {creator_group, kInherit, kRead | kExecute},
        {everyone, kInherit, kRead | kExecute}}},
      {0750 | 040000,
       {{user, 0, owner_all},
        {group, 0, kRead | kExecute},
        {everyone, 0, kNoReadAccess},
        {creator_owner, kInherit, owner_all},
        {creator_group, kInherit, kRead | kExecute},
        {everyone, kInherit, kNoReadAccess}}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(entries_for(c.mode, nullptr, group_sid.get()), c.expected) << "mode " << std::oct << c.mode;
  EXPECT_EQ(failure_lines(log.messages()), expected_failures());
}

TEST_F(ProcessSecurityTest, GivenOwnerAndGroupReplaceTheDefaults) {
  Sid users(WinBuiltinUsersSid), admins(WinBuiltinAdministratorsSid);
  std::vector<Entry> entries = entries_for(0640, users.get(), admins.get());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].sid, sid_text(users.get()));
  EXPECT_EQ(entries[1].sid, sid_text(admins.get()));
}

TEST_F(ProcessSecurityTest, GroupSwitchChangesTheTokensPrimaryGroup) {
  const std::string initial = sid_text(token_sid(TokenPrimaryGroup).get());
  const std::string admins = sid_text(Sid(WinBuiltinAdministratorsSid).get());
  const DWORD refused = token_change_error(TokenPrimaryGroup, token_sid(TokenPrimaryGroup).get());
  const size_t before = log.messages().size();
  security.set_group_to_administrators();
  std::vector<std::string> lines = log.messages();
  ASSERT_GT(lines.size(), before);
  EXPECT_EQ(lines[before], "Changing gid to Administrators");
  if (refused) {
    ASSERT_EQ(lines.size(), before + 2);
    EXPECT_EQ(lines[before + 1], "SetTokenInformation() failed: " + std::to_string(refused));
    std::vector<Entry> entries = entries_for(0644);
    if (owner_change_error()) {
      // The initialisation stopped before it read the group: descriptors go without that entry,
      // and without a log line for every file.
      ASSERT_EQ(entries.size(), 2u);
      EXPECT_EQ(entries[1].sid, everyone);
      EXPECT_EQ(log.messages().size(), before + 2);
    } else {
      EXPECT_EQ(entries[1].sid, initial);
    }
    return;
  }
  EXPECT_EQ(lines.size(), before + 1);
  EXPECT_EQ(sid_text(token_sid(TokenPrimaryGroup).get()), admins);
  // Descriptors name the group that new objects now get.
  EXPECT_EQ(entries_for(0644)[1].sid, admins);

  security.restore_initial_group();
  EXPECT_EQ(log.messages().back(), "Changing gid back to original");
  EXPECT_EQ(sid_text(token_sid(TokenPrimaryGroup).get()), initial);
  EXPECT_EQ(entries_for(0644)[1].sid, initial);
}

TEST(WindowsVersion, IsReadOnceForTheProcess) {
  const OSVERSIONINFOA &version = ProcessSecurity::windows_version();
  EXPECT_EQ(&version, &ProcessSecurity::windows_version());
  EXPECT_EQ(version.dwPlatformId, static_cast<DWORD>(VER_PLATFORM_WIN32_NT));
  EXPECT_GE(version.dwMajorVersion, 5u);
}
