#!/usr/bin/env python3
"""The pace table's figures, and the typist that checks them in a real window.

A typist reads a word for a fixed time, then types its keys one by one at an
even speed, RETURN right after the last key. A word is answered in time when
its last key comes within the first 68 of the word's 69 frames: the word
shows a little after its frame starts and a key takes a little to reach the
game, and the frame kept back covers both, so that a word typed at its
figure is taken in the window too. A word then needs
keys / (68 x frame - reading time) keys a second. A level's figure is the
speed at which 75 % of the words the level draws can be answered: level lv
draws, each as often, the entries of the list's first 300 whose target is
lv + 4 code-page-932 bytes or less (game/word_picker.cpp). The draw in a
hundred of four random letters is left out.

  pace_table.py table --read S [--levels 1,5,10] PACE:MS... -- NAME=KEYS.tsv...
        the table, in Markdown; KEYS.tsv is what bench/pace_keys prints
  pace_table.py speeds --read S PACE:MS... -- NAME=KEYS.tsv...
        the figures of levels 1, 5 and 10 a pace, as uchikomi --help shows
        them under the pace: "NAME a b c, NAME d e f"
  pace_table.py sample --read S --level N --pace MS KEYS.tsv
        the word at the 75 % point of level N: "written<TAB>keys<TAB>speed
        as the table shows it<TAB>speed unrounded"
  pace_table.py type --read S --pace MS --speed K KEYS
        RETURN on the title screen, then the keys at K a second with xdotool,
        timed from the word's first frame (one frame after RETURN); prints
        when the last key went, in ms after that frame
  pace_table.py first-answer ANSWERS.csv
        the first word of the last game: "target outcome answer_ms"
"""

import csv
import math
import subprocess
import sys
import time

FRAMES_ON_OFFER = 69
FRAMES_TO_TYPE = FRAMES_ON_OFFER - 1
DRAWN_ENTRIES = 300
SHARE = 0.75


def read_keys(path):
    words = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            written, size, keys = line.rstrip("\n").split("\t")
            words.append((written, int(size), keys))
    return words[:DRAWN_ENTRIES]


def needed_speed(keys, period_ms, read):
    room = FRAMES_TO_TYPE * period_ms / 1000.0 - read
    return math.inf if room <= 0 else len(keys) / room


def level_sample(words, level, period_ms, read):
    """The word at the 75 % point of the level and the speed it needs."""
    drawn = sorted((w for w in words if 0 < w[1] <= level + 4), key=lambda w: len(w[2]))
    if not drawn:
        return None, None
    word = drawn[math.ceil(SHARE * len(drawn)) - 1]
    return word, needed_speed(word[2], period_ms, read)


def round_up(speed):
    # A tenth up, so that at the speed shown the word is in before its time.
    return math.ceil(speed * 10 - 1e-9) / 10


def shown(speed):
    # No speed is enough when the reading time alone outlasts the word.
    return "-" if speed is None or math.isinf(speed) else "%.1f" % round_up(speed)


def parse_paces(items):
    return [(name, int(ms)) for name, ms in (item.split(":") for item in items)]


def option(argv, name, default=None):
    if name not in argv:
        return default
    at = argv.index(name)
    value = argv[at + 1]
    del argv[at:at + 2]
    return value


def table(argv):
    read = float(option(argv, "--read"))
    levels = [int(level) for level in option(argv, "--levels", "1,5,10").split(",")]
    cut = argv.index("--")
    paces = parse_paces(argv[:cut])
    lists = [(item.split("=", 1)[0], read_keys(item.split("=", 1)[1])) for item in argv[cut + 1:]]
    header = "| Pace | A frame | A word on offer |"
    rule = "|---|---|---|"
    for name, _ in lists:
        for level in levels:
            header += " %s, level %d |" % (name, level)
            rule += "---|"
    print(header)
    print(rule)
    for pace, ms in paces:
        row = "| `%s` | %d ms | %.3g s |" % (pace, ms, FRAMES_ON_OFFER * ms / 1000.0)
        for _, words in lists:
            for level in levels:
                _, speed = level_sample(words, level, ms, read)
                row += " %s |" % shown(speed)
        print(row)
    print()
    print("Keys a second for 75 %% of a level's words, after %.2g s to read each word." % read)
    for name, words in lists:
        for level in levels:
            word, _ = level_sample(words, level, 25, read)
            n = sum(1 for w in words if 0 < w[1] <= level + 4)
            print("%s, level %d: %d words; the 75 %% word %s, %d keys (%s)"
                  % (name, level, n, word[0], len(word[2]), word[2]))


def speeds(argv):
    read = float(option(argv, "--read"))
    cut = argv.index("--")
    paces = parse_paces(argv[:cut])
    lists = [(item.split("=", 1)[0], read_keys(item.split("=", 1)[1])) for item in argv[cut + 1:]]
    for _, ms in paces:
        print(", ".join("%s %s" % (name, " ".join(shown(level_sample(words, level, ms, read)[1])
                                                    for level in (1, 5, 10)))
                        for name, words in lists))


def sample(argv):
    read = float(option(argv, "--read"))
    level = int(option(argv, "--level"))
    ms = int(option(argv, "--pace"))
    word, speed = level_sample(read_keys(argv[-1]), level, ms, read)
    print("%s\t%s\t%s\t%s" % (word[0], word[2], shown(speed), "-" if math.isinf(speed) else "%.2f" % speed))


KEY_NAMES = {"-": "minus", "'": "apostrophe"}


def type_word(argv):
    read = float(option(argv, "--read"))
    ms = int(option(argv, "--pace"))
    speed = float(option(argv, "--speed"))
    keys = [KEY_NAMES.get(k, k) for k in argv[-1]]
    pressed = time.monotonic()
    subprocess.run(["xdotool", "key", "Return"], check=True)
    first_frame = pressed + ms / 1000.0
    for i, key in enumerate(keys):
        due = first_frame + read + (i + 1) / speed
        left = due - time.monotonic()
        if left > 0:
            time.sleep(left)
        last = i == len(keys) - 1
        subprocess.run(["xdotool", "key", "--delay", "0", key] + (["Return"] if last else []), check=True)
    print("%d" % round((time.monotonic() - first_frame) * 1000))


def first_answer(argv):
    with open(argv[0], encoding="utf-8", newline="") as f:
        rows = list(csv.DictReader(f))
    if not rows:
        sys.exit("pace_table: no answers in %s" % argv[0])
    game = rows[-1]["game"]
    row = next(r for r in rows if r["game"] == game)
    print("%s %s %s" % (row["target"], row["outcome"], row["answer_ms"] or "-"))


def main(argv):
    commands = {"table": table, "speeds": speeds, "sample": sample, "type": type_word, "first-answer": first_answer}
    if not argv or argv[0] not in commands:
        sys.exit(__doc__)
    commands[argv[0]](argv[1:])


if __name__ == "__main__":
    main(sys.argv[1:])
