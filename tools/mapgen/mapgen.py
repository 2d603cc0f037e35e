#!/usr/bin/env python3
"""Writes every tile map of the game (assets/map/*.tmx) from the ASCII layouts below.

    python3 tools/mapgen/mapgen.py            # check the layouts, then write the maps
    python3 tools/mapgen/mapgen.py --check    # check only (connectivity, corners, contests)

The maps stay plain Tiled files (CSV layers, one embedded tileset "tiles.png"); after a hand edit
in Tiled, keep this file in step or stop using it for that map. Tile numbers are the NUMBERs of
assets/data/tile_id.json (GID = NUMBER, firstgid 1, 8 tiles a row).
"""

import json
import random
import sys
from collections import deque
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
MAP_DIR = ROOT / "assets" / "map"
TILE_FILE = ROOT / "assets" / "data" / "tile_id.json"

CELL = 64
COLUMNS = 8
ROWS = 9  # GIDs 1..72: the tile table ends at 70
BLOCKED = 65535

# Land legend shared by every layout; unit letters stand on floor.
LAND = {".": "FLOOR", "#": "WALL", "~": "WATER"}
UNITS = {
    "S": "START", "T": "STAIR", "P": "PORTAL", "$": "TREASURE", "k": "KEY", "L": "LOCK",
    "o": "POCKET", "O": "POCKET2", "E": "ENEMY", "i": "SIGN", "V": "SAVE_POINT", "H": "TOWN",
    "W": "WARP",
}

# ---------------------------------------------------------------------------------------------
# Random-floor templates (map/1.tmx .. map/30.tmx): FLOOR, WALL, a little WATER. The game turns
# each one 0-3 quarter turns, so all four corners are floor and every floor cell joins the rest.

