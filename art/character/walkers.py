#!/usr/bin/env python3
"""Writes the map walkers (64 x 64, art/character/walk/NAME_DIR_N.svg) from the parts below.

Every walker shares one chibi body; each member brings its own hair, clothes and extras, drawn by
hand here for three views (front, back, side). Frame 1 stands, frames 0 and 2 step with the
left and the right foot. The right view is the left view mirrored. Run it after editing a part:
    python3 art/character/walkers.py
"""
import os

INK = "#4a2f27"
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "walk")

# name: colours, size (1 adult, smaller for the children), whether a robe hides the legs, and the
# hand-drawn parts. Parts are SVG fragments in the 64 x 64 frame of an adult, head centred at (32, 22).
MEMBERS = {
    "hero": dict(
        scale=1.0, skin="#ffd9b8", cloth="#68bf4b", legs="#a8683a", shoes="#7a4a28", robe=False,
        note="the hero: spiky copper hair, red scarf, green tunic",
        front='<path d="M18 24 Q16 10 26 8 L24 2 L31 6 L34 1.5 L38 7 L45 4 L43 11 Q48 16 46 24 Q43 16 37 15 Q33 19 27 16 Q22 19 18 24 Z" fill="#e0703a"/>',
        back='<path d="M18 26 Q16 8 28 7 L26 1 L33 5 L37 1.5 L40 7 L47 5 L44 12 Q49 18 46 28 Q40 34 32 34 Q24 34 18 26 Z" fill="#e0703a"/>',
        side='<path d="M20 19 Q20 8 32 7 L34 1 L38 7 L45 4 L43 11 L50 12 L45 17 Q48 24 44 31 Q40 24 38 18 Q30 15 20 19 Z" fill="#e0703a"/>',
        neck_front='<path d="M23 37 Q32 42 41 37 L40 34 H24 Z" fill="#e0483e"/>',
        neck_side='<path d="M25 37 Q32 41 39 37 L38 34 H26 Z M38 36 L47 40 L45 43 L37 39 Z" fill="#e0483e"/>',
        back_extra='<path d="M23 33 L43 53" stroke="#7a4a28" stroke-width="4"/><circle cx="22" cy="32" r="2.5" fill="#f5c04a"/>',
    ),
    "father": dict(
        scale=1.0, skin="#f5cfae", cloth="#3f5a9a", legs="#3f5a9a", shoes="#4a2f27", robe=True,
        note="the father: full beard, round glasses, long blue robe",
        front='<path d="M18 22 Q16 9 32 8 Q48 9 46 22 Q44 14 38 13 Q32 16 26 13 Q20 14 18 22 Z" fill="#8a6a4a"/>'
              '<path d="M19 24 Q20 40 32 40 Q44 40 45 24 Q42 31 37 31 Q32 29 27 31 Q22 31 19 24 Z" fill="#7a5232"/>'
              '<circle cx="27" cy="24" r="3.6" fill="#ffffff" fill-opacity="0.35" stroke-width="1.4"/>'
              '<circle cx="37" cy="24" r="3.6" fill="#ffffff" fill-opacity="0.35" stroke-width="1.4"/>',
        back='<path d="M18 24 Q16 8 32 8 Q48 8 46 24 Q44 33 32 34 Q20 33 18 24 Z" fill="#8a6a4a"/>'
             '<path d="M20 20 L22 16 M44 20 L42 16" stroke="#d8cfc4" stroke-width="1.6"/>',
        side='<path d="M22 18 Q22 8 33 8 Q46 9 46 22 Q45 30 41 32 Q40 22 34 17 Q28 16 22 18 Z" fill="#8a6a4a"/>'
             '<path d="M18 25 Q18 39 28 39 Q37 38 37 29 Q30 31 24 28 Z" fill="#7a5232"/>'
             '<circle cx="23" cy="24" r="3.4" fill="#ffffff" fill-opacity="0.35" stroke-width="1.4"/>',
        neck_front='<path d="M25 36 L32 44 L39 36" fill="none" stroke="#f5c04a" stroke-width="2.5"/>',
        neck_side='',
        back_extra='',
    ),
    "wife": dict(
        scale=1.0, skin="#ffdcc0", cloth="#e86a7a", legs="#e86a7a", shoes="#7a2a3a", robe=True,
        note="the wife: long chestnut hair, pink flower, rose dress and apron",
        under_front='<path d="M16 24 Q14 8 32 7 Q50 8 48 24 L49 46 Q40 48 32 46 Q24 48 15 46 Z" fill="#6b3a2a"/>',
        under_side='<path d="M34 20 L48 22 L49 46 Q43 48 37 46 Z" fill="#6b3a2a"/>',
        front='<path d="M18 25 Q17 9 32 8 Q47 9 46 25 Q44 16 39 14 Q34 18 26 13 Q21 16 18 25 Z" fill="#6b3a2a"/>'
              '<g fill="#ff9fb0" stroke-width="1.2"><circle cx="43" cy="9" r="2.6"/><circle cx="47" cy="12" r="2.6"/><circle cx="43" cy="14" r="2.6"/></g>'
              '<circle cx="44.5" cy="11.6" r="1.6" fill="#f5c04a" stroke-width="1"/>',
        back='<path d="M17 24 Q15 7 32 7 Q49 7 47 24 L48 48 Q32 52 16 48 Z" fill="#6b3a2a"/>'
             '<g fill="#ff9fb0" stroke-width="1.2"><circle cx="19" cy="10" r="2.6"/><circle cx="16" cy="14" r="2.6"/><circle cx="21" cy="15" r="2.6"/></g>',
        side='<path d="M20 18 Q20 7 33 7 Q46 8 47 22 L40 24 Q36 17 28 16 Q24 16 20 18 Z" fill="#6b3a2a"/>'
             '<g fill="#ff9fb0" stroke-width="1.2"><circle cx="37" cy="8" r="2.6"/><circle cx="41" cy="11" r="2.6"/><circle cx="37" cy="13" r="2.6"/></g>',
        neck_front='<path d="M27 42 H37 L39 55 H25 Z" fill="#fff8ec"/>',
        neck_side='<path d="M25 42 H30 L29 55 H24 Z" fill="#fff8ec"/>',
        back_extra='',
    ),
    "son": dict(
        scale=0.86, skin="#ffd9b8", cloth="#f28b3c", legs="#3f6fb3", shoes="#e0483e", robe=False,
        note="the son: messy navy hair with a cowlick, cheek plaster, orange shirt, blue shorts",
        front='<path d="M18 24 Q16 10 27 9 Q33 4 39 8 Q47 10 46 24 Q43 17 39 16 L36 19 L33 15 L30 19 L27 16 Q21 18 18 24 Z" fill="#34385a"/>'
              '<path d="M33 9 Q31 2 37 1 Q34 5 36 8" fill="#34385a"/>'
              '<rect x="36.5" y="26.5" width="6" height="3.5" rx="1" fill="#f6e3bf" stroke-width="1" transform="rotate(-20 39.5 28)"/>',
        back='<path d="M18 25 Q16 8 32 7 Q48 8 46 25 Q42 33 32 34 Q22 33 18 25 Z" fill="#34385a"/>'
             '<path d="M31 8 Q29 1 35 0 Q32 4 34 7" fill="#34385a"/>',
        side='<path d="M21 18 Q21 7 33 7 Q46 8 46 24 Q44 31 41 31 L40 23 L36 22 L37 17 Q29 14 21 18 Z" fill="#34385a"/>'
             '<path d="M32 8 Q30 1 36 0 Q33 4 35 7" fill="#34385a"/>',
        neck_front='', neck_side='', back_extra='',
        shorts=True,
    ),
    "daughter": dict(
        scale=0.84, skin="#ffd9b8", cloth="#e0483e", legs="#4a3a6a", shoes="#a8683a", robe=False,
        note="the daughter: honey twin tails with red ribbons, red tunic",
        under_front='<g fill="#f0b848"><path d="M19 18 Q7 18 8 32 Q12 27 19 27 Z"/><path d="M45 18 Q57 18 56 32 Q52 27 45 27 Z"/></g>',
        under_side='<path d="M42 16 Q55 16 54 30 Q50 25 43 25 Z" fill="#f0b848"/>',
        front='<path d="M18 25 Q17 9 32 8 Q47 9 46 25 Q43 18 41 15 L39 18 L36 14 L32 18 L28 14 L25 18 L23 15 Q20 19 18 25 Z" fill="#f0b848"/>'
              '<g fill="#e0483e" stroke-width="1.2"><path d="M19 17 L14 14 L15 21 Z M19 17 L23 13 L24 20 Z M45 17 L50 14 L49 21 Z M45 17 L41 13 L40 20 Z"/></g>',
        back='<g fill="#f0b848"><path d="M19 18 Q7 18 8 32 Q12 27 19 27 Z"/><path d="M45 18 Q57 18 56 32 Q52 27 45 27 Z"/></g>'
             '<path d="M18 25 Q16 8 32 8 Q48 8 46 25 Q42 32 32 33 Q22 32 18 25 Z" fill="#f0b848"/>'
             '<g fill="#e0483e" stroke-width="1.2"><path d="M19 17 L14 14 L15 21 Z M19 17 L23 13 L24 20 Z M45 17 L50 14 L49 21 Z M45 17 L41 13 L40 20 Z"/></g>',
        side='<path d="M21 18 Q21 7 33 8 Q46 9 46 24 Q44 30 41 30 L40 22 Q32 14 21 18 Z" fill="#f0b848"/>'
             '<g fill="#e0483e" stroke-width="1.2"><path d="M43 16 L39 12 L38 19 Z M43 16 L48 13 L47 20 Z"/></g>',
        neck_front='<path d="M26 36 H38 L36 39 H28 Z" fill="#fff8ec"/>', neck_side='', back_extra='',
    ),
    "baby": dict(
        scale=0.72, skin="#ffe0c8", cloth="#9bdcc4", legs="#9bdcc4", shoes="#ffe0c8", robe=False,
        note="the baby: one golden curl, mint romper",
        front='<path d="M26 10 Q32 6 38 10 Q35 11 32 10 Q29 11 26 10 Z" fill="#f5c86a" stroke-width="1.4"/>'
              '<path d="M32 9 Q28 1 33 0 Q38 0 37 4 Q36 6 34 5" fill="none" stroke="#d9962e" stroke-width="2.4"/>',
        back='<path d="M20 19 Q32 3 44 19 Q38 23 32 23 Q26 23 20 19 Z" fill="#f5c86a" stroke-width="1.4"/>'
             '<path d="M32 9 Q28 1 33 0 Q38 0 37 4 Q36 6 34 5" fill="none" stroke="#d9962e" stroke-width="2.4"/>',
        side='<path d="M28 10 Q34 6 40 11 Q36 12 33 11 Q30 12 28 10 Z" fill="#f5c86a" stroke-width="1.4"/>'
             '<path d="M34 9 Q30 1 35 0 Q40 0 39 4 Q38 6 36 5" fill="none" stroke="#d9962e" stroke-width="2.4"/>',
        neck_front='<path d="M27 36 Q32 40 37 36" fill="#ffffff"/>', neck_side='', back_extra='',
    ),
    "devil": dict(
        scale=1.0, skin="#d2c2ea", cloth="#2e2240", legs="#2e2240", shoes="#2e2240", robe=True,
        note="the devil challenger: ivory horns, red eyes, high-collared black cape",
        front='<path d="M24 12 Q17 7 19 1.5 Q23 7 29 9 Z M40 12 Q47 7 45 1.5 Q41 7 35 9 Z" fill="#f2e6d0"/>'
              '<path d="M18 23 Q17 9 32 9 Q47 9 46 23 Q44 15 39 13 L32 19 L25 13 Q20 15 18 23 Z" fill="#3a2a5a"/>',
        back='<path d="M24 12 Q17 7 19 1.5 Q23 7 29 9 Z M40 12 Q47 7 45 1.5 Q41 7 35 9 Z" fill="#f2e6d0"/>'
             '<path d="M18 24 Q16 9 32 9 Q48 9 46 24 Q44 32 32 33 Q20 32 18 24 Z" fill="#3a2a5a"/>',
        side='<path d="M31 11 Q27 4 31 1.5 Q33 6 37 9 Z" fill="#f2e6d0"/>'
             '<path d="M21 17 Q22 8 33 9 Q46 10 46 23 Q45 30 42 31 Q41 20 35 16 Q28 14 21 17 Z" fill="#3a2a5a"/>',
        neck_front='<path d="M18 38 L22 30 L32 35 L42 30 L46 38 Q32 44 18 38 Z" fill="#b3322d"/>',
        neck_side='<path d="M24 38 L27 31 L36 34 L42 30 L44 38 Q34 43 24 38 Z" fill="#b3322d"/>',
        back_extra='<path d="M20 37 Q32 42 44 37 L46 30 L32 34 L18 30 Z" fill="#2e2240"/>',
        red_eyes=True,
    ),
}

