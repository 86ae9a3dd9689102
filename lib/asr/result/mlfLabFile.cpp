#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "fatalError.h"
#include "fileUtil.h"
#include "mlf.h"
#include "numberUtil.h"
#include "stringUtil.h"

namespace {

const char* const kSource = "lib\\mlf";
constexpr int64_t kTimeUnitsPerFrame = 100000;  // 100 ns units in a 10 ms frame

// One kept line of a label file, for the messages that refuse it. Quotes are cut so that the
// source position at the end of a message survives the message length limit.
struct labLine {
  const char* path;
  const std::string& text;
};

[[noreturn]] void labLineFail(const labLine& line, const std::string& problem, int sourceLine) {
  fatalErrorf("Error: %s in the label file \"%s\": \"%.100s\" (line %d of %s)", problem.c_str(), line.path,
              line.text.c_str(), sourceLine, kSource);
}

std::string quoted(const std::string& field) { return "\"" + field.substr(0, 40) + "\""; }

// Read as atoi reads it (leading digits, 0 without any), but in 64 bits and saturating, so
// that times past 32 bits still give their frames.
int64_t parseTime(const labLine& line, const std::string& field, const char* name) {
  int64_t value = std::strtoll(field.c_str(), nullptr, 10);
  if (value < 0) labLineFail(line, std::string("The ") + name + " time " + field + " is negative", __LINE__);
  return value;
}

int frameOf(const labLine& line, int64_t frame, const std::string& field, const char* name) {
  if (frame > INT_MAX) {
    labLineFail(line, std::string("The ") + name + " time " + field + " gives frame " + std::to_string(frame) +
                          ", beyond " + std::to_string(INT_MAX),
                __LINE__);
  }
  return static_cast<int>(frame);
}

// Read as atof reads it; a score that is no finite float would turn every later score into NaN.
float parseScore(const labLine& line, const std::string& field) {
  float value = static_cast<float>(paramAtof(field.c_str()));
  if (!std::isfinite(value)) labLineFail(line, "The score " + quoted(field) + " is not a finite number", __LINE__);
  return value;
}

// The start of the phone before: a node runs from its first phone's start to its last phone's
// end, so phones out of order would give it a negative length.
struct labStart {
  int64_t time = 0;
  std::string field;
};

mlfPhone labPhone(const labLine& line, const std::vector<std::string>& fields, labStart& before) {
  int64_t start = parseTime(line, fields[0], "start");
  int64_t stop = parseTime(line, fields[1], "end");
  if (stop < start) {
    labLineFail(line, "The end time " + fields[1] + " is before the start time " + fields[0], __LINE__);
  }
  if (start < before.time) {
    labLineFail(line,
                "The start time " + fields[0] + " is before the start time " + before.field + " of the phone before",
                __LINE__);
  }
  before = {start, fields[0]};
  mlfPhone phone;
  phone.name = fields[2];
  phone.begin = frameOf(line, start / kTimeUnitsPerFrame, fields[0], "start");
  // Start equal to end gives end = begin - 1: aligners write such lines for skipped short pauses.
  phone.end = frameOf(line, stop / kTimeUnitsPerFrame - 1, fields[1], "end");
  phone.cumLogLike = parseScore(line, fields[3]);
  return phone;
}

// Volumes, pitch and ranking walk every frame of a phone, so none may lie past the recording.
void checkWithinFrames(const labLine& line, const mlfPhone& phone, int lastFrame) {
  if (phone.begin < 0 || int64_t{phone.begin} > int64_t{lastFrame} + 1 || phone.end < -1 || phone.end > lastFrame) {
    labLineFail(line,
                "The frames " + std::to_string(phone.begin) + " to " + std::to_string(phone.end) +
                    " are not within the feature frames 0 to " + std::to_string(lastFrame),
                __LINE__);
  }
}

// A file without a frame of speech would be scored 0, which reads as a very bad pronunciation.
void checkSomePhoneLasts(const char* path, const std::vector<mlfNode>& nodes) {
  for (const mlfNode& node : nodes) {
    for (const mlfPhone& phone : node.phone) {
      if (phone.end >= phone.begin) return;
    }
  }
  fatalErrorf("Error: The label file \"%s\" holds no phone of one frame or more (line %d of %s)", path, __LINE__,
              kSource);
}

}  // namespace

void mlfClass::labFileRead(const char* path, int lastFrame) {
  std::vector<std::string> lines;
  strVecRead(path, lines, '%');
  m_node.clear();
  std::vector<std::string> fields;
  labStart before;
  for (const std::string& text : lines) {
    const labLine line{path, text};
    strSplit(strTrimmedRight(text), ' ', fields, 0);  // a blank ending a line (awk's empty $5) is no field
    if (fields.size() < 4) labLineFail(line, "Fewer than four fields", __LINE__);
    if (fields.size() > 4) {
      mlfNode& node = m_node.emplace_back();
      node.name = fields[4];
    } else if (m_node.empty()) {
      labLineFail(line, "A phone line before the first word line", __LINE__);
    }
    m_node.back().phone.push_back(labPhone(line, fields, before));
    checkWithinFrames(line, m_node.back().phone.back(), lastFrame);
  }
  checkSomePhoneLasts(path, m_node);
  for (mlfNode& node : m_node) {
    node.begin = node.phone.front().begin;
    node.end = node.phone.back().end;
  }
}
