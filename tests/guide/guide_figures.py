#!/usr/bin/env python3
"""Runs the runs that a markdown guide quotes figures for and compares the figures with what the
programs print, so that the guide's figures cannot go stale.

A run is marked by an HTML comment right after the place whose text quotes it, between paragraphs,
list items or tables (a comment line inside a paragraph or table would split it when rendered):

    <!-- figures
    setup: printf 'read eight\\tx\\ntwo\\n' > tab.txt
    run: speechScorer examples/words/assess.txt examples/words/read_eight_two.wav tab.txt "" OUT
    path = reed-sp-eight
    score = 46.49
    -->

- `run:` (one per marker) names the program (speechScorer, speechScorer9, tagAudioDump, epdPitch,
  with or without its build path) and its arguments, split as a shell splits them but run without
  a shell. The word OUT stands for an empty output folder of the run.
- `setup:` lines (any number, in order) are bash commands run before it; one that fails fails the
  marker, and its run is not made.
- `needs: shared` skips the run when ../shared/data is absent.
- `at: TEXT` names the place of the figures after it (see below).
- Every other line is `FIGURE = VALUE`, one figure of the run:
    status                    the exit status
    score, logprob, path,     the report's lines 總分, 對數機率, 內部拼音, 文字, 羚樺拼音,
    text, kdx, mpa, hanyu,    國語拼音, 漢語拼音 and 音調
    tone
    prints                    a text that the console output (standard output and error, Big5 read
                              as such) holds
    file(NAME)                the content of file NAME (OUT/NAME for an output file; CR LF and LF
                              line ends both written \\n, the last one left out)
    line(NAME)                a line of file NAME
    shell(COMMAND)            a line that the bash command, run after the run, prints
    xpath(EXPR)               what `xmllint --xpath EXPR OUT/output.xml` prints
  A TAB in what the program wrote is compared as <TAB>, as the guide writes it.
  A VALUE that is a number matches a printed number that rounds to it at the VALUE's decimals
  (46.49 matches 46.492); any other VALUE must equal the printed text.

Each VALUE must be quoted, as written, exactly once in its place, so that a figure changed in its
place fails even where other text quotes the same number. A place is a block of the guide's text:
a paragraph, a list item (up to its first nested item), a table row, a heading or an indented code
block, its lines joined with one blank. The figures of a marker are placed in the block that ends
right before the marker (other markers and blank lines between them aside), unless an `at:` line
comes before them: its TEXT, quoted as written (blanks and line breaks counting as one blank), must
stand in exactly one block of the guide, and is the place of the figures after it, up to the next
`at:` line. ` ... ` in TEXT stands for as little text of that block as it can, and only what
follows its last ` ... ` is the place. A table's other rows or columns, or a place that quotes a
value more than once, are named so:

    at: (path `reed-sp-one`, score 57.02
    at: | "one two" | ... | ... | right |

Several guides may be given: each is checked on its own.

Each run takes place in a fresh temporary folder holding a copy of examples/ (and a link to
../shared when present), with `temp` set there, so nothing is written into the source tree.
Markers run side by side (--jobs). Exits 0 when every figure matches, 1 naming each guide line
whose figure differs.
"""
import argparse
import concurrent.futures
import difflib
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

REPORT_LABELS = {
    "score": "總分",
    "logprob": "對數機率",
    "path": "內部拼音",
    "text": "文字",
    "kdx": "羚樺拼音",
    "mpa": "國語拼音",
    "hanyu": "漢語拼音",
    "tone": "音調",
}
PROGRAMS = ("speechScorer", "speechScorer9", "tagAudioDump", "epdPitch")
NUMBER = re.compile(r"[-+]?\d[\d,]*(\.\d+)?")
FIGURE_LINE = re.compile(r"^(\w+)(?:\((.*)\))?\s+=\s+(.*)$")
RUN_TIMEOUT_SECONDS = 300


class Marker:
    def __init__(self, line):
        self.line = line
        self.setup = []
        self.run = None
        self.needs_shared = False
        self.figures = []  # (line, name, argument, value, place), place the at: TEXT or None
        self.at = None


def parse_markers(lines, path):
    """Returns the markers of the guide and the errors of their syntax."""
    markers, errors = [], []
    i = 0
    while i < len(lines):
        if not lines[i].strip().startswith("<!-- figures"):
            i += 1
            continue
        marker = Marker(i + 1)
        i += 1
        while i < len(lines):
            text = lines[i].strip()
            closing = text.endswith("-->")
            if closing:
                text = text[:-3].strip()
            if text:
                parse_marker_line(marker, text, i + 1, path, errors)
            i += 1
            if closing:
                break
        else:
            errors.append(f"{path}:{marker.line}: the marker is not closed with -->")
        if marker.run is None:
            errors.append(f"{path}:{marker.line}: the marker has no run: line")
        markers.append(marker)
    return markers, errors


