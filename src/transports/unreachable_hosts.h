// Hosts that did not answer in time during the current pass (a catalogue load or a download):
// a dead mirror costs one timeout, not one per file.
#pragma once

#include <string>

void mark_unreachable(const std::string &host, int port);
bool is_unreachable(const std::string &host, int port);
// A new pass asks every host again.
void forget_unreachable_hosts();
