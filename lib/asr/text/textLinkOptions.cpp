// The extra links of generated nets that let a path start, stop or jump anywhere, or skip the
// leading or trailing silence. Junctions: nodes 2 and 3 when the net has them, else the start
// and end node (then the skippable silences do not exist).
#include <cstdio>

#include "recogParam.h"
#include "text.h"

namespace {

const char* const kSource = "lib\\text";

}  // namespace

// Each node from firstWordNode up that isWordNode accepts gains a link to the trailing junction
// unless it already has one, so a path may end after any word. The reservation counts one link per
// such node, which is the most this loop can add.
void textClass::addLink4stopAnywhere(netDraft& net) {
  net.reserveLinks(net.nodeNum() - net.firstWordNode(), "stop anywhere");
  for (int i = net.firstWordNode(); i < net.nodeNum(); ++i) {
    if (net.isWordNode(i) && !net.hasLink(i, net.trail())) net.addLink(i, net.trail());
  }
}

// Like stop anywhere, but the leading junction links to each word node it does not reach yet, so a
// path may begin at any word.
void textClass::addLink4startAnywhere(netDraft& net) {
  net.reserveLinks(net.nodeNum() - net.firstWordNode(), "start anywhere");
  for (int i = net.firstWordNode(); i < net.nodeNum(); ++i) {
    if (net.isWordNode(i) && !net.hasLink(net.lead(), i)) net.addLink(net.lead(), i);
  }
}

void textClass::addLink4forwardJump(netDraft& net) {
  int nodeNum = net.nodeNum();
  if (nodeNum < 5) return;
  // O(N^2) pairs: the limit is checked before anything is allocated.
  long long pairs = 0;
  for (int i = net.firstWordNode(); i < nodeNum; ++i) {
    // Counts every later index for each non-null node before hasLink filters out existing links:
    // with nodeNum 6 and firstWordNode 4, node 4 gives one pair and node 5 gives none.
    if (net.nodes()[static_cast<size_t>(i)].word != "!NULL") pairs += nodeNum - 1 - i;
  }
  net.reserveLinks(pairs, "forward jump");
  for (int i = net.firstWordNode(); i < nodeNum; ++i) {
    if (net.nodes()[static_cast<size_t>(i)].word == "!NULL") continue;
    for (int j = i + 1; j < nodeNum; ++j) {
      if (!net.hasLink(i, j)) net.addLink(i, j);
    }
  }
}

void textClass::addLink4skippableTrailingSil(netDraft& net) {
  // Without junctions both skippable silences return at once. With them, each word node that
  // reaches junction 3 also links straight to node 1, bypassing what comes after junction 3.
  if (!net.junctionNodes()) return;
  net.reserveLinks(net.nodeNum() - net.firstWordNode(), "skippable trailing sil");
  for (int i = net.firstWordNode(); i < net.nodeNum(); ++i) {
    if (net.isWordNode(i) && net.hasLink(i, 3)) net.addLink(i, 1);
  }
}

void textClass::addLink4skippableLeadingSil(netDraft& net) {
  // In the same way, each word node reached from junction 2 also gets a link from node 0.
  if (!net.junctionNodes()) return;
  net.reserveLinks(net.nodeNum() - net.firstWordNode(), "skippable leading sil");
  for (int i = net.firstWordNode(); i < net.nodeNum(); ++i) {
    if (net.isWordNode(i) && net.hasLink(2, i)) net.addLink(0, i);
  }
}

void textClass::addLinkOptions(netDraft& net, const recogParam& param) {
  struct linkOption {
    int recogParam::*key;
    const char* message;
    void (*add)(netDraft&);
  };
  static const linkOption options[] = {
      {&recogParam::addLink4stopAnywhere, "\tAdd links for stop anywhere...   (line %d in %s)\n", addLink4stopAnywhere},
      {&recogParam::addLink4startAnywhere, "\tAdd links for start anywhere...  (line %d in %s)\n",
       addLink4startAnywhere},
      {&recogParam::addLink4forwardJump, "\tAdd links for forward jump...    (line %d in %s)\n", addLink4forwardJump},
      {&recogParam::addLink4skippableTrailingSil, "\tAdd links for skippable trailing sil...    (line %d in %s)\n",
       addLink4skippableTrailingSil},
      {&recogParam::addLink4skippableLeadingSil, "\tAdd links for skippable leading sil...     (line %d in %s)\n",
       addLink4skippableLeadingSil},
  };
  for (const linkOption& option : options) {
    // Options run in table order, and later ones see the links earlier ones added: when the lead
    // is junction 2, nodes linked by start anywhere also get a link from node 0 through skippable
    // leading sil.
    if (param.*option.key == 0) continue;
    printf(option.message, __LINE__, kSource);
    option.add(net);
  }
}
