#pragma once
#include <string>

// The folder for error logs: the environment variable "temp" in any case (exact "temp" first,
// then "TEMP", then the first other spelling in environment order; an empty value counts as
// unset), else TMPDIR, else /tmp.
std::string tempFolder();
