// The check of a package file against its catalogue digests just before it is installed.
#pragma once

class packagesource;
class Progress;

// Reads the local copy once in 16 KiB pieces, showing the progress on the package bar, and
// compares every digest the catalogue gives (MD5, SHA-256, SHA-512) with the copy's: all must
// match. Does nothing for a file without a catalogue digest or without a local copy. Throws
// Exception: APPERR_IO_ERROR when the copy cannot be opened or read, APPERR_CORRUPT_PACKAGE
// naming the first digest that differs ("SHA-512 failure for ..."). A copy the download checked
// in this run is not read again: the check is reported as passed, with the same lines.
void verify_source_md5(const packagesource &file, Progress &progress);
