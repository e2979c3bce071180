#include "UserTypes.h"

#include "inner/ValueMembers.h"

VORQ_DEFAULT_VALUE_MEMBERS(QUserInfo)
VORQ_DEFAULT_VALUE_MEMBERS(QUserObserver)
VORQ_DEFAULT_VALUE_MEMBERS(QRosterListObserver)
