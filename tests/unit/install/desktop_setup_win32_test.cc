#include "install/desktop_setup_win32.h"

#include <objbase.h>

#include "install/start_batch.h"
#include "scratch_root_win32.h"
#include "scripted_boxes.h"
#include "test_log.h"

namespace {

using scratch::ScratchRoot;
using scratch::utf8;
namespace fs = std::filesystem;

struct LinkFields {
  std::wstring target, arguments, directory, icon;
  int icon_index = -1;
};

// Reads a shortcut back through the shell-link object, as the shell would.
bool read_link(const std::wstring &file, LinkFields &fields) {
  IShellLinkW *link = nullptr;
  if (FAILED(create_shell_link(&link)))
    return false;
  IPersistFile *persist = nullptr;
  bool read = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&persist))) &&
              SUCCEEDED(persist->Load(file.c_str(), STGM_READ));
  if (read) {
    wchar_t text[1024];
    read = SUCCEEDED(link->GetPath(text, 1024, nullptr, SLGP_RAWPATH));
    fields.target = text;
    read = read && SUCCEEDED(link->GetArguments(text, 1024));
    fields.arguments = text;
    read = read && SUCCEEDED(link->GetWorkingDirectory(text, 1024));
    fields.directory = text;
    read = read && SUCCEEDED(link->GetIconLocation(text, 1024, &fields.icon_index));
    fields.icon = text;
  }
  if (persist)
    persist->Release();
  link->Release();
  return read;
}

std::wstring wide(const std::string &text) {
  std::wstring out;
  utf8_to_wide(text, out);
  return out;
}

class Shortcuts : public ::testing::Test {
protected:
  Shortcuts() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  ~Shortcuts() override { CoUninitialize(); }

  ShortcutDetails details(const fs::path &folder) const {
    ShortcutDetails details;
    details.folder = utf8(folder);
    details.title = "Zelvan64 Terminal";
    details.target = root_.native("bin\\mintty");
    details.arguments = kTerminalArguments;
    details.icon = root_.native("Zelvan-Terminal.ico");
    return details;
  }

  QuietStdout quiet_;
  TestLog &log_ = fresh_test_log();
  ScratchRoot root_;
};

TEST_F(Shortcuts, MadeInFoldersWithNamesOutsideTheCodePageAndLongPaths) {
  // A profile name no single-byte code page holds, and a folder deep enough that the shortcut's
  // name passes the classic limit of 260 characters.
  const fs::path profile = root_.path() / L"J\u00f6rg \u03a9\u03bc\u03ad\u03b3\u03b1 \u684c\u9762";
  const fs::path deep = profile / std::wstring(120, L'd') / std::wstring(120, L'e') / L"Zelvan";
  for (const fs::path &folder : {profile / L"Desktop", deep}) {
    SCOPED_TRACE(utf8(folder));
    ShellLinkSource links; // none given: makes its own
    const ShortcutDetails wanted = details(folder);
    ASSERT_EQ(make_shortcut(links, wanted), ShortcutResult::made) << log_.messages().back();
    std::wstring file = wide(shortcut_file(wanted.folder, wanted.title));
    if (file.size() >= MAX_PATH)
      file = L"\\\\?\\" + file;
    LinkFields fields;
    ASSERT_TRUE(read_link(file, fields));
    EXPECT_EQ(fields.target, wide(wanted.target));
    EXPECT_EQ(fields.arguments, L"-i /Zelvan-Terminal.ico -");
    EXPECT_EQ(fields.directory, L"");
    EXPECT_EQ(fields.icon, wide(wanted.icon));
    EXPECT_EQ(fields.icon_index, 0);
  }
}

TEST_F(Shortcuts, AGivenObjectIsUsedAndAnExistingShortcutIsLeftAsItIs) {
  IShellLinkW *given = nullptr;
  ASSERT_HRESULT_SUCCEEDED(create_shell_link(&given));
  {
    ShellLinkSource links(given);
    EXPECT_EQ(links.get(), given);
    root_.write("Desktop\\Zelvan64 Terminal.lnk", "the user's own");
    EXPECT_EQ(make_shortcut(links, details(root_.path("Desktop"))), ShortcutResult::exists);
    EXPECT_EQ(root_.read("Desktop\\Zelvan64 Terminal.lnk"), "the user's own");
    EXPECT_EQ(make_shortcut(links, details(root_.path("Start Menu\\Zelvan"))), ShortcutResult::made);
    EXPECT_TRUE(fs::exists(root_.path("Start Menu\\Zelvan\\Zelvan64 Terminal.lnk")));
  }
  // Still the caller's: the source did not release it.
  EXPECT_EQ(given->Release(), 0u);
}

