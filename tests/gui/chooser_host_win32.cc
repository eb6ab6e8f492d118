// The real chooser page in the real property sheet, on a catalogue loaded from a local package
// directory as an install from it loads it, for tests that drive it from outside:
//
//   chooser_host -- PROGRAM OPTIONS      (as the program takes them: -M -L -l DIR -R ROOT [-g] [-o])
//
// The settings live in the local package directory's "setup.rc", so a second run finds what the
// first one stored. After the chooser, Next runs a scripted dependency check that prints what was
// selected ("selected N: NAME VERSION ...") and goes to the last page, which ends a chooser-only
// run. While the chooser is shown the host prints, whenever it changed, one "chooser ..." line:
// the view, its rows, the first and last visible line, the current line and what its action column
// shows, the scroll bars, the wizard's placement, and what the view name's label and the header's
// titles have to spare.
// Each key stroke in the search box is timed to the list's next repaint ("search repaint MS ms").
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/option_values.h"
#include "catalogue/ini_db_builder_package.h"
#include "catalogue/ini_parse_feedback.h"
#include "catalogue/local_catalogues.h"
#include "frame/command_line_win32.h"
#include "frame/file_sink.h"
#include "frame/log.h"
#include "frame/messages.h"
#include "frame/options.h"
#include "frame/page_numbers.h"
#include "frame/program_options.h"
#include "frame/run_outcome.h"
#include "frame/settings.h"
#include "frame/startup.h"
#include "frame/package_target.h"
#include "frame/user_interface.h"
#include "gui/chooser_page_win32.h"
#include "gui/desktop_page_win32.h"
#include "gui/progress_page_win32.h"
#include "gui/prop_sheet_win32.h"
#include "gui/wizard_pages_win32.h"
#include "gui/worker_bodies.h"
#include "io/dirwalk.h"
#include "io/disk_providers.h"
#include "io/mount.h"
#include "io/stream_file_sink.h"
#include "packages/install_source.h"
#include "packages/package_db.h"
#include "packages/package_version.h"

#include "../support/printed_boxes.h"

