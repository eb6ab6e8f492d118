// How a run obtains packages, as chosen on the source page: the run keeps its choice and hands it
// to whatever it changes.
#pragma once

enum {
  download_only = 500,
  internet_install = 501,
  local_install = 502,
};