def parse_marker_line(marker, text, line, path, errors):
    if text.startswith("setup:"):
        marker.setup.append(text[len("setup:"):].strip())
    elif text.startswith("run:"):
        if marker.run is not None:
            errors.append(f"{path}:{line}: a second run: line in one marker")
        marker.run = (line, shlex.split(text[len("run:"):]))
    elif text.startswith("at:"):
        marker.at = (line, text[len("at:"):].strip())
    elif text.startswith("needs:"):
        if text[len("needs:"):].strip() != "shared":
            errors.append(f"{path}:{line}: needs: knows only 'shared'")
        marker.needs_shared = True
    else:
        match = FIGURE_LINE.match(text)
        known = match and (match.group(1) in REPORT_LABELS or match.group(1) in ("status", "prints")
                           or (match.group(1) in ("file", "line", "shell", "xpath") and match.group(2)))
        if not known:
            errors.append(f"{path}:{line}: not a figure line (FIGURE = VALUE): {text}")
            return
        marker.figures.append((line, match.group(1), match.group(2), match.group(3).strip(), marker.at))


LIST_ITEM = re.compile(r"\s*([-*]|\d+\.)\s")


class Block:
    """A paragraph, list item, table row, heading or code block: its lines, joined with one blank."""

    def __init__(self, first):
        self.first = self.last = first
        self.text = ""
        self.starts = []  # (offset in text, line)

    def add(self, number, line):
        self.starts.append((len(self.text) + (1 if self.text else 0), number))
        self.text = " ".join(filter(None, (self.text, " ".join(line.split()))))
        self.last = number

    def line_at(self, offset):
        return max((n for start, n in self.starts if start <= offset), default=self.first)


def text_blocks(lines):
    """The blocks of the guide's text, in order; comments are none of them."""
    blocks, block, in_comment = [], None, False
    for number, text in enumerate(lines, 1):
        stripped = text.strip()
        if not in_comment and stripped.startswith("<!--"):
            in_comment = True
        if in_comment or not stripped:
            in_comment = in_comment and not stripped.endswith("-->")
            block = None
            continue
        if block is None or text.startswith("#") or stripped.startswith("|") or LIST_ITEM.match(text):
            block = Block(number)
            blocks.append(block)
        block.add(number, text)
        if text.startswith("#") or stripped.startswith("|"):
            block = None
    return blocks


def folded(text):
    return " ".join(text.split())


class Place:
    """Where a figure is quoted: a stretch of one block."""

    def __init__(self, block, begin, end):
        self.block, self.begin, self.end = block, begin, end

    def describe(self):
        first, last = self.block.line_at(self.begin), self.block.line_at(max(self.begin, self.end - 1))
        return f"line {first}" if first == last else f"lines {first} to {last}"

    def quotes(self, value):
        """The guide lines where the place quotes value."""
        if NUMBER.fullmatch(value):
            pattern = re.compile(r"(?<![\d.])" + re.escape(value) + r"(?!\.?\d)")
        else:
            pattern = re.compile((r"(?<![\w-])" if value[0].isalnum() else "") + re.escape(value)
                                 + (r"(?![\w-])" if value[-1].isalnum() else ""))
        text = self.block.text[:self.end]
        return [self.block.line_at(m.start()) for m in pattern.finditer(text, self.begin)]


def marker_places(blocks, marker, path, errors):
    """The place of each at: TEXT of the marker, and of its figures without one (key None)."""
    places = {}
    before = [b for b in blocks if b.last < marker.line]
    if before:
        places[None] = Place(before[-1], 0, len(before[-1].text))
    for line, _, _, _, at in marker.figures:
        if at is None or at in places:
            continue
        parts = [re.escape(part) for part in folded(at[1]).split(" ... ")]
        pattern = re.compile("".join(part + " (?:.*? )?" for part in parts[:-1]) + "(" + parts[-1] + ")")
        found = [(b, m) for b in blocks for m in pattern.finditer(b.text)]
        if len(found) != 1:
            errors.append(f"{path}:{at[0]}: at: {at[1]}: the guide's text holds this "
                          + ("nowhere" if not found else f"{len(found)} times"))
            places[at] = None
        else:
            places[at] = Place(found[0][0], found[0][1].start(1), found[0][1].end(1))
    return places


