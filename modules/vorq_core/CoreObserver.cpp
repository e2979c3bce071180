/*
 * Defines the constructors, assignments and destructors of both observer records in the library.
 */
#include "CoreObserver.h"

#include "inner/ValueMembers.h"

VORQ_DEFAULT_VALUE_MEMBERS(QCoreObserver)
VORQ_DEFAULT_VALUE_MEMBERS(ZpqReportObserver)
