/*
 * Writes trained models as one text model file: a header giving the stream widths, the total
 * vector size and the feature kind, then each model's emitting states followed by its transition
 * matrix. writeMac walks the models and, for each state, calls writeState, which cuts the state's
 * full mean and variance vectors into consecutive per-stream slices by the widths.
 * writeTransitions then builds a left-to-right matrix two rows larger than the number of emitting
 * states. The file is opened once and closed both at the end and before the mismatch throw.
 */
#include "macWriter.h"

#include <cmath>
#include <numbers>
#include <numeric>
#include <stdexcept>

#include "fileUtil.h"

namespace testsupport {

namespace {

void writeValues(FILE* f, const std::vector<double>& values, int from, int count) {
  for (int e = from; e < from + count; ++e) std::fprintf(f, " %e", values[e]);
  std::fprintf(f, "\n");
}

void writeState(FILE* f, const GaussianState& state, const std::vector<int>& widths) {
  std::fprintf(f, "<SWEIGHTS> %d\n", static_cast<int>(widths.size()));
  // Every stream gets weight 1.0, one value per stream.
  for (size_t k = 0; k < widths.size(); ++k) std::fprintf(f, " %e", 1.0);
  std::fprintf(f, "\n");
  // from walks the concatenated vector, so widths {13, 13} write elements 0 to 12 for stream 1 and
  // 13 to 25 for stream 2.
  int from = 0;
  for (size_t k = 0; k < widths.size(); ++k) {
    double gconst = 0;
    // gconst sums only over this stream's slice, so each stream carries its own constant.
    for (int e = from; e < from + widths[k]; ++e) gconst += std::log(2 * std::numbers::pi * state.var[e]);
    std::fprintf(f, "<STREAM> %d\n<MEAN> %d\n", static_cast<int>(k) + 1, widths[k]);
    writeValues(f, state.mean, from, widths[k]);
    std::fprintf(f, "<VARIANCE> %d\n", widths[k]);
    writeValues(f, state.var, from, widths[k]);
    std::fprintf(f, "<GCONST> %e\n", gconst);
    from += widths[k];
  }
}

void writeTransitions(FILE* f, const TrainedModel& model) {
  // A non-emitting entry and exit state are added, so 3 trained states give a 5 by 5 matrix.
  const int size = static_cast<int>(model.states.size()) + 2;
  std::vector<std::vector<double>> transp(size, std::vector<double>(size, 0.0));
  // The entry row always moves to the first emitting state.
  transp[0][1] = 1;
  // Each emitting row either stays or moves one state on; the last emitting row moves into the
  // exit state, whose row stays all zeros.
  for (int s = 1; s + 1 < size; ++s) {
    transp[s][s] = model.states[s - 1].stay;
    transp[s][s + 1] = 1 - model.states[s - 1].stay;
  }
  std::fprintf(f, "<TRANSP> %d\n", size);
  for (const std::vector<double>& row : transp) writeValues(f, row, 0, size);
}

}  // namespace

void writeMac(const std::string& path, const std::vector<TrainedModel>& models, const std::vector<int>& streamWidths,
              const std::string& kind) {
  const int vecSize = std::accumulate(streamWidths.begin(), streamWidths.end(), 0);
  FILE* f = fopenOrFail(path.c_str(), "w");
  std::fprintf(f, "~o\n<STREAMINFO> %d", static_cast<int>(streamWidths.size()));
  for (int w : streamWidths) std::fprintf(f, " %d", w);
  std::fprintf(f, "\n<VECSIZE> %d <NULLD><%s><DIAGC>\n", vecSize, kind.c_str());
  for (const TrainedModel& model : models) {
    // Only the first state's mean length is checked against the layout. The file is closed before
    // throwing so the handle is not left open.
    if (model.states.empty() || model.states.front().mean.size() != static_cast<size_t>(vecSize)) {
      std::fclose(f);
      throw std::runtime_error("model " + model.name + " does not fit the stream layout");
    }
    std::fprintf(f, "~h \"%s\"\n<BEGINHMM>\n<NUMSTATES> %d\n", model.name.c_str(),
                 static_cast<int>(model.states.size()) + 2);
    for (size_t s = 0; s < model.states.size(); ++s) {
      // State numbers start at 2 because 1 is the entry state.
      std::fprintf(f, "<STATE> %d\n", static_cast<int>(s) + 2);
      writeState(f, model.states[s], streamWidths);
    }
    writeTransitions(f, model);
    std::fprintf(f, "<ENDHMM>\n");
  }
  std::fclose(f);
}

}  // namespace testsupport