def legs(m, view, frame):
    """Two legs with shoes; a step lifts one foot by 2 px (front/back) or spreads them (side)."""
    lift = {0: (0, 2), 1: (0, 0), 2: (2, 0)}[frame]
    out = []
    if view == "side":
        spread = {0: (-4, 4), 1: (0, 0), 2: (4, -4)}[frame]
        for dx in spread:
            x = 29 + dx
            if not m["robe"]:
                out.append(f'<rect x="{x}" y="46" width="6" height="10" fill="{m["legs"]}"/>')
            out.append(f'<path d="M{x - 2} 58 Q{x - 2} 54 {x + 2} 54 H{x + 6} V58 Z" fill="{m["shoes"]}"/>')
        return "".join(out)
    for x, up in ((25, lift[0]), (33, lift[1])):
        if not m["robe"]:
            out.append(f'<rect x="{x}" y="46" width="6" height="{10 - up}" fill="{m["legs"]}"/>')
        out.append(f'<rect x="{x - 1}" y="{54 - up}" width="8" height="4" rx="2" fill="{m["shoes"]}"/>')
    return "".join(out)

def body(m, view, frame):
    swing = {0: 1, 1: 0, 2: -1}[frame]
    c = m["cloth"]
    if view == "side":
        shape = ('M24 57 Q26 36 32 36 Q38 36 40 57 Z' if m["robe"] else 'M25 50 Q25 36 32 36 Q39 36 39 50 Z')
        arm = f'<ellipse cx="{32 + 2 * swing}" cy="44" rx="3.5" ry="6" fill="{c}"/><circle cx="{32 + 3 * swing}" cy="49.5" r="2.5" fill="{m["skin"]}"/>'
        short = '<path d="M25 46 H39 V50 H25 Z" fill="#3f6fb3"/>' if m.get("shorts") else ''
        return f'<path d="{shape}" fill="{c}"/>{short}{arm}'
    shape = ('M19 57 Q21 36 32 36 Q43 36 45 57 Z' if m["robe"] else 'M22 50 Q22 36 32 36 Q42 36 42 50 Z')
    short = '<path d="M22 46 H42 V50 H22 Z" fill="#3f6fb3"/>' if m.get("shorts") else ''
    arms = (f'<ellipse cx="20.5" cy="{44 + swing}" rx="3.5" ry="6" fill="{c}"/><circle cx="20.5" cy="{49.5 + swing}" r="2.5" fill="{m["skin"]}"/>'
            f'<ellipse cx="43.5" cy="{44 - swing}" rx="3.5" ry="6" fill="{c}"/><circle cx="43.5" cy="{49.5 - swing}" r="2.5" fill="{m["skin"]}"/>')
    return f'<path d="{shape}" fill="{c}"/>{short}{arms}'

