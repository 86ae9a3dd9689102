#pragma once

#include "mlf.h"

// The closing report of a run on standard output, with Big5 labels; every line is flushed.
void printReport(const mlfClass& result);
