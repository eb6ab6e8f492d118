// A package's notice (its "message:" in the catalogue) is shown the first time the package is
// picked and remembered in the settings under its identifier, so that no later run shows it again.
#pragma once

#include <functional>
#include <string>

// show shows a box and returns the button pressed. Cancel ends the run at once, without saving
// the settings (the log's exit still writes the logs).
using NoticeBox = std::function<int(const std::string &text, const char *caption, unsigned type)>;
void show_package_notice(const std::string &id, const std::string &text, const NoticeBox &show);
