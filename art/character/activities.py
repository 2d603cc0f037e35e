#!/usr/bin/env python3
"""Writes the town activity frames of the family (art/character/act/*.svg) from the walkers' parts.

Each member stands as its front walker (walkers.py) drawn at 1.5 times the size, with the props of
the activity drawn here: teaching (a speech balloon filling with dots), training (a practice
sword in three swing positions), working (a crate carried and lifted), reading (an open book whose
page turns), and resting (asleep in bed). Run it after editing a part:
    python3 art/character/activities.py
"""
import os
import walkers

INK = walkers.INK
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "act")
FAMILY = ("hero", "father", "wife", "son", "daughter", "baby", "devil")
LINE = f'stroke="{INK}" stroke-width="2.5" stroke-linejoin="round" stroke-linecap="round"'

def figure(m, bob=0):
    """The standing front view in the 64 x 64 walker frame."""
    upper = (walkers.body(m, "front", 1) + m.get("neck_front", "") + m.get("under_front", "") +
             f'<circle cx="32" cy="22" r="14" fill="{m["skin"]}"/>' + m["front"] + walkers.face(m, "front"))
    fig = (f'<g stroke="{INK}" stroke-width="2" stroke-linejoin="round" stroke-linecap="round">'
           f'{walkers.legs(m, "front", 1)}<g transform="translate(0 {bob})">{upper}</g></g>')
    s = m["scale"]
    if s != 1.0:
        fig = f'<g transform="translate(32 59) scale({s}) translate(-32 -59)">{fig}</g>'
    return fig

def teach(frame):
    dots = "".join(f'<circle cx="{62 + 9 * i}" cy="18" r="3" fill="{INK}"/>' for i in range(frame + 1))
    return (f'<path d="M52 6 H92 Q96 6 96 10 V26 Q96 30 92 30 H66 L58 38 L60 30 H52 Q48 30 48 26 V10 Q48 6 52 6 Z" fill="#fff8ec" {LINE}/>'
            + dots)

def train(frame):
    angle = (-20, 10, 50)[frame]
    swish = '<path d="M70 40 Q92 70 76 100" fill="none" stroke="#ffffff" stroke-width="4" stroke-linecap="round" opacity="0.8"/>' if frame == 2 else ''
    return (swish + f'<g transform="rotate({angle} 70 92)"><rect x="66" y="40" width="8" height="52" rx="3" fill="#e0a15a" {LINE}/>'
            f'<rect x="60" y="90" width="20" height="6" rx="3" fill="#a8683a" {LINE}/></g>'
            '<path d="M18 46 Q14 52 18 54 Q22 52 18 46 Z" fill="#8fd3f4" stroke="#2f6fb3" stroke-width="1.5"/>')

def work(frame):
    y = (86, 80, 44)[frame]
    return (f'<rect x="26" y="{y}" width="44" height="30" rx="3" fill="#c98b52" {LINE}/>'
            f'<path d="M26 {y} L70 {y + 30} M70 {y} L26 {y + 30}" stroke="#8a5a33" stroke-width="2.5"/>')

def book(frame):
    page = ('<path d="M48 84 Q58 76 70 80 V104 Q58 100 48 108 Z" fill="#ffffff" ' + LINE + '/>',
            '<path d="M48 84 Q52 70 58 72 V98 Q54 98 48 108 Z" fill="#ffffff" ' + LINE + '/>',
            '<path d="M48 84 Q38 76 26 80 V104 Q38 100 48 108 Z" fill="#ffffff" ' + LINE + '/>')[frame]
    idea = ('<g fill="#ffe08e" stroke="#4a2f27" stroke-width="1.5"><path d="M80 14 l3 7 7 3 -7 3 -3 7 -3 -7 -7 -3 7 -3 Z"/></g>'
            if frame == 2 else '')
    return (f'<path d="M22 80 Q36 74 48 84 Q60 74 74 80 V106 Q60 100 48 110 Q36 100 22 106 Z" fill="#3f6fb3" {LINE}/>'
            f'<path d="M26 82 Q38 78 48 86 Q58 78 70 82 V102 Q58 98 48 106 Q38 98 26 102 Z" fill="#fff8ec" {LINE}/>'
            + page + idea)

def frame_svg(name, m, act, frame):
    props = {"teach": teach, "train": train, "work": work, "book": book}[act](frame)
    note = {"teach": "teaching, the balloon fills with dots", "train": "training with a practice sword",
            "work": "a part-time job, carrying a crate", "book": "reading, a page turns"}[act]
    bob = -1 if frame == 1 else 0
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="96" height="128" viewBox="0 0 96 128">\n'
            f'  <!-- {m["note"]}: {note}, frame {frame} of 3 (written by activities.py) -->\n'
            f'  <ellipse cx="40" cy="124" rx="26" ry="4" fill="#2e2240" opacity="0.25"/>\n'
            f'  <g transform="translate(-8 36) scale(1.5)">{figure(m, bob)}</g>\n'
            f'  {props}\n</svg>\n')

def rest_svg(name, m):
    head = (f'<circle cx="32" cy="22" r="14" fill="{m["skin"]}"/>' + m["front"] +
            '<path d="M24 25 Q27 27 30 25 M34 25 Q37 27 40 25" fill="none" stroke-width="1.6"/>')
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="96" height="96" viewBox="0 0 96 96">\n'
            f'  <!-- {m["note"]}: resting, asleep in bed (written by activities.py) -->\n'
            f'  <g {LINE}>\n'
            '    <rect x="6" y="54" width="84" height="24" rx="4" fill="#a8683a"/>\n'
            '    <rect x="6" y="36" width="10" height="52" rx="3" fill="#7a4a28"/><rect x="80" y="46" width="10" height="42" rx="3" fill="#7a4a28"/>\n'
            '    <ellipse cx="30" cy="52" rx="16" ry="8" fill="#ffffff"/>\n'
            f'  </g>\n'
            f'  <g transform="translate(12 24) scale(0.9) rotate(-80 32 22)" stroke="{INK}" stroke-width="2" stroke-linejoin="round" stroke-linecap="round">{head}</g>\n'
            f'  <path d="M38 46 Q62 40 84 48 V66 H38 Z" fill="{m["cloth"]}" {LINE}/>\n'
            f'  <path d="M38 46 Q62 40 84 48" fill="none" stroke="#ffffff" stroke-width="3" opacity="0.6"/>\n'
            f'  <path d="M60 14 H70 L60 24 H70 M74 4 H82 L74 12 H82" fill="none" stroke="#6b5aa8" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"/>\n'
            '</svg>\n')

def main():
    os.makedirs(OUT, exist_ok=True)
    for name in FAMILY:
        m = walkers.MEMBERS[name]
        with open(os.path.join(OUT, f"rest_{name}.svg"), "w") as f:
            f.write(rest_svg(name, m))
        for act in ("teach", "train", "work", "book"):
            for frame in range(3):
                with open(os.path.join(OUT, f"{name}_{act}{frame}.svg"), "w") as f:
                    f.write(frame_svg(name, m, act, frame))

if __name__ == "__main__":
    main()
