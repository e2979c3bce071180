#include "SearchTypes.h"

#include "inner/ValueMembers.h"

VORQ_DEFAULT_VALUE_MEMBERS(QSearchInfo)
VORQ_DEFAULT_VALUE_MEMBERS(QSearchObserver)
