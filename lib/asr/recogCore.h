#pragma once
#include <string>

#include "mlf.h"
#include "net.h"
#include "recogParam.h"
#include "text.h"

// The number of syllables (words) of the first recognised text, by language. Japanese and
// Taiwanese count the syllable path sylIndex names; a sausage net names none (-1), and then
// the identified count stands.
int actualSylNum(const textClass& text, const std::string& language, int textIndex, int sylIndex,
                 int identifiedSylNum);

// Writes "recogResult.txt" of a result (text indexes and texts, timbre score, romanisations,
// tone, log probability; one line each) and prints its "Saved" line.
void writeRecogResult(const std::string& path, const mlfClass& result);

// Ends the run, with the message of a failed arena, when the second search of retryProbTh could
// not have its arena: before the first search, not after it.
void checkRetryArena(const recogParam& param, const netClass& net, int modelNum);
