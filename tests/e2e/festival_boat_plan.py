#!/usr/bin/env python3
"""Writes the two boat-race scripts (festival_boat_win.script, festival_boat_slow.script).

The race is stepped here frame by frame as the game steps it (single-precision floats, 1/60 s,
the whirlpools' lanes drawn from the C library's rand() after --seed 1), and the boat is steered
into a free lane whenever a whirlpool is placed in its own. The win script follows that plan the
whole way; the slow one leaves the boat alone between two frames of the race, so that whirlpools
catch it and the finish comes after 55 seconds.

The plan depends on how many random numbers the game draws before the race starts (OFFSET). When
the scripts start failing because the town or the story began drawing more, find the new offset
(the lanes of the first whirlpools in a dump match rand() % 3 + 1 from that position) and run:

  tests/e2e/festival_boat_plan.py [OFFSET]
"""
import ctypes
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
# Frames from the push of the rules' start button to the race's first step (the 3-2-1-Go count).
FIRST_STEP = 180
SLOW_WINDOW = (1500, 2000)


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


def plan(offset, idle=None, height=852.0, width=1136.0):
    libc = ctypes.CDLL("libc.so.6")
    libc.srand(1)
    for _ in range(offset):
        libc.rand()

    def lane_y(k):
        return f32(f32(height / 6) + f32((k - 1) * f32(height / 3)))

    dt = f32(1 / 60)
    remaining, elapsed, speed, second = f32(50000.0), f32(0.0), f32(1.0), f32(0.0)
    hold = True
    vx, vy = [f32(-100.0), f32(-100.0)], [0.0, 0.0]
    lane, pending, taps, hits, frame = 2, [], [], 0, 0
    while True:
        frame += 1
        for item in list(pending):
            if item[0] == frame:
                lane = item[1]
                pending.remove(item)
        elapsed = f32(elapsed + dt)
        step = min(f32(f32(dt * 64.0) * speed), remaining)
        remaining = f32(remaining - step)
        second = f32(second + dt)
        if second >= 1.0:
            second = f32(second - 1.0)
            speed = f32(speed + 1.0)
        placed = False
        for i in (0, 1):
            if i == 1 and hold:
                continue
            vx[i] = f32(vx[i] - step)
            if vx[i] <= -100.0:
                if remaining <= 25000:
                    hold = False
                k = libc.rand() % 3 + 1
                while lane_y(k) == vy[1 - i]:
                    k = libc.rand() % 3 + 1
                vx[i], vy[i] = f32(width + 100), lane_y(k)
                placed = True
            boat = lane_y(lane)
            if vx[i] - 48 <= 100 <= vx[i] + 48 and vy[i] - 48 <= boat <= vy[i] + 48 and speed > 1.0:
                speed = f32(1.0)
                hits += 1
        if remaining <= 0:
            return elapsed, hits, taps
        if not placed or (idle and idle[0] <= frame < idle[1]):
            continue
        busy = {k for k in (1, 2, 3) for i in (0, 1)
                if not (i == 1 and hold) and vx[i] > 100 - 50 and vy[i] == lane_y(k)}
        current = pending[-1][1] if pending else lane
        if current in busy:
            target = [k for k in (2, 1, 3) if k not in busy][0]
            at = frame + 3 if not taps else max(frame + 3, taps[-1][0] + 3)
            pending.append((at, target))
            taps.append((at, target))


HEAD = """# saves: festival_saves
{comment}
# (Written by festival_boat_plan.py: the whirlpools' lanes follow the seeded random draws.)
wait 0.5
expect-scene 0
tap menu/load_story
frames 3
tap load_screen/slots/menu/slot2
wait 2
expect-scene 6
tap town/main/menu/FESTIVAL
frames 3
tap town/strip/menu/ok
frames 3
wait 2
tap continue
frames 2
wait 1
expect-scene 9
{rules}tap howto/howto_ok
"""

TAIL = """wait 2
expect-text result/outcome {outcome}
shot {shot}
tap result/CLOSE
wait 1
expect-scene 7
{pages}wait 1.5
expect-scene 6
"""


def write(name, comment, taps, outcome, shot, pages, rules=""):
    lines, cursor = [], 2  # the frame after the start button's push
    for frame, lane in taps:
        tap = FIRST_STEP - 1 + frame - 1  # the push lands one frame after the tap begins
        if tap > cursor:
            lines.append(f"frames {tap - cursor}")
        lines.append(f"tap lanes/lane{lane}")
        cursor = tap + 2
    text = HEAD.format(comment=comment, rules=rules) + "\n".join(lines) + "\n"
    read = "wait 2\ntap continue\nframes 2\n" * pages
    text += TAIL.format(outcome=outcome, shot=shot, pages=read)
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as out:
        out.write(text)


def main():
    offset = int(sys.argv[1]) if len(sys.argv) > 1 else 1
    time, hits, taps = plan(offset)
    if hits or time >= 55:
        sys.exit(f"no clean race with offset {offset}: {hits} hits, {time:.2f} s")
    write("festival_boat_win.script",
          "# The boat race from the town on its festival day, rowed to a win: every whirlpool dodged\n"
          f"# and the finish in {time:.2f} seconds; the prize page then leads home.",
          taps, 1, "festival_boat_win.png", 3, rules="shot festival_boat_rules.png\n")
    time, hits, taps = plan(offset, SLOW_WINDOW)
    if time < 55:
        sys.exit(f"the slow race finishes in {time:.2f} s")
    write("festival_boat_slow.script",
          "# The boat race rowed well at first, then left to the whirlpools for a while: "
          f"{hits} of them\n# catch the boat, the finish comes after {time:.2f} seconds and the page "
          "without a prize leads home.",
          taps, 0, "festival_boat_slow.png", 1)
    print(f"offset {offset}: scripts written")


if __name__ == "__main__":
    main()
