#include "AccountTypes.h"

#include "inner/ValueMembers.h"

VORQ_DEFAULT_VALUE_MEMBERS(QLoginAccount)
