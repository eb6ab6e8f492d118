// Reports the terminal shortcuts the last page may have made, read back through the shell-link
// object as the shell reads them: one line per place, in UTF-8.
//
//   link_reader [--remove]   (--remove deletes them first, so that a test starts from none)
//
//   all-programs C:\ProgramData\...\Programs\Zelvan\Zelvan64 Terminal.lnk: missing
//   user-desktop C:\users\...\Desktop\Zelvan64 Terminal.lnk: target=... | arguments=... | directory= | icon=...,0
#include <windows.h>
#include <shlobj.h>
#include <knownfolders.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "frame/utf8.h"

namespace {

std::wstring folder(const KNOWNFOLDERID &id) {
  PWSTR path = nullptr;
  std::wstring out;
  if (SUCCEEDED(SHGetKnownFolderPath(id, KF_FLAG_DEFAULT, nullptr, &path)))
    out = path;
  CoTaskMemFree(path);
  return out;
}

std::string read_link(const std::wstring &file) {
  if (GetFileAttributesW(file.c_str()) == INVALID_FILE_ATTRIBUTES)
    return "missing";
  IShellLinkW *link = nullptr;
  IPersistFile *persist = nullptr;
  std::string out = "unreadable";
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void **>(&link))) &&
      SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void **>(&persist))) &&
      SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
    wchar_t target[1024] = L"", arguments[1024] = L"", directory[1024] = L"", icon[1024] = L"";
    int index = -1;
    link->GetPath(target, 1024, nullptr, SLGP_RAWPATH);
    link->GetArguments(arguments, 1024);
    link->GetWorkingDirectory(directory, 1024);
    link->GetIconLocation(icon, 1024, &index);
    out = "target=" + wide_to_utf8(target) + " | arguments=" + wide_to_utf8(arguments) +
          " | directory=" + wide_to_utf8(directory) + " | icon=" + wide_to_utf8(icon) + "," + std::to_string(index);
  }
  if (persist)
    persist->Release();
  if (link)
    link->Release();
  return out;
}

} // namespace

int main(int argc, char **argv) {
  const bool remove = argc > 1 && std::strcmp(argv[1], "--remove") == 0;
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  const struct {
    const char *key;
    const KNOWNFOLDERID &id;
    const wchar_t *below;
  } places[] = {{"all-programs", FOLDERID_CommonPrograms, L"\\Zelvan"},
                {"user-programs", FOLDERID_Programs, L"\\Zelvan"},
                {"all-desktop", FOLDERID_PublicDesktop, L""},
                {"user-desktop", FOLDERID_Desktop, L""}};
  for (const auto &place : places)
    for (const wchar_t *title : {L"Zelvan64 Terminal", L"Zelvan Terminal"}) {
      const std::wstring file = folder(place.id) + place.below + L"\\" + title + L".lnk";
      if (remove)
        DeleteFileW(file.c_str());
      std::printf("%s %s: %s\n", place.key, wide_to_utf8(file).c_str(), read_link(file).c_str());
    }
  CoUninitialize();
  std::fflush(stdout);
  return 0;
}