TEMPLATES = [
    # 1 four rooms, one door in each wall
    """
    .....#....
    .....#....
    ..........
    .....#....
    ##.####.##
    .....#....
    .....#....
    ..........
    .....#....
    .....#....
    """,
    # 2 pillared hall
    """
    ..........
    .#.#.#.#..
    ..........
    .#.#.#.#..
    ..........
    .#.#.#.#..
    ..........
    .#.#.#.#..
    ..........
    ..........
    """,
    # 3 river with one ford; the bank gates are narrow
    """
    ....~~....
    .##.~~.##.
    .#..~~..#.
    ....~~....
    .#..~~..#.
    ....~~....
    .##.~~.##.
    ..........
    ###.##.###
    ..........
    """,
    # 4 spiral inside a ring
    """
    ..........
    .########.
    .#......#.
    .#.####.#.
    .#.#..#.#.
    .#.#.##.#.
    .#.#....#.
    .#.######.
    .#........
    ...#......
    """,
    # 5 lake in the middle, causeways on both sides
    """
    ..........
    .#......#.
    ..#.##.#..
    ...~~~~...
    .#.~~~~.#.
    .#.~~~~.#.
    ...~~~~...
    ..#.##.#..
    .#......#.
    ..........
    """,
    # 6 zigzag corridors
    """
    ......#...
    .####.#.#.
    .#....#.#.
    .#.####.#.
    .#......#.
    .######.#.
    ........#.
    .######.#.
    .#........
    ...#####..
    """,
    # 7 cross roads with four closed blocks
    """
    ....#.....
    .##.#.###.
    .##...###.
    .##.#.....
    ....#.###.
    ###...#...
    ....#.#.#.
    .##.#...#.
    .##.###.#.
    ..........
    """,
    # 8 cloister: a ring round a garden court
    """
    ..........
    .###..###.
    .#......#.
    .#.####.#.
    ...#..#...
    ...#..#...
    .#.##.#.#.
    .#......#.
    .###..###.
    ..........
    """,
    # 9 two ponds and a winding path
    """
    ...#......
    .~~#.~~~..
    .~~#.~~~.#
    ....#.....
    .##...###.
    ....#.....
    ~~..#.~~~.
    ~~..#.~~~.
    .........#
    .#..##....
    """,
    # 10 open field, scattered rocks
    """
    ..........
    ..#....#..
    .....#.#..
    .#........
    ....##..#.
    ..#.......
    .#..#...#.
    ...#..#...
    ..#....#..
    ..........
    """,
    # 11 barracks: rows of cells off a hall
    """
    ..........
    .#.#.#.#.#
    .#.#.#.#.#
    .#######.#
    ..........
    #.#######.
    #.#.#.#.#.
    #.#.#.#.#.
    ..........
    ..........
    """,
    # 12 comb of dead ends
    """
    ..........
    .#.#.#.#..
    .#.#.#.#.#
    .#.#.#.#..
    .........#
    ##.#.#.#..
    ...#.#.#.#
    .#.#.#.#..
    .#.......#
    ..........
    """,
    # 13 diagonal walls
    """
    ...#......
    ....#..#..
    .#...#..#.
    ..#...#...
    ...#...#..
    ....#...#.
    .#...#....
    ..#...#.#.
    ...#......
    ..........
    """,
    # 14 moat around a keep
    """
    ..........
    .~~~~~~~~.
    .~......~.
    .~.####.~.
    ...#..#...
    .~.#..#.~.
    .~.##.#.~.
    .~......~.
    .~~~..~~~.
    ..........
    """,
    # 15 the long corridor
    """
    ..........
    ########..
    ..........
    ..########
    ..........
    ########..
    ..........
    ..########
    ..........
    ..........
    """,
    # 16 stores and shelves
    """
    ..........
    .##.##.##.
    ..........
    .#.#..#.#.
    .#.#..#.#.
    ..........
    .##.##.##.
    ..........
    ##..##..##
    ..........
    """,
    # 17 brook running corner to corner
    """
    ..........
    .~~.......
    ..~~..#...
    ...~~.#...
    .#..~.....
    .#........
    ....#.~~..
    ....#..~~.
    ..#.....~.
    ..........
    """,
    # 18 small chambers with doorways
    """
    ...#...#..
    ...#...#..
    ##.##.##..
    ...#......
    ...#.####.
    .......#..
    #.##.#.#..
    ...#.#.##.
    ...#......
    ...#..#...
    """,
    # 19 hall of columns with a dais
    """
    ..........
    .#..#..#..
    ..........
    .#.####.#.
    ...#..#...
    ...#..#...
    .#.##.#.#.
    ..........
    .#..#..#..
    ..........
    """,
    # 20 quartered by water, bridges of land
    """
    ....~.....
    .##.~.##..
    .#..~..#..
    ....~.....
    ~~~...~~~~
    ....~.....
    .#..~..#..
    .##.~.##..
    ....~.....
    ..........
    """,
    # 21 maze
    """
    .....#....
    .###.#.##.
    .#...#..#.
    .#.###..#.
    .#.....##.
    .####.#...
    ......#.#.
    .##.###.#.
    ..#.....#.
    ...###....
    """,
    # 22 ring road, hollow centre
    """
    ..........
    ..........
    ..######..
    ..#....#..
    ..#.##.#..
    ..#.##....
    ..#....#..
    ..###.##..
    ..........
    ..........
    """,
    # 23 staggered walls
    """
    ..........
    ####.####.
    ..........
    .####.####
    ..........
    ####.####.
    ..........
    .####.####
    ..........
    ..........
    """,
    # 24 islands joined by causeways
    """
    ....~~....
    ....~~....
    ..........
    ~~.~~~~.~~
    ~~.~~~~.~~
    ..........
    ....~~....
    .#..~~..#.
    ....~~....
    ..........
    """,
    # 25 crooked halls
    """
    ..#.......
    ..#.####..
    ..#....#..
    .....#.#..
    ####.#....
    .....####.
    .###......
    ...#.###.#
    .#.#...#..
    .#...#....
    """,
    # 26 the well court
    """
    ..........
    .#.####.#.
    ..........
    .#..~~..#.
    .#.~~~~.#.
    .#.~~~~.#.
    .#..~~..#.
    ..........
    .#.####.#.
    ..........
    """,
    # 27 side chambers off a spine
    """
    ....#.....
    .##.#.##..
    .#..#..#..
    .#.....#..
    ####.####.
    ..........
    .#.####.#.
    .#.#..#.#.
    .#......#.
    ..........
    """,
    # 28 a scatter of pools
    """
    ..........
    .~..#..~..
    ..........
    ..#.~~.#..
    .......~..
    .~.#......
    ...~~.#.~.
    .#........
    ....~..#..
    ..........
    """,
    # 29 twin halls and a gallery
    """
    ..........
    .###.####.
    .#......#.
    .#.####.#.
    ..........
    ..........
    .#.####.#.
    .#......#.
    .####.###.
    ..........
    """,
    # 30 the labyrinth
    """
    ...#......
    .#.#.####.
    .#...#....
    .###.#.##.
    ...#...#..
    ##.#####.#
    .........#
    .#.####.#.
    .#.#....#.
    ...#.#....
    """,
]

