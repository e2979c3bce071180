#include "DialogResponse.h"

namespace vorq {

DialogResponse::DialogResponse() = default;
DialogResponse::~DialogResponse() = default;

} // namespace vorq
