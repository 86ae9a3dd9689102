/*
 * Supplies what both macro readers share: zero-filled model records, a pool of Gaussians that
 * never move, and one check and message for each count and value they read. A reader calls
 * checkStreamNum, checkStreamWidth, checkStateNum, checkMixtureNum and checkModelName as each item
 * is read, and checkModelValues once a whole model is decoded. Every failure goes through
 * macroReadContext::fail, which reports an early end instead when the text reader's last token ran
 * into the end of the bytes.
 */
#include "macroReading.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "fatalError.h"

const char* const MACRO_SOURCE = "lib\\macro";

hmmModelArray allocateModels(size_t count) {
  // Without this guard a huge count would wrap count * sizeof(hmmModel) and allocate a block far
  // too small for the records.
  if (count > SIZE_MAX / sizeof(hmmModel)) throw std::bad_alloc();
  zeroedBlock block = allocateZeroed(count * sizeof(hmmModel));
  // The deleter is copied before release(), so the array frees the block the same way the block
  // itself would have.
  const zeroedBlockFree free = block.get_deleter();
  return hmmModelArray(static_cast<hmmModel*>(block.release()), free);
}

// The size holds for every later block, not just the next one; the floor of 1 keeps a block from
// being sized 0 when no Gaussians are expected.
void mixturePool::expect(size_t count) { m_nextBlock = std::max<size_t>(count, 1); }

hmmMixture* mixturePool::take(int count) {
  if (count <= 0) return nullptr;
  const size_t wanted = static_cast<size_t>(count);
  // A tail too short for the request is left unused: with 2 left, take(5) and m_nextBlock 1024
  // allocate a fresh block of 1024 and abandon the 2.
  if (m_left < wanted) {
    const size_t size = std::max(wanted, m_nextBlock);
    if (size > SIZE_MAX / sizeof(hmmMixture)) throw std::bad_alloc();
    // Growing m_blocks moves only the owners, never the Gaussians, so pointers handed out earlier
    // stay valid.
    m_next = static_cast<hmmMixture*>(m_blocks.emplace_back(allocateZeroed(size * sizeof(hmmMixture))).get());
    m_left = size;
  }
  hmmMixture* taken = m_next;
  m_next += wanted;
  m_left -= wanted;
  return taken;
}

void macroReadContext::unexpectedEnd() const {
  fatalErrorf("Error in reading \"%s\": unexpected end of file at modelId=%d (line %d of %s)", fileName,
              modelId, 27, MACRO_SOURCE);
}

void macroReadContext::fail(const char* format, ...) const {
  // A complaint about a token that ran into the end of the bytes is really a cut file, so the
  // early end is reported in its place.
  if (lastTokenCut) unexpectedEnd();
  va_list args;
  va_start(args, format);
  fatalErrorv(format, args);
}

void checkStreamNum(const macroReadContext& ctx, int streamNum) {
  if (streamNum < 1 || streamNum > MAX_STREAM_NUM) {
    ctx.fail("Error in reading \"%s\": streamNum=%d outside [1, %d] (line %d of %s)", ctx.fileName, streamNum,
             MAX_STREAM_NUM, 40, MACRO_SOURCE);
  }
}

void checkStreamWidth(const macroReadContext& ctx, int stream, int width) {
  if (width < 1 || width > MAX_PARAM_NUM) {
    ctx.fail("Error in reading \"%s\": streamWidth[%d]=%d outside [1, %d] (line %d of %s)", ctx.fileName,
             stream, width, MAX_PARAM_NUM, 47, MACRO_SOURCE);
  }
}

// The text reader passes 2 and the binary reader -5, the lowest count its transition block can
// hold.
void checkStateNum(const macroReadContext& ctx, int stateNum, int lowest) {
  if (stateNum < lowest || stateNum > MAX_HMM_STATE_NUM) {
    ctx.fail("Error in reading \"%s\": stateNum=%d outside [%d, %d] at modelId=%d (line %d of %s)", ctx.fileName,
             stateNum, lowest, MAX_HMM_STATE_NUM, ctx.modelId, 54, MACRO_SOURCE);
  }
}

