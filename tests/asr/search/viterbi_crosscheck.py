#!/usr/bin/env python3
"""Independent values for the search's likelihood cross-checks.

usage: viterbi_crosscheck.py logadd|state|align INPUT

logadd: lines "x y"; prints numpy.logaddexp(x, y) per line.
state:  a model set and frames (format below); prints, per state and frame, the log likelihood
        as scipy computes it: normal log densities summed over a stream's dimensions, log-sum-exp
        over the weighted mixtures, summed over the streams.
align:  the same input followed by ranges "model first last"; prints the best log likelihood of a
        left-to-right pass through the model's three states over those frames, in double.

Model set format, whitespace-separated numbers:
  modelNum streamNum width mixtureNum frameNum
  per model: the 5x5 log transition matrix, then per emitting state (3), stream and mixture:
  log weight, width means, width inverse variances
  then frameNum rows of streamNum * width features
"""
import sys

import numpy as np
from scipy.special import logsumexp
from scipy.stats import norm


def read_set(tokens):
    pos = 0

    def take(n):
        nonlocal pos
        values = np.array(tokens[pos:pos + n], dtype=np.float64)
        pos += n
        return values

    model_num, stream_num, width, mixture_num, frame_num = (int(v) for v in take(5))
    models = []
    for _ in range(model_num):
        transp = take(25).reshape(5, 5)
        states = []
        for _ in range(3):
            streams = []
            for _ in range(stream_num):
                mixtures = []
                for _ in range(mixture_num):
                    weight = take(1)[0]
                    mean = take(width)
                    inv_var = take(width)
                    mixtures.append((weight, mean, inv_var))
                streams.append(mixtures)
            states.append(streams)
        models.append((transp, states))
    frames = take(frame_num * stream_num * width).reshape(frame_num, stream_num * width)
    return models, frames, width, tokens[pos:]


def state_log_likelihood(state, frame, width):
    total = 0.0
    for k, mixtures in enumerate(state):
        x = frame[k * width:(k + 1) * width]
        terms = [w + norm.logpdf(x, loc=mean, scale=1.0 / np.sqrt(inv_var)).sum() for w, mean, inv_var in mixtures]
        total += logsumexp(terms)
    return total


def align(model, frames, first, last, width):
    transp, states = model
    n = last - first + 1
    b = np.array([[state_log_likelihood(states[s], frames[first + t], width) for s in range(3)] for t in range(n)])
    delta = np.full(3, -np.inf)
    delta[0] = b[0, 0]
    for t in range(1, n):
        nxt = np.full(3, -np.inf)
        nxt[0] = delta[0] + transp[1, 1] + b[t, 0]
        for s in (1, 2):
            nxt[s] = b[t, s] + max(delta[s - 1] + transp[s, s + 1], delta[s] + transp[s + 1, s + 1])
        delta = nxt
    return delta[2]


def main():
    mode, path = sys.argv[1], sys.argv[2]
    tokens = open(path).read().split()
    if mode == "logadd":
        values = np.array(tokens, dtype=np.float64).reshape(-1, 2)
        for x, y in values:
            print(repr(float(np.logaddexp(x, y))))
        return
    models, frames, width, rest = read_set(tokens)
    if mode == "state":
        for _, states in models:
            for state in states:
                for frame in frames:
                    print(repr(state_log_likelihood(state, frame, width)))
    elif mode == "align":
        ranges = np.array(rest, dtype=np.int64).reshape(-1, 3)
        for model, first, last in ranges:
            print(repr(float(align(models[model], frames, first, last, width))))


if __name__ == "__main__":
    main()
