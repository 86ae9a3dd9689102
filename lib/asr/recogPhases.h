#pragma once
#include <chrono>

// Wall time per phase of a run, for the benchmark. The pipeline adds to the fields when
// recogPhaseHook points at a record; it is null otherwise.
struct recogPhaseTimes {
  using duration = std::chrono::steady_clock::duration;
  duration preparation{};  // reading and preparing the recording
  duration modelLoad{};
  duration netPreparation{};  // dictionaries, texts, paths, net
  duration mfcc{};
  duration search{};
  duration scoring{};  // text, nodes, ranking, discounts, scores, files
  duration pitch{};
};

extern recogPhaseTimes* recogPhaseHook;

// Adds the time from construction to destruction to one field of the hooked record.
class recogPhaseTimer {
 public:
  explicit recogPhaseTimer(recogPhaseTimes::duration recogPhaseTimes::*field)
      : m_field(field), m_start(std::chrono::steady_clock::now()) {}
  ~recogPhaseTimer() {
    if (recogPhaseHook != nullptr) recogPhaseHook->*m_field += std::chrono::steady_clock::now() - m_start;
  }
  recogPhaseTimer(const recogPhaseTimer&) = delete;
  recogPhaseTimer& operator=(const recogPhaseTimer&) = delete;

 private:
  recogPhaseTimes::duration recogPhaseTimes::*m_field;
  std::chrono::steady_clock::time_point m_start;
};
