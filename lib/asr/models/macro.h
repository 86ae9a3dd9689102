#pragma once
// The acoustic model set: phone HMMs read from a text (mac) or binary (macb) macro file,
// sorted by name and turned into the log-domain form that the search scores with.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "largeBuffer.h"

constexpr int MAX_MIXTURE_NUM = 32;  // Gaussians per stream
constexpr int MAX_PARAM_NUM = 13;    // coefficients per stream
constexpr int MAX_STATE_NUM = 3;     // emitting states per model
constexpr int MAX_STREAM_NUM = 3;
constexpr int MAX_HMM_STATE_NUM = 5;  // entry, emitting and exit states: the width of transp
constexpr int MODEL_NAME_SIZE = 50;   // name bytes including the terminating zero

// A model record holds its states and transitions; each stream points to its Gaussians, which
// the set keeps side by side in its mixture pool. Only the first m_streamWidth[k] entries of mean
// and var of stream k and the first stateNum - 2 states carry values; everything else is zero,
// and the streams of unused states hold no Gaussians.

struct hmmMixture {
  float weight;  // after preparation its natural log; -1e10 for a zero weight
  float mean[MAX_PARAM_NUM];
  float var[MAX_PARAM_NUM];  // after preparation the inverse variances, each at least 1e-30
  float gconst;              // as read; 0 when the file gives none
};

struct hmmStream {
  int mixtureNum;
  hmmMixture* mixture;  // mixtureNum Gaussians in the set's pool; null for none
};

struct hmmState {
  float streamWeight[MAX_STREAM_NUM];  // as read
  hmmStream stream[MAX_STREAM_NUM];
};

struct hmmModel {
  char name[MODEL_NAME_SIZE];  // zero-terminated, at most 49 bytes
  float logCount;              // natural log of the model count; 0 without one
  int stateNum;                // entry + emitting + exit states, 2 to 5
  hmmState state[MAX_STATE_NUM];  // file states 2, 3, 4
  // transp[i][j] from state i to state j, counted from the entry state 0; after preparation
  // each non-zero entry is its natural log and zero entries stay 0.
  float transp[MAX_HMM_STATE_NUM][MAX_HMM_STATE_NUM];
};

// The records are one zero-filled block.
using hmmModelArray = std::unique_ptr<hmmModel[], zeroedBlockFree>;

// Zero-filled Gaussians in blocks that never move, so that streams can point into them while
// more are added. A real set has one to a few dozen Gaussians per model, far below the 288 that a
// record of fixed size would have to hold.
class mixturePool {
 public:
  // Sizes the next block for about count Gaussians, so that a reader that can tell how many a
  // set holds takes them in one block.
  void expect(size_t count);
  // count Gaussians side by side (none for 0 or less); std::bad_alloc when memory runs out.
  hmmMixture* take(int count);

 private:
  std::vector<zeroedBlock> m_blocks;
  hmmMixture* m_next = nullptr;
  size_t m_left = 0;
  size_t m_nextBlock = 1024;
};

class macroClass {
 public:
  macroClass() = default;
  macroClass(const macroClass&) = delete;
  macroClass& operator=(const macroClass&) = delete;

  // Reads the macro file; with prepare non-zero also sorts and prepares the models.
  void loadMacro(const char* path, int prepare);
  // Picks the reader by the exact extension: mac/MAC or macb/MACB.
  void readMacro(const char* path);
  void readMac(const char* path);
  void readMacb(const char* path);
  // The same readers over bytes in memory; fileName names the file in messages.
  void parseMac(std::string_view bytes, const char* fileName);
  void parseMacb(std::string_view bytes, const char* fileName);

  // Ascending unsigned byte order of the names; equal names keep their order.
  void sortModels(int first, int last);
  // Log weights, inverse variances and log transitions.
  void prepareModels();

  // The index of the model with exactly this name, else findSubstituteModel; -1 for none.
  int findModelIndex(const std::string& name) const;
  // For a missing name: -1 for sp, sil and the fillers; else the first model named a+sil,
  // else the first named a+..., else model 0, with a warning.
  int findSubstituteModel(const std::string& name) const;
  // Sets logCount from the lines "name TAB count" of a count file, line k for model k.
  void readModelCount(const char* path);
  void getModelNames(std::vector<std::string>& names) const;

  int m_modelNum = 0;
  int m_streamNum = 0;
  int m_streamWidth[MAX_STREAM_NUM] = {};
  // The vector-size line of a mac file: its keyword, one blank and the rest of that line.
  std::string m_vecSizeLine;
  hmmModelArray m_model;  // m_modelNum records
  mixturePool m_mixtures;  // the Gaussians of the records

 private:
  std::string_view modelName(int i) const;
  int firstModelWithPrefix(std::string_view prefix) const;
};
