// The XML result with texts from the input (split at NUL bytes), written as a UTF-8 and as a
// big5 document and parsed by libxml2. A parse error or a size attribute that differs from the
// raw text's length is a finding.
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <cstring>
#include <string>
#include <vector>

#include "fatalError.h"
#include "fuzzSupport.h"
#include "mlf.h"
#include "rankingModels.h"
#include "xmlText.h"

namespace {

// Texts in the order they fill the result.
enum { textItem, textItem2, sylItem, warningItem, nodeName, nodeText, phoneName, modelName, textNum };

// A null parent yields an empty list instead of a dereference, so a missing element in a nested
// child() chain fails in the fuzzRequire of child().
std::vector<xmlNodePtr> children(xmlNodePtr parent, const char* name) {
  std::vector<xmlNodePtr> found;
  for (xmlNodePtr n = parent == nullptr ? nullptr : parent->children; n != nullptr; n = n->next) {
    if (n->type == XML_ELEMENT_NODE && strcmp(reinterpret_cast<const char*>(n->name), name) == 0) found.push_back(n);
  }
  return found;
}

// Returns the k-th element child with this name, in document order.
xmlNodePtr child(xmlNodePtr parent, const char* name, size_t k = 0) {
  const std::vector<xmlNodePtr> found = children(parent, name);
  fuzzRequire(k < found.size(), std::string("element ") + name + " present");
  return found[k];
}

// The attribute must read "1 " followed by the expected count; a missing attribute fails before
// the comparison.
void requireSize(xmlNodePtr element, size_t expected, const char* what) {
  xmlChar* size = xmlGetProp(element, reinterpret_cast<const xmlChar*>("size"));
  fuzzRequire(size != nullptr, std::string("size attribute of ") + what);
  const std::string got = reinterpret_cast<const char*>(size);
  xmlFree(size);
  fuzzRequire(got == "1 " + std::to_string(expected),
              std::string("size of ") + what + " is " + got + ", expected 1 " + std::to_string(expected));
}

void check(const std::string& document, const std::vector<std::string>& t, const char* language) {
  // The document is parsed from memory with network access disabled and libxml2's error and
  // warning output suppressed, so a bad document shows up only as a null result.
  xmlDocPtr doc = xmlReadMemory(document.data(), static_cast<int>(document.size()), "result.xml", nullptr,
                                XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
  fuzzRequire(doc != nullptr, std::string("the ") + language + " document parses");
  xmlNodePtr root = xmlDocGetRootElement(doc);
  // Text items are measured with big5CharCount, while the syl, warning, name and model items below
  // are measured in bytes.
  requireSize(child(child(root, "text"), "item", 0), static_cast<size_t>(big5CharCount(t[textItem])), "text item");
  requireSize(child(child(root, "text"), "item", 1), static_cast<size_t>(big5CharCount(t[textItem2])), "text item 2");
  requireSize(child(child(root, "syl"), "item"), t[sylItem].size(), "syl item");
  requireSize(child(child(root, "warningMessage"), "item"), t[warningItem].size(), "warning item");
  xmlNodePtr word = child(child(root, "cm"), "word");
  // Index 1 checks the second name element under the word.
  requireSize(child(word, "name", 1), t[nodeName].size(), "node name");
  const bool halved = strcmp(language, "chinese") == 0;
  // In the Chinese document the node text counts half its bytes, rounded down, so 7 bytes are
  // expected as 3.
  requireSize(child(word, "text", 1), t[nodeText].size() / (halved ? 2 : 1), "node text");
  xmlNodePtr phones = child(word, "phone", 1);
  requireSize(child(phones, "name", 0), t[phoneName].size(), "phone name");
  requireSize(child(phones, "competingModelName", 0), t[modelName].size(), "model name");
  // Exactly one score element must sit directly under cm.
  fuzzRequire(children(child(root, "cm"), "score").size() == 1, "one score under cm");
  // The document is freed only once every check on it has passed.
  xmlFreeDoc(doc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A function-local static, so xmlInitParser runs once per process rather than on every input.
  static const bool initialised = (xmlInitParser(), true);
  (void)initialised;
  std::vector<std::string> t(textNum);
  size_t field = 0;
  // Each NUL byte moves on to the next of the eight texts and wraps after the last, so "a\0b"
  // gives "a" and "b" to the two text items, and a ninth piece is appended to the first text.
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      field = (field + 1) % textNum;
    } else {
      t[field] += static_cast<char>(data[i]);
    }
  }
  // A model name is a zero-terminated field of 49 bytes at most.
  if (t[modelName].size() > MODEL_NAME_SIZE - 1) t[modelName].resize(MODEL_NAME_SIZE - 1);
  // An empty model name becomes "m", so the second model always has a name.
  if (t[modelName].empty()) t[modelName] = "m";

  macroClass models;
  testsupport::scalarModelSet(models, {"a+i", t[modelName]}, {0, 0});
  mlfClass result;
  result.m_textItem = {t[textItem], t[textItem2]};
  result.m_sylItem = {t[sylItem]};
  result.m_warningMessage = {t[warningItem]};
  mlfNode sil;
  sil.name = "sil";
  sil.begin = 0;
  sil.end = 2;
  mlfNode word;
  word.name = t[nodeName];
  word.text = t[nodeText];
  word.begin = 3;
  word.end = 9;
  mlfPhone phone;
  phone.name = t[phoneName];
  phone.begin = 3;
  phone.end = 9;
  phone.competingModelIndex = {1};
  phone.competingModelLogLike = {-12.5f};
  word.phone = {phone};
  // The fixed "sil" node comes first, so the input-driven word is the second node.
  result.m_node = {sil, word};
  // Both discount lists hold seven values.
  result.m_discountOccurrence = {0, 1, 0, 0, 2, 0, 1};
  result.m_discountRatio = std::vector<float>(7, 0.9f);
  std::string document;
  // The same result is written as both documents into the reused string, and each is checked
  // against the same texts.
  for (const char* language : {"english", "chinese"}) {
    result.xmlWrite(models, document, language);
    check(document, t, language);
  }
  return 0;
}
