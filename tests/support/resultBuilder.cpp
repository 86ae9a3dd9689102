/*
 * Builds MLF phones and nodes by hand, and writes scoring files into a directory, returning a
 * recogParam that names them.
 */
#include "resultBuilder.h"

#include "testSupport.h"

namespace testsupport {

mlfPhone handPhone(const std::string& name, int begin, int end) {
  mlfPhone phone;
  phone.name = name;
  phone.begin = begin;
  phone.end = end;
  return phone;
}

mlfNode handNode(const std::string& name, int begin, int end, std::vector<mlfPhone> phones) {
  mlfNode node;
  node.name = name;
  node.begin = begin;
  node.end = end;
  node.phone = std::move(phones);
  return node;
}

mlfNode handNode(const std::string& name, int begin, const std::vector<std::pair<std::string, int>>& phones) {
  std::vector<mlfPhone> list;
  int next = begin;
  for (const auto& [phoneName, frames] : phones) {
    list.push_back(handPhone(phoneName, next, next + frames - 1));
    next += frames;
  }
  return handNode(name, begin, next - 1, std::move(list));
}

recogParam scoringParam(const std::string& dir, const ScoringFiles& files, int useAllModels) {
  recogParam param;
  // Each call writes dir/name and stores that path in the field, unless the text is empty and
  // always is false, in which case the field keeps recogParam's default.
  auto place = [&](const std::string& contents, const char* name, std::string& field, bool always) {
    if (contents.empty() && !always) return;
    field = dir + "/" + name;
    writeFile(field, contents);
  };
  place(files.qiYin, "qiYin.txt", param.qiYinFile, true);
  place(files.eps, "eps.txt", param.epsFile, false);
  place(files.rank2score, "rank2score.txt", param.phoneRank2scoreParamFile, false);
  place(files.discount, "discount.txt", param.scoreDiscountParamFile, false);
  place(files.cmParam, "cmParam.txt", param.cmParamFile, false);
  param.useAllModelAsCompetingModel = useAllModels;
  return param;
}

}  // namespace testsupport
