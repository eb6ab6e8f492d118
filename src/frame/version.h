#pragma once

#define SETUP_VERSION_TEXT "2.844"

#ifndef RC_INVOKED
// The program's version text, SETUP_VERSION_TEXT.
extern const char *const setup_version;
#endif