# ---------------------------------------------------------------------------------------------
# Fixed tower floors: land and units in one drawing. B is the floor's boss (or floor when the
# floor has none); signs carry tip numbers, in reading order.

FIXED = {
    "tower0_1": {
        "boss": None,
        "tips": [1, 2, 3, 4, 6, 5],
        "rows": """
            S.i..#....
            ..o..#.i..
            .i...L....
            ..k..#....
            .i...#....
            ########E#
            ..........
            .######.#.
            .i....#.#i
            ......#..T
        """,
    },
    "challenge_rest": {
        "boss": None,
        "tips": [29],
        "rows": """
            S...#....T
            ....#.....
            .V..#..H..
            ....#.....
            ##.###.###
            ..........
            .W...i..$.
            ..........
            ##########
            ..........
        """,
    },
    "challenge_top": {
        "boss": "DEVIL2",
        "tips": [],
        "rows": """
            S.........
            .#.#..#.#.
            ..........
            .#......#.
            ....B.....
            .#......#.
            ..........
            .#.#..#.#.
            ..........
            ..........
        """,
    },
    "tower6_20": {
        "boss": "DEVIL",
        "tips": [],
        "rows": """
            S.........
            .########.
            .#......#.
            .#.#..#.#.
            .#..B...#.
            .#.#..#.#.
            .#..$...#.
            .####.###.
            ..........
            ..........
        """,
    },
}

TOWER_15 = """
    S...#....P
    .##.#.##..
    .#..E..#..
    .#.####.#.
    ...#$B#...
    ##.#..#.##
    ...#..#...
    .#.##L##.#
    .#...k...#
    ....#...T.
"""
for _stage, _boss in enumerate([None, None, "TOMAS", None, "GRANDMA", None]):
    FIXED[f"tower{_stage}_15"] = {"boss": _boss, "tips": [], "rows": TOWER_15}

# ---------------------------------------------------------------------------------------------
# Food-eating contests (map/food_eating{N}.tmx): S the hero, R a rival, f a food. Land is meadow
# grass, hedges, a pond and a plank bridge.

FOOD_LAND = {".": "GRASS", "#": "HEDGE", "~": "WATER", "=": "BRIGDE"}
FOOD_UNITS = {"S": "START", "f": "FE_FOOD", "R": "FE_RIVAL"}

