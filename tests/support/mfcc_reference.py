#!/usr/bin/python3
"""Reference mel-cepstral features, computed in float64 with numpy from the textbook formulas.

Usage: mfcc_reference.py CONFIG SAMPLE_RATE BITS SAMPLES OUT
  SAMPLES: the input as little-endian int32 values (signed 16-bit scale, or 0..255 for 8 bits).
  OUT: int32 frame count, int32 vector size, then the rows as little-endian float64.

The configuration is read as KEY = VALUE lines: blanks are dropped, the key ends at the first
'=', the value runs from the next non-'=' byte to the following '=', booleans switch one way
only, numbers are read like C's atof and the int keys truncate toward zero.
"""
import math
import re
import struct
import sys

import numpy as np

QUALIFIERS = {'E': 0x40, 'N': 0x80, 'D': 0x100, 'A': 0x200, 'C': 0x400, 'Z': 0x800, 'K': 0x1000,
              '0': 0x2000, 'V': 0x4000}
BASE_KINDS = ['WAVEFORM', 'LPC', 'LPREFC', 'LPCEPSTRA', 'LPDELCEP', 'IREFC', 'MFCC', 'FBANK',
              'MELSPEC', 'USER', 'DISCRETE', 'ANON']
NUMBER = re.compile(r'[ \t\n\v\f\r]*([+-]?(?:(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?|inf(?:inity)?|nan))',
                    re.IGNORECASE)


def atof(text):
    match = NUMBER.match(text)
    return float(match.group(1)) if match else 0.0


def as_float32(value):
    with np.errstate(over='ignore'):
        return float(np.float32(value))


def truncate_to_int(value):
    if math.isnan(value):
        return 0
    return int(max(min(value, 2**31 - 1), -2**31)) if math.isfinite(value) else (2**31 - 1 if value > 0 else -2**31)


def kind_of(text):
    text = text[:255]
    bits = 0
    while len(text) > 2 and text[-2] == '_':
        bits |= QUALIFIERS.get(text[-1], 0)
        text = text[:-2]
    if text not in BASE_KINDS:
        return 11
    base = BASE_KINDS.index(text)
    return (3 | 0x100 | bits) if base == 4 else (base | bits)


def read_config(path):
    cfg = dict(SOURCERATE=625.0, ZMEANSOURCE=False, TARGETKIND=0x346, TARGETRATE=100000.0,
               WINDOWSIZE=200000.0, USEHAMMING=True, PREEMCOEF=as_float32(0.975), USEPOWER=False,
               NUMCHANS=26, LOFREQ=-1.0, HIFREQ=-1.0, CEPLIFTER=22, NUMCEPS=12, ENORMALISE=True,
               ESCALE=as_float32(0.1), DELTAWINDOW=2, ACCWINDOW=2, SILFLOOR=50.0)
    floats = {'SOURCERATE', 'TARGETRATE', 'WINDOWSIZE', 'PREEMCOEF', 'LOFREQ', 'HIFREQ', 'ESCALE', 'SILFLOOR'}
    ints = {'NUMCHANS', 'CEPLIFTER', 'NUMCEPS', 'DELTAWINDOW', 'ACCWINDOW'}
    switch_on = {'ZMEANSOURCE': ('TRUE', 'T'), 'USEPOWER': ('TRUE', 'T')}
    switch_off = {'ENORMALISE': ('FALSE', 'F'), 'USEHAMMING': ('FALSE', 'F')}
    try:
        data = open(path, 'rb').read().decode('latin-1')
    except OSError:
        return cfg
    for line in data.replace('\r\n', '\n').split('\n'):
        line = line.replace(' ', '')
        key, sep, rest = line.partition('=')
        value = rest.lstrip('=').split('=')[0] if sep else ''
        if not key or not value:
            continue
        if key == 'TARGETKIND':
            cfg[key] = kind_of(value)
        elif key in floats:
            cfg[key] = as_float32(atof(value))
        elif key in ints:
            cfg[key] = truncate_to_int(atof(value))
        elif key in switch_on and value in switch_on[key]:
            cfg[key] = True
        elif key in switch_off and value in switch_off[key]:
            cfg[key] = False
    return cfg


def mel(hz):
    return 1127.0 * np.log1p(np.asarray(hz, dtype=np.float64) / 700.0)


