#!/usr/bin/env python3
"""Runs guide_figures.py on fixture guides: figures that hold pass, and every planted wrong figure,
figure its place does not quote once, failing setup line and malformed marker fails with the guide
line, what the guide quotes and what the program printed. Arguments: --root and --program as for guide_figures.py."""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# fixture, expected exit status, texts its output must hold
CASES = [
    ("good.md", 0, ["good.md: 3 marked runs checked, 0 skipped, every figure as quoted"]),
    ("wrong.md", 1, [
        "wrong.md:9: path: the guide quotes reed-sp-eight-sp-two (quoted on line 3),"
        " the program printed reed-sp-eight",
        "wrong.md:10: score: the guide quotes 90 (quoted on line 4), the program printed 46.492",
        "wrong.md:11: score = 46.4: the marker's place (lines 3 to 5) does not quote this value",
        "wrong.md:11: score: the guide quotes 46.4, the program printed 46.492",
        "wrong.md:12: line(OUT/output.syl): the guide quotes \"reed-eight-two<TAB>0\" (quoted on line 4),"
        " the closest line printed is \"reed-eight<TAB>0\"",
        "wrong.md:13: prints: the guide quotes \"Error: no such message\" (quoted on line 5),"
        " the program printed",
        "run: speechScorer examples/words/assess.txt examples/words/read_eight_two.wav tab.txt '' OUT",
        "1 marked runs checked, 0 skipped, 6 differences",
    ]),
    ("unquoted.md", 1, [
        "unquoted.md:11: score = 100: the marker's place (line 7) does not quote this value",
        "1 marked runs checked, 0 skipped, 1 differences",
    ]),
    # each figure is tied to its own place, not to other text quoting the same value
    ("place.md", 1, [
        "place.md:9: score = 100: the marker's place (line 5) does not quote this value",
        "place.md:18: score = 100: the marker's place (line 15) does not quote this value",
        "place.md:21: at: | `probTh` 500 | ... | 100 |: the guide's text holds this nowhere",
        "place.md:28: score = 100: the marker's place (line 25) quotes this value 2 times:"
        " name the one meant with at:",
        "3 marked runs checked, 0 skipped, 4 differences",
    ]),
    # a setup line that fails fails the check, even where the run would match without it
    ("setupfails.md", 1, [
        "setupfails.md:6: setup: cp examples/words/missing.txt texts.txt ended with status 1",
        "1 marked runs checked, 0 skipped, 1 differences",
    ]),
    ("malformed.md", 1, [
        "malformed.md:4: the marker has no run: line",
        "malformed.md:9: not a figure line (FIGURE = VALUE): score: 100",
        "malformed.md:12: run: ls is none of speechScorer, speechScorer9, tagAudioDump, epdPitch",
    ]),
]


def main():
    checker = os.path.join(HERE, "guide_figures.py")
    args = sys.argv[1:]
    root = args[args.index("--root") + 1]
    planted = os.path.join(root, "examples", "words", "planted.txt")
    failures = 0
    for fixture, status, texts in CASES:
        done = subprocess.run([sys.executable, checker, *args, os.path.join(HERE, "fixtures", fixture)],
                              capture_output=True, text=True)
        output = done.stdout + done.stderr
        problems = [f"exit status {done.returncode}, expected {status}"] if done.returncode != status else []
        problems += [f"missing: {text}" for text in texts if text not in output]
        for problem in problems:
            print(f"{fixture}: {problem}")
        if problems:
            print(f"--- output of the check on {fixture}:\n{output}---")
            failures += 1
    if os.path.exists(planted):
        print(f"a run wrote into the source tree: {planted}")
        failures += 1
    print(f"{len(CASES) - failures} of {len(CASES)} fixtures as expected" if failures else "every fixture as expected")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
