#pragma once
// Diagnostic printers of FLV tags and flags bytes, on standard output. An unknown code ends the
// process as a corrupt file.
#include <cstdint>

#include "flvimpl.h"

void flvPrintTag(const flvTagHeader& tag);
void flvPrintAudioFormat(uint8_t flags);
void flvPrintVideoFormat(uint8_t flags);
