#!/usr/bin/python3
"""Exact reference of the per-frame pitch functions, for bit-for-bit comparison.

Input lines:  type method pfLen removeMean x0 x1 ...   (type 0: AMDF, 1: ACF)
Output lines: the pfLen values as hex floats (float.hex of the float32 value).

Every lag is a float32 sum of float32 terms added in index order (np.cumsum with a float32
accumulator is sequential; np.sum would add pairwise). An AMDF term is the float32 of the
absolute integer difference, an ACF term the float32 of the 64-bit product. Inputs keep every
term below 2**53, so the int64 -> float64 -> float32 cast rounds once.
"""
import sys

import numpy as np


def in_order_sum(terms):
    if terms.size == 0:
        return np.float32(0)
    return np.cumsum(terms.astype(np.float64).astype(np.float32), dtype=np.float32)[-1]


def term_rows(x, lag, first, count, acf):
    a = x[first:first + count]
    b = x[first + lag:first + lag + count]
    return a * b if acf else np.abs(a - b)


def pitch_function(x, method, pf_len, acf):
    n = x.size
    out = []
    for lag in range(pf_len):
        if method in (1, 2):
            count = max(n - lag, 0)
        elif method == 3:
            count = n - pf_len
        else:
            count = pf_len
        value = in_order_sum(term_rows(x, lag, 0, count, acf))
        if method == 2:
            value = np.float32(value / np.float32(n - lag))
        out.append(value)
    return out


def remove_mean(x):
    total = int(x.sum())
    n = x.size
    mean = abs(total) // n * (1 if total >= 0 else -1)
    return x - mean


def main():
    src, dst = sys.argv[1], sys.argv[2]
    with open(src) as f, open(dst, "w") as out:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            kind, method, pf_len, remove = (int(v) for v in fields[:4])
            x = np.array([int(v) for v in fields[4:]], dtype=np.int64)
            if remove:
                x = remove_mean(x)
            values = pitch_function(x, method, pf_len, kind == 1)
            out.write(" ".join(float(v).hex() for v in values) + "\n")


if __name__ == "__main__":
    main()
