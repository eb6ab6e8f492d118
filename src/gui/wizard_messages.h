// The messages the progress page and its workers exchange.
#pragma once

#include "frame/page_numbers.h"

// WM_APP and the thirteen after it; all but MSG_UNATTENDED_FINISH go to the progress page.
enum WizardMessage {
  MSG_RUN_DOWNLOAD = 0x8000,
  MSG_DOWNLOAD_DONE = 0x8001,
  MSG_RUN_INSTALL = 0x8002,
  MSG_INSTALL_DONE = 0x8003,
  MSG_RUN_MIRROR_LIST = 0x8004,
  MSG_MIRROR_LIST_DONE = 0x8005,
  MSG_RUN_CATALOGUE = 0x8006,
  MSG_CATALOGUE_DONE = 0x8007,
  MSG_UNATTENDED_FINISH = 0x8008,
  MSG_RUN_POSTINSTALL = 0x8009,
  MSG_POSTINSTALL_DONE = 0x800A,
  MSG_RUN_DEPENDENCY_CHECK = 0x800B,
  MSG_DEPENDENCY_CHECK_DONE = 0x800C,
  // The progress page's own: texts a worker left for its controls are waiting.
  MSG_PROGRESS_TEXTS = 0x800D,
};