def face(m, view):
    eye = "#e0483e" if m.get("red_eyes") else INK
    if view == "front":
        return (f'<g fill="{eye}" stroke="none"><ellipse cx="27" cy="25" rx="1.9" ry="2.5"/><ellipse cx="37" cy="25" rx="1.9" ry="2.5"/></g>'
                '<g fill="#f59a9a" opacity="0.6" stroke="none"><ellipse cx="23.5" cy="29.5" rx="2.6" ry="1.5"/><ellipse cx="40.5" cy="29.5" rx="2.6" ry="1.5"/></g>'
                '<path d="M30 30.5 Q32 32 34 30.5" fill="none" stroke-width="1.4"/>')
    if view == "side":
        return (f'<ellipse cx="23" cy="25" rx="1.8" ry="2.5" fill="{eye}" stroke="none"/>'
                '<ellipse cx="26" cy="29.5" rx="2.4" ry="1.4" fill="#f59a9a" opacity="0.6" stroke="none"/>')
    return ""

def frame_svg(name, m, direction, frame):
    view = {"down": "front", "up": "back", "left": "side", "right": "side"}[direction]
    bob = -1 if frame != 1 else 0
    head = f'<circle cx="{31 if view == "side" else 32}" cy="22" r="14" fill="{m["skin"]}"/>'
    under = m.get("under_" + view, "") if view != "back" else ""
    neck = m.get("neck_" + view, "") if view != "back" else m.get("back_extra", "")
    upper = body(m, view, frame) + (neck if view != "back" else "") + under + head + m[view] + face(m, view)
    if view == "back":
        upper = body(m, view, frame) + head + m[view] + neck
    s = m["scale"]
    fig = (f'<g stroke="{INK}" stroke-width="2" stroke-linejoin="round" stroke-linecap="round">'
           f'{legs(m, view, frame)}<g transform="translate(0 {bob})">{upper}</g></g>')
    if s != 1.0:
        fig = f'<g transform="translate(32 59) scale({s}) translate(-32 -59)">{fig}</g>'
    if direction == "right":
        fig = f'<g transform="translate(64 0) scale(-1 1)">{fig}</g>'
    step = {0: "left foot forward", 1: "standing", 2: "right foot forward"}[frame]
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">\n'
            f'  <!-- map walker, {m["note"]}; facing {direction}, {step} (written by walkers.py) -->\n'
            f'  <ellipse cx="32" cy="59" rx="{13 * s:.1f}" ry="3" fill="#2e2240" opacity="0.25"/>\n'
            f'  {fig}\n</svg>\n')

def main():
    os.makedirs(OUT, exist_ok=True)
    for name, m in MEMBERS.items():
        for direction in ("down", "up", "left", "right"):
            for frame in range(3):
                with open(os.path.join(OUT, f"{name}_{direction}_{frame}.svg"), "w") as f:
                    f.write(frame_svg(name, m, direction, frame))

if __name__ == "__main__":
    main()
