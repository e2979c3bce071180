#pragma once

// libzip declares a global "struct zip", which clashes with the zip namespace of the
// archive classes: its declarations live in namespace libzip instead. Its C symbols
// link the same way; the system headers it pulls in come first, outside the namespace.
#include <inttypes.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/types.h>
#include <time.h>

namespace libzip {
#include <zip.h>
} // namespace libzip
