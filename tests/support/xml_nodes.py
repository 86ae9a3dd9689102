#!/usr/bin/python3
"""Lists the nodes of a speechScorer output.xml, read with xml.etree.

One line per node, tab-separated: name, text, begin and end in seconds, and
"scored" or "unscored" (sil and sp nodes carry the timber score -1). Output is
UTF-8; a big5 document is decoded first, since expat reads no multi-byte
encoding but UTF-8.
"""
import re
import sys
import xml.etree.ElementTree as ET

DECLARATION = re.compile(rb'^<\?xml[^>]*encoding="([^"]+)"[^>]*\?>')


def document_text(data):
    found = DECLARATION.match(data)
    encoding = found.group(1).decode("ascii") if found else "UTF-8"
    body = data[found.end():] if found else data
    return body.decode(encoding)


def nodes(root):
    word = root.find("cm/word")
    if word is None:
        sys.exit("no cm/word element")
    listed = []
    for child in word:
        if child.tag == "name":
            listed.append({"name": child.text or ""})
        elif listed and child.tag in ("interval", "text", "timberScore"):
            listed[-1][child.tag] = child.text or ""
    return listed


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: xml_nodes.py output.xml")
    with open(sys.argv[1], "rb") as f:
        root = ET.fromstring(document_text(f.read()))
    out = sys.stdout.buffer
    for node in nodes(root):
        begin, end = node.get("interval", "").split()
        scored = "unscored" if float(node.get("timberScore", "-1")) == -1 else "scored"
        line = "\t".join([node["name"], node.get("text", ""), begin, end, scored])
        out.write(line.encode("utf-8") + b"\n")


if __name__ == "__main__":
    main()
