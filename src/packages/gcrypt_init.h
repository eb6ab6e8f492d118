// libgcrypt must be initialised once before first use; any thread may be the first.
#pragma once

void initialise_gcrypt();