FOOD_EATING = [
    # 1: one rival, eight dishes, a few hedges
    """
    S.......
    .f..#.f.
    ..#.....
    .f..f.#.
    .#.f..f.
    ...f.#..
    .f......
    ......R.
    """,
    # 2: two rivals, twelve dishes, hedge rows
    """
    S...f...R
    .##.#.##.
    .f.f..f..
    ...#.#...
    .f..f..f.
    .#.#.#.#.
    ..f.f..f.
    .##f#.##.
    R....f...
    """,
    # 3: three rivals, fifteen dishes, a pond with a plank bridge; the hero starts mid-field
    """
    R.#.f...#R
    ..#...f.#.
    f.##.#..#f
    ..f..f....
    .f.~~=~~f.
    ...~~.~~..
    .f..Sf..f.
    .##.#..##.
    f..f..f..f
    R.#....#.#
    """,
]

SEA_WIDTH, SEA_HEIGHT = 20, 14  # 1280 x 896 px: covers 1136 x 852 plus one 64-px wrap


def rows_of(text):
    rows = [line.strip() for line in text.strip().splitlines()]
    if len({len(r) for r in rows}) != 1:
        raise SystemExit(f"ragged layout:\n{text}")
    return rows


def load_tiles():
    return {t["ID"]: t for t in json.loads(TILE_FILE.read_text(encoding="utf-8"))}


# --- checks ------------------------------------------------------------------------------------

def flood(passable, w, h, start):
    seen = {start}
    todo = deque([start])
    while todo:
        x, y = todo.popleft()
        for nx, ny in ((x - 1, y), (x + 1, y), (x, y + 1), (x, y - 1)):
            if 0 <= nx < w and 0 <= ny < h and (nx, ny) not in seen and passable(nx, ny):
                seen.add((nx, ny))
                todo.append((nx, ny))
    return seen


def lockable_cells(rows):
    w, h = len(rows[0]), len(rows)

    def blocked(x, y):
        return not (0 <= x < w and 0 <= y < h) or rows[y][x] != "."

    out = []
    for y in range(h):
        for x in range(w):
            if rows[y][x] == "." and (blocked(x - 1, y) and blocked(x + 1, y)) != (
                    blocked(x, y - 1) and blocked(x, y + 1)):
                out.append((x, y))
    return out


def check_template(number, rows):
    problems = []
    if len(rows) != 10 or len(rows[0]) != 10:
        problems.append("not 10 x 10")
    floor = {(x, y) for y, r in enumerate(rows) for x, c in enumerate(r) if c == "."}
    for corner in ((0, 0), (9, 0), (0, 9), (9, 9)):
        if corner not in floor:
            problems.append(f"corner {corner} is not floor")
    if floor:
        reach = flood(lambda x, y: (x, y) in floor, 10, 10, (0, 0))
        if reach != floor:
            problems.append(f"{len(floor - reach)} floor cells cut off")
    if not 50 <= len(floor) <= 85:
        problems.append(f"{len(floor)} floor cells (want 50..85)")
    if len(lockable_cells(rows)) < 2:
        problems.append("fewer than two corridor cells for locks")
    for p in problems:
        print(f"template {number}: {p}")
    return not problems


class Grid:
    """The game's grid rules for the contest: land and figure costs, distances and path walks."""

    def __init__(self, land, tiles):
        self.land = land
        self.tiles = tiles
        self.h, self.w = len(land), len(land[0])

    def cost(self, x, y, figures):
        if not (0 <= x < self.w and 0 <= y < self.h):
            return BLOCKED
        tile = self.tiles["FE_RIVAL"] if (x, y) in figures else self.tiles[self.land[y][x]]
        return tile["COST"] if tile["PASS"] == "O" else BLOCKED

    def distances(self, sx, sy, figures, open_start):
        dist = {}
        todo = deque([(sx, sy, 0)])
        while todo:
            x, y, d = todo.popleft()
            if not (0 <= x < self.w and 0 <= y < self.h) or d >= dist.get((x, y), BLOCKED):
                continue
            if self.cost(x, y, figures) == BLOCKED and not (d < 1 and open_start):
                continue
            dist[(x, y)] = d
            for nx, ny in ((x - 1, y), (x + 1, y), (x, y + 1), (x, y - 1)):
                c = self.cost(nx, ny, figures)
                if c != BLOCKED:
                    todo.append((nx, ny, d + c))
        return dist

    def path(self, a, b, figures):
        dist = self.distances(b[0], b[1], figures, False)
        out, (x, y) = [], a
        while (x, y) != b:
            options = [(dist[c], i, c) for i, c in enumerate(((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)))
                       if c in dist]
            if not options:
                break
            x, y = min(options)[2]
            out.append((x, y))
        return out


