#pragma once
#include <string>

#include "macro.h"

namespace testsupport {

// What a loaded, sorted and prepared model set must hold; empty when it holds, else the first
// breach found.
std::string macroSetBreach(const macroClass& set);

}  // namespace testsupport
