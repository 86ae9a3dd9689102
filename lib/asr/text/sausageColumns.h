#pragma once
// A text as a sausage sees it: one column of alternative pronunciations per word. The net
// generator lays the columns out; the text matching checks a recognised path against them.
#include <string>
#include <string_view>
#include <vector>

#include "dict.h"

struct sausageColumn {
  std::string_view word;                         // the entry's word, the text of the column's nodes
  std::vector<std::string_view> pronunciations;  // sorted, without repeats
};

struct sausageColumns {
  std::vector<sausageColumn> columns;
  bool lastWordMissing = false;  // the text's last word had no entry (not English)
};

// The columns of text, whose views point into entries. An English word without an entry is
// fatal; in other languages it gets no column, with a warning when warnMissing is set.
sausageColumns textSausageColumns(const std::string& text, const std::string& language,
                                  const std::vector<wpaEntry>& entries, bool warnMissing);
