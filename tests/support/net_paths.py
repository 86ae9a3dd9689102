#!/usr/bin/env python3
"""For each net text file named on the command line, writes <file>.routes: the simple routes
from node 0 to node 1, one per line (LF), each the words of its non-null nodes joined by '-',
sorted and without repeats. Words are bytes (latin-1 in and out)."""
import sys

import networkx


def read_net(path):
    with open(path, encoding="latin-1", newline="") as f:
        lines = [line.rstrip("\r\n") for line in f if line.rstrip("\r\n")]
    counts = dict(field.split("=", 1) for field in lines[1].split())
    node_num, link_num = int(counts["N"]), int(counts["L"])
    words = []
    for line in lines[2:2 + node_num]:
        value = line.split("W=", 1)[1]
        words.append(value.split("@", 1)[0])
    graph = networkx.DiGraph()
    graph.add_nodes_from(range(node_num))
    for line in lines[2 + node_num:2 + node_num + link_num]:
        fields = dict(field.split("=", 1) for field in line.split())
        graph.add_edge(int(fields["S"]), int(fields["E"]))
    return words, graph


def routes_of(path):
    words, graph = read_net(path)
    null = {"!NULL", "!Null", "!null"}
    routes = set()
    for nodes in networkx.all_simple_paths(graph, 0, 1):
        routes.add("-".join(words[n] for n in nodes if words[n] not in null))
    return sorted(routes, key=lambda r: r.encode("latin-1"))


def main():
    for path in sys.argv[1:]:
        with open(path + ".routes", "wb") as out:
            for route in routes_of(path):
                out.write(route.encode("latin-1") + b"\n")


if __name__ == "__main__":
    main()