void checkMixtureNum(const macroReadContext& ctx, int mixtureNum) {
  // Only the upper cap is checked; zero or negative counts pass and give a stream with no
  // Gaussians.
  if (mixtureNum > MAX_MIXTURE_NUM) {
    ctx.fail("Error: mixtureNum=%d exceeds MAX_MIXTURE_NUM=%d (line %d of %s)", mixtureNum, MAX_MIXTURE_NUM,
             61, MACRO_SOURCE);
  }
}

void checkModelName(const macroReadContext& ctx, std::string_view name) {
  // One byte of the name field is kept for the terminating zero, so a 50-byte macb name field with
  // no zero byte fails here.
  if (name.size() >= MODEL_NAME_SIZE) {
    ctx.fail("Error in reading \"%s\": model name \"%.*s\" longer than %d bytes at modelId=%d (line %d of %s)",
             ctx.fileName, MODEL_NAME_SIZE, name.data(), MODEL_NAME_SIZE - 1, ctx.modelId, 68,
             MACRO_SOURCE);
  }
}

namespace {

// The logarithm of a negative probability, and anything computed from a non-finite number,
// is NaN, which would spoil every score without a word.
bool badValue(float value, bool probability) { return !std::isfinite(value) || (probability && value < 0); }

[[noreturn]] __attribute__((format(printf, 4, 5))) void failValue(const macroReadContext& ctx, float value,
                                                                  int stateId, const char* fieldFormat, ...) {
  // Field names longer than 63 bytes are cut by vsnprintf rather than overflowing.
  char field[64];
  va_list args;
  va_start(args, fieldFormat);
  vsnprintf(field, sizeof field, fieldFormat, args);
  va_end(args);
  ctx.fail("Error in reading \"%s\": bad value %s=%g at modelId=%d, stateId=%d (line %d of %s)", ctx.fileName,
           field, value, ctx.modelId, stateId, 87, MACRO_SOURCE);
}

void checkMixture(const macroReadContext& ctx, const hmmMixture& mix, int stateId, int k, int m) {
  if (badValue(mix.weight, true)) failValue(ctx, mix.weight, stateId, "stream[%d].mixture[%d].weight", k, m);
  // All 13 entries are checked, not only the stream width: unused ones are zero and always pass.
  for (int e = 0; e < MAX_PARAM_NUM; ++e) {
    if (badValue(mix.mean[e], false)) {
      failValue(ctx, mix.mean[e], stateId, "stream[%d].mixture[%d].mean[%d]", k, m, e);
    }
    if (badValue(mix.var[e], false)) failValue(ctx, mix.var[e], stateId, "stream[%d].mixture[%d].var[%d]", k, m, e);
  }
  if (badValue(mix.gconst, false)) failValue(ctx, mix.gconst, stateId, "stream[%d].mixture[%d].gconst", k, m);
}

}  // namespace

void checkModelValues(const macroReadContext& ctx, const hmmModel& model, int streamNum) {
  for (int s = 0; s < model.stateNum - 2; ++s) {
    const hmmState& state = model.state[s];
    for (int k = 0; k < streamNum; ++k) {
      if (badValue(state.streamWeight[k], false)) {
        // The state is reported in file numbering, s + 2, as the header of the state is numbered.
        failValue(ctx, state.streamWeight[k], s + 2, "streamWeight[%d]", k);
      }
      for (int m = 0; m < state.stream[k].mixtureNum; ++m) checkMixture(ctx, state.stream[k].mixture[m], s + 2, k, m);
    }
  }
  for (int i = 0; i < model.stateNum; ++i) {
    for (int j = 0; j < model.stateNum; ++j) {
      // Both indices count from the entry state 0, so the row index is reported as the state.
      if (badValue(model.transp[i][j], true)) failValue(ctx, model.transp[i][j], i, "transp[%d][%d]", i, j);
    }
  }
}
