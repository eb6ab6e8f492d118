// Holds a file the way a running program of the environment does, so that tests can find and stop
// the holder:
//
//   holder.exe --load PATH    loads PATH as a module (a DLL)
//   holder.exe --lock PATH    opens PATH for writing, sharing it with nobody
//
// then writes "ready\n" to standard output and sleeps until it is killed, but at most 120 seconds
// so that a test that fails to stop it leaves nothing behind for long. Status 2 when PATH could
// not be held or the arguments are wrong.
#include <windows.h>

#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <string>

namespace {

const DWORD kLongestLife = 120 * 1000;

bool hold(const std::wstring &how, const wchar_t *path) {
  if (how == L"--load")
    return LoadLibraryExW(path, nullptr, 0) != nullptr;
  if (how == L"--lock")
    return CreateFileW(path, GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr) !=
           INVALID_HANDLE_VALUE;
  return false;
}

} // namespace

int wmain(int argc, wchar_t **argv) {
  if (argc != 3 || !hold(argv[1], argv[2])) {
    std::fprintf(stderr, "holder: cannot hold the file (error %lu)\n", GetLastError());
    return 2;
  }
  _setmode(_fileno(stdout), _O_BINARY);
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
  Sleep(kLongestLife);
  return 0;
}
