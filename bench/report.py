#!/usr/bin/env python3
"""Turns the figures run_bench.sh gathered into the table it prints and
writes to RESULTS.md: report.py FIGURES RESULTS.md [INSTRUCTIONS_BEFORE];
report.py --cpu FIGURES prints only the processor time of play."""

import os
import platform
import statistics
import subprocess
import sys
import time


def load(path):
    figures = {}
    for line in open(path, encoding="utf-8"):
        if line.startswith("#"):
            continue
        parts = line.rstrip("\n").split("\t")
        if len(parts) >= 2:
            figures.setdefault(parts[0], []).append(parts[1:])
    return figures


def machine():
    cpu = "unknown"
    try:
        for line in open("/proc/cpuinfo", encoding="utf-8"):
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    except OSError:
        pass
    try:
        qt = subprocess.run(["dpkg-query", "-W", "-f=${Version}", "libqt6core6"],
                            capture_output=True, text=True, check=False).stdout.strip() or "unknown"
    except OSError:
        qt = "unknown"
    load1, load5, _ = os.getloadavg()
    return [
        f"- Date: {time.strftime('%Y-%m-%d %H:%M UTC', time.gmtime())}",
        f"- System: {' '.join(platform.uname()[i] for i in (0, 2, 4))}",
        f"- CPU: {cpu}, {os.cpu_count()} cores",
        f"- Qt: {qt} (Debian package libqt6core6)",
        f"- Load average at the end of the run: {load1:.2f} (1 min), {load5:.2f} (5 min)",
    ]

# The default pace's goals; arcade keeps the older, stricter ones for the processor time.
CPU_LIMITS = {("normal", "game"): 1.1, ("normal", "calm"): 0.6, ("arcade", "game"): 1.0, ("arcade", "calm"): 0.5}
SWITCHES_LIMIT = 1.3


def number(text):
    try:
        return float(text)
    except ValueError:
        return None


