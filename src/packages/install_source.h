// How this run obtains packages, as chosen on the source page; read wherever the choice matters.
#pragma once

enum {
  download_only = 500,
  internet_install = 501,
  local_install = 502,
};

// One of the three above; 0 until loaded or chosen.
extern int install_source;
