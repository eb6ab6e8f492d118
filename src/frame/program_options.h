// The program's command-line options. They are defined together in one translation unit so that
// their registration order, which is the order --help prints, does not depend on link order.
#pragma once

#include "frame/options.h"

extern BoolOption DownloadOption;
extern BoolOption LocalInstallOption;
extern StringArrayOption SiteOption;
extern BoolOption OnlySiteOption;
extern StringOption RootOption;
extern StringArrayOption RemovePackagesOption;
extern StringArrayOption RemoveCategoriesOption;
extern StringArrayOption PackagesOption;
extern StringArrayOption CategoriesOption;
extern StringOption ProxyOption;
extern StringOption ArchOption;
extern BoolOption UnattendedOption;
extern BoolOption PackageManagerOption;
extern BoolOption NoAdminOption;
extern BoolOption HelpOption;
extern StringOption LocalPackageDirOption;
extern BoolOption NoReplaceOnRebootOption;
extern BoolOption NoVerifyOption;
extern BoolOption NoShortcutsOption;
extern BoolOption NoStartMenuOption;
extern BoolOption NoDesktopOption;
extern StringArrayOption PublicKeyOption;
extern StringArrayOption SexprPublicKeyOption;
extern BoolOption UntrustedKeysOption;
extern BoolOption KeepUntrustedKeysOption;
extern BoolOption UpgradeAlsoOption;
extern BoolOption DeleteOrphansOption;
extern BoolOption DisableAntivirusOption;
