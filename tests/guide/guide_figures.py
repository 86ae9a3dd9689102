#!/usr/bin/env python3
"""Runs the runs that a markdown guide quotes figures for and compares the figures with what the
programs print, so that the guide's figures cannot go stale.

A run is marked by an HTML comment in the section whose text quotes it, between paragraphs, lists
or tables (a comment line inside a paragraph or table would split it when rendered):

    <!-- figures
    setup: printf 'read eight\\tx\\ntwo\\n' > tab.txt
    run: speechScorer examples/words/assess.txt examples/words/read_eight_two.wav tab.txt "" OUT
    path = reed-sp-eight
    score = 46.49
    -->

- `run:` (one per marker) names the program (speechScorer, speechScorer9, tagAudioDump, epdPitch,
  with or without its build path) and its arguments, split as a shell splits them but run without
  a shell. The word OUT stands for an empty output folder of the run.
- `setup:` lines (any number, in order) are bash commands run before it.
- `needs: shared` skips the run when ../shared/data is absent.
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
  (46.49 matches 46.492); any other VALUE must equal the printed text. Each VALUE must also be
  quoted, as written, in the guide's text of the marker's section (between the headings around it).

Each run takes place in a fresh temporary folder holding a copy of examples/ (and a link to
../shared when present), with `temp` set there, so nothing is written into the source tree.
Exits 0 when every figure matches, 1 naming each guide line whose figure differs.
"""
import argparse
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
        self.figures = []  # (line, name, argument, value)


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
        marker.figures.append((line, match.group(1), match.group(2), match.group(3).strip()))


def prose_lines(lines):
    """For each line of the guide (from 1): its section's number, or None for a line of a comment."""
    sections, section, in_comment = [None], 0, False
    for text in lines:
        stripped = text.strip()
        if not in_comment and stripped.startswith("<!--"):
            in_comment = True
        if in_comment:
            sections.append(None)
            in_comment = not stripped.endswith("-->")
            continue
        if text.startswith("#"):
            section += 1
        sections.append(section)
    return sections


def quoted_line(lines, sections, marker, value):
    """The guide line nearest the marker, in the marker's section, that quotes value; None when none does."""
    if NUMBER.fullmatch(value):
        pattern = re.compile(r"(?<![\d.])" + re.escape(value) + r"(?![\d])")
    else:
        pattern = re.compile(re.escape(value))
    section = next((sections[n] for n in range(marker.line, 0, -1) if sections[n] is not None), 0)
    quoting = [n for n in range(1, len(sections))
               if sections[n] == section and pattern.search(lines[n - 1])]
    return min(quoting, key=lambda n: abs(n - marker.line)) if quoting else None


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


def check(guide, root, programs):
    with open(guide, encoding="utf-8") as f:
        lines = f.read().split("\n")
    inside_root = os.path.realpath(guide).startswith(root + os.sep)
    path = os.path.relpath(os.path.realpath(guide), root) if inside_root else guide
    markers, errors = parse_markers(lines, path)
    sections = prose_lines(lines)
    if not markers and not errors:
        errors.append(f"{path}: holds no <!-- figures marker")
    have_shared = os.path.isdir(os.path.join(root, "..", "shared", "data"))
    have_xmllint = shutil.which("xmllint") is not None
    skipped = 0
    for marker in markers:
        if marker.run is None:
            continue
        for line, name, argument, value in marker.figures:
            if quoted_line(lines, sections, marker, value) is None:
                errors.append(f"{path}:{line}: {name} = {value}: the text of the marker's section"
                              " does not quote this value")
        if marker.needs_shared and not have_shared:
            skipped += 1
            continue
        if not have_xmllint and any(f[1] == "xpath" for f in marker.figures):
            if os.environ.get("REQUIRE_EXTERNAL_TOOLS"):
                errors.append(f"{path}:{marker.line}: required tool missing: xmllint")
            else:
                skipped += 1
            continue
        with tempfile.TemporaryDirectory() as scratch:
            try:
                run = Run(marker, root, programs, scratch)
            except subprocess.TimeoutExpired:
                errors.append(f"{path}:{marker.run[0]}: the run took more than"
                              f" {RUN_TIMEOUT_SECONDS} s")
                continue
            if run.failure:
                errors.append(f"{path}:{marker.run[0]}: {run.failure}")
                continue
            command = shlex.join(marker.run[1])
            for line, name, argument, value in marker.figures:
                shown = f"{name}({argument})" if argument is not None else name
                quote = quoted_line(lines, sections, marker, value)
                where = f" (quoted on line {quote})" if quote else ""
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
    parser.add_argument("guide", help="the markdown file")
    args = parser.parse_args()
    programs = {name: os.path.realpath(path) for name, path in (p.split("=", 1) for p in args.program)}
    return check(args.guide, os.path.realpath(args.root), programs)


if __name__ == "__main__":
    sys.exit(main())
