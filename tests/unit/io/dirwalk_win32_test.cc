// The walk reaches directories whose paths are longer than the classic 260-character limit.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "frame/utf8.h"
#include "io/dirwalk_win32.h"
#include "io/filename.h"
#include "io/io_stream.h"

namespace {

class CountingVisitor : public FindVisitor {
public:
  void visit_file(const DirWalk &walk, const FindEntry &entry) override {
    files.push_back(walk.path() + entry.name);
    sizes.push_back(entry.size);
  }
  std::vector<std::string> files;
  std::vector<uint64_t> sizes;
};

std::string temp_directory() {
  char temp[MAX_PATH];
  EXPECT_GT(GetTempPathA(sizeof temp, temp), 0u);
  return temp;
}

TEST(DirWalkLongPath, FilesBelowLongPathsAreVisited) {
  const std::string top = temp_directory() + "dirwalk-long";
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

// The walk's names open the very files it found: one encoding on the way out and back in.
TEST(DirWalkNames, NamesOutsideAsciiAreEnteredAndOpened) {
  const std::string top = temp_directory() + "dirwalk-names";
  const std::wstring wide_top = L"\\\\?\\" + std::wstring(top.begin(), top.end());
  const std::wstring directory = wide_top + L"\\caf\u00e9", file = directory + L"\\na\u00efve-\u3042.txt";
  CreateDirectoryW(wide_top.c_str(), nullptr);
  ASSERT_TRUE(CreateDirectoryW(directory.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS);
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(handle, "12345", 5, &written, nullptr);
  CloseHandle(handle);

  CountingVisitor visitor;
  DirWalk(top).walk(visitor, 1);
  ASSERT_EQ(visitor.files.size(), 1u) << "the subdirectory is entered";
  EXPECT_EQ(visitor.files[0], top + "/caf\xc3\xa9/na\xc3\xafve-\xe3\x81\x82.txt");
  EXPECT_EQ(visitor.sizes[0], 5u);
  EXPECT_EQ(size_of_url("file://" + visitor.files[0]), 5u);
  std::unique_ptr<io_stream> in = io_stream::open("file://" + visitor.files[0], "rb", 0);
  ASSERT_TRUE(in);
  char buffer[8] = {};
  EXPECT_EQ(in->read(buffer, sizeof buffer), 5);
  in.reset();

  DeleteFileW(file.c_str());
  RemoveDirectoryW(directory.c_str());
  RemoveDirectoryW(wide_top.c_str());
}

// The longest name Windows allows, 255 UTF-16 units, takes 765 bytes in UTF-8 when each unit
// needs three; the entry keeps it whole. (The host under Wine keeps names to 255 bytes, so the
// record is made here rather than found on a disk.)
TEST(DirWalkNames, LongNamesArriveWhole) {
  WIN32_FIND_DATAW found = {};
  found.dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
  found.nFileSizeLow = 9;
  std::wstring name;
  for (int i = 0; i < 255; ++i)
    name.push_back(static_cast<wchar_t>(0x3042 + i % 80));
  name.copy(found.cFileName, name.size());
  const FindEntry entry = find_entry(found);
  EXPECT_EQ(entry.name.size(), 765u);
  EXPECT_EQ(entry.name, wide_to_utf8(name));
  EXPECT_EQ(entry.size, 9u);
  EXPECT_FALSE(entry.is_directory());
}

} // namespace
