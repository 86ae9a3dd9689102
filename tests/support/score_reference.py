#!/usr/bin/env python3
"""Independent recomputation of the phone ranking, discount factors and scores of one case.

usage: score_reference.py CASE RESULT

CASE lists the inputs ("mac PATH", "vecSize", "frameNum", "allModels", "complete", "actual",
"identified", the scoring files "rank2score", "discount", "cmParam", "eps", "counts", then
"node NAME BEGIN END", "volume V...", "phone NAME BEGIN END" lines); the features are
features.f32 (little-endian float32) beside it. RESULT holds the product's values ("occurrences",
"score", per node "node K S0..S3", per phone "phone K J MODEL RANK RANKRATIO TIMERATIO S0..S3" and
"competitors INDEX LOGLIKE ...").

The log likelihoods are recomputed from the mac file in float64; the competitor order, ranks and
scores are recomputed from the product's log likelihoods, so that near-ties cannot flip. Prints
"ok ..." or the mismatches (exit status 1).
"""
import math
import os
import sys

import numpy as np

FILLERS = {"sp", "sil", "filler", "fillerC", "fillerV"}
LOG_ZERO = -1e10
WEIGHT_FLOOR = -11.5
problems = []


def check(ok, what):
    if not ok:
        problems.append(what)


def close(a, b, rel=0.0, absolute=0.0):
    return abs(a - b) <= rel * abs(b) + absolute


# ---- the model set -------------------------------------------------------------------------

class Model:
    def __init__(self, name):
        self.name = name
        self.states = []  # per emitting state, per stream: list of [weight, mean, var, gconst]
        self.transp = None


def parse_mac(path):
    tokens = open(path, "rb").read().decode("latin-1").split()
    widths = []
    models = []
    model = state = None
    stream = 0
    i = 0
    while i < len(tokens):
        tok = tokens[i]
        if tok == "<STREAMINFO>":
            n = int(tokens[i + 1])
            widths = [int(t) for t in tokens[i + 2:i + 2 + n]]
            i += 2 + n
        elif tok == "~h":
            model = Model(tokens[i + 1].strip('"'))
            models.append(model)
            i += 2
        elif tok == "<STATE>":
            state = [[] for _ in widths]
            model.states.append(state)
            stream = 0
            i += 2
        elif tok == "<NUMMIXES>":
            i += 1 + len(widths)
        elif tok == "<SWEIGHTS>":
            i += 2 + int(tokens[i + 1])
        elif tok == "<STREAM>":
            stream = int(tokens[i + 1]) - 1
            i += 2
        elif tok == "<MIXTURE>":
            state[stream].append([float(tokens[i + 2]), None, None, 0.0])
            i += 3
        elif tok in ("<MEAN>", "<VARIANCE>"):
            mixtures = state[stream]
            if tok == "<MEAN>" and (not mixtures or mixtures[-1][1] is not None):
                mixtures.append([1.0, None, None, 0.0])
            values = np.array([float(t) for t in tokens[i + 2:i + 2 + widths[stream]]])
            mixtures[-1][1 if tok == "<MEAN>" else 2] = values
            i += 2 + widths[stream]
        elif tok == "<GCONST>":
            state[stream][-1][3] = float(tokens[i + 1])
            i += 2
        elif tok == "<TRANSP>":
            n = int(tokens[i + 1])
            model.transp = np.array([float(t) for t in tokens[i + 2:i + 2 + n * n]]).reshape(n, n)
            i += 2 + n * n
        else:
            i += 1
    models.sort(key=lambda m: m.name.encode("latin-1"))  # stable, by unsigned bytes
    return models, widths


