// Writing the installed database during an install run. A database that cannot be written ends
// the run, as nothing done after it could be recorded either; the front end ends it.
#pragma once

class PackageDatabase;

// What save_installed_database throws once the box is shown: the install run stops where it is.
struct DatabaseUnwritable {};

// Writes db; on failure shows the fatal box "Can't open Package Database for writing" with the
// reason through the message routine and throws DatabaseUnwritable.
void save_installed_database(PackageDatabase &db);
