#!/usr/bin/python3
"""Instructions and mispredicted branches per iteration of benchmarks, under
callgrind: unlike the clock, repeatable on a busy machine. Only the work
inside the function that the timed loop runs in is counted (COLLECT, a
callgrind pattern), divided by the calls of the one function each iteration
calls once (MARK): the cost of one iteration, free of the program's set-up.

  bench-instructions.py PROGRAM... -- BENCHMARK=COLLECT=MARK...
"""
import os
import re
import subprocess
import sys
import tempfile


def run(program, bench, collect, mark, folder):
    out = os.path.join(folder, "callgrind.out")
    subprocess.run(
        ["valgrind", "--tool=callgrind", "--branch-sim=yes", "--collect-atstart=no",
         "--toggle-collect=" + collect, "--callgrind-out-file=" + out,
         program, "--benchmark_filter=^" + re.escape(bench) + "(/|$)",
         "--benchmark_min_time=0.05"],
        check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    names, events, totals = {}, [], []
    calls, callee, waiting = 0, None, False
    for line in open(out):
        if line.startswith("events:"):
            events = line.split()[1:]
        elif line.startswith("totals:") or line.startswith("summary:"):
            totals = [int(v) for v in line.split()[1:]]
        elif line.startswith("cfn=") or line.startswith("fn="):
            m = re.match(r"c?fn=\((\d+)\)(?: (.*))?", line.rstrip("\n"))
            if m and m.group(2):
                names[m.group(1)] = m.group(2)
            if line.startswith("cfn=") and m:
                callee = names.get(m.group(1), "")
        elif line.startswith("calls=") and callee and mark in callee:
            calls += int(line[6:].split()[0])
    return calls, dict(zip(events, totals))


def main():
    split = sys.argv.index("--")
    programs, pairs = sys.argv[1:split], sys.argv[split + 1:]
    heads = ["Ir/iter " + str(k) for k in range(1, len(programs) + 1)]
    heads += ["Bcm/iter " + str(k) for k in range(1, len(programs) + 1)]
    print("%-16s" % "callgrind" + "".join("%16s" % h for h in heads))
    for pair in pairs:
        bench, collect, mark = pair.split("=", 2)
        ir, bcm = [], []
        for program in programs:
            with tempfile.TemporaryDirectory() as folder:
                n, cost = run(program, bench, collect, mark, folder)
            n = max(n, 1)
            ir.append(cost["Ir"] / n)
            bcm.append(cost.get("Bcm", 0) / n)
        print("%-16s" % bench + "".join("%16.0f" % v for v in ir) +
              "".join("%16.1f" % v for v in bcm))


if __name__ == "__main__":
    main()