def play_contest(rows, tiles, rng):
    """One contest with a hero who walks to the nearest dish each turn; answers the scores."""
    land = [[FOOD_LAND.get(c, "GRASS") for c in r] for r in rows]
    grid = Grid(land, tiles)
    hero, rivals, food = None, [], set()
    for y, r in enumerate(rows):
        for x, c in enumerate(r):
            if c == "S":
                hero = (x, y)
            elif c == "R":
                rivals.append((x, y))
            elif c == "f":
                food.add((x, y))
    scores = [0] * (1 + len(rivals))
    for _turn in range(400):
        figures = set(rivals)
        reach = grid.distances(hero[0], hero[1], figures, True)
        targets = sorted((reach[f], f) for f in food if f in reach)
        if targets:
            step = grid.path(hero, targets[0][1], figures)
            if step and step[0] not in figures:
                hero = step[0]
        if hero in food:
            food.discard(hero)
            scores[0] += 1
        if not food:
            break
        for i, r in enumerate(rivals):
            near = sorted(food, key=lambda f: abs(f[0] - r[0]) + abs(f[1] - r[1]))
            best = abs(near[0][0] - r[0]) + abs(near[0][1] - r[1])
            tied = [f for f in near if abs(f[0] - r[0]) + abs(f[1] - r[1]) == best]
            goal = tied[rng.randrange(len(tied))]
            step = grid.path(r, goal, set(rivals) - {r} | ({goal} if goal in rivals else set()))
            if step and step[0] != hero and step[0] not in rivals:
                rivals[i] = step[0]
        for i, r in enumerate(rivals):
            if r in food:
                food.discard(r)
                scores[1 + i] += 1
        if not food:
            break
    return scores


def check_contest(level, rows, tiles):
    ok = True
    counts = {c: sum(r.count(c) for r in rows) for c in "SRf"}
    if counts["S"] != 1 or counts["R"] != level:
        print(f"food_eating{level}: {counts['S']} starts, {counts['R']} rivals (want 1 and {level})")
        ok = False
    rng = random.Random(level)
    results = {"win": 0, "draw": 0, "loss": 0}
    for _ in range(200):
        s = play_contest(rows, tiles, rng)
        h, best = s[0], max(s[1:])
        results["win" if h > best else "draw" if h == best else "loss"] += 1
    print(f"food_eating{level}: {counts['f']} dishes, nearest-dish hero over 200 games: {results}")
    if results["win"] == 0:
        print(f"food_eating{level}: a plain nearest-dish walk never wins")
        ok = False
    return ok


# --- writing -----------------------------------------------------------------------------------

def tileset_xml():
    return (f' <tileset firstgid="1" name="tiles" tilewidth="{CELL}" tileheight="{CELL}" '
            f'tilecount="{COLUMNS * ROWS}" columns="{COLUMNS}">\n'
            f'  <image source="tiles.png" width="{COLUMNS * CELL}" height="{ROWS * CELL}"/>\n'
            f' </tileset>\n')


def layer_xml(layer_id, name, gids):
    h, w = len(gids), len(gids[0])
    lines = ",\n".join(",".join(str(g) for g in row) for row in gids)
    return (f' <layer id="{layer_id}" name="{name}" width="{w}" height="{h}">\n'
            f'  <data encoding="csv">\n{lines}\n</data>\n'
            f' </layer>\n')


