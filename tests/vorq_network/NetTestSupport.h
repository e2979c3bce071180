#pragma once

#include "common/Inbox.h"

namespace nettest {

using testsupport::Inbox;

// A port on 127.0.0.1 that nobody listens on.
int closedPort();

} // namespace nettest
