#pragma once
// The mac reader as it was before the fast one, kept only to measure the fast one against: fixed
// records of 32,488 bytes, three copies of the file on the way in, and stream extraction of each
// number through std::from_chars. Failures throw std::runtime_error.
namespace formerMac {

// Reads, sorts and prepares the set; returns the number of models.
int loadMacro(const char* path);

}  // namespace formerMac
