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
        eyes="#e0483e",
    ),
    "bandit": dict(
        scale=1.0, skin="#e8b890", cloth="#8a5a33", legs="#5e4a3a", shoes="#3a2a22", robe=False,
        note="the bandit: green bandana, black eye mask, brown jerkin",
        front='<path d="M18 21 Q17 8 32 8 Q47 8 46 21 Q40 17 32 17 Q24 17 18 21 Z" fill="#4f8a3a"/>'
              '<path d="M46 16 L53 13 L51 20 Z" fill="#4f8a3a"/>'
              '<path d="M19 23 Q32 19 45 23 L44 28 Q32 25 20 28 Z" fill="#2e2240"/>',
        back='<path d="M18 24 Q16 8 32 8 Q48 8 46 24 Q40 20 32 20 Q24 20 18 24 Z" fill="#4f8a3a"/>'
             '<path d="M30 20 L26 30 L32 27 L38 30 L34 20 Z" fill="#4f8a3a"/>',
        side='<path d="M19 20 Q19 8 32 8 Q46 9 46 22 Q38 17 30 17 Q24 17 19 20 Z" fill="#4f8a3a"/>'
             '<path d="M45 16 L53 18 L47 23 Z" fill="#4f8a3a"/>'
             '<path d="M17 23 L32 22 L32 27 L18 28 Z" fill="#2e2240"/>',
        neck_front='', neck_side='', back_extra='', masked=True,
    ),
    "soldier": dict(
        scale=1.0, skin="#ffd9b8", cloth="#8c98a8", legs="#5e6a7a", shoes="#4a2f27", robe=False,
        note="the soldier: steel helmet with a red plume, grey mail",
        front='<path d="M30 7 Q33 0 40 1 Q35 4 35 8 Z" fill="#e0483e"/>'
              '<path d="M17 21 Q16 7 32 7 Q48 7 47 21 Z" fill="#c8d2dc"/><path d="M15 20 H49 V24 H15 Z" fill="#8c98a8"/>',
        back='<path d="M30 7 Q33 0 40 1 Q35 4 35 8 Z" fill="#e0483e"/>'
             '<path d="M17 28 Q14 7 32 7 Q50 7 47 28 Z" fill="#c8d2dc"/><path d="M15 24 H49 V28 H15 Z" fill="#8c98a8"/>',
        side='<path d="M33 7 Q37 0 44 2 Q38 4 38 8 Z" fill="#e0483e"/>'
             '<path d="M19 21 Q19 7 33 7 Q47 7 47 26 L38 26 L38 21 Z" fill="#c8d2dc"/><path d="M16 20 H38 V24 H16 Z" fill="#8c98a8"/>',
        neck_front='<path d="M22 44 H42" stroke="#5e6a7a" stroke-width="2"/>', neck_side='', back_extra='',
    ),
    "wizard": dict(
        scale=1.0, skin="#f5cfae", cloth="#3f4a9a", legs="#3f4a9a", shoes="#2e2240", robe=True,
        note="the wizard: tall starry hat, long white beard, blue robe",
        front='<path d="M12 17 Q32 10 52 17 Q46 21 32 20 Q18 21 12 17 Z" fill="#3f4a9a"/>'
              '<path d="M19 16 L33 1.5 L45 16 Z" fill="#3f4a9a"/>'
              '<circle cx="33" cy="9" r="2" fill="#f5c04a" stroke-width="1"/>'
              '<path d="M19 26 Q19 48 32 50 Q45 48 45 26 Q40 31 36 31 Q32 29 28 31 Q24 31 19 26 Z" fill="#f4f0ea"/>',
        back='<path d="M12 17 Q32 10 52 17 Q46 21 32 20 Q18 21 12 17 Z" fill="#3f4a9a"/>'
             '<path d="M19 16 L33 1.5 L45 16 Z" fill="#3f4a9a"/>'
             '<path d="M20 20 Q32 24 44 20 L45 30 Q32 34 19 30 Z" fill="#f4f0ea"/>',
        side='<path d="M12 17 Q30 10 50 17 Q44 21 30 20 Q16 21 12 17 Z" fill="#3f4a9a"/>'
             '<path d="M18 16 L38 1.5 L44 16 Z" fill="#3f4a9a"/>'
             '<path d="M17 26 Q16 46 26 48 Q35 46 34 30 Q28 31 22 28 Z" fill="#f4f0ea"/>',
        neck_front='', neck_side='', back_extra='',
    ),
    "grandma": dict(
        scale=0.92, skin="#f5d2b8", cloth="#8a4a8a", legs="#8a4a8a", shoes="#4a2f27", robe=True,
        note="grandma: silver bun with a gold pin, glasses, plum shawl and dress",
        front='<circle cx="32" cy="7" r="6" fill="#e4e0ea"/>'
              '<path d="M18 24 Q17 9 32 9 Q47 9 46 24 Q44 15 38 14 Q32 18 26 14 Q20 15 18 24 Z" fill="#e4e0ea"/>'
              '<circle cx="27" cy="25" r="3.4" fill="#ffffff" fill-opacity="0.4" stroke-width="1.4"/>'
              '<circle cx="37" cy="25" r="3.4" fill="#ffffff" fill-opacity="0.4" stroke-width="1.4"/>',
        back='<path d="M18 24 Q16 8 32 8 Q48 8 46 24 Q44 32 32 33 Q20 32 18 24 Z" fill="#e4e0ea"/>'
             '<circle cx="32" cy="9" r="7" fill="#e4e0ea"/><path d="M36 4 L42 0" stroke="#f5c04a" stroke-width="2.4"/>',
        side='<circle cx="42" cy="10" r="6" fill="#e4e0ea"/>'
             '<path d="M20 19 Q20 8 33 8 Q46 9 46 24 Q45 30 41 31 Q40 22 35 17 Q28 15 20 19 Z" fill="#e4e0ea"/>'
             '<circle cx="23" cy="25" r="3.2" fill="#ffffff" fill-opacity="0.4" stroke-width="1.4"/>',
        neck_front='<path d="M20 40 Q32 48 44 40 L42 36 Q32 42 22 36 Z" fill="#b06ab0"/>',
        neck_side='<path d="M24 40 Q32 46 40 40 L39 36 Q32 41 25 36 Z" fill="#b06ab0"/>', back_extra='',
    ),
    "tomas": dict(
        scale=1.0, skin="#eec09a", cloth="#7a2a3a", legs="#2e2a3a", shoes="#1e1626", robe=False,
        note="Tomas: slick black quiff, curled moustache, wine-red coat",
        front='<path d="M18 24 Q14 8 30 6 Q44 2 48 14 Q49 20 46 24 Q42 15 34 14 Q24 15 18 24 Z" fill="#2e2a3a"/>'
              '<path d="M26 30 Q32 27 38 30 Q40 32 42 31 Q39 34 35 31.5 Q32 31 29 31.5 Q25 34 22 31 Q24 32 26 30 Z" fill="#2e2a3a" stroke-width="1.2"/>',
        back='<path d="M18 24 Q14 6 32 6 Q50 6 46 24 Q44 32 32 33 Q20 32 18 24 Z" fill="#2e2a3a"/>',
        side='<path d="M20 18 Q18 5 34 6 Q47 8 46 24 Q45 30 41 31 Q40 21 35 17 Q28 14 20 18 Z" fill="#2e2a3a"/>'
             '<path d="M17 30 Q20 28 25 30 Q23 33 19 32 Z" fill="#2e2a3a" stroke-width="1.2"/>',
        neck_front='<path d="M28 36 L32 41 L36 36" fill="#f5c04a" stroke-width="1.6"/>', neck_side='', back_extra='',
        no_mouth=True,
    ),
    "devil2": dict(
        scale=1.0, skin="#d9483b", cloth="#1e1626", legs="#1e1626", shoes="#1e1626", robe=True,
        note="the devil's true shape: crimson skin, great ivory horns, violet fire, black cape",
        front='<path d="M22 13 Q10 8 11 1.5 Q17 7 27 9 Z M42 13 Q54 8 53 1.5 Q47 7 37 9 Z" fill="#f2e6d0"/>'
              '<path d="M27 9 Q30 1 33 0 Q34 4 37 9 Z" fill="#a77be0" stroke-width="1.4"/>'
              '<path d="M18 23 Q17 10 32 10 Q47 10 46 23 Q44 16 39 14 L32 20 L25 14 Q20 16 18 23 Z" fill="#2e1a2a"/>',
        back='<path d="M22 13 Q10 8 11 1.5 Q17 7 27 9 Z M42 13 Q54 8 53 1.5 Q47 7 37 9 Z" fill="#f2e6d0"/>'
             '<path d="M18 24 Q16 9 32 9 Q48 9 46 24 Q44 32 32 33 Q20 32 18 24 Z" fill="#2e1a2a"/>',
        side='<path d="M34 11 Q30 3 40 1.5 Q38 6 42 10 Z" fill="#f2e6d0"/>'
             '<path d="M21 17 Q22 9 33 10 Q46 11 46 23 Q45 30 42 31 Q41 20 35 16 Q28 14 21 17 Z" fill="#2e1a2a"/>',
        neck_front='<path d="M18 38 L22 30 L32 35 L42 30 L46 38 Q32 44 18 38 Z" fill="#f28b3c"/>',
        neck_side='<path d="M24 38 L27 31 L36 34 L42 30 L44 38 Q34 43 24 38 Z" fill="#f28b3c"/>',
        back_extra='<path d="M20 37 Q32 42 44 37 L46 30 L32 34 L18 30 Z" fill="#1e1626"/>',
        eyes="#ffe08e",
    ),
    "enemy": dict(
        scale=0.94, skin="#e8e4ee", cloth="#d8d2de", legs="#b8b0c0", shoes="#8a8090", robe=True,
        note="the tower's common foe: a pale hooded imp (the game tints its stronger kin)",
        front='<path d="M16 30 Q14 4 32 4 Q50 4 48 30 Q46 20 40 18 Q32 22 24 18 Q18 20 16 30 Z" fill="#d8d2de"/>'
              '<path d="M24 4 L18 -1 L22 8 Z M40 4 L46 -1 L42 8 Z" fill="#d8d2de"/>',
        back='<path d="M16 30 Q14 4 32 4 Q50 4 48 30 Q46 36 32 37 Q18 36 16 30 Z" fill="#d8d2de"/>'
             '<path d="M24 4 L18 -1 L22 8 Z M40 4 L46 -1 L42 8 Z" fill="#d8d2de"/>',
        side='<path d="M19 24 Q18 4 34 4 Q50 5 48 28 Q46 34 42 35 Q40 22 34 18 Q26 16 19 24 Z" fill="#d8d2de"/>'
             '<path d="M38 5 L44 -1 L44 9 Z" fill="#d8d2de"/>',
        neck_front='', neck_side='', back_extra='', eyes="#e0483e", no_mouth=True,
    ),
    "fe_rival": dict(
        scale=1.0, skin="#f5cfae", cloth="#fff8ec", legs="#4a3a6a", shoes="#4a2f27", robe=False,
        note="the eating-contest rival: a round cook in a tall white hat and a red neckerchief",
        front='<path d="M20 14 Q16 2 24 0 Q28 -2 32 2 Q36 -2 40 0 Q48 2 44 14 Z" fill="#ffffff"/>'
              '<path d="M19 14 H45 V20 H19 Z" fill="#ffffff"/>'
              '<path d="M24 31 Q28 28 32 31 Q36 28 40 31" fill="none" stroke-width="2"/>',
        back='<path d="M20 14 Q16 2 24 0 Q28 -2 32 2 Q36 -2 40 0 Q48 2 44 14 Z" fill="#ffffff"/>'
             '<path d="M18 22 Q18 14 32 14 Q46 14 46 22 Q46 32 32 34 Q18 32 18 22 Z" fill="#7a4a28"/>'
             '<path d="M19 14 H45 V20 H19 Z" fill="#ffffff"/>',
        side='<path d="M22 14 Q18 2 26 0 Q30 -2 34 2 Q38 -2 42 0 Q50 2 46 14 Z" fill="#ffffff"/>'
             '<path d="M21 14 H47 V20 H21 Z" fill="#ffffff"/>'
             '<path d="M17 31 Q21 29 25 31" fill="none" stroke-width="2"/>',
        neck_front='<path d="M24 37 Q32 42 40 37 L38 34 H26 Z" fill="#e0483e"/>',
        neck_side='<path d="M26 37 Q32 41 38 37 L37 34 H27 Z" fill="#e0483e"/>', back_extra='',
        no_mouth=True,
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
    eye = m.get("eyes", INK)
    if view == "front" and m.get("masked"):
        return ('<g fill="#ffffff" stroke="none"><ellipse cx="27" cy="25" rx="2.4" ry="1.8"/><ellipse cx="37" cy="25" rx="2.4" ry="1.8"/></g>'
                '<path d="M29 32 Q32 31 35 32.5" fill="none" stroke-width="1.4"/>')
    if view == "side" and m.get("masked"):
        return '<ellipse cx="22" cy="25" rx="2.2" ry="1.7" fill="#ffffff" stroke="none"/>'
    if view == "front":
        mouth = '' if m.get("no_mouth") else '<path d="M30 30.5 Q32 32 34 30.5" fill="none" stroke-width="1.4"/>'
        return (f'<g fill="{eye}" stroke="none"><ellipse cx="27" cy="25" rx="1.9" ry="2.5"/><ellipse cx="37" cy="25" rx="1.9" ry="2.5"/></g>'
                '<g fill="#f59a9a" opacity="0.6" stroke="none"><ellipse cx="23.5" cy="29.5" rx="2.6" ry="1.5"/><ellipse cx="40.5" cy="29.5" rx="2.6" ry="1.5"/></g>'
                + mouth)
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
