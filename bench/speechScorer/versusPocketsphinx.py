#!/usr/bin/env python3
"""Whole speechScorer runs against whole pocketsphinx forced alignments of the same recordings.

Each recording is an espeak-ng reading made here (the rainbow and north wind passages' sentences,
and each passage as its sentences joined), brought to 16 kHz mono 16-bit with sox. speechScorer
assesses it with examples/speechScorer/englishSentence.txt, writing its files into a scratch
folder. pocketsphinx aligns it the way its batch tool is used for alignment: the whole recording
as one utterance (pocketsphinx_continuous would cut it at its pauses), a JSGF grammar of the one
text, the en-us models and the full CMU dictionary of pocketsphinx-en-us, word times written with
-hypseg, its default beams, and no fillers between the words (with them the path leaves the
grammar on the passages and on some sentences). The two programs run alternately, RUNS times
each (default 5); per recording the script prints the median wall time of each and their ratio,
the same of the CPU time (user and system; steadier on a busy machine), and whether pocketsphinx
aligned the whole text.

Usage, from anywhere: bench/speechScorer/versusPocketsphinx.py [RUNS] [SPEECH_SCORER] [EARLIER]
(SPEECH_SCORER defaults to build/apps/speechScorer/speechScorer of the project.) With EARLIER, a
speechScorer of another build, it takes its turn in the same alternation, and the table adds its
medians and SPEECH_SCORER's ratio to them.
"""
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SHARED = os.path.join(ROOT, "..", "shared", "data", "english")
POCKETSPHINX_MODEL = "/usr/share/pocketsphinx/model/en-us"

PASSAGES = {
    "rainbow": [
        "When the sunlight strikes raindrops in the air, they act as a prism and form a rainbow.",
        "The rainbow is a division of white light into many beautiful colors.",
        "These take the shape of a long round arch, with its path high above, and its two ends apparently beyond "
        "the horizon.",
    ],
    "northWind": [
        "The north wind and the sun were disputing which was the stronger, when a traveler came along wrapped in a "
        "warm cloak.",
        "They agreed that the one who first succeeded in making the traveler take his cloak off should be considered "
        "stronger than the other.",
        "Then the north wind blew as hard as he could, but the more he blew the more closely did the traveler fold "
        "his cloak around him.",
    ],
}


def plain_text(sentence):
    """The words without commas and full stops, lower case, as both programs' dictionaries hold them."""
    return " ".join(sentence.replace(",", " ").replace(".", " ").lower().split())


def make_recordings(work):
    """(name, wave file, text) per sentence, then per passage."""
    recordings = []
    for passage, sentences in PASSAGES.items():
        parts = []
        for i, sentence in enumerate(sentences, 1):
            name = f"{passage}{i}"
            raw = os.path.join(work, "espeak.wav")
            wav = os.path.join(work, name + ".wav")
            subprocess.run(["espeak-ng", "-w", raw, sentence], check=True)
            subprocess.run(["sox", "-R", raw, "-r", "16000", "-c", "1", "-b", "16", wav], check=True)
            recordings.append((name, wav, plain_text(sentence)))
            parts.append(wav)
        wav = os.path.join(work, passage + ".wav")
        subprocess.run(["sox", *parts, wav], check=True)
        recordings.append((passage, wav, " ".join(plain_text(s) for s in sentences)))
    return recordings


def speech_scorer_command(program, wav, text, out):
    return [program, "examples/speechScorer/englishSentence.txt", wav, text, "", out]


