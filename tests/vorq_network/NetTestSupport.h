#pragma once

#include "common/Inbox.h"

namespace nettest {

using testsupport::Inbox;

} // namespace nettest
