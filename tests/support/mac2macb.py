#!/usr/bin/env python3
"""Writes the macb image of a well-formed mac model set, independently of the C++ readers.

usage: mac2macb.py input.mac output.macb

macb: little-endian int32 and float32 items, no header or padding: model count, stream count,
stream widths, then per model a 50-byte zero-padded name, the state count, per emitting state
the stream weights and per stream the mixture count and its mixtures (weight, 13 means,
13 variances, gconst), and the state-count-squared transition matrix.
"""
import struct
import sys

MEAN_SIZE = 13
NAME_FIELD = 50


class Tokens:
    def __init__(self, data):
        self.items = data.split()
        self.pos = 0

    def peek(self):
        return self.items[self.pos] if self.pos < len(self.items) else None

    def take(self, expected=None):
        token = self.items[self.pos]
        self.pos += 1
        if expected is not None and token != expected:
            raise SystemExit("expected %s, found %s" % (expected, token))
        return token

    def int(self):
        return int(self.take())

    def float(self):
        return struct.pack("<f", float(self.take()))


def vector(tokens, keyword, width):
    tokens.take(keyword)
    tokens.take(b"13")
    values = [tokens.float() for _ in range(width)]
    return b"".join(values) + struct.pack("<f", 0.0) * (MEAN_SIZE - width)


def mixture(tokens, mixture_num, width):
    out = b""
    if mixture_num > 1:
        tokens.take(b"<MIXTURE>")
        tokens.int()
        out += tokens.float()
    else:
        out += struct.pack("<f", 1.0)
    if tokens.peek() == b"<RCLASS>":
        tokens.take()
        tokens.int()
    out += vector(tokens, b"<MEAN>", width)
    out += vector(tokens, b"<VARIANCE>", width)
    if tokens.peek() == b"<GCONST>":
        tokens.take()
        out += tokens.float()
    else:
        out += struct.pack("<f", 0.0)
    return out


def state(tokens, widths):
    stream_num = len(widths)
    tokens.take(b"<STATE>")
    tokens.int()
    if tokens.peek() == b"<NUMMIXES>":
        tokens.take()
        mixture_nums = [tokens.int() for _ in range(stream_num)]
    else:
        mixture_nums = [1] * stream_num
    tokens.take(b"<SWEIGHTS>")
    tokens.int()
    out = b"".join(tokens.float() for _ in range(stream_num))
    for k, width in enumerate(widths):
        if stream_num > 1:
            tokens.take(b"<STREAM>")
            tokens.int()
        out += struct.pack("<i", mixture_nums[k])
        for _ in range(mixture_nums[k]):
            out += mixture(tokens, mixture_nums[k], width)
    return out


def model(tokens, widths):
    tokens.take(b"~h")
    name = tokens.take().strip(b'"')
    if len(name) >= NAME_FIELD:
        raise SystemExit("model name too long: %r" % name)
    out = name + b"\0" * (NAME_FIELD - len(name))
    tokens.take(b"<BEGINHMM>")
    tokens.take()
    state_num = tokens.int()
    out += struct.pack("<i", state_num)
    for _ in range(state_num - 2):
        out += state(tokens, widths)
    tokens.take(b"<TRANSP>")
    tokens.int()
    out += b"".join(tokens.float() for _ in range(state_num * state_num))
    tokens.take(b"<ENDHMM>")
    return out


def main():
    if len(sys.argv) != 3:
        raise SystemExit(__doc__)
    with open(sys.argv[1], "rb") as f:
        tokens = Tokens(f.read())
    tokens.take()
    tokens.take()
    stream_num = tokens.int()
    widths = [tokens.int() for _ in range(stream_num)]
    while tokens.peek() != b"~h" and tokens.peek() is not None:
        tokens.take()
    models = []
    while tokens.peek() is not None:
        models.append(model(tokens, widths))
    header = struct.pack("<ii", len(models), stream_num) + b"".join(struct.pack("<i", w) for w in widths)
    with open(sys.argv[2], "wb") as f:
        f.write(header + b"".join(models))


if __name__ == "__main__":
    main()
