#pragma once
// The English pronunciation dictionary made from the texts, and the word list that a run used.
#include <string>
#include <vector>

#include "dict.h"
#include "macro.h"
#include "text.h"

// English: dict.m_pronDict from the pronunciations of the words of the texts (each cut at its
// first TAB), plus "sil" and "sp"; a word missing from dict.m_wpa ends the run.
void pronDictCreate(dictClass& dict, const std::vector<std::string>& texts, macroClass& macro);

// The dict.m_wpa entries of the words of the normalised texts, in m_wpa order: for Chinese the
// five fields that a Chinese run reads (rows of m_pinyinTable), else the English two fields.
void wpaPrint4text(const dictClass& dict, const char* path, const textClass& text, const char* language);