TEST_F(Shortcuts, AFailureIsLoggedAtPlainLevel) {
  ShellLinkSource links;
  ShortcutDetails bad = details(root_.path("Desktop"));
  bad.title = "no?name*";
  EXPECT_EQ(make_shortcut(links, bad), ShortcutResult::failed);
  bool logged = false;
  for (const LogEntry &entry : log_.entries())
    logged |= entry.level == 2 && entry.text.find("Cannot make shortcut ") != std::string::npos;
  EXPECT_TRUE(logged);
}

class DesktopFiles : public ::testing::Test {
protected:
  QuietStdout quiet_;
  TestLog &log_ = fresh_test_log();
  ScratchRoot root_;
};

TEST_F(DesktopFiles, IconsAndBatchFileWithoutShortcuts) {
  // A small icon of an older kind is replaced, a large one kept; an existing batch file stays.
  root_.write("Zelvan.ico", std::string(7022, 'o'));
  root_.write("Zelvan-Terminal.ico", std::string(7023, 'k'));
  EXPECT_TRUE(desktop_setup(false, false, true, nullptr, GetModuleHandleW(nullptr), true));
  const std::string icon = root_.read("Zelvan.ico");
  ASSERT_GT(icon.size(), 6u);
  EXPECT_EQ(icon.substr(0, 4), std::string("\0\0\1\0", 4)) << "a Windows icon file";
  EXPECT_EQ(root_.read("Zelvan-Terminal.ico"), std::string(7023, 'k'));
  std::string expected;
  ASSERT_TRUE(start_batch_for_root(root_.native(), expected));
  EXPECT_EQ(root_.read("Zelvan.bat"), expected);
  EXPECT_FALSE(fs::exists(root_.path("Zelvan.bat.tmp")));

  root_.write("Zelvan.bat", "mine\r\n");
  fs::remove(root_.path("Zelvan-Terminal.ico"));
  EXPECT_TRUE(desktop_setup(false, false, true, nullptr, GetModuleHandleW(nullptr), true));
  EXPECT_EQ(root_.read("Zelvan.bat"), "mine\r\n");
  EXPECT_EQ(root_.read("Zelvan-Terminal.ico").substr(0, 4), std::string("\0\0\1\0", 4));
}

// A program that holds no icon says so in the system's box and leaves ending the run to its page.
TEST_F(DesktopFiles, MissingIconResourcesAreReportedAndNothingIsWritten) {
  ScriptedBoxes boxes;
  const bool done = desktop_setup(true, true, true, nullptr, GetModuleHandleW(L"kernel32.dll"), true);
  EXPECT_FALSE(done);
  ASSERT_EQ(boxes.shown().size(), 1u);
  EXPECT_EQ(boxes.shown()[0].caption, "FindResource failed");
  EXPECT_EQ(boxes.shown()[0].type, static_cast<unsigned>(MB_OK | MB_ICONERROR));
  EXPECT_EQ(log_.messages().back(), "mbox fatal: " + boxes.shown()[0].text);
  EXPECT_FALSE(fs::exists(root_.path("Zelvan.ico")));
  EXPECT_FALSE(fs::exists(root_.path("Zelvan.bat")));
}

// The batch file run by cmd.exe for roots whose names hold "&", "^", "%" and letters outside ASCII:
// it reaches the root's bin directory, and no part of a name runs as a command.
TEST_F(DesktopFiles, TheBatchFileEntersTheBinDirectoryOfAnAwkwardRoot) {
  for (const wchar_t *name : {L"p&q^r%PATH%s", L"x&injected", L"Zelv\u00e4n", L"\u0416&%x%"}) {
    SCOPED_TRACE(utf8(name));
    const fs::path root = root_.path() / name;
    fs::create_directories(root / L"bin");
    std::ofstream(root / L"bin" / L"bash.bat") << "@cd > cwd.txt\r\n";
    // What an unquoted "x&injected\bin" would start, relative to where the batch starts.
    const fs::path start = root_.path() / L"start";
    fs::create_directories(start / L"injected");
    std::ofstream(start / L"injected" / L"bin.bat") << "@echo ran > \"%~dp0..\\injected.txt\"\r\n";
    std::string text;
    ASSERT_TRUE(start_batch_for_root(utf8(root), text));
    std::ofstream(start / L"Zelvan.bat", std::ios::binary) << text;

    std::wstring command = L"cmd.exe /c Zelvan.bat";
    STARTUPINFOW startup = {sizeof startup};
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                               start.c_str(), &startup, &process));
    EXPECT_EQ(WaitForSingleObject(process.hProcess, 30000), WAIT_OBJECT_0);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    std::ifstream cwd(root / L"bin" / L"cwd.txt");
    std::string line;
    std::getline(cwd, line);
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    // A root outside ASCII is entered by its short name.
    std::error_code error;
    EXPECT_TRUE(fs::equivalent(fs::u8path(line), root / L"bin", error)) << line;
    EXPECT_FALSE(fs::exists(start / L"injected.txt"));
  }
}

} // namespace
