// Two different 128-byte messages with the same MD5 digest (79054025255fb1a26e4bc422aef54eb4), as
// published by Wang, Feng, Lai and Yu in 2004: what an archive whose MD5 matches a catalogue yet
// whose bytes are not the catalogue's looks like.
#pragma once

#include <string>

inline std::string md5_collision_block(bool second) {
  const char *hex = second ? "d131dd02c5e6eec4693d9a0698aff95c2fcab50712467eab4004583eb8fb7f89"
                             "55ad340609f4b30283e4888325f1415a085125e8f7cdc99fd91dbd7280373c5b"
                             "d8823e3156348f5bae6dacd436c919c6dd53e23487da03fd02396306d248cda0"
                             "e99f33420f577ee8ce54b67080280d1ec69821bcb6a8839396f965ab6ff72a70"
                           : "d131dd02c5e6eec4693d9a0698aff95c2fcab58712467eab4004583eb8fb7f89"
                             "55ad340609f4b30283e488832571415a085125e8f7cdc99fd91dbdf280373c5b"
                             "d8823e3156348f5bae6dacd436c919c6dd53e2b487da03fd02396306d248cda0"
                             "e99f33420f577ee8ce54b67080a80d1ec69821bcb6a8839396f9652b6ff72a70";
  std::string bytes;
  for (size_t i = 0; hex[i]; i += 2)
    bytes += static_cast<char>(std::stoi(std::string(hex + i, 2), nullptr, 16));
  return bytes;
}