def pocketsphinx_command(work, name, wav, text):
    """Writes the grammar, the control file and the raw samples the batch tool reads."""
    raw = os.path.join(work, name + ".raw")
    subprocess.run(["sox", wav, "-t", "raw", raw], check=True)
    grammar = os.path.join(work, name + ".jsgf")
    with open(grammar, "w") as f:
        f.write(f"#JSGF V1.0;\ngrammar text;\npublic <text> = {text};\n")
    control = os.path.join(work, name + ".ctl")
    with open(control, "w") as f:
        f.write(name + "\n")
    hyp = os.path.join(work, name + ".hyp")
    command = ["pocketsphinx_batch", "-adcin", "yes", "-cepdir", work, "-cepext", ".raw", "-ctl", control,
               "-hmm", os.path.join(POCKETSPHINX_MODEL, "en-us"),
               "-dict", os.path.join(POCKETSPHINX_MODEL, "cmudict-en-us.dict"),
               "-jsgf", grammar, "-fsgusefiller", "no",
               "-hyp", hyp, "-hypseg", os.path.join(work, name + ".seg")]
    return command, hyp


def children_cpu():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def timed(command, log):
    """(wall, CPU) seconds of one run."""
    cpu = children_cpu()
    start = time.perf_counter()
    with open(log, "w") as f:
        status = subprocess.run(command, cwd=ROOT, stdout=f, stderr=subprocess.STDOUT).returncode
    elapsed = time.perf_counter() - start
    if status != 0:
        sys.exit(f"{command[0]} ended with status {status}; see {log}")
    return elapsed, children_cpu() - cpu


def aligned_text(hyp):
    """pocketsphinx's words without alternative-pronunciation marks, or '' when it found no path."""
    with open(hyp) as f:
        line = f.readline()
    words = line.rsplit("(", 1)[0].split()
    return " ".join(w.split("(")[0] for w in words)


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 5
    program = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build", "apps", "speechScorer", "speechScorer")
    earlier = sys.argv[3] if len(sys.argv) > 3 else None
    if not os.path.isdir(SHARED):
        print(f"skipped: {os.path.normpath(SHARED)} is absent")
        return 0
    missing = [tool for tool in ("espeak-ng", "sox", "pocketsphinx_batch") if shutil.which(tool) is None]
    if missing or not os.path.isdir(POCKETSPHINX_MODEL):
        print(f"skipped: needs {' '.join(missing) or POCKETSPHINX_MODEL} (./scripts/install-packages)")
        return 0
    for binary in filter(None, (program, earlier)):
        if not os.access(binary, os.X_OK):
            sys.exit(f"{binary} is not built")
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "out")
        os.mkdir(out)
        log = os.path.join(work, "log.txt")
        print(f"medians of {runs} alternating runs each, in seconds")
        width = 57 if earlier else 35
        print(f"{'':<19}{'wall time':^{width}}{'CPU time':^{width}}")
        against_earlier = f"{'earlier':>12} {'ratio':>8} " if earlier else ""
        print(f"{'recording':<12} {'words':>5} " +
              (f"{'speechScorer':>12} {'pocketsphinx':>12} {'ratio':>8} " + against_earlier) * 2 + " pocketsphinx path")
        for name, wav, text in make_recordings(work):
            ours_command = speech_scorer_command(program, wav, text, out)
            theirs_command, hyp = pocketsphinx_command(work, name, wav, text)
            ours, theirs, before = [], [], []
            for _ in range(runs):
                ours.append(timed(ours_command, log))
                theirs.append(timed(theirs_command, log))
                if earlier:
                    before.append(timed(speech_scorer_command(earlier, wav, text, out), log))
            columns = ""
            for kind in (0, 1):
                ours_median = statistics.median(run[kind] for run in ours)
                theirs_median = statistics.median(run[kind] for run in theirs)
                columns += f"{ours_median:>12.3f} {theirs_median:>12.3f} {ours_median / theirs_median:>8.2f} "
                if earlier:
                    before_median = statistics.median(run[kind] for run in before)
                    columns += f"{before_median:>12.3f} {ours_median / before_median:>8.2f} "
            path = "whole text" if aligned_text(hyp) == text else "INCOMPLETE"
            print(f"{name:<12} {len(text.split()):>5} {columns} {path}", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
