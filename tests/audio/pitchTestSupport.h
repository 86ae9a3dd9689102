#pragma once
#include <string>

#include "pitch.h"

namespace pitchtest {

// The message with the digits after "(line " replaced by N, for messages that name __LINE__.
std::string withoutLineNumber(std::string message);

// The defaults of ptParamSet for a rate and type, without a file.
ptParam defaultParam(int fs, int pfType);

}  // namespace pitchtest