def place_errors(blocks, marker, path):
    """The figures of the marker that their place does not quote exactly once."""
    errors = []
    places = marker_places(blocks, marker, path, errors)
    for line, name, argument, value, at in marker.figures:
        shown = f"{name}({argument})" if argument is not None else name
        place = places.get(at)
        if place is None:
            if at is None:
                errors.append(f"{path}:{line}: {shown} = {value}: no text before the marker to quote it")
            continue
        count = len(place.quotes(value))
        if count != 1:
            errors.append(f"{path}:{line}: {shown} = {value}: the marker's place ({place.describe()})"
                          + (" does not quote this value" if count == 0 else
                             f" quotes this value {count} times: name the one meant with at:"))
    return errors, places


def same_figure(expected, printed):
    if NUMBER.fullmatch(expected):
        printed = printed.strip()
        if not NUMBER.fullmatch(printed):
            return False
        decimals = len(expected.split(".")[1]) if "." in expected else 0
        want = float(expected.replace(",", ""))
        got = float(printed.replace(",", ""))
        return abs(round(got, decimals) - want) <= 1e-9 * max(1.0, abs(want))
    return expected == printed.strip()


class Run:
    """One marked run in a folder of its own, with what it printed."""

    def __init__(self, marker, root, programs, scratch):
        self.work = os.path.join(scratch, "root")
        os.makedirs(os.path.join(self.work, "temp"))
        shutil.copytree(os.path.join(root, "examples"), os.path.join(self.work, "examples"))
        shared = os.path.join(root, "..", "shared")
        if os.path.isdir(shared):
            os.symlink(os.path.realpath(shared), os.path.join(scratch, "shared"))
        self.out = os.path.join(self.work, "out")
        os.makedirs(self.out)
        env = dict(os.environ, temp=os.path.join(self.work, "temp"), LC_ALL="C")
        env.pop("TEMP", None)
        self.env = env
        self.failure = None
        for command in marker.setup:
            done = subprocess.run(command, shell=True, executable="bash", cwd=self.work, env=env,
                                  capture_output=True, timeout=RUN_TIMEOUT_SECONDS)
            if done.returncode != 0:
                self.failure = (f"setup: {command} ended with status {done.returncode}: "
                                + done.stderr.decode(errors="replace").strip())
                return
        argv = list(marker.run[1])
        name = os.path.basename(argv[0])
        if name not in programs:
            self.failure = f"run: {argv[0]} is none of {', '.join(PROGRAMS)}"
            return
        argv[0] = programs[name]
        argv = [self.out if a == "OUT" else a for a in argv]
        done = subprocess.run(argv, cwd=self.work, env=env, capture_output=True,
                              timeout=RUN_TIMEOUT_SECONDS)
        self.status = done.returncode
        self.console = (done.stdout + done.stderr).decode("big5", errors="replace")
        self.console = self.console.replace("\r\n", "\n")

    def report_line(self, label):
        for line in self.console.split("\n"):
            if line.startswith(label + "="):
                return line[len(label) + 1:]
        return None

    def figure(self, name, argument):
        """What the run printed for the figure; None when it printed nothing for it."""
        if name == "status":
            return str(self.status)
        if name in REPORT_LABELS:
            return self.report_line(REPORT_LABELS[name])
        if name == "file":
            text = self.file_text(argument)
            if text is None:
                return None
            return text[:-1].replace("\n", "\\n") if text.endswith("\n") else text.replace("\n", "\\n")
        if name == "xpath":
            xml = os.path.join(self.out, "output.xml")
            if not os.path.isfile(xml):
                return None
            done = subprocess.run(["xmllint", "--xpath", argument, xml], capture_output=True)
            return done.stdout.decode(errors="replace").strip() if done.returncode == 0 else None
        raise AssertionError(name)

    def file_text(self, name):
        path = os.path.join(self.work, "out" + name[3:] if name.startswith("OUT") else name)
        if not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read().decode("big5", errors="replace").replace("\r\n", "\n").replace("\t", "<TAB>")

    def lines_of(self, name, argument):
        """The lines of a file or of a shell command's output, for a figure that is one of them."""
        if name == "line":
            text = self.file_text(argument)
        else:
            done = subprocess.run(argument, shell=True, executable="bash", cwd=self.work, env=self.env,
                                  capture_output=True, timeout=RUN_TIMEOUT_SECONDS)
            text = done.stdout.decode("big5", errors="replace").replace("\t", "<TAB>")
        return [line.strip() for line in (text or "").split("\n") if line.strip()]

    def closest_console_line(self, text):
        return closest(text, self.console.split("\n"))


