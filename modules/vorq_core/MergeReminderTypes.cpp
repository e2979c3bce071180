/*
 * Supplies the out-of-line special members of the merged-reminder value types.
 */
#include "MergeReminderTypes.h"

#include "inner/ValueMembers.h"

VORQ_DEFAULT_VALUE_MEMBERS(QMergeReminder)
VORQ_DEFAULT_VALUE_MEMBERS(MRAccountInfo)
VORQ_DEFAULT_VALUE_MEMBERS(QMergeReminderObserver)
