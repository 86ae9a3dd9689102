#pragma once
// The whole-file text read as it was before the one-piece read, for the former readers: the
// text stream's block, the stdio buffer and 64 KiB pieces, three copies on the way in.
#include <string>

std::string formerFileReadAll(const char* path);
