// The walk reaches directories whose paths are longer than the classic 260-character limit.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "io/dirwalk.h"

namespace {

class CountingVisitor : public FindVisitor {
public:
  void visit_file(const DirWalk &walk, const FindEntry &entry) override {
    files.push_back(walk.path() + entry.name);
  }
  std::vector<std::string> files;
};

TEST(DirWalkLongPath, FilesBelowLongPathsAreVisited) {
  char temp[MAX_PATH];
  ASSERT_GT(GetTempPathA(sizeof temp, temp), 0u);
  const std::string top = std::string(temp) + "dirwalk-long";
  const std::string component(60, 'd');
  std::vector<std::wstring> made;
  std::wstring wide = L"\\\\?\\" + std::wstring(top.begin(), top.end());
  CreateDirectoryW(wide.c_str(), nullptr);
  made.push_back(wide);
  // The walk joins the names with "/".
  std::string deep = top;
  for (int level = 0; level < 6; ++level) {
    deep += "/" + component;
    wide += L"\\" + std::wstring(component.begin(), component.end());
    ASSERT_TRUE(CreateDirectoryW(wide.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
    made.push_back(wide);
  }
  ASSERT_GT(deep.size(), 360u);
  const std::wstring file = wide + L"\\pkg-1.0-1.tar.xz";
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  CloseHandle(handle);

  CountingVisitor visitor;
  DirWalk(top).walk(visitor, 100);
  ASSERT_EQ(visitor.files.size(), 1u);
  EXPECT_EQ(visitor.files[0], deep + "/pkg-1.0-1.tar.xz");

  DeleteFileW(file.c_str());
  for (auto at = made.rbegin(); at != made.rend(); ++at)
    RemoveDirectoryW(at->c_str());
}

} // namespace
