#!/usr/bin/python3
"""velmora-render -o out.stl read by admesh, an independent STL checker:
the gallery's closed surfaces come out closed (no disconnected facets, no
degenerate ones, nothing admesh has to turn or fix) with a positive volume
near the exact one; an open surface has open edges; the report agrees.

  mesh_output_test.py --render velmora-render --scenes scenes/
"""
import argparse
import json
import math
import pathlib
import re
import subprocess
import sys
import tempfile
import unittest

ARGS = None


def admesh(path):
    out = subprocess.run(['admesh', str(path)], capture_output=True, text=True, check=True).stdout

    def number(label):
        match = re.search(re.escape(label) + r'\s*:\s*(-?[0-9.]+)', out)
        assert match, f'admesh printed no "{label}":\n{out}'
        return float(match.group(1))

    return {
        'facets': number('Number of facets'),
        'disconnected': number('Total disconnected facets'),
        'degenerate': number('Degenerate facets'),
        'reversed': number('Facets reversed'),
        'normals fixed': number('Normals fixed'),
        'volume': number('Volume'),
    }


class MeshOutputTest(unittest.TestCase):
    def mesh(self, scene, *options):
        with tempfile.TemporaryDirectory(prefix='velmora-mesh-') as work:
            stl = pathlib.Path(work) / 'surface.stl'
            run = subprocess.run([ARGS.render, '--scene', str(pathlib.Path(ARGS.scenes) / scene), *options,
                                  '-o', str(stl), '--json'], capture_output=True, text=True)
            self.assertEqual(run.returncode, 0, run.stderr)
            return json.loads(run.stdout), admesh(stl)

    def test_closed_gallery_surfaces_are_closed_solids(self):
        rows = [
            # scene, grid, the exact volume
            ('torus.velmora.json', '80x20', 2 * math.pi ** 2 * 4 * 1.6 ** 2),
            ('sphere.velmora.json', '80x40', 4 / 3 * math.pi * 4 ** 3),
            ('torus.velmora.json', '400x100', 2 * math.pi ** 2 * 4 * 1.6 ** 2),
        ]
        for scene, grid, exact in rows:
            with self.subTest(scene=scene, grid=grid):
                report, checked = self.mesh(scene, '--grid', grid)
                self.assertTrue(report['closed'])
                self.assertTrue(report['orientable'])
                self.assertEqual(checked['facets'], report['triangles'])
                for fault in ('disconnected', 'degenerate', 'reversed', 'normals fixed'):
                    self.assertEqual(checked[fault], 0, fault)
                self.assertGreater(checked['volume'], 0)
                self.assertAlmostEqual(checked['volume'] / exact, 1, delta=0.02)
                self.assertAlmostEqual(checked['volume'] / report['volume'], 1, delta=1e-4)

    def test_open_and_one_sided_surfaces_say_so(self):
        report, checked = self.mesh('mobius-strip.velmora.json')
        self.assertFalse(report['closed'])
        self.assertFalse(report['orientable'])
        self.assertGreater(report['boundary_edges'], 0)
        self.assertEqual(checked['degenerate'], 0)
        self.assertGreater(checked['disconnected'], 0, 'the strip\'s rim is open')
        report, _ = self.mesh('torus.velmora.json', '--weld', '0')
        self.assertFalse(report['closed'], 'without welding the seams stay open')

    def test_thickness_makes_printable_solids(self):
        for scene in ('mobius-strip.velmora.json', 'helicoid.velmora.json', 'torus.velmora.json'):
            with self.subTest(scene=scene):
                report, checked = self.mesh(scene, '--size-mm', '80', '--thickness', '2', '--grid', '200x40')
                self.assertTrue(report['closed'])
                self.assertTrue(report['orientable'])
                longest = max(b - a for a, b in zip(report['min'], report['max']))
                self.assertLess(abs(longest - 82), 2.5, 'about 80 mm and the thickness')
                for fault in ('disconnected', 'degenerate', 'reversed', 'normals fixed'):
                    self.assertEqual(checked[fault], 0, fault)
                self.assertGreater(checked['volume'], 0)
                self.assertAlmostEqual(checked['volume'] / report['volume'], 1, delta=1e-4)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument('--render', required=True)
    parser.add_argument('--scenes', required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.render = str(pathlib.Path(ARGS.render).resolve())
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == '__main__':
    main()
