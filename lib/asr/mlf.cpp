/*
 * Builds the result of one run with zero scores and no error.
 */
#include "mlf.h"

mlfClass::mlfClass() : m_logProb(0), m_overallScore(0), m_error(0) {}

mlfClass::~mlfClass() = default;
