#!/usr/bin/python3
"""Builds a spoken utterance whose word spans are known.

Each word is synthesised on its own by espeak-ng, cut to its sound by sox and
resampled to 16 kHz; the words are joined with the given silences and seeded
low-level pink noise is added. Writes a 16 kHz 16-bit mono WAVE file and a span
file with one line per word: "word begin end" in seconds. The same arguments
give the same bytes.
"""
import argparse
import array
import os
import subprocess
import sys
import tempfile
import wave

RATE = 16000
# sox -R fixes the generator's seed; the seed picks how far into that fixed stream to start.
SEED_STRIDE = 7919


def run(argv):
    done = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if done.returncode != 0:
        sys.exit("%s failed (%d): %s" % (argv[0], done.returncode, done.stderr.decode(errors="replace")))


def read_samples(path):
    with wave.open(path, "rb") as w:
        if w.getnchannels() != 1 or w.getsampwidth() != 2 or w.getframerate() != RATE:
            sys.exit("unexpected format of %s" % path)
        samples = array.array("h")
        samples.frombytes(w.readframes(w.getnframes()))
    if sys.byteorder != "little":
        samples.byteswap()
    return samples


def spoken_word(work, index, word, args):
    raw = os.path.join(work, "word%d.wav" % index)
    cut = os.path.join(work, "cut%d.wav" % index)
    run(["espeak-ng", "-v", args.voice, "-s", str(args.speed), "-p", str(args.pitch), "-w", raw, word])
    run(["sox", "-R", raw, "-r", str(RATE), "-b", "16", "-c", "1", cut,
         "silence", "1", "0.01", "1%", "reverse", "silence", "1", "0.01", "1%", "reverse"])
    samples = read_samples(cut)
    if len(samples) == 0:
        sys.exit("espeak-ng gave no sound for %r" % word)
    return samples


def pink_noise(work, count, args):
    path = os.path.join(work, "noise.wav")
    skip = args.seed * SEED_STRIDE
    run(["sox", "-R", "-r", str(RATE), "-n", "-b", "16", "-c", "1", path,
         "synth", "%ds" % (count + skip), "pinknoise", "vol", repr(args.noise)])
    return read_samples(path)[skip:skip + count]


def silence(seconds):
    return array.array("h", bytes(2 * int(round(seconds * RATE))))


def gap_list(text, word_count):
    gaps = [float(g) for g in text.split(",")] if text else [0.2]
    if len(gaps) == 1:
        gaps = gaps * max(word_count - 1, 0)
    if len(gaps) != max(word_count - 1, 0):
        sys.exit("%d gaps given for %d words" % (len(gaps), word_count))
    return gaps


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--wav", required=True, help="WAVE file to write")
    parser.add_argument("--spans", required=True, help="span file to write")
    parser.add_argument("--voice", default="en-us")
    parser.add_argument("--speed", type=int, default=175, help="words per minute")
    parser.add_argument("--pitch", type=int, default=50, help="espeak-ng pitch 0..99")
    parser.add_argument("--lead", type=float, default=0.5, help="seconds before the first word")
    parser.add_argument("--gaps", default="0.2", help="seconds between words: one value or one per gap, comma-separated")
    parser.add_argument("--tail", type=float, default=0.5, help="seconds after the last word")
    parser.add_argument("--noise", type=float, default=0.003, help="pink noise amplitude (0 for none)")
    parser.add_argument("--seed", type=int, default=0, help="noise seed, 0 or more")
    parser.add_argument("words", nargs="*", help="none: lead and tail alone, noise only or digital silence")
    args = parser.parse_args()
    if args.seed < 0 or min(args.lead, args.tail) < 0:
        sys.exit("seed, lead and tail must not be negative")
    gaps = gap_list(args.gaps, len(args.words))
    if any(g < 0 for g in gaps):
        sys.exit("gaps must not be negative")

    with tempfile.TemporaryDirectory() as work:
        signal = silence(args.lead)
        spans = []
        for i, word in enumerate(args.words):
            if i > 0:
                signal.extend(silence(gaps[i - 1]))
            samples = spoken_word(work, i, word, args)
            spans.append((word, len(signal), len(signal) + len(samples)))
            signal.extend(samples)
        signal.extend(silence(args.tail))
        if args.noise > 0 and len(signal) > 0:
            noise = pink_noise(work, len(signal), args)
            signal = array.array("h", (max(-32768, min(32767, s + n)) for s, n in zip(signal, noise)))

    out = array.array("h", signal)
    if sys.byteorder != "little":
        out.byteswap()
    with wave.open(args.wav, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(out.tobytes())
    with open(args.spans, "w", newline="\n") as f:
        for word, begin, end in spans:
            f.write("%s %.6f %.6f\n" % (word, begin / RATE, end / RATE))


if __name__ == "__main__":
    main()
