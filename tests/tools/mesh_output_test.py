#!/usr/bin/python3
"""velmora-render -o out.stl read by admesh, an independent STL checker:
the gallery's closed surfaces come out closed (no disconnected facets, no
degenerate ones, nothing admesh has to turn or fix) with a positive volume
near the exact one; an open surface has open edges; the report agrees.
-o out.3mf read with zipfile and xml.etree, apart from lib3mf: a package
whose model holds the STL's triangles, in millimetres, closed where the STL
is, and the scene that drew it.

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
import xml.etree.ElementTree as ET
import zipfile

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


CORE = '{http://schemas.microsoft.com/3dmanufacturing/core/2015/02}'
SCENE_NAME = 'p:velmora-scene'


def read_3mf(path):
    """The model of a 3MF package: unit, vertices, triangles, metadata."""
    with zipfile.ZipFile(path) as package:
        assert package.testzip() is None, 'a damaged member'
        rels = ET.fromstring(package.read('_rels/.rels'))
        targets = [r.get('Target') for r in rels if r.get('Type', '').endswith('/3dmodel')]
        assert len(targets) == 1, targets
        model = ET.fromstring(package.read(targets[0].lstrip('/')))
    vertices = [(float(v.get('x')), float(v.get('y')), float(v.get('z'))) for v in model.iter(CORE + 'vertex')]
    triangles = [(int(t.get('v1')), int(t.get('v2')), int(t.get('v3'))) for t in model.iter(CORE + 'triangle')]
    metadata = {m.get('name'): m.text or '' for m in model.findall(CORE + 'metadata')}
    return {'unit': model.get('unit'), 'vertices': vertices, 'triangles': triangles, 'metadata': metadata,
            'objects': len(model.findall(f'{CORE}resources/{CORE}object'))}


def directed_edges(triangles):
    """How often each directed edge occurs: a closed, consistently turned
    mesh has every edge once in each direction."""
    edges = {}
    for a, b, c in triangles:
        for edge in ((a, b), (b, c), (c, a)):
            edges[edge] = edges.get(edge, 0) + 1
    return edges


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


class Mesh3mfTest(unittest.TestCase):
    def both(self, scene, *options):
        """The STL (through admesh) and the 3MF of the same scene and options."""
        with tempfile.TemporaryDirectory(prefix='velmora-3mf-') as work:
            stl, package = pathlib.Path(work) / 'surface.stl', pathlib.Path(work) / 'surface.3mf'
            for out in (stl, package):
                run = subprocess.run([ARGS.render, '--scene', str(pathlib.Path(ARGS.scenes) / scene), *options,
                                      '-o', str(out)], capture_output=True, text=True)
                self.assertEqual(run.returncode, 0, run.stderr)
            return admesh(stl), read_3mf(package)

    def test_the_package_holds_the_stls_mesh_closed_where_it_is(self):
        rows = [
            # scene, options, closed
            ('torus.velmora.json', ['--size-mm', '60'], True),
            ('mobius-strip.velmora.json', ['--size-mm', '80', '--thickness', '2', '--grid', '200x40'], True),
            ('mobius-strip.velmora.json', [], False),
        ]
        for scene, options, closed in rows:
            with self.subTest(scene=scene, options=options):
                checked, model = self.both(scene, *options)
                self.assertEqual(model['unit'], 'millimeter')
                self.assertEqual(model['objects'], 1)
                self.assertEqual(len(model['triangles']), checked['facets'])
                self.assertTrue(all(0 <= i < len(model['vertices']) for t in model['triangles'] for i in t))
                self.assertTrue(all(len(set(t)) == 3 for t in model['triangles']))
                edges = directed_edges(model['triangles'])
                shut = all(n == 1 and edges.get((b, a)) == 1 for (a, b), n in edges.items())
                self.assertEqual(shut, closed)
                if '--size-mm' in options:
                    size = float(options[options.index('--size-mm') + 1])
                    longest = max(max(v[k] for v in model['vertices']) - min(v[k] for v in model['vertices'])
                                  for k in range(3))
                    self.assertLess(abs(longest - size), 2.5 if '--thickness' in options else 1e-3)

    def test_the_scene_is_in_the_model_as_json(self):
        _, model = self.both('torus.velmora.json', '--param', 'T=0.5', '--rough', '3')
        scene = json.loads(model['metadata'][SCENE_NAME])
        with open(pathlib.Path(ARGS.scenes) / 'torus.velmora.json', encoding='utf-8') as f:
            gallery = json.load(f)
        self.assertEqual(scene['title'], gallery['title'])
        self.assertEqual(scene['x'], gallery['x'])
        self.assertEqual(scene['rough'], '3')
        self.assertEqual(scene['params']['T']['value'], '0.5')
        # A mesh has no grain: the scene starts the noise as a fresh run does,
        # as an OBJ's does.
        self.assertEqual(scene['noise'], '0000000000000000')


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
