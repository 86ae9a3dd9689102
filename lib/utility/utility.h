#pragma once
// All of the shared utility functions.
#include "bellScore.h"
#include "fatalError.h"
#include "fileUtil.h"
#include "numberUtil.h"
#include "sortWithIndex.h"
#include "stopwatch.h"
#include "stringUtil.h"
