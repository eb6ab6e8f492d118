/*
 * Holds one global, starting at 0, which matches no enum choice.
 */
#include "packages/install_source.h"

int install_source = 0;