class ModelArrays:
    """The set as padded arrays, so that one phone is aligned with all its competitors at once."""

    def __init__(self, models, widths):
        m_num, k_num, width = len(models), len(widths), max(widths)
        j_num = max(len(stream) for m in models for state in m.states for stream in state)
        self.widths = widths
        self.mean = np.zeros((m_num, 3, k_num, j_num, width))
        self.var = np.full((m_num, 3, k_num, j_num, width), np.inf)  # padded dimensions add 0
        self.log_weight = np.full((m_num, 3, k_num, j_num), -np.inf)
        self.gconst = np.zeros((m_num, 3, k_num, j_num))
        self.transp = np.zeros((m_num, 5))  # a11, a12, a22, a23, a33
        for m, model in enumerate(models):
            for s, state in enumerate(model.states[:3]):
                for k, stream in enumerate(state):
                    for j, (weight, mean, var, gconst) in enumerate(stream):
                        log_weight = math.log(weight) if weight > 0 else LOG_ZERO
                        if log_weight > WEIGHT_FLOOR:
                            self.log_weight[m, s, k, j] = log_weight
                        self.mean[m, s, k, j, :widths[k]] = mean
                        self.var[m, s, k, j, :widths[k]] = var
                        self.gconst[m, s, k, j] = gconst
            a = model.transp
            if a.shape[0] == 5:
                self.transp[m] = np.log([a[1, 1], a[1, 2], a[2, 2], a[2, 3], a[3, 3]])

    def log_likelihoods(self, indexes, frames):
        """Best left-to-right log likelihood of each model over the frames, in float64."""
        n = len(frames)
        if n < 3:
            return {m: LOG_ZERO for m in indexes}
        idx = np.array(indexes)
        x = np.zeros((n, len(self.widths), self.mean.shape[-1]))
        start = 0
        for k, width in enumerate(self.widths):
            x[:, k, :width] = frames[:, start:start + width]
            start += width
        d = x[None, None, :, :, None, :] - self.mean[idx][:, :, None]
        q = (d * d / self.var[idx][:, :, None]).sum(axis=-1)
        terms = self.log_weight[idx][:, :, None] - 0.5 * (self.gconst[idx][:, :, None] + q)
        b = np.logaddexp.reduce(terms, axis=-1).sum(axis=-1)  # model, state, frame
        a11, a12, a22, a23, a33 = (self.transp[idx, i] for i in range(5))
        d0, d1, d2 = b[:, 0, 0], np.full(len(idx), LOG_ZERO), np.full(len(idx), LOG_ZERO)
        for t in range(1, n):
            d0, d1, d2 = (d0 + a11 + b[:, 0, t], b[:, 1, t] + np.maximum(d0 + a12, d1 + a22),
                          b[:, 2, t] + np.maximum(d1 + a23, d2 + a33))
        return dict(zip(indexes, d2))


# ---- the ranking ---------------------------------------------------------------------------

def quicksort(values, indexes):
    """Ascending, first element as pivot, Hoare partition, exchanges applied to both lists."""
    stack = [(0, len(values) - 1)]
    while stack:
        first, last = stack.pop()
        if first >= last:
            continue
        p = values[first]
        i, j = first, last + 1
        while True:
            i += 1
            while values[i] < p and i < last:
                i += 1
            j -= 1
            while values[j] > p and j > first:
                j -= 1
            if i >= j:
                break
            values[i], values[j] = values[j], values[i]
            indexes[i], indexes[j] = indexes[j], indexes[i]
        values[first], values[j] = values[j], values[first]
        indexes[first], indexes[j] = indexes[j], indexes[first]
        stack.append((first, j - 1))
        stack.append((j + 1, last))


def competitors(names, phone, all_models):
    if all_models:
        return [i for i, n in enumerate(names) if n not in FILLERS]
    suffix = phone[phone.index("+"):]
    return [i for i, n in enumerate(names) if n.find(suffix) != -1 and n.find(suffix) == len(n) - len(suffix)]


def bell(x, a, b, c):
    if x == c:
        return 100.0
    d = (x - c) / a
    if d == 0:
        return 100.0
    return 100.0 / (1.0 + (d * d) ** b)


def lines_of(path, comment):
    kept = []
    for line in open(path, "rb").read().decode("latin-1").split("\n"):
        line = line[:-1] if line.endswith("\r") else line
        if line and line[0] != comment:
            kept.append(line)
    return kept


