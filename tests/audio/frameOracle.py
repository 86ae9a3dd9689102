"""numpy model of the frame measurements: volumes, high-order differences, resampling.

Files are headerless little-endian int32 or float32 arrays.
  frameOracle.py volume IN FRAMESIZE OVERLAP OUT   methods 1-3 into OUT.<method>.i32 and OUT.<method>.f32
  frameOracle.py hod IN FRAMESIZE OVERLAP OUT      orders 1-5 into OUT.<order>.i32
  frameOracle.py resample IN SRCRATE DSTRATE DSTLEN OUT
"""
import sys

import numpy as np

INT_MAX = 2**31 - 1
INT_MIN = -(2**31)


def frames(wave, size, overlap):
    hop = size - overlap
    count = max(int((len(wave) - overlap) / hop), 0)
    starts = np.arange(count) * hop
    return wave[starts[:, None] + np.arange(size)[None, :]].astype(np.int64)


def trunc_div(a, b):
    q = np.abs(a) // b
    return np.where(a < 0, -q, q)


def median(x):
    s = np.sort(x, axis=1)
    k = (x.shape[1] - 1) // 2
    if x.shape[1] % 2:
        return s[:, k]
    return trunc_div(s[:, k] + s[:, k + 1], 2)


def float_sum(terms):
    """Each term in float64 added to a float32 sum, in sample order."""
    total = np.zeros(terms.shape[0], dtype=np.float32)
    for i in range(terms.shape[1]):
        total = (total.astype(np.float64) + terms[:, i].astype(np.float64)).astype(np.float32)
    return total


def volume(x, method):
    if method == 1:
        terms = np.abs(x - median(x)[:, None])
    else:
        mean = trunc_div(x.sum(axis=1), x.shape[1])
        terms = (x - mean[:, None]) ** 2
    int_sum = terms.sum(axis=1)
    flt_sum = float_sum(terms)
    if method == 3:
        with np.errstate(divide="ignore"):
            int_out = np.where(int_sum == 0, INT_MIN, np.trunc(np.log(int_sum.astype(np.float64))))
            flt_out = np.where(flt_sum == 0, np.float32(-1e10),
                               np.log(flt_sum.astype(np.float64)).astype(np.float32))
    else:
        int_out, flt_out = np.minimum(int_sum, INT_MAX), flt_sum
    return int_out.astype(np.int32), flt_out.astype(np.float32)


ROWS = {1: [-1, 1], 2: [-1, 2, -1], 3: [-1, 3, -3, 1], 4: [-1, 4, -6, 4, -1], 5: [-1, 5, -10, 10, -5, 1]}


def hod(x, order):
    c = ROWS[order]
    width = x.shape[1] - order
    d = sum(c[i] * x[:, i:i + width] for i in range(order + 1))
    return np.minimum(np.abs(d).sum(axis=1), INT_MAX).astype(np.int32)


def resample(src, src_rate, dst_rate, dst_len):
    src = src.astype(np.float64)
    p = np.arange(1, dst_len - 1, dtype=np.int64) * np.float64(src_rate) / dst_rate
    k = np.floor(p)
    f = p - k
    k = k.astype(np.int64)
    v = ((1 - f) * src[k] + f * src[k + 1]).astype(np.float32).astype(np.float64)
    mid = np.where(v > 0, np.trunc(v + 0.5), np.trunc(v - 0.5))
    return np.concatenate(([src[0]], mid, [src[-1]])).astype(np.int32)


def main():
    cmd, args = sys.argv[1], sys.argv[2:]
    wave = np.fromfile(args[0], dtype="<i4")
    if cmd == "volume":
        x = frames(wave, int(args[1]), int(args[2]))
        for method in (1, 2, 3):
            int_out, flt_out = volume(x, method)
            int_out.astype("<i4").tofile("%s.%d.i32" % (args[3], method))
            flt_out.astype("<f4").tofile("%s.%d.f32" % (args[3], method))
    elif cmd == "hod":
        x = frames(wave, int(args[1]), int(args[2]))
        for order in ROWS:
            hod(x, order).astype("<i4").tofile("%s.%d.i32" % (args[3], order))
    elif cmd == "resample":
        src_rate, dst_rate, dst_len = int(args[1]), int(args[2]), int(args[3])
        resample(wave, src_rate, dst_rate, dst_len).astype("<i4").tofile(args[4])
    else:
        sys.exit("unknown command " + cmd)


if __name__ == "__main__":
    main()