namespace {

LogFile host_log;

class Feedback : public IniParseFeedback {
public:
  void error(const std::string &text) override { std::printf("catalogue error: %s\n", text.c_str()); }
};

[[noreturn]] void usage(const std::string &why) {
  std::fprintf(stderr, "chooser_host: %s\n", why.c_str());
  std::exit(2);
}

ChooserPage *chooser = nullptr;
LARGE_INTEGER key_time = {};
bool key_pending = false;

// Notes when a key stroke for the search box leaves the queue; the last one before a repaint counts
// (a key that changes no text, such as End, repaints nothing).
LRESULT CALLBACK key_hook(int code, WPARAM removed, LPARAM lparam) {
  const MSG *message = reinterpret_cast<const MSG *>(lparam);
  if (code >= 0 && removed == PM_REMOVE && message->message == WM_KEYDOWN && GetDlgCtrlID(message->hwnd) == 585) {
    QueryPerformanceCounter(&key_time);
    key_pending = true;
  }
  return CallNextHookEx(nullptr, code, removed, lparam);
}

void list_painted() {
  if (!key_pending)
    return;
  LARGE_INTEGER now, frequency;
  QueryPerformanceCounter(&now);
  QueryPerformanceFrequency(&frequency);
  key_pending = false;
  std::printf("search repaint %.2f ms\n", (now.QuadPart - key_time.QuadPart) * 1000.0 / frequency.QuadPart);
  std::fflush(stdout);
}

std::string line_name(PickView &view, int row) {
  PickLine *line = view.line_at(row);
  return line ? line->name() : "-";
}

// What the line's action column shows: the package's action, or the category's bulk action.
std::string line_caption(PickView &view, int row) {
  PickLine *line = view.line_at(row);
  if (!line)
    return "-";
  if (line->is_category())
    return entry_action_caption(static_cast<PickCategoryLine *>(line)->action());
  return static_cast<PickPackageLine *>(line)->entry().action_caption(view.install_source());
}

// The text's width in the control's own font.
int text_extent(HWND control, const std::string &text) {
  HDC context = GetDC(control);
  HGDIOBJ old = SelectObject(context, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
  SIZE size = {};
  GetTextExtentPoint32A(context, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(context, old);
  ReleaseDC(control, context);
  return size.cx;
}

// How much the view name's label has beside its text (negative: the text is cut).
int view_label_room() {
  HWND label = GetDlgItem(chooser->window(), 547);
  char text[64] = {};
  GetWindowTextA(label, text, sizeof text);
  RECT client;
  GetClientRect(label, &client);
  return client.right - text_extent(label, text);
}

// The least any header item has beside its title and the three edges the header keeps on each
// side of it (negative: the title shows "...").
int header_title_room(PickView &view) {
  HWND header = GetDlgItem(view.window(), 548);
  int least = 1 << 20;
  for (int c = 0, count = static_cast<int>(SendMessageA(header, HDM_GETITEMCOUNT, 0, 0)); c < count; ++c) {
    char title[64] = {};
    HDITEMA item = {};
    item.mask = HDI_TEXT | HDI_WIDTH;
    item.pszText = title;
    item.cchTextMax = sizeof title;
    SendMessageA(header, HDM_GETITEMA, c, reinterpret_cast<LPARAM>(&item));
    least = std::min(least, item.cxy - text_extent(header, title) - 6 * GetSystemMetrics(SM_CXEDGE));
  }
  return least;
}

void CALLBACK report(HWND, UINT, UINT_PTR, DWORD) {
  static std::string last;
  if (!sheet_window || !chooser || !chooser->view() || !chooser->view()->window())
    return;
  PickView &view = *chooser->view();
  if (!view.after_paint)
    view.after_paint = list_painted;
  const PickScrollBar &bar = view.scroll_bar(true);
  const int rows = view.line_count(), height = view.row_height();
  const int first = bar.position / height;
  const int last_row = std::min(rows - 1, (bar.position + std::max(bar.page, 1) - 1) / height);
  POINT origin = {0, 0};
  ClientToScreen(view.window(), &origin);
  SCROLLBARINFO scroll = {};
  scroll.cbSize = sizeof scroll;
  GetScrollBarInfo(view.window(), OBJID_VSCROLL, &scroll);
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  GetWindowPlacement(sheet_window, &placement);
  RECT outer;
  GetWindowRect(sheet_window, &outer);
  char text[1024];
  std::snprintf(text, sizeof text,
                "chooser view %d rows %d first %d %s last %d %s current %d %s %s position %d max %d page %d "
                "origin %ld %ld size %d %d row %d header %d vbar %ld %ld %ld %ld thumb %d %d show %u window %ld %ld "
                "%ld %ld hbar %d %d %d label-room %d title-room %d",
                view.view(), rows, first, line_name(view, first).c_str(), last_row, line_name(view, last_row).c_str(),
                view.current_row(), line_name(view, view.current_row()).c_str(),
                line_caption(view, view.current_row()).c_str(), bar.position, bar.max, bar.page, origin.x, origin.y, view.client_width(), view.client_height(), height,
                view.header_height(), scroll.rcScrollBar.left, scroll.rcScrollBar.top, scroll.rcScrollBar.right,
                scroll.rcScrollBar.bottom, scroll.xyThumbTop, scroll.xyThumbBottom, placement.showCmd, outer.left,
                outer.top, outer.right, outer.bottom, view.scroll_bar(false).position, view.scroll_bar(false).max,
                view.scroll_bar(false).page, view_label_room(), header_title_room(view));
  if (last != text) {
    last = text;
    std::printf("%s\n", text);
    std::fflush(stdout);
  }
}

// What the chooser left selected, as the dependency check would find it.
int print_selection(Progress &) {
  std::vector<std::string> changes;
  for (auto &named : PackageDatabase::instance().packages) {
    const PackageEntry &entry = *named.second;
    const VersionHandle &d = entry.desired_version;
    if (d == entry.installed_version && !(d && d->picked))
      continue;
    changes.push_back(entry.name + " " + (d ? d->canonical_version() : std::string("none")));
  }
  std::printf("selected %zu:", changes.size());
  for (size_t i = 0; i < changes.size() && i < 50; ++i)
    std::printf(" %s,", changes[i].c_str());
  std::printf("\n");
  std::fflush(stdout);
  return kDesktopPage;
}

} // namespace

int main() {
  register_disk_providers();
  std::vector<std::string> args = command_line_arguments();
  if (args.size() < 2 || args[1] != "--")
    usage("the program options follow --");
  std::vector<std::string> program = {"setup-x86_64.exe"};
  program.insert(program.end(), args.begin() + 2, args.end());
  if (!GetOption::GetInstance().parse_options(program))
    usage("the program options were refused");

  set_file_sink(stream_file_sink());
  LogSingleton::SetInstance(host_log);
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  register_starting_log_files(host_log, cwd);
  PrintedBoxes boxes;
  set_user_interface(&boxes);
  set_unattended_mode(initial_unattended_mode(PackageManagerOption, UnattendedOption));
  PackageTarget packages;
  packages.local_dir = LocalPackageDirOption.value();
  read_mounts(RootOption.value(), packages.is_64bit);
  int install_source = LocalInstallOption ? local_install : DownloadOption ? download_only : internet_install;

  {
    SettingsStore store(packages.local_dir);
    {
      Feedback feedback;
      IniDBBuilderPackage builder(feedback, packages.is_64bit);
      IniParseFindVisitor visitor(builder, feedback, packages.local_dir.size());
      DirWalk(packages.local_dir).walk(visitor, 2);
      std::printf("catalogues %d packages %zu\n", visitor.count(), PackageDatabase::instance().packages.size());
      std::fflush(stdout);
    }
    worker_bodies().dependency_check = print_selection;

    INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&controls);
    const CommandLineRequests requests = command_line_requests_from_options();
    ChooserPage page(packages, install_source, requests);
    const int install_for = root_install_for();
    DesktopSetupPage last_page(install_for, packages, install_source);
    progress_page().set_install_source(install_source);
    page.create();
    progress_page().create();
    last_page.create();
    RunOutcome outcome;
    PropSheet sheet(outcome);
    sheet.add_page(&page);
    sheet.add_page(&progress_page());
    sheet.add_page(&last_page);
    chooser = &page;
    SetTimer(nullptr, 0, 200, report);
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, key_hook, nullptr, GetCurrentThreadId());
    set_cancel_target(&progress_page());
    sheet.run_sheet(nullptr);
    progress_page().wait_for_worker();
    set_cancel_target(nullptr);
    UnhookWindowsHookEx(hook);
    chooser = nullptr;
  }
  std::printf("host ended\n");
  std::fflush(stdout);
  host_log.exit(0);
}
