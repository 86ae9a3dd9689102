#pragma once
#include "macro.h"
#include "recogParam.h"

// Fatal when the filter band of the feature configuration holds no spectral line at sampleRate:
// every recording would have the same features.
void checkFilterBand(const recogParam& param, int sampleRate);

// Fatal unless the features fit the models: their streams together as wide as vecSize, and every
// kind the vector-size line of a mac file names, in any case, equal to the configuration's
// TARGETKIND but for the qualifiers without effect.
void checkFeaturesFitModels(const macroClass& models, const recogParam& param, int vecSize);
