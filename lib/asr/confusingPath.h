#pragma once
#include <string>
#include <vector>

// The net text of one syllable between a null start and a null end node.
std::vector<std::string> syllableNetVs(const std::string& syllable);
