#!/usr/bin/env python3
"""Expected English dictionary results, from the CMU pronouncing dictionary of Debian's
pocketsphinx-en-us.

usage: cmudict_expect.py <cmudict-en-us.dict> <sentences, one per line> <output folder>

The sentences are lower-cased and stripped of . , ? ! before use. Pronunciations are the
dictionary's phones lower-cased and joined by '_', its "(2)" variants folded into the word in
file order. Written into the output folder (LF, or CR LF where the program writes text files):
  normalized.txt      the normalised sentences
  pronunciations.txt  word TAB pa#pa... for each word of the sentences, in byte order
  listing.txt         the syllable-path lines: every combination, the first word varying fastest
  output.dic          sorted unique pronunciations plus sil and sp with their models (CR LF)
  output.wpa          word TAB pa#pa... of the words of the sentences (CR LF)
"""
import itertools
import re
import sys


def read_cmudict(path):
    entries = {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            word = re.sub(r"\(\d+\)$", "", fields[0])
            entries.setdefault(word, []).append("_".join(p.lower() for p in fields[1:]))
    return entries


def models_of(pronunciation):
    if pronunciation in ("sil", "sp"):
        return [pronunciation]
    phones = pronunciation.split("_")
    return [p + "+" + (phones[i + 1] if i + 1 < len(phones) else "sil") for i, p in enumerate(phones)]


def byte_key(text):
    return text.encode("latin-1")


def write(path, lines, line_end):
    with open(path, "wb") as f:
        for line in lines:
            f.write(line.encode("latin-1") + line_end)


def main():
    cmudict = read_cmudict(sys.argv[1])
    with open(sys.argv[2], encoding="latin-1") as f:
        raw = [line.rstrip("\n") for line in f if line.strip()]
    out = sys.argv[3]
    sentences = [re.sub(r"[.,?!]", "", s.lower()) for s in raw]
    words = sorted({w for s in sentences for w in s.split(" ")}, key=byte_key)

    listing = []
    for index, sentence in enumerate(sentences):
        lists = [cmudict[w] for w in sentence.split(" ")]
        # product varies the last list fastest: reverse the lists and each combination.
        for combination in itertools.product(*reversed(lists)):
            listing.append("-".join(reversed(combination)) + "\t" + str(index))

    pronunciations = sorted({pa for w in words for pa in cmudict[w]} | {"sil", "sp"}, key=byte_key)
    write(out + "/normalized.txt", sentences, b"\n")
    write(out + "/pronunciations.txt", [w + "\t" + "#".join(cmudict[w]) for w in words], b"\n")
    write(out + "/listing.txt", listing, b"\n")
    write(out + "/output.dic", [pa + "\t" + " ".join(models_of(pa)) for pa in pronunciations], b"\r\n")
    write(out + "/output.wpa", [w + "\t" + "#".join(cmudict[w]) for w in words], b"\r\n")


if __name__ == "__main__":
    main()