def closest(text, lines):
    lines = [line for line in lines if line.strip()]
    close = difflib.get_close_matches(text, lines, n=1, cutoff=0)
    return close[0] if close else "(nothing)"


def run_errors(marker, places, root, programs, path):
    """Makes the marker's run and returns the figures that differ from what it printed."""
    errors = []
    with tempfile.TemporaryDirectory() as scratch:
        try:
            run = Run(marker, root, programs, scratch)
        except subprocess.TimeoutExpired:
            return [f"{path}:{marker.run[0]}: the run took more than {RUN_TIMEOUT_SECONDS} s"]
        if run.failure:
            return [f"{path}:{marker.run[0]}: {run.failure}"]
        command = shlex.join(marker.run[1])
        for line, name, argument, value, at in marker.figures:
            shown = f"{name}({argument})" if argument is not None else name
            quotes = places[at].quotes(value) if places.get(at) else []
            where = f" (quoted on line {quotes[0]})" if quotes else ""
            if name == "prints":
                if value not in run.console:
                    errors.append(f"{path}:{line}: prints: the guide quotes \"{value}\"{where},"
                                  f" the program printed \"{run.closest_console_line(value)}\""
                                  f"\n    run: {command}")
                continue
            if name in ("line", "shell"):
                printed_lines = run.lines_of(name, argument)
                if value not in printed_lines:
                    errors.append(f"{path}:{line}: {shown}: the guide quotes \"{value}\"{where},"
                                  f" the closest line printed is \"{closest(value, printed_lines)}\""
                                  f"\n    run: {command}")
                continue
            printed = run.figure(name, argument)
            if printed is None or not same_figure(value, printed):
                errors.append(f"{path}:{line}: {shown}: the guide quotes {value}{where},"
                              f" the program printed {printed if printed is not None else '(nothing)'}"
                              f"\n    run: {command}")
    return errors


def check(guide, root, programs, jobs):
    with open(guide, encoding="utf-8") as f:
        lines = f.read().split("\n")
    inside_root = os.path.realpath(guide).startswith(root + os.sep)
    path = os.path.relpath(os.path.realpath(guide), root) if inside_root else guide
    markers, errors = parse_markers(lines, path)
    blocks = text_blocks(lines)
    if not markers and not errors:
        errors.append(f"{path}: holds no <!-- figures marker")
    have_shared = os.path.isdir(os.path.join(root, "..", "shared", "data"))
    have_xmllint = shutil.which("xmllint") is not None
    skipped = 0
    runs = []
    for marker in markers:
        if marker.run is None:
            continue
        quoting, places = place_errors(blocks, marker, path)
        errors += quoting
        if marker.needs_shared and not have_shared:
            skipped += 1
            continue
        if not have_xmllint and any(f[1] == "xpath" for f in marker.figures):
            if os.environ.get("REQUIRE_EXTERNAL_TOOLS"):
                errors.append(f"{path}:{marker.line}: required tool missing: xmllint")
            else:
                skipped += 1
            continue
        runs.append((marker, places))
    with concurrent.futures.ThreadPoolExecutor(max_workers=jobs) as pool:
        done = pool.map(lambda r: run_errors(r[0], r[1], root, programs, path), runs)
        for run in done:
            errors += run
    for error in errors:
        print(error)
    checked = len(markers) - skipped
    print(f"{path}: {checked} marked runs checked, {skipped} skipped"
          + (" (../shared/data or xmllint absent)" if skipped else "")
          + (f", {len(errors)} differences" if errors else ", every figure as quoted"))
    return 1 if errors else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--root", required=True, help="the project's root (holding examples/)")
    parser.add_argument("--program", action="append", default=[], metavar="NAME=PATH",
                        help="a built program, for example speechScorer=build/apps/speechScorer/speechScorer")
    parser.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 1),
                        help="markers run at a time (default: the cores, at most 4)")
    parser.add_argument("guide", nargs="+", help="the markdown files")
    args = parser.parse_args()
    programs = {name: os.path.realpath(path) for name, path in (p.split("=", 1) for p in args.program)}
    statuses = [check(guide, os.path.realpath(args.root), programs, args.jobs) for guide in args.guide]
    return max(statuses)


if __name__ == "__main__":
    sys.exit(main())
