// Documents with random, hostile and valid texts in every text position, checked with xmllint:
// well-formed, valid against the layout schema, no injected element, and valid texts read back
// exactly.
#include <gtest/gtest.h>

#include "mlf.h"
#include "rankingModels.h"
#include "resultBuilder.h"
#include "searchModels.h"
#include "testSupport.h"

using namespace testsupport;
using Strings = std::vector<std::string>;

namespace {

constexpr int kDocumentsPerLanguage = 200;

// The XPath of each text position, in the order of textPositions.
const char* const kPositions[] = {
    "/root/text/item[1]",
    "/root/text/item[2]",
    "/root/syl/item[1]",
    "/root/warningMessage/item[1]",
    "/root/cm/word/name[2]",
    "/root/cm/word/text[2]",
    "/root/cm/word/phone[2]/name[2]",
    "/root/cm/word/phone[2]/competingModelName[2]",
};
constexpr size_t kPositionNum = sizeof kPositions / sizeof kPositions[0];

const Strings kInjections = {
    "</text><score idx=\"1\" type=\"double\" size=\"1 1\">100</score>",
    "]]>",
    "<!--",
    "&amp;",
    "</item></text><cm><score>1</score></cm>",
    "<?xml version=\"1.0\"?>",
};

// Sentences whose UTF-8 bytes go through iconv to Big5.
const Strings kUtf8Sentences = {
    "\xe4\xbd\xa0\xe5\xa5\xbd\xe4\xb8\x96\xe7\x95\x8c",
    "\xe4\xbb\x8a\xe5\xa4\xa9\xe5\xa4\xa9\xe6\xb0\xa3\xe5\xbe\x88\xe5\xa5\xbd",
    "\xe6\x88\x91\xe5\x80\x91\xe4\xb8\x80\xe8\xb5\xb7\xe5\xad\xb8\xe7\xbf\x92\xe4\xb8\xad\xe6\x96\x87",
    "\xe8\xac\x9d\xe8\xac\x9d\xe4\xbd\xa0\xe7\x9a\x84\xe5\xb9\xab\xe5\x8a\xa9\xef\xbc\x8c\xe5\x86\x8d\xe8\xa6\x8b"
    "\xef\xbc\x81",
    "\xe5\x8f\xb0\xe7\x81\xa3\xe7\x9a\x84\xe5\xb1\xb1\xe5\xbe\x88\xe9\xab\x98 ok",
    // Four-byte characters.
    "\xf0\x9f\x98\x80 caf\xc3\xa9 \xf0\xa0\x80\x8b\xe4\xb8\xad",
};

enum class textKind { randomBytes, injection, big5, utf8 };

struct placedText {
  textKind kind;
  std::string bytes;
  size_t sample;  // of kUtf8Sentences for big5 and utf8
};

struct document {
  std::string language;
  bool big5;
  std::vector<placedText> texts;  // kPositionNum
};

std::string runTool(const Strings& argv) {
  const ProcessResult r = runProcess(argv);
  EXPECT_EQ(r.status, 0) << argv[0] << " " << argv[1] << ": " << r.err.substr(0, 2000);
  return r.out;
}

placedText randomText(SearchRandom& random, const Strings& big5Sentences, bool modelName) {
  placedText t{static_cast<textKind>(random.below(4)), "", 0};
  switch (t.kind) {
    case textKind::randomBytes: {
      const int n = random.below(13);
      for (int i = 0; i < n; ++i) t.bytes += static_cast<char>(random.below(256));
      break;
    }
    case textKind::injection:
      t.bytes = kInjections[static_cast<size_t>(random.below(static_cast<int>(kInjections.size())))];
      break;
    case textKind::big5:
      t.sample = static_cast<size_t>(random.below(5));
      t.bytes = big5Sentences[t.sample];
      break;
    case textKind::utf8:
      t.sample = static_cast<size_t>(random.below(static_cast<int>(kUtf8Sentences.size())));
      t.bytes = kUtf8Sentences[t.sample];
      break;
  }
  // A model name is a zero-terminated field of 49 bytes.
  if (modelName) {
    for (char& c : t.bytes) c = c == '\0' ? '\x01' : c;
    if (t.bytes.size() > 49) t.bytes.resize(49);
    if (t.bytes.empty()) t.bytes = "m";
  }
  return t;
}

std::string writeDocument(const document& doc, const std::string& path) {
  macroClass models;
  scalarModelSet(models, {"a+i", doc.texts[7].bytes}, {0, 0});
  mlfClass result;
  result.m_textItem = {doc.texts[0].bytes, doc.texts[1].bytes};
  result.m_sylItem = {doc.texts[2].bytes};
  result.m_warningMessage = {doc.texts[3].bytes};
  mlfNode word = handNode(doc.texts[4].bytes, 3, {{"a+i", 3}, {doc.texts[6].bytes, 4}});
  word.text = doc.texts[5].bytes;
  word.phone[1].competingModelIndex = {1};
  word.phone[1].competingModelLogLike = {-12.5f};
  result.m_node = {handNode("sil", 0, {{"sil", 3}}), word};
  result.m_discountOccurrence = {0, 1, 0, 0, 2, 0, 1};
  result.m_discountRatio = std::vector<float>(7, 0.9f);
  result.xmlWrite(models, path.c_str(), doc.language.c_str());
  return path;
}

// What a parser gives back for bytes in a UTF-8 document: python's replacement decoding with
// controls, U+FFFE and U+FFFF replaced as well; one hex line per text.
Strings pythonReadings(const Strings& texts, const ScratchDir& dir) {
  std::string hexLines;
  for (const std::string& t : texts) {
    for (unsigned char c : t) {
      static const char* digits = "0123456789abcdef";
      hexLines += digits[c >> 4];
      hexLines += digits[c & 15];
    }
    hexLines += '\n';
  }
  writeFile(dir.file("texts.hex"), hexLines);
  const std::string script =
      "import sys\n"
      "for line in open(sys.argv[1]):\n"
      "    s = bytes.fromhex(line.strip()).decode('utf-8', 'replace')\n"
      "    s = ''.join('\\ufffd' if (ord(c) < 32 and c not in '\\t\\n\\r') or c in '\\ufffe\\uffff' else c for c in "
      "s)\n"
      "    print(s.encode('utf-8').hex())\n";
  writeFile(dir.file("read.py"), script);
  const std::string out = runTool({python3Path(), dir.file("read.py"), dir.file("texts.hex")});
  Strings readings;
  size_t at = 0;
  for (size_t end = out.find('\n'); end != std::string::npos; at = end + 1, end = out.find('\n', at)) {
    std::string bytes;
    for (size_t i = at; i + 1 < end; i += 2) bytes += static_cast<char>(std::stoi(out.substr(i, 2), nullptr, 16));
    readings.push_back(bytes);
  }
  return readings;
}

TEST(xmlProperty, XmllintAcceptsEveryDocumentAndReadsValidTextsBack) {
  REQUIRE_TOOL("xmllint");
  REQUIRE_TOOL("iconv");
  REQUIRE_TOOL("numpy");  // the Debian python3
  ScratchDir dir;
  Strings big5Sentences;
  for (size_t i = 0; i < 5; ++i) {
    writeFile(dir.file("sentence.txt"), kUtf8Sentences[i]);
    big5Sentences.push_back(runTool({"iconv", "-f", "UTF-8", "-t", "BIG5", dir.file("sentence.txt")}));
  }
  const std::string schema = projectRoot() + "/tests/support/result.rng";
  std::string xpath = "concat(";
  for (const char* position : kPositions) xpath += std::string("string(") + position + "), '|SEP|', ";
  xpath += "count(/root/cm/score), '|SEP|', count(//*), '|END|')";

  SearchRandom random(20240611);
  for (const char* language : {"english", "chinese", "taiwanese", "japanese"}) {
    const bool big5 = std::string(language) == "chinese" || std::string(language) == "taiwanese";
    std::vector<document> docs;
    Strings paths;
    for (int d = 0; d < kDocumentsPerLanguage; ++d) {
      document doc{language, big5, {}};
      for (size_t p = 0; p < kPositionNum; ++p) doc.texts.push_back(randomText(random, big5Sentences, p == 7));
      paths.push_back(writeDocument(doc, dir.file(std::string(language) + std::to_string(d) + ".xml")));
      docs.push_back(doc);
    }
    Strings args = {"xmllint", "--noout"};
    args.insert(args.end(), paths.begin(), paths.end());
    runTool(args);
    args = {"xmllint", "--noout", "--relaxng", schema};
    args.insert(args.end(), paths.begin(), paths.end());
    runTool(args);
    args = {"xmllint", "--xpath", xpath};
    args.insert(args.end(), paths.begin(), paths.end());
    const std::string out = runTool(args);

    Strings utf8Texts;
    for (const document& doc : docs) {
      for (const placedText& t : doc.texts) utf8Texts.push_back(t.bytes);
    }
    const Strings readings = big5 ? Strings() : pythonReadings(utf8Texts, dir);
    size_t at = 0;
    for (size_t d = 0; d < docs.size(); ++d) {
      const size_t end = out.find("|END|\n", at);
      ASSERT_NE(end, std::string::npos) << language << " " << d;
      const std::string fields = out.substr(at, end - at);
      at = end + 6;
      Strings values;
      size_t from = 0;
      for (size_t sep = fields.find("|SEP|"); sep != std::string::npos;
           from = sep + 5, sep = fields.find("|SEP|", from)) {
        values.push_back(fields.substr(from, sep - from));
      }
      values.push_back(fields.substr(from));
      ASSERT_EQ(values.size(), kPositionNum + 2) << language << " " << d;
      EXPECT_EQ(values[kPositionNum], "1") << language << " " << d;
      // The elements of the fixed result: 14 up to word, 8 per node, 14 per phone, and the
      // discount factors with 3 per type.
      EXPECT_EQ(values[kPositionNum + 1], std::to_string(14 + 2 * 8 + 3 * 14 + 1 + 7 * 3)) << language << " " << d;
      for (size_t p = 0; p < kPositionNum; ++p) {
        const placedText& t = docs[d].texts[p];
        if (!big5) {
          EXPECT_EQ(values[p], readings[d * kPositionNum + p]) << language << " " << d << " " << kPositions[p];
        } else if (t.kind == textKind::injection) {
          EXPECT_EQ(values[p], t.bytes) << language << " " << d << " " << kPositions[p];
        } else if (t.kind == textKind::big5) {
          // libxml2 decoded the big5 document: the text comes back as the sentence in UTF-8.
          EXPECT_EQ(values[p], kUtf8Sentences[t.sample]) << language << " " << d << " " << kPositions[p];
        }
      }
    }
  }
}

}  // namespace
