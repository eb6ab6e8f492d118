// The check of a package file against its catalogue digest just before it is installed.
#pragma once

class packagesource;
class Progress;

// Reads the local copy once in 16 KiB pieces, showing the progress on the package bar, and
// compares its MD5 digest with the catalogue's. Does nothing for a file without a catalogue
// digest or without a local copy. Throws Exception: APPERR_IO_ERROR when the copy cannot be opened
// or read, APPERR_CORRUPT_PACKAGE when the digests differ.
void verify_source_md5(const packagesource &file, Progress &progress);
