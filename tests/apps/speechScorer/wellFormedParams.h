#pragma once

// A parameter file that passes its own reading; runs with it end at the recording or the models.
inline constexpr char kWellFormedParams[] =
    "language = english\r\n"
    "function = assess\r\n"
    "macFile = models.mac\r\n"
    "txtFile = hello world\r\n"
    "maxCandidateNum = 2000\r\n"
    "comparisonMode = 1\r\n";
