#include "frame/program_options.h"

// The process-wide set lives with the program's options, so that whatever uses the set also links
// every option into the image.
GetOption &GetOption::GetInstance() {
  static GetOption instance;
  return instance;
}

// Registration order is help order.
BoolOption DownloadOption(false, 'D', "download", "Download from internet");
BoolOption LocalInstallOption(false, 'L', "local-install", "Install from local directory");
StringArrayOption SiteOption('s', "site", "Download site", EmptyValue::refused);
BoolOption OnlySiteOption(false, 'O', "only-site", "Ignore all sites except for -s");
StringOption RootOption("", 'R', "root", "Root installation directory", false, EmptyValue::refused);
StringArrayOption RemovePackagesOption('x', "remove-packages", "Specify packages to uninstall");
StringArrayOption RemoveCategoriesOption('c', "remove-categories", "Specify categories to uninstall");
StringArrayOption PackagesOption('P', "packages", "Specify packages to install");
StringArrayOption CategoriesOption('C', "categories", "Specify entire categories to install");
StringOption ProxyOption("", 'p', "proxy", "HTTP/FTP proxy (host:port)", false, EmptyValue::refused);
StringOption ArchOption("", 'a', "arch", "architecture to install (x86_64 or x86)");
BoolOption UnattendedOption(false, 'q', "quiet-mode", "Unattended setup mode");
BoolOption PackageManagerOption(false, 'M', "package-manager", "Semi-attended chooser-only mode");
BoolOption NoAdminOption(false, 'B', "no-admin", "Do not check for and enforce running as Administrator");
BoolOption HelpOption(false, 'h', "help", "print help");
StringOption LocalPackageDirOption("", 'l', "local-package-dir", "Local package directory", false,
                                   EmptyValue::refused);
BoolOption NoReplaceOnRebootOption(false, 'r', "no-replaceonreboot", "Disable replacing in-use files on next reboot.");
BoolOption NoVerifyOption(false, 'X', "no-verify", "Don't verify setup.ini signatures");
BoolOption NoShortcutsOption(false, 'n', "no-shortcuts", "Disable creation of desktop and start menu shortcuts");
BoolOption NoStartMenuOption(false, 'N', "no-startmenu", "Disable creation of start menu shortcut");
BoolOption NoDesktopOption(false, 'd', "no-desktop", "Disable creation of desktop shortcut");
StringArrayOption PublicKeyOption('K', "pubkey", "URL of extra public key file (gpg format)",
                                  EmptyValue::refused);
StringArrayOption SexprPublicKeyOption('S', "sexpr-pubkey", "Extra public key in s-expr format");
BoolOption UntrustedKeysOption(false, 'u', "untrusted-keys", "Use untrusted keys from last-extrakeys");
BoolOption KeepUntrustedKeysOption(false, 'U', "keep-untrusted-keys", "Use untrusted keys and retain all");
BoolOption UpgradeAlsoOption(false, 'g', "upgrade-also", "also upgrade installed packages");
BoolOption DeleteOrphansOption(false, 'o', "delete-orphans", "remove orphaned packages");
BoolOption DisableAntivirusOption(false, 'A', "disable-buggy-antivirus",
                                  "Disable known or suspected buggy anti virus software packages during execution.");
