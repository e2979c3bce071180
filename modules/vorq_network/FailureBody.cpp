/*
 * Separates the client's own failure codes from all others, 0 included.
 */
#include "vorq_network/FailureBody.h"

bool FailureBody::isClientFailure() const
{
    return code == kClientFailure || code == kNotAuthenticated || code == kTimeout;
}