def map_xml(w, h, layers, objects=None):
    next_layer = len(layers) + (1 if objects is not None else 0) + 1
    next_object = len(objects or []) + 1
    body = tileset_xml()
    for i, (name, gids) in enumerate(layers, start=1):
        body += layer_xml(i, name, gids)
    if objects is not None:
        body += f' <objectgroup id="{len(layers) + 1}" name="Event">\n'
        # A 32 x 32 box in the middle of the sign's cell: the game reads the cell from the box's
        # lower-left corner, so a box must not reach its cell's lower edge.
        for oid, (name, x, y) in enumerate(objects, start=1):
            body += (f'  <object id="{oid}" name="{name}" x="{x * CELL + 16}" y="{y * CELL + 16}" '
                     f'width="32" height="32"/>\n')
        body += ' </objectgroup>\n'
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            f'<map version="1.10" orientation="orthogonal" renderorder="right-down" width="{w}" '
            f'height="{h}" tilewidth="{CELL}" tileheight="{CELL}" infinite="0" '
            f'nextlayerid="{next_layer}" nextobjectid="{next_object}">\n'
            f'{body}</map>\n')


def number(tiles, tile_id):
    return tiles[tile_id]["NUMBER"]


def fixed_map(name, spec, tiles):
    rows = rows_of(spec["rows"])
    land, units, signs = [], [], []
    for y, r in enumerate(rows):
        land.append([number(tiles, LAND.get(c, "FLOOR")) for c in r])
        row = []
        for x, c in enumerate(r):
            unit = spec["boss"] if c == "B" else UNITS.get(c)
            row.append(number(tiles, unit) if unit else 0)
            if c == "i":
                signs.append((x, y))
        units.append(row)
    if len(signs) != len(spec["tips"]):
        raise SystemExit(f"{name}: {len(signs)} signs for {len(spec['tips'])} tips")
    objects = [(str(tip), x, y) for tip, (x, y) in zip(spec["tips"], signs)]
    return map_xml(10, 10, [("Land", land), ("Unit", units)], objects)


def main():
    tiles = load_tiles()
    ok = all([check_template(i + 1, rows_of(t)) for i, t in enumerate(TEMPLATES)])
    ok = all([check_contest(i + 1, rows_of(m), tiles) for i, m in enumerate(FOOD_EATING)]) and ok
    if not ok:
        return 1
    if "--check" in sys.argv:
        return 0
    MAP_DIR.mkdir(parents=True, exist_ok=True)
    outputs = {}
    for i, t in enumerate(TEMPLATES):
        land = [[number(tiles, LAND[c]) for c in r] for r in rows_of(t)]
        outputs[f"{i + 1}.tmx"] = map_xml(10, 10, [("Land", land)])
    for name, spec in FIXED.items():
        outputs[f"{name}.tmx"] = fixed_map(name, spec, tiles)
    for i, m in enumerate(FOOD_EATING):
        rows = rows_of(m)
        land = [[number(tiles, FOOD_LAND.get(c, "GRASS")) for c in r] for r in rows]
        units = [[number(tiles, FOOD_UNITS[c]) if c in FOOD_UNITS else 0 for c in r] for r in rows]
        outputs[f"food_eating{i + 1}.tmx"] = map_xml(len(rows[0]), len(rows), [("Land", land), ("Unit", units)])
    fog = [[number(tiles, "FOG")] * 10 for _ in range(10)]
    outputs["fog.tmx"] = map_xml(10, 10, [("Fog", fog)])
    sea = [[number(tiles, "WATER")] * SEA_WIDTH for _ in range(SEA_HEIGHT)]
    outputs["sea.tmx"] = map_xml(SEA_WIDTH, SEA_HEIGHT, [("Sea", sea)])
    for file, text in outputs.items():
        (MAP_DIR / file).write_text(text, encoding="utf-8")
    print(f"wrote {len(outputs)} maps to {MAP_DIR}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
