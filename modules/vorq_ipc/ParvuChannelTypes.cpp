#include "ParvuChannelTypes.h"

#include "vorq_core/inner/ValueMembers.h"

VORQ_DEFAULT_VALUE_MEMBERS(ParvuKeyInfo)
VORQ_DEFAULT_VALUE_MEMBERS(ParvuChannelObserver)
VORQ_DEFAULT_VALUE_MEMBERS(ParvuStartUpContext)
