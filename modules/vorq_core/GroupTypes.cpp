#include "GroupTypes.h"

#include "inner/ValueMembers.h"

VORQ_DEFAULT_VALUE_MEMBERS(QGroupInfo)
VORQ_DEFAULT_VALUE_MEMBERS(QGroupMemberInfo)
VORQ_DEFAULT_VALUE_MEMBERS(QGroupCacheInfo)
VORQ_DEFAULT_VALUE_MEMBERS(QTeamInfo)