def median_of(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def shown(value, form):
    return "–" if value is None else format(value, form)


def cpu_section(f, goal):
    """Section 8: processor time, paint passes and context switches in play against the bare loops."""
    out = []
    rounds_run, seconds = (int(v) for v in f["cpu_setup"][0]) if "cpu_setup" in f else (0, 0)
    out.append("## 8. Processor time in play against a bare repaint loop (Xvfb)")
    out.append("")
    out.append("The game on the one-word list \"a\", answered every half second, against a 502×502 window "
               "that stretches a 50×50 block of the level-1 picture into a 500×500 frame by a random few "
               "pixels and repaints at the same period on a precise timer; the same keys reach both. The "
               f"programs of a round run at once, side by side, each on an X server of its own, so that "
               f"what else the machine does in those {seconds} s falls on each alike; each share is the "
               f"program's processor time plus its X server's. {rounds_run} rounds; the ratio is the "
               f"median of the rounds' ratios.")
    out.append("")
    out.append("With the calm look the rounds also measure the bare loop's \"bar\" mode: the picture "
               "stretched once and standing still, and at each tick only a bar the size of the word's time "
               "bar changed and repainted. That is the least a Qt window can do that shows something new at "
               "every tick, as the calm screen's time bar does; its ratio to the bare loop is the floor of "
               "the calm look's ratio on this machine.")
    out.append("")
    out.append("| Pace | look | game, % of a core | bare loop, % | ratio by round | median | goal | "
               "bar loop, % | floor: bar/bare, median | game/bar, median |")
    out.append("|---|---|---|---|---|---:|---:|---|---:|---:|")
    runs = {}
    for v in f["cpu"]:
        runs.setdefault((v[0], v[1]), []).append([float(x) for x in v[3:]])
    for (pace, look), rounds in runs.items():
        ratios = [r[0] / r[1] for r in rounds]
        median = statistics.median(ratios)
        bars = [r[2] for r in rounds if len(r) > 2]
        floor = statistics.median(r[2] / r[1] for r in rounds if len(r) > 2) if bars else None
        over_bar = statistics.median(r[0] / r[2] for r in rounds if len(r) > 2) if bars else None
        limit = CPU_LIMITS.get((pace, look), 1.0 if look == "game" else 0.5)
        out.append(f"| {pace} | {look} | {', '.join(f'{r[0] * 100:.2f}' for r in rounds)} | "
                   f"{', '.join(f'{r[1] * 100:.2f}' for r in rounds)} | "
                   f"{', '.join(f'{r:.2f}' for r in ratios)} | {median:.2f} | ≤ {limit:g} | "
                   f"{', '.join(f'{b * 100:.2f}' for b in bars) or '–'} | "
                   f"{shown(floor, '.2f')} | {shown(over_bar, '.2f')} |")
        goal(f"processor time in play against the bare loop, {pace} pace, {look} look", median, limit,
             f"{median:.2f}" + ("" if floor is None else f"; the bar loop's floor {floor:.2f}, "
                                             f"game/bar {over_bar:.2f}"))
    out.append("")

    # cpu_detail: pace, look, round, which, share, flushes a frame, context switches a second.
    detail = {}
    for v in f.get("cpu_detail", []):
        if len(v) >= 6:
            detail.setdefault((v[0], v[1]), {}).setdefault(v[2], {})[v[3]] = [number(x) for x in v[4:7]]
    if detail:
        out.append("Paint passes and context switches over the same spans. A flush is a call of "
                   "`QBackingStore::flush`, through which a Qt window hands each paint pass to the X server, "
                   "counted by `libflush_counter.so` preloaded into the program; a frame is the span over the "
                   "pace's period (25 ms, arcade 10 ms). Context switches are those of all the program's "
                   "threads, given up or forced, per second. Medians over the rounds; the switches' ratio is "
                   "the median of the rounds' ratios.")
        out.append("")
        out.append("| Pace | look | flushes a frame: game | bare loop | bar loop | switches a s: game | "
                   "bare loop | bar loop | game/bare | goal |")
        out.append("|---|---|---:|---:|---:|---:|---:|---:|---:|---:|")
        for (pace, look), rounds in detail.items():
            def med(which, column):
                return median_of(r[which][column] for r in rounds.values() if which in r and len(r[which]) > column)
            ratio = median_of(r["game"][2] / r["bare"][2] for r in rounds.values()
                              if "game" in r and "bare" in r and r["game"][2] is not None and r["bare"][2])
            limited = pace == "normal"
            out.append(f"| {pace} | {look} | {shown(med('game', 1), '.3f')} | {shown(med('bare', 1), '.3f')} | "
                       f"{shown(med('bar', 1), '.3f')} | {shown(med('game', 2), '.0f')} | "
                       f"{shown(med('bare', 2), '.0f')} | {shown(med('bar', 2), '.0f')} | {shown(ratio, '.2f')} | "
                       f"{f'≤ {SWITCHES_LIMIT:g}' if limited else '–'} |")
            if limited and ratio is not None:
                goal(f"context switches in play against the bare loop, {pace} pace, {look} look", ratio,
                     SWITCHES_LIMIT, f"{ratio:.2f}")
        out.append("")
        raw = [(r["raw"][0], r["bare"][0], r["raw"][2]) for d in detail.values() for r in d.values()
               if "raw" in r and "bare" in r and r["raw"][0] is not None and r["bare"][0]]
        if raw:
            floor = statistics.median(a / b for a, b, _ in raw)
            out.append("The floor under any toolkit: `raw_put`, a window that at the default pace's period only "
                       "puts a 175×10 image where the time bar is, straight through xcb, measured in the rounds "
                       f"of the game look at the default pace. Its share by round: "
                       f"{', '.join(f'{a * 100:.2f} %' for a, _, _ in raw)} of a core (program and X server); "
                       f"median ratio to the bare loop in the same round {floor:.2f}; context switches a second "
                       f"{', '.join(shown(c, '.0f') for _, _, c in raw)}. That is the physical limit the ratios "
                       "above stand against, not a goal.")
            out.append("")
    if "cpu_load" in f:
        loads = {v[0]: "/".join(v[1:4]) for v in f["cpu_load"] if len(v) >= 4}
        out.append(f"Load averages (1, 5, 15 min) at the start of these rounds {loads.get('start', '?')}, "
                   f"at the end {loads.get('end', '?')}.")
        out.append("")
    return out


def cpu_only(path):
    """report.py --cpu FIGURES: section 8 and its goals alone, written nowhere."""
    f = load(path)
    goals = []

    def goal(name, value, limit, text):
        goals.append(f"{name}: {text} (goal ≤ {limit:g}) {'met' if value <= limit else 'missed'}")

    if "cpu" not in f:
        sys.exit(f"report: no processor-time figures in {path}")
    print("\n".join(cpu_section(f, goal) + ["## Goals", ""] + [f"- {g}" for g in goals]))


def main():
    f = load(sys.argv[1])
    out = []
    goals = []

    def goal(name, value, limit, text, at_most=True):
        met = value <= limit if at_most else value >= limit
        goals.append(f"{name}: {text} (goal {'≤' if at_most else '≥'} {limit:g}) {'met' if met else 'missed'}")

    one = lambda key: [float(v) for v in f[key][0]]

    # 1. Frame tick
    floor_med, floor_p99 = one("floor")
    qp_med, qp_p99 = one("qpainter")
    out.append("## 1. Frame tick on the offscreen surface")
    out.append("")
    out.append(f"Floor: one memcpy of the 500×500 32-bit surface (1 MB): median {floor_med:.1f} µs, "
               f"99th percentile {floor_p99:.1f} µs. Pixel check before timing: the canvas matched "
               f"straightforward reference drawing in {int(one('reference_cases')[0])} random cases.")
    out.append("")
    out.append("`tick` is `Timer1Timer` alone: both shake copies, every text and rectangle, and in banner ticks "
               "`Update`, which repaints the shown form at once (on the offscreen platform: the whole form, "
               "labels included, into its backing store). `+ paint` adds the event-loop paint that puts the "
               "overlays on screen after the tick.")
    out.append("")
    out.append("| State | tick median µs | ×floor | tick p99 µs | ×floor | + paint median µs | + paint p99 µs |")
    out.append("|---|---:|---:|---:|---:|---:|---:|")
    names = {"typing": "word, 8 typed", "cool": "COOL!!", "warning": "5 s warning", "nextlevel": "NEXT LEVEL!!"}
    worst_med = 0
    for state, label in names.items():
        med, p99 = one("tick_" + state)
        pmed, pp99 = one("painted_" + state)
        worst_med = max(worst_med, med)
        out.append(f"| {label} | {med:.1f} | {med / floor_med:.1f} | {p99:.1f} | {p99 / floor_med:.1f} "
                   f"| {pmed:.1f} | {pp99:.1f} |")
        goal(f"frame tick median, {label}", med / floor_med, 8, f"{med / floor_med:.1f}× floor")
        goal(f"frame tick p99, {label}", p99 / floor_med, 12, f"{p99 / floor_med:.1f}× floor")
    if "update" in f:
        um, up = one("update")
        out.append(f"| (of which `Update` alone, after a word tick) | {um:.1f} | {um / floor_med:.1f} | {up:.1f} "
                   f"| {up / floor_med:.1f} | | |")
    out.append(f"| QPainter frame (reference) | {qp_med:.1f} | {qp_med / floor_med:.1f} | {qp_p99:.1f} "
               f"| {qp_p99 / floor_med:.1f} | | |")
    out.append("")
    # Both sides move with the machine (1.06 on one, 2.0 on another with the same code): a figure only.
    out.append(f"Slowest frame tick against the QPainter frame (medians): {worst_med / qp_med:.2f}.")
    out.append("")
    if "instructions_typing" in f:
        before = load(sys.argv[3]) if len(sys.argv) > 3 else {}
        out.append("Instructions per frame, the tick and the paint after it (callgrind, start-up taken out), "
                   "against release 0.2.0 before each frame was painted once (`bench/instructions_before.tsv`). "
                   "A word frame may take 0.6 of what it took, a banner frame 0.45; the 5 s warning is drawn "
                   "over a word frame and counts as one.")
        out.append("")
        out.append("| Frame | look | 0.2.0 | now | ×0.2.0 | goal |")
        out.append("|---|---|---:|---:|---:|---:|")
        frames = {"typing": ("word, 8 typed", 0.6), "warning": ("5 s warning", 0.6), "cool": ("COOL!!", 0.45),
                  "nextlevel": ("NEXT LEVEL!!", 0.45), "gameover": ("GAMEOVER!!", 0.45)}
        for look, suffix in (("game", ""), ("calm", "_calm")):
            for state, (label, limit) in frames.items():
                key = "instructions_" + state + suffix
                if key not in f:
                    continue
                now = int(one(key)[0])
                then = int(before[key][0][0]) if key in before else 0
                if not then:
                    out.append(f"| {label} | {look} | – | {now:,} | – | – |")
                    continue
                out.append(f"| {label} | {look} | {then:,} | {now:,} | {now / then:.2f} | "
                           f"{'≤ %g' % limit if look == 'game' else '–'} |")
                if look == "game":
                    goal(f"instructions per frame, {label}, against 0.2.0", now / then, limit, f"{now / then:.2f}")
    out.append("")

    # 2. Frame rate on screen
    out.append("## 2. Frame rate on screen (Xvfb, scripted player)")
    out.append("")
    out.append("Ticks of `Timer1` counted for 10 s at each pace by a program that runs the game's form in a "
               "real window (its tick handler wrapped, the field's paints and the edit box's keys watched by "
               "event filters). `delivered` is ticks counted × period ÷ time; `painted` is the share of ticks "
               "followed by a paint of the field before the next tick; key wait is from the X server's "
               "timestamp of the key press to its arrival at the edit box (1 ms resolution). A bare precise "
               "Qt timer in the same process and window is the yardstick.")
    out.append("")
    out.append("| Run | ticks | delivered | gap median ms | gap p99 ms | gap max ms | painted | tick median µs | tick p99 µs |")
    out.append("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for run, label in (("bare", "bare QTimer, 3 s"), ("below10", "game, count < 10"), ("above10", "game, count ≥ 10")):
        if run + "_delivered" not in f:
            out.append(f"| {label} | no figures | | | | | | | |")
            continue
        n = int(one(run + "_ticks")[0])
        d = one(run + "_delivered")[0]
        g = one(run + "_gap_ms")
        p = one(run + "_painted")[0]
        c = one(run + "_cost_us")
        painted = f"{p:.3f}" if run != "bare" else "–"
        cost = (f"{c[0]:.1f} | {c[1]:.1f}") if run != "bare" else "– | –"
        out.append(f"| {label} | {n} | {d:.3f} | {g[0]:.2f} | {g[1]:.2f} | {g[2]:.2f} | {painted} | {cost} |")
        if run != "bare":
            if "bare_delivered" in f:
                out.append(f"| (against the bare timer: delivered {d / one('bare_delivered')[0]:.3f}, gap p99 "
                           f"{g[1] / one('bare_gap_ms')[1]:.2f}×) | | | | | | | | |")
            if run + "_banner_cost_us" in f:
                b = one(run + "_banner_cost_us")
                out.append(f"| (banner ticks: {int(b[0])}, median {b[1]:.1f} µs, p99 {b[2]:.1f} µs; of which "
                           f"processor time median {b[3]:.1f} µs, p99 {b[4]:.1f} µs) | | | | | | | | |")
            held = one(run + "_pace_held")[0]
            if held < 1:
                out.append(f"| (share of ticks at the intended count: {held:.3f}) | | | | | | | | |")
            goal(f"ticks delivered, {label}", d, 0.98, f"{d:.3f}", at_most=False)
            goal(f"gap p99, {label}, ms", g[1], 12, f"{g[1]:.2f} ms")
            goal(f"ticks followed by a screen update, {label}", p, 0.98, f"{p:.3f}", at_most=False)
    if "key_wait_ms" in f:
        keys = one("keys")
        kw = one("key_wait_ms")
        out.append("")
        out.append(f"Key presses: {int(keys[0])} (out of range: {int(keys[1])}); wait behind ticks: "
                   f"median {kw[0]:.0f} ms, 99th percentile {kw[1]:.0f} ms.")
    out.append("")

    # 3. Start-up
    game = [float(v[0]) / 1000 for v in f.get("startup_game", []) if v[0]]
    bare = [float(v[0]) / 1000 for v in f.get("startup_bare", []) if v[0]]
    out.append("## 3. Start-up (Xvfb)")
    out.append("")
    out.append("Process start to the first frame of the window with its content painted (the game's title "
               "picture; the bare window's label), five runs each, taken in turns.")
    out.append("")
    if game and bare:
        gm, bm = statistics.median(game), statistics.median(bare)
        out.append(f"- game: median {gm:.1f} ms (runs {', '.join(f'{v:.0f}' for v in game)})")
        out.append(f"- bare window: median {bm:.1f} ms (runs {', '.join(f'{v:.0f}' for v in bare)})")
        goal("start-up against the bare window", gm / bm, 1.5, f"{gm / bm:.2f}")
    out.append("")

    # 4. Memory
    out.append("## 4. Memory (Xvfb)")
    out.append("")
    if "memory_game" in f and "memory_bare" in f:
        mg, mb = one("memory_game")[0], one("memory_bare")[0]
        rss = {int(v[0]): float(v[1]) for v in f.get("memory_rss", []) if len(v) > 1 and v[1]}
        out.append(f"Peak resident memory over a 60 s game played by the scripted player: {mg / 1024:.1f} MiB; "
                   f"bare window: {mb / 1024:.1f} MiB.")
        if 10 in rss and 60 in rss:
            out.append(f"Resident at 10 s {rss[10] / 1024:.1f} MiB, 30 s {rss.get(30, 0) / 1024:.1f} MiB, "
                       f"60 s {rss[60] / 1024:.1f} MiB.")
        goal("peak memory against the bare window", mg / mb, 1.3, f"{mg / mb:.2f}")
        if 10 in rss and 60 in rss:
            goal("resident memory, 60th second against 10th", rss[60] / rss[10], 1.02, f"{rss[60] / rss[10]:.3f}")
    out.append("")

    # 5. Picker
    out.append("## 5. Word picker, shipped word list")
    out.append("")
    out.append("Draws of the generator per call; expected = 300 ÷ entries that qualify + 1 for the letters' "
               "chance + 0.01 × (4 letters, and with a count of 10 or more 300 ÷ the longer words that qualify).")
    out.append("")
    out.append("| Level | qualifying | count 0: expected | measured | count 10: expected | measured |")
    out.append("|---:|---:|---:|---:|---:|---:|")
    rows = {}
    for v in f.get("picker", []):
        rows.setdefault(int(v[0]), {})[int(v[1])] = v
    for lv in sorted(rows):
        a, b = rows[lv].get(0), rows[lv].get(10)
        out.append(f"| {lv} | {a[2]} | {float(a[3]):.3f} | {float(a[4]):.3f} | {float(b[3]):.3f} | {float(b[4]):.3f} |")
    out.append("")

    # 7 comes after the paces; its figures are gathered here.
    romaji = []
    if "romaji_key" in f and "edit_copy" in f:
        key, copy, guide = one("romaji_key"), one("edit_copy"), one("romaji_guide")
        romaji.append("## 7. Romaji converter (offscreen)")
        romaji.append("")
        romaji.append("Each key of the shipped Japanese list's guide spellings, typed word after word into the "
                      "converter, against one copy of the edit box's text into code page 932, which the game "
                      "makes at every key and frame anyway; and the guide of a half-typed word, worked out at "
                      "every frame a word in kana is on offer. Nanoseconds, median and 99th percentile of 300 "
                      "batches.")
        romaji.append("")
        romaji.append("| Operation | median ns | p99 ns | ×copy (median) |")
        romaji.append("|---|---:|---:|---:|")
        romaji.append(f"| a key converted | {key[0]:.1f} | {key[1]:.1f} | {key[0] / copy[0]:.2f} |")
        romaji.append(f"| the box's text copied | {copy[0]:.1f} | {copy[1]:.1f} | 1.00 |")
        romaji.append(f"| a guide worked out | {guide[0]:.1f} | {guide[1]:.1f} | {guide[0] / copy[0]:.2f} |")
        romaji.append("")
        goal("a key converted against a copy of the box's text (medians)", key[0] / copy[0], 0.5,
             f"{key[0] / copy[0]:.2f}")

    # 6. Paces
    out.append("## 6. Paces on screen (Xvfb)")
    out.append("")
    out.append("With nobody answering, a new word comes every 78 frames (69 on offer, 9 of \"MISS\"); "
               "the time between the first and the last of seven new words gives the frame.")
    out.append("")
    out.append("| Pace | frame asked, ms | frame measured, ms | word on offer, s | ×asked |")
    out.append("|---|---:|---:|---:|---:|")
    asked = {"easy": 40, "normal": 25, "hard": 16, "arcade": 10}
    for v in f.get("pace", []):
        name, starts = v[0], [float(t) for t in v[1].split()]
        frame = (starts[-1] - starts[0]) / (len(starts) - 1) / 78 * 1000
        out.append(f"| {name} | {asked[name]} | {frame:.2f} | {69 * frame / 1000:.2f} | {frame / asked[name]:.3f} |")
        goal(f"word on offer at the {name} pace against its asked time", frame / asked[name], 1.05,
             f"{frame / asked[name]:.3f}")
    out.append("")

    out.extend(romaji)

    if "cpu" in f:
        out.extend(cpu_section(f, goal))

    if "answers_frame" in f:
        frame, offer, key, judge = (one(n) for n in ("answers_frame", "answers_offer", "answers_key", "answers_judge"))
        answered, written = (int(x) for x in f["answers_play"][0][:2])
        out.append("## 9. Answers kept in play (offscreen)")
        out.append("")
        out.append("A game on the one-word list answered key by key through the edit box for 3000 frames, "
                   "each frame timed; then what the recorder is handed at a word's first frame (the word and "
                   "its reading converted to UTF-8), at a key and at a RETURN, in batches of 100. "
                   f"{answered} words were kept in memory; answers.csv held {written} bytes during play.")
        out.append("")
        out.append("| Operation | median ns | p99 ns | of a frame's median |")
        out.append("|---|---:|---:|---:|")
        out.append(f"| a frame tick | {frame[0]:.0f} | {frame[1]:.0f} | 100% |")
        for name, v in (("a word's first frame", offer), ("a key", key), ("a RETURN", judge)):
            out.append(f"| {name} recorded | {v[0]:.1f} | {v[1]:.1f} | {100 * v[0] / frame[0]:.3f}% |")
        out.append("")
        worst = max(offer[0], key[0], judge[0]) / frame[0]
        goal("the costliest recording against a frame tick, % of its median", 100 * worst, 1, f"{100 * worst:.3f}%")
        goal("bytes of answers.csv written during play", written, 0, str(written))

    out.append("## Goals")
    out.append("")
    out.extend(f"- {g}" for g in goals)

    text = "\n".join(out)
    print(text)
    with open(sys.argv[2], "w", encoding="utf-8") as results:
        results.write("# Benchmark results\n\nWritten by `make bench`; the figures of its last run.\n\n")
        results.write("\n".join(machine()) + "\n\n" + text + "\n")
        # What was changed to speed up the frame tick stays with every run's figures.
        note = os.path.join(os.path.dirname(os.path.abspath(__file__)), "speed_work.md")
        if os.path.exists(note):
            results.write("\n" + open(note, encoding="utf-8").read())


if __name__ == "__main__":
    if sys.argv[1:2] == ["--cpu"]:
        cpu_only(sys.argv[2])
    else:
        main()