def mel_filterbank(cfg, sample_period, n_fft):
    """Triangles linear in mel, centres equally spaced; row c-1 holds channel c over DFT bins."""
    lines = n_fft // 2
    seconds_per_sample = sample_period * 1e-7
    line_hz = 1.0 / (seconds_per_sample * n_fft)
    klo, khi = 2, lines
    mlo, mhi = 0.0, float(mel(lines * line_hz))
    if cfg['LOFREQ'] >= 0:
        mlo = float(mel(cfg['LOFREQ']))
        klo = max(int(cfg['LOFREQ'] * seconds_per_sample * n_fft + 2.5), 2)
    if cfg['HIFREQ'] >= 0:
        mhi = float(mel(cfg['HIFREQ']))
        khi = min(int(cfg['HIFREQ'] * seconds_per_sample * n_fft + 0.5), lines)
    m = cfg['NUMCHANS']
    edges = mlo + np.arange(m + 2) / (m + 1) * (mhi - mlo)  # edges[c] is the centre of channel c
    weights = np.zeros((m, lines + 1))
    for k in range(klo, khi + 1):
        bin_mel = float(mel((k - 1) * line_hz))
        for c in range(1, m + 1):
            left, centre, right = edges[c - 1], edges[c], edges[c + 1]
            if left < bin_mel <= centre:
                weights[c - 1, k - 1] = (bin_mel - left) / (centre - left)
            elif centre < bin_mel < right:
                weights[c - 1, k - 1] = (right - bin_mel) / (right - centre)
    return weights


def regression(values, window):
    frames = values.shape[0]
    padded = np.concatenate([np.repeat(values[:1], window, axis=0), values,
                             np.repeat(values[-1:], window, axis=0)])
    out = np.zeros_like(values)
    for th in range(1, window + 1):
        out += th * (padded[window + th:window + th + frames] - padded[window - th:window - th + frames])
    return out / (2.0 * sum(th * th for th in range(1, window + 1)))


def features(cfg, samples, sample_rate):
    kind = cfg['TARGETKIND']
    sample_period = 10**7 // sample_rate
    n = int(np.float32(cfg['WINDOWSIZE']) / np.float32(sample_period))
    shift = int(np.float32(cfg['TARGETRATE']) / np.float32(sample_period))
    k_ceps, m = cfg['NUMCEPS'], cfg['NUMCHANS']
    has_e, has_0 = bool(kind & 0x40), bool(kind & 0x2000)
    deltas = bool(kind & 0x100)
    accs = deltas and bool(kind & 0x200)
    base = k_ceps + has_0 + has_e
    vec = base * (3 if accs else 2 if deltas else 1)
    frames = (len(samples) - n) // shift + 1 if len(samples) >= n else 0
    out = np.zeros((frames, vec))
    if frames == 0:
        return out

    n_fft = 2
    while n_fft < n:
        n_fft *= 2
    weights = mel_filterbank(cfg, sample_period, n_fft)
    j = np.arange(n)
    hamming = 0.54 - 0.46 * np.cos(2 * np.pi * j / (n - 1))
    ceps = np.arange(1, k_ceps + 1)
    dct = np.sqrt(2.0 / m) * np.cos(np.pi * np.outer(ceps, np.arange(1, m + 1) - 0.5) / m)
    lifter = 1 + cfg['CEPLIFTER'] / 2.0 * np.sin(np.pi * ceps / cfg['CEPLIFTER']) if cfg['CEPLIFTER'] > 0 \
        else np.ones(k_ceps)
    k = cfg['PREEMCOEF']

    for t in range(frames):
        x = samples[t * shift:t * shift + n].astype(np.float64)
        if cfg['ZMEANSOURCE']:
            x = x - x.mean()
        energy = np.sum(x * x)
        if k > 0:
            x = np.concatenate([[(1 - k) * x[0]], x[1:] - k * x[:-1]])
        if cfg['USEHAMMING']:
            x = x * hamming
        spectrum = np.abs(np.fft.rfft(x, n_fft))
        if cfg['USEPOWER']:
            spectrum = spectrum ** 2
        fbank = np.log(np.maximum(weights @ spectrum, 1.0))
        row = out[t]
        row[:k_ceps] = (dct @ fbank) * lifter
        col = k_ceps
        if has_0:
            row[col] = np.sqrt(2.0 / m) * fbank.sum()
            col += 1
        if has_e:
            row[col] = np.log(energy) if energy >= 2.45e-308 else -1e10

    if has_e and cfg['ENORMALISE']:
        e_col = k_ceps + has_0
        top = out[:, e_col].max()
        floor = top - cfg['SILFLOOR'] * np.log(10.0) / 10.0
        out[:, e_col] = 1.0 - cfg['ESCALE'] * (top - np.maximum(out[:, e_col], floor))
    if deltas:
        out[:, base:2 * base] = regression(out[:, :base], cfg['DELTAWINDOW'])
    if accs:
        out[:, 2 * base:3 * base] = regression(out[:, base:2 * base], cfg['ACCWINDOW'])
    if kind & 0x800:
        out[:, :k_ceps] -= out[:, :k_ceps].mean(axis=0)
    return out


def main():
    config, sample_rate, bits, samples_path, out_path = sys.argv[1:6]
    samples = np.fromfile(samples_path, dtype='<i4').astype(np.int64)
    if int(bits) == 8:
        samples = (samples - 128) * 256
    result = features(read_config(config), samples, int(sample_rate))
    with open(out_path, 'wb') as out:
        out.write(struct.pack('<ii', *result.shape))
        out.write(result.astype('<f8').tobytes())


if __name__ == '__main__':
    main()
