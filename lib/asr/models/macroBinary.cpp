// The binary macro file (macb): little-endian int32 and float items without header or padding.
// The whole layout is walked and checked before the record array is allocated, so that no
// count reaches an allocation before the bytes have shown that they hold it.
#include <algorithm>
#include <cstring>

#include "byteOrder.h"
#include "fatalError.h"
#include "fileUtil.h"
#include "macro.h"
#include "macroReading.h"

namespace {

constexpr size_t kMixtureBytes = 4 * (2 + 2 * MAX_PARAM_NUM);  // weight, mean, var, gconst

class macbReader {
 public:
  macbReader(std::string_view bytes, const char* fileName)
      : m_data(reinterpret_cast<const unsigned char*>(bytes.data())), m_size(bytes.size()), m_ctx{fileName} {}

  void read(macroClass& set);

 private:
  const unsigned char* take(size_t n);
  int takeInt() { return readLeInt32(take(4)); }
  float takeFloat() { return readLeFloat(take(4)); }
  // Checks one model and, when model is not null, decodes it.
  void readModel(hmmModel* model);
  void readMixture(hmmMixture& mix);

  const unsigned char* m_data;
  size_t m_size;
  size_t m_pos = 0;
  macroReadContext m_ctx;
  int m_streamNum = 0;
  size_t m_mixtureNum = 0;  // the Gaussians of all models, counted by the first walk
  mixturePool m_mixtures;
};

const unsigned char* macbReader::take(size_t n) {
  if (m_size - m_pos < n) m_ctx.unexpectedEnd();
  const unsigned char* p = m_data + m_pos;
  m_pos += n;
  return p;
}

void macbReader::readMixture(hmmMixture& mix) {
  const unsigned char* p = take(kMixtureBytes);
  mix.weight = readLeFloat(p);
  for (int e = 0; e < MAX_PARAM_NUM; ++e) mix.mean[e] = readLeFloat(p + 4 + 4 * e);
  for (int e = 0; e < MAX_PARAM_NUM; ++e) mix.var[e] = readLeFloat(p + 4 + 4 * MAX_PARAM_NUM + 4 * e);
  mix.gconst = readLeFloat(p + 4 + 8 * MAX_PARAM_NUM);
}

void macbReader::readModel(hmmModel* model) {
  const char* nameField = reinterpret_cast<const char*>(take(MODEL_NAME_SIZE));
  std::string_view name(nameField, strnlen(nameField, MODEL_NAME_SIZE));
  checkModelName(m_ctx, name);
  int stateNum = takeInt();
  // The transition block holds stateNum squared floats whatever the sign; below -5 it would
  // not fit the 5 by 5 record.
  checkStateNum(m_ctx, stateNum, -MAX_HMM_STATE_NUM);
  if (model != nullptr) {
    memcpy(model->name, name.data(), name.size());
    model->stateNum = stateNum;
  }
  for (int s = 0; s < stateNum - 2; ++s) {
    for (int k = 0; k < m_streamNum; ++k) {
      float weight = takeFloat();
      if (model != nullptr) model->state[s].streamWeight[k] = weight;
    }
    for (int k = 0; k < m_streamNum; ++k) {
      int mixtureNum = takeInt();
      checkMixtureNum(m_ctx, mixtureNum);
      if (model == nullptr) {
        take(kMixtureBytes * static_cast<size_t>(std::max(mixtureNum, 0)));
        m_mixtureNum += static_cast<size_t>(std::max(mixtureNum, 0));
        continue;
      }
      hmmStream& stream = model->state[s].stream[k];
      stream.mixtureNum = mixtureNum;
      stream.mixture = m_mixtures.take(mixtureNum);
      for (int m = 0; m < mixtureNum; ++m) readMixture(stream.mixture[m]);
    }
  }
  const unsigned char* transp = take(4 * static_cast<size_t>(stateNum * stateNum));
  if (model == nullptr) return;
  for (int i = 0; i < stateNum; ++i) {
    for (int j = 0; j < stateNum; ++j) model->transp[i][j] = readLeFloat(transp + 4 * (i * stateNum + j));
  }
}

void macbReader::read(macroClass& set) {
  int modelNum = takeInt();
  if (modelNum < 0) {
    m_ctx.fail("Error in reading \"%s\": modelNum=%d is negative (line %d of %s)", m_ctx.fileName, modelNum,
               94, MACRO_SOURCE);
  }
  m_streamNum = takeInt();
  checkStreamNum(m_ctx, m_streamNum);
  int streamWidth[MAX_STREAM_NUM] = {};
  for (int k = 0; k < m_streamNum; ++k) {
    streamWidth[k] = takeInt();
    checkStreamWidth(m_ctx, k, streamWidth[k]);
  }
  size_t modelsStart = m_pos;
  for (m_ctx.modelId = 0; m_ctx.modelId < modelNum; ++m_ctx.modelId) readModel(nullptr);

  hmmModelArray models = allocateModels(static_cast<size_t>(modelNum));
  m_mixtures.expect(m_mixtureNum);
  m_pos = modelsStart;
  for (m_ctx.modelId = 0; m_ctx.modelId < modelNum; ++m_ctx.modelId) {
    hmmModel& model = models[static_cast<size_t>(m_ctx.modelId)];
    readModel(&model);
    checkModelValues(m_ctx, model, m_streamNum);
  }
  set.m_modelNum = modelNum;
  set.m_streamNum = m_streamNum;
  std::copy(std::begin(streamWidth), std::end(streamWidth), set.m_streamWidth);
  set.m_model = std::move(models);
  set.m_mixtures = std::move(m_mixtures);
}

}  // namespace

void macroClass::readMacb(const char* path) { parseMacb(fileReadAll(path, "rb"), path); }

void macroClass::parseMacb(std::string_view bytes, const char* fileName) { macbReader(bytes, fileName).read(*this); }
