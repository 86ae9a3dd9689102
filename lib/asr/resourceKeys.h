#pragma once
#include "recogParam.h"

// Fatal, before anything loads, for a language that no run knows and for a file key that the
// language's run needs but is not set, naming the key and the language.
void checkResourceKeys(const recogParam& param);
