#pragma once
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "fatalMessage.h"
#include "mlf.h"

// The fatal text of an action with the source line number replaced by N, since that number
// moves with the code.
template <class F>
std::string mlfFatal(F&& action) {
  static const std::regex sourceLine(R"(\(line \d+ of )");
  return std::regex_replace(testsupport::fatalMessage(action), sourceLine, "(line N of ");
}

// Every ranking and score value of the phone holds its start value -1.
inline void expectUnscored(const mlfPhone& phone) {
  EXPECT_EQ(phone.rank, -1);
  EXPECT_EQ(phone.rankRatio, -1);
  EXPECT_EQ(phone.timeRatio, -1);
  EXPECT_EQ(phone.timberScore, -1);
  for (float s : phone.timberScores) EXPECT_EQ(s, -1);
}

// The same for the node and each of its phones.
inline void expectUnscored(const mlfNode& node) {
  EXPECT_EQ(node.timberScore, -1);
  for (float s : node.timberScores) EXPECT_EQ(s, -1);
  for (const mlfPhone& phone : node.phone) expectUnscored(phone);
}
