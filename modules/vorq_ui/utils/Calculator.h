#pragma once

#include <QString>

namespace vorq {

// The desktop calculator the tool buttons start: the program the local configuration
// names ("ToolsCfg/Calculator"), else the first of the usual desktop calculators found on
// PATH; empty when there is none.
QString calculatorProgram();

// Starts it detached, as the agent's own window rather than a child of the caller; false
// when none is found or it does not start.
bool startCalculator();

} // namespace vorq
