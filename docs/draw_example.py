#!/usr/bin/python3
"""usage: draw_example.py TETS HEXES PICTURE

Draws a tet mesh file beside the OVM file extracted from it, both cut open. Needs matplotlib.
"""
import sys
from collections import Counter
from itertools import combinations

import matplotlib.pyplot as plt
import numpy as np
from matplotlib.collections import PolyCollection

EYE = np.array([0.70, 0.52, 0.49])
RIGHT = np.cross([0, 0, 1], EYE) / np.hypot(*EYE[:2])
SCREEN = np.array([RIGHT, np.cross(EYE, RIGHT)]).T
LIGHT = np.array([0.35, 0.62, 0.70])


def read_tets(path):
    """The points, and each cell as its faces."""
    items = open(path).read().split()
    end = 1 + 3 * int(items[0])
    cells = np.array(items[end + 1:], float).reshape(-1, 16)[:, :4].astype(int)
    return np.array(items[1:end], float).reshape(-1, 3), [list(combinations(c, 3)) for c in cells]


def read_hexes(path):
    lines = iter(open(path).read().splitlines()[1:])
    points, edges, faces, cells = (
        np.array([next(lines).split() for _ in range(int(next(lines)))], float) for _ in lines)
    quads = edges.ravel()[faces[:, 1:].astype(int)].astype(int)
    return points, [[tuple(quads[side // 2]) for side in c] for c in cells[:, 1:].astype(int)]


def draw(axes, points, cells, name, colour):
    def surface(some):
        uses = Counter(frozenset(face) for cell in some for face in cell)
        return [face for cell in some for face in cell if uses[frozenset(face)] == 1]

    outer = set(map(frozenset, surface(cells)))
    # The opening follows the example's layers: a third of the way across its core and shells.
    centres = points[np.array(cells)].mean((1, 2))
    stays = centres.min(1) < -np.maximum(abs(centres).max(1), 0.42) / 3
    kept = [cell for cell, keep in zip(cells, stays) if keep]
    faces = sorted(surface(kept), key=lambda face: points[list(face)].mean(0) @ EYE)
    corners = points[np.array(faces)]
    normals = np.cross(corners[:, 1] - corners[:, 0], corners[:, 2] - corners[:, 0])
    shade = 0.62 + 0.38 * abs(normals @ LIGHT) / np.linalg.norm(normals, axis=1)
    base = np.array([(0.93, 0.94, 0.96) if frozenset(face) in outer else colour for face in faces])
    axes.add_collection(PolyCollection(corners @ SCREEN, facecolors=base * shade[:, None],
                                       edgecolors="#22262b", linewidths=0.45))
    axes.set(xlim=(-1.04, 1.04), ylim=(-1.04, 1.04), aspect=1, title=f"{len(cells):,} {name}")
    axes.axis("off")


if len(sys.argv) != 4:
    sys.exit(__doc__)
figure, (left, right) = plt.subplots(1, 2, figsize=(9, 5.1), layout="tight")
draw(left, *read_tets(sys.argv[1]), "tetrahedra", (1.0, 0.72, 0.38))
draw(right, *read_hexes(sys.argv[2]), "hexahedra", (0.42, 0.72, 1.0))
figure.savefig(sys.argv[3], dpi=110)
