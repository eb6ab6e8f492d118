#include "install/database_save.h"

#include <cstring>

#include "frame/messages.h"
#include "packages/installed_db.h"

void save_installed_database(PackageDatabase &db) {
  const int error = write_installed_database(db);
  if (error == 0)
    return;
  // A C library error number, which the system's error texts would misname.
  const char *text = std::strerror(error);
  fatal_box(msg::cannot_write, "Package Database", text && *text ? text : "(unknown error)");
  throw DatabaseUnwritable();
}
