#pragma once

#include <string>

namespace cloud {

// The folder joined with the name when the name is one component and the result stays
// inside the folder; empty otherwise.
std::string pathInside(const std::string& folder, const std::string& name);

} // namespace cloud