def numbers_of(path):
    values = []
    for token in open(path).read().split():
        try:
            values.append(float(token))
        except ValueError:
            break
    return values


def frames_of(begin, end):
    return end - begin + 1


def is_sil_plus(name):
    return name.startswith("sil+")


def main():
    case_path, result_path = sys.argv[1], sys.argv[2]
    case = {}
    nodes = []
    for line in open(case_path, encoding="latin-1").read().split("\n"):
        if not line:
            continue
        key, _, rest = line.partition(" ")
        if key == "node":
            name, begin, end = rest.split(" ")
            nodes.append({"name": name, "begin": int(begin), "end": int(end), "phones": [], "volume": []})
        elif key == "volume":
            nodes[-1]["volume"] = [float(v) for v in rest.split()]
        elif key == "phone":
            name, begin, end = rest.split(" ")
            nodes[-1]["phones"].append({"name": name, "begin": int(begin), "end": int(end)})
        else:
            case[key] = rest
    vec_size, frame_num = int(case["vecSize"]), int(case["frameNum"])
    features = np.fromfile(os.path.join(os.path.dirname(case_path), "features.f32"), dtype="<f4")
    features = features.astype(np.float64).reshape(frame_num, vec_size)
    all_models = case["allModels"] != "0"
    complete = case["complete"] != "0"
    actual, identified = int(case["actual"]), int(case["identified"])

    models, widths = parse_mac(case["mac"])
    arrays = ModelArrays(models, widths)
    names = [m.name for m in models]
    log_count = [0.0] * len(models)
    if "counts" in case:
        for k, line in enumerate(lines_of(case["counts"], "\0")[:len(models)]):
            fields = line.split("\t")
            count = int(fields[1]) if len(fields) > 1 else 0
            log_count[k] = math.log(count) if count > 0 else 0.0
    eps = []
    if "eps" in case:
        for line in lines_of(case["eps"], "%"):
            fields = line.split("\t")
            eps.append((fields[0], fields[1:]))
    cm_lines = lines_of(case["cmParam"], "%") if "cmParam" in case else None
    rank2score = numbers_of(case["rank2score"])[:3]
    ratios = numbers_of(case["discount"])[:7]

    # The product's values.
    product = {"nodes": {}, "phones": {}, "competitors": {}}
    last_phone = None
    for line in open(result_path).read().split("\n"):
        f = line.split()
        if not f:
            continue
        if f[0] == "occurrences":
            product["occurrences"] = [int(v) for v in f[1:]]
        elif f[0] == "score":
            product["score"] = float(f[1])
        elif f[0] == "node":
            product["nodes"][int(f[1])] = [float(v) for v in f[2:6]]
        elif f[0] == "phone":
            last_phone = (int(f[1]), int(f[2]))
            product["phones"][last_phone] = (int(f[3]), int(f[4]), float(f[5]), float(f[6]), [float(v) for v in f[7:11]])
        elif f[0] == "competitors":
            product["competitors"][last_phone] = [(int(f[i]), float(f[i + 1])) for i in range(1, len(f), 2)]

    def scored_node(node):
        return node["name"] not in FILLERS

    def scored_phone(node, phone):
        return scored_node(node) and not is_sil_plus(phone["name"])

    scored_frames = sum(frames_of(p["begin"], p["end"]) for n in nodes for p in n["phones"] if scored_phone(n, p))
    scored_node_num = sum(1 for n in nodes if scored_node(n))
    checked = 0
    lowered = 0  # ranks that the tolerance walk lowered
    ties = 0  # phones of 3 frames or more with tied competitors
    phone_scores = {}
    for k, node in enumerate(nodes):
        for j, phone in enumerate(node["phones"]):
            if not scored_phone(node, phone):
                continue
            checked += 1
            where = "node %d phone %d (%s)" % (k, j, phone["name"])
            model_index = names.index(phone["name"])
            p_model, p_rank, p_rank_ratio, p_time_ratio, _ = product["phones"][(k, j)]
            p_list = product["competitors"][(k, j)]
            check(p_model == model_index, "%s: model index %d, expected %d" % (where, p_model, model_index))
            expected_set = competitors(names, phone["name"], all_models)
            check(sorted(i for i, _ in p_list) == expected_set, "%s: competitor set differs" % where)
            frames = features[phone["begin"]:phone["end"] + 1] if phone["end"] >= phone["begin"] else features[:0]
            reference = arrays.log_likelihoods(expected_set, frames)
            for i, value in p_list:
                if i in reference:
                    check(close(value, reference[i], rel=1e-4), "%s: log likelihood of %s is %.9g, expected %.9g" %
                          (where, names[i], value, reference[i]))
            # Order from the product's values in index order.
            by_index = dict(p_list)
            values = [by_index.get(i, LOG_ZERO) for i in expected_set]
            indexes = list(expected_set)
            quicksort(values, indexes)
            values.reverse()
            indexes.reverse()
            check(indexes == [i for i, _ in p_list], "%s: competitor order differs" % where)
            ties += 1 if len(set(values)) < len(values) and len(frames) >= 3 else 0
            own = by_index.get(model_index, LOG_ZERO)
            j_below = next((pos for pos, v in enumerate(values) if v < own), len(values))
            rank = j_below - 1
            rank_before_walk = rank
            if "eps" in case:
                tolerated = next((t for name, t in eps if name == phone["name"]), [])
                pos = rank - 1
                while pos >= 0 and any(t and t == names[indexes[pos]] for t in tolerated):
                    rank -= 1
                    pos -= 1
                lowered += 1 if pos < rank_before_walk - 1 else 0
            check(p_rank == rank, "%s: rank %d, expected %d" % (where, p_rank, rank))
            rank_ratio = float(np.float32(rank) / np.float32(len(values)))
            frames_num = frames_of(phone["begin"], phone["end"])
            time_ratio = float(np.float32(frames_num) / np.float32(scored_frames)) if scored_frames else 0.0
            check(close(p_rank_ratio, rank_ratio, rel=1e-6), "%s: rankRatio %g, expected %g" % (where, p_rank_ratio, rank_ratio))
            check(close(p_time_ratio, time_ratio, rel=1e-6), "%s: timeRatio %g, expected %g" % (where, p_time_ratio, time_ratio))
            s0 = bell(rank_ratio, *rank2score)
            if cm_lines is not None:
                fields = cm_lines[model_index].split("\t")
                a, b, c = (float(v) for v in fields[5].strip("[]").split())
            else:
                a, b, c = 0.05, 0.5, 0.0
            s1 = bell(rank_ratio, a, b, c)
            lo, hi = min(values), max(values)
            s2 = (100.0 * (own - lo) / (hi - lo)) ** 2 / 100.0 if lo < hi else 0.0
            # The log sum rounds every intermediate value to float, as the product does: near -1e10 the
            # sum of equal terms stays at the term itself.
            f32 = np.float32
            total = None
            for i, v in zip(indexes, values):
                t = f32(f32(log_count[i]) + f32(v))
                if total is None:
                    total = t
                    continue
                u, w = min(total, t), max(total, t)
                e = f32(math.exp(float(f32(u - w))))
                total = f32(w + f32(math.log(float(f32(f32(1) + e)))))
            s3 = 100.0 * math.exp(float(f32(f32(f32(log_count[model_index]) + f32(own)) - total)))
            phone_scores[(k, j)] = ([s0, s1, s2, s3], time_ratio)

    # Node scores, weights 1 over the whole list.
    node_scores = {}
    for k, node in enumerate(nodes):
        if not scored_node(node):
            node_scores[k] = [-1.0] * 4
            continue
        if len(node["phones"]) == 1 and is_sil_plus(node["phones"][0]["name"]):
            node_scores[k] = [0.0] * 4
            phone_scores[(k, 0)] = ([0.0] * 4, 0.0)
            continue
        weighted = [0.0] * 4
        time_sum = 0.0
        for j, phone in enumerate(node["phones"]):
            if (k, j) in phone_scores:
                scores, ratio = phone_scores[(k, j)]
                weighted = [w + s * ratio for w, s in zip(weighted, scores)]
                time_sum += ratio
        means = [w / time_sum if time_sum != 0 else 0.0 for w in weighted]
        means[3] = min(means[3], 100.0)
        node_scores[k] = means
    for k, node in enumerate(nodes):
        tolerance = [1e-3, 1e-3, 1e-3, 0.05]
        for i in range(4):
            check(close(product["nodes"][k][i], node_scores[k][i], absolute=tolerance[i]),
                  "node %d score %d is %g, expected %g" % (k, i, product["nodes"][k][i], node_scores[k][i]))
        for j, phone in enumerate(node["phones"]):
            expected = phone_scores.get((k, j), ([-1.0] * 4, 0))[0]
            for i in range(4):
                got = product["phones"][(k, j)][4][i]
                check(close(got, expected[i], absolute=tolerance[i]),
                      "node %d phone %d score %d is %g, expected %g" % (k, j, i, got, expected[i]))

    # Discount factors over the whole list.
    first, last = 0, len(nodes) - 1
    occ = [0 if complete else 1, 0, 0, 0, 0, 0, 0]
    shortest, longest = 2147483647, -1
    for node in nodes[first:last + 1]:
        if not scored_node(node):
            continue
        phones = node["phones"]
        short = sum(1 for p in phones if p["begin"] >= 0 and not is_sil_plus(p["name"]) and
                    p["name"][:2] not in ("b+", "d+", "g+", "h+") and frames_of(p["begin"], p["end"]) <= 3)
        n = len(phones)
        occ[1] += 1 if short == n or (short > n // 2 and n >= 3) else 0
        occ[2] += 1 if any(p["begin"] >= 0 and not is_sil_plus(p["name"]) and frames_of(p["begin"], p["end"]) >= 70
                           for p in phones) else 0
        frames = frames_of(node["begin"], node["end"])
        shortest, longest = min(shortest, frames), max(longest, frames)
    for node in nodes[first + 1:last]:
        if node["name"] in ("sp", "sil") and frames_of(node["begin"], node["end"]) > 50:
            occ[3] += 1
    occ[4] = abs(actual - scored_node_num) if actual >= 0 else 0
    ratio = longest / shortest if shortest != 0 else (math.inf if longest > 0 else math.nan)
    occ[5] = 1 if ratio > 4.0 else 0
    volumes = [int(v) for node in nodes[first:last + 1] for v in node["volume"]]
    low, high = (min(volumes), max(volumes)) if volumes else (2147483647, -1)
    for node in nodes[first:last + 1]:
        if node["name"] not in ("sp", "sil") or not node["volume"]:
            continue
        loud = sum(1 for v in node["volume"] if high != low and (v - low) / (high - low) > 0.1)
        occ[6] += (1 if loud > 4 else 0) + (1 if loud > 30 else 0)
    check(product["occurrences"] == occ, "occurrences %s, expected %s" % (product["occurrences"], occ))

    frame_sum = 0.0
    score_sum = 0.0
    for k, node in enumerate(nodes[first:last + 1]):
        if scored_node(node):
            d = frames_of(node["begin"], node["end"])
            score_sum += node_scores[k][1] * d
            frame_sum += d
    utterance = score_sum / frame_sum if frame_sum else 0.0
    discounted = utterance
    for i in range(7):
        if i != 4:
            discounted *= ratios[i] ** occ[i]
    if actual > 0:
        discounted *= identified / actual
    check(close(product["score"], discounted, rel=1e-4, absolute=1e-3),
          "utterance score %g, expected %g" % (product["score"], discounted))

    if problems:
        print("\n".join(problems[:40]))
        return 1
    print("ok %d phones, %d walks, %d ties, utterance score %g" % (checked, lowered, ties, discounted))
    return 0


if __name__ == "__main__":
    sys.exit(main())
