#!/usr/bin/env python3
"""Prints the balance curves: headless bot races from a fresh save over the thirty levels on
several seeds (the economy buys its cars), the same races with each fixed car (--car K), and
the hold-only and random-steering bots, each through `zolvex --report`.

    python3 tools/balance_sweep.py [--zolvex build/zolvex] [--seeds 1,2,3,4,5] [--races 30]
"""

import argparse
import collections
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile


def run(zolvex, seed, races, extra):
    with tempfile.TemporaryDirectory() as data:
        report = os.path.join(data, "report.json")
        subprocess.run([zolvex, "--headless", "--autoplay", "--races", str(races), "--seed", str(seed),
                        "--data-dir", data, "--report", report] + extra,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
        with open(report) as f:
            return json.load(f)


def mean(values):
    values = list(values)
    return sum(values) / len(values) if values else float("nan")


def main(argv=None):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--zolvex", default="build/zolvex")
    ap.add_argument("--seeds", default="1,2,3,4,5")
    ap.add_argument("--races", type=int, default=30)
    ap.add_argument("--cars", type=int, default=7, help="fixed-car runs for cars 0 .. CARS-1")
    ap.add_argument("--economy-races", type=int, default=40, help="races of the fresh save that buys its cars")
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = ap.parse_args(argv)
    seeds = [int(s) for s in args.seeds.split(",")]

    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        for seed in seeds:
            jobs[("economy", seed)] = pool.submit(run, args.zolvex, seed, args.economy_races, [])
            jobs[("hold", seed)] = pool.submit(run, args.zolvex, seed, args.races, ["--bot", "hold", "--car", "0"])
            jobs[("random", seed)] = pool.submit(run, args.zolvex, seed, args.races, ["--bot", "random", "--car", "0"])
            for car in range(args.cars):
                jobs[(car, seed)] = pool.submit(run, args.zolvex, seed, args.races, ["--car", str(car)])
        reports = {key: job.result() for key, job in jobs.items()}

    def races(kind):
        return [r for seed in seeds for r in reports[(kind, seed)]["races"]]

    print("Economy (fresh save, the bot buys): per block of five levels, over %d seeds" % len(seeds))
    print("| levels | wins | win rate | mean rank | last places | rival deaths a race | player deaths a race |")
    print("|---|---|---|---|---|---|---|")
    by_block = collections.defaultdict(list)
    for r in races("economy"):
        by_block[(r["level"] - 1) // 5].append(r)
    for b in sorted(by_block):
        rs = by_block[b]
        print("| %d-%d | %d/%d | %.2f | %.2f | %d | %.1f | %.2f |" % (
            b * 5 + 1, b * 5 + 5, sum(r["rank"] == 1 for r in rs), len(rs), mean(r["rank"] == 1 for r in rs),
            mean(r["rank"] for r in rs), sum(r["rank"] == 6 for r in rs), mean(r["rivalDeaths"] for r in rs),
            mean(sum(len(d["waypoints"]) for d in r["deaths"] if d["car"] == "player") for r in rs)))

    print("\nPurchases (races finished before each car was bought), per seed")
    for seed in seeds:
        cars = [(p["index"], p["afterRaces"]) for p in reports[("economy", seed)]["summary"]["purchases"]
                if p["kind"] == "car"]
        coins = mean(r["coinsAfter"] - r["coinsBefore"] for r in reports[("economy", seed)]["races"])
        print("seed %d: %s; %.0f coins a race" % (seed, ", ".join("car %d after %d" % c for c in cars), coins))

    print("\nFixed cars (--car K): win rate and mean race time (s) per block of ten levels")
    print("| car | wins 1-10 | wins 11-20 | wins 21-30 | time 1-10 | time 11-20 | time 21-30 |")
    print("|---|---|---|---|---|---|---|")
    for car in range(args.cars):
        rs = races(car)
        blocks = [[r for r in rs if (r["level"] - 1) // 10 == b] for b in range(3)]
        print("| %d | %s | %s |" % (car, " | ".join("%.2f" % mean(r["rank"] == 1 for r in bl) for bl in blocks),
                                    " | ".join("%.1f" % mean(r["time"] for r in bl if r["finished"]) for bl in blocks)))

    slower = []
    for level in range(1, args.races + 1):
        times = [mean(r["time"] if r["finished"] else float("inf") for r in races(car) if r["level"] == level)
                 for car in range(args.cars)]
        slower += ["level %d: car %d %.1f s, car %d %.1f s" % (level, c, times[c], c + 1, times[c + 1])
                   for c in range(args.cars - 1) if not times[c + 1] < times[c]]
    print("\nCars not faster than the one before: %s" % ("; ".join(slower) or "none"))

    worst = max(r["worstSpot"] for kind in ["economy"] + list(range(args.cars)) for r in races(kind))
    deaths = collections.defaultdict(list)
    for r in races("economy"):
        deaths[r["level"]].append(r["rivalDeaths"])
    print("Most deaths of one car at one spot in a race: %d" % worst)
    worst_track = max(deaths, key=lambda level: mean(deaths[level]))
    print("Rival deaths a race, worst track: %.1f (level %d)" % (mean(deaths[worst_track]), worst_track))
    print("Longest stretch without a checkpoint: %.2f of the track" %
          max(r["longestUnchecked"] / r["trackLength"] for r in races("economy")))
    hold1 = [r["rank"] for r in races("hold") if r["level"] == 1]
    print("Hold only, level 1 ranks: %s" % hold1)
    rnd = races("random")
    print("Random steering: slowest race %.1f s, unfinished %d" % (
        max(r["time"] for r in rnd), sum(not r["finished"] for r in rnd)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
