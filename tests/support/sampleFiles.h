#pragma once
#include <string>
#include <vector>

#include "testSupport.h"

// Sample exchange with the numpy oracles and the external tools: headerless little-endian files.
namespace testsupport {

void writeInt32File(const std::string& path, const std::vector<int>& values);
std::vector<int> readInt32File(const std::string& path);
void writeFloat32File(const std::string& path, const std::vector<float>& values);
std::vector<float> readFloat32File(const std::string& path);
// Signed 16-bit samples, as "sox f -t raw -e signed -b 16 -" writes them.
std::vector<int> readS16File(const std::string& path);
std::vector<int> s16Values(const std::string& bytes);

// Runs a Python script of the tests (path from the project root) with python3Path().
ProcessResult runPythonScript(const std::string& script, const std::vector<std::string>& args);

}  // namespace testsupport
