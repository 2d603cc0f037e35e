#!/usr/bin/env python3
"""Plays ten town days in one language, then checks what the player saw and what was saved.

The script town_days.in is expanded ("@read" becomes a reader's taps through any story page) and
played headless. Afterwards the dumped screens must show day 11 and 170 days left, and the daily
save (slot 0) and the player's save (slot 1), read back with savetool, must hold TURN 10 and the
gold the info box showed.

  town_days.py GAME SAVETOOL SCRIPT.in DATA_DIR SHOTS_DIR KOR|ENG
"""
import json
import os
import re
import shutil
import subprocess
import sys

# One round of a reader's taps: the line (twice: the first finishes the writing), NO to a question,
# the first choice, the OK of a box (a result or an item box), FIGHT on a story's battle panel. On
# the town's main menu and its questions the first five places hold no button; FIGHT's place is
# the job button's there, so the back key follows (it cancels the job question, or on the main
# menu asks the quit question) and then CANCEL of that question.
READ_ROUND = ["tap 568 426", "frames 2", "tap 568 426", "frames 2", "tap 950 130", "frames 2",
              "tap 568 376", "frames 2", "tap 568 330", "frames 2", "tap 568 80", "frames 2", "back", "frames 2",
              "tap 648 335", "wait 0.2"]
READ_ROUNDS = 16
SEED = os.environ.get("TOWN_DAYS_SEED", "1")
EXPECTED = {"KOR": ("D-170", "11일째"), "ENG": ("170 days left", "Day 11")}


def fail(lang, text):
    print(f"town_days ({lang}): {text}", file=sys.stderr)
    sys.exit(1)


def texts(tree):
    """Every text shown in a dumped node tree."""
    found = []
    stack = [tree]
    while stack:
        node = stack.pop()
        if isinstance(node, dict):
            if isinstance(node.get("text"), str):
                found.append(node["text"])
            stack.extend(node.values())
        elif isinstance(node, list):
            stack.extend(node)
    return found


def main():
    game, savetool, source, data, shots, lang = sys.argv[1:7]
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    os.makedirs(shots, exist_ok=True)
    lines = []
    with open(source, encoding="utf-8") as f:
        for line in f.read().splitlines():
            lines.extend(READ_ROUND * READ_ROUNDS if line.strip() == "@read" else [line])
    script = os.path.join(data, "town_days.script")
    with open(script, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    run = subprocess.run([game, "--headless", "--seed", SEED, "--ads", "none", "--lang", lang, "--data-dir", data,
                          "--script", script], cwd=shots)
    if run.returncode != 0:
        fail(lang, f"the script failed ({run.returncode})")

    left, day = EXPECTED[lang]
    gold = None
    for screen in ("town_day11.json", "town_loaded.json"):
        with open(os.path.join(shots, screen), encoding="utf-8") as f:
            shown = texts(json.load(f))
        if left not in shown:
            fail(lang, f"{screen} does not show '{left}'")
        # The info box: the nation, the day, a line break and the gold.
        info = [m for m in (re.fullmatch(r"[^\n]* " + re.escape(day) + r"\n\D*(\d+)G", t) for t in shown) if m]
        if not info:
            fail(lang, f"{screen} does not show '{day}' and the gold in the info box")
        match = info[0]
        if gold is not None and int(match.group(1)) != gold:
            fail(lang, f"the loaded town shows {match.group(1)}G, not {gold}G")
        gold = int(match.group(1))
    for slot in (0, 1):
        dump = subprocess.run([savetool, "dump", os.path.join(data, f"game{slot}.sav")], capture_output=True, text=True)
        if dump.returncode != 0:
            fail(lang, f"slot {slot} cannot be read: {dump.stderr.strip()}")
        assets = json.loads(dump.stdout)["data"]["ASSET"]
        if assets.get("TURN") != 10 or assets.get("GOLD") != gold:
            fail(lang, f"slot {slot} holds TURN {assets.get('TURN')} and GOLD {assets.get('GOLD')}, not 10 and {gold}")
    print(f"town_days ({lang}): ten days, TURN 10 and {gold}G saved as shown")


if __name__ == "__main__":
    main()
