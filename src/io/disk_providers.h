// The disk's file providers: "file://" for native paths (io_stream_file.h) and "zelfile://" for
// paths inside the install root (io_stream_zelfile.h). The program registers them at start-up,
// before anything opens a URL, and so do the Windows test programs that work on real files; the
// native build's tests register their own providers under those prefixes instead.
#pragma once

// Registers both; later calls do nothing.
void register_disk_providers();
