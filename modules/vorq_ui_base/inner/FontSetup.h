#pragma once

namespace vorq::inner {

// The workbench's font family is not shipped here: maps it once to the CJK family that is.
void installFontSubstitutes();

} // namespace vorq::inner
