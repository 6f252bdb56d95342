#!/usr/bin/python3
"""velmora-render -o out.svg and out.pdf checked by independent readers:
Python's XML parser reads the SVG, headless Chromium draws it the shape of
the PNG at roughness 0, and pdftoppm draws the PDF in the same shape. A pixel may differ in coverage only on the surface's outline
(where the browser smooths the edge and the raster does not); inside, no
seam between patches lets the background through.

  svg_output_test.py --render velmora-render --scenes scenes/
"""
import argparse
import base64
import pathlib
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / 'web'))
import web_page_driver as wd  # noqa: E402

ARGS = None
BACKGROUND = (255, 255, 230)
# How much (of 255, per channel) a pixel inside the surface may change when
# the background goes from the picture's to black. With the strokes 0
# pixels of these scenes change by more than 4; without them every scene
# shows dozens to thousands of seam pixels above this, and with 1-pixel
# strokes a few dozen slivers still let up to 40 levels through.
SEAM_LEVEL = 12

# The SVG drawn into a canvas at its own size, read back as base64 RGB.
DRAW_SVG = '''
const done = arguments[arguments.length - 1];
const image = new Image();
image.onload = () => {
  const c = document.createElement('canvas');
  c.width = image.width; c.height = image.height;
  const g = c.getContext('2d');
  g.drawImage(image, 0, 0);
  const rgba = g.getImageData(0, 0, c.width, c.height).data;
  let s = '';
  for (let i = 0; i < rgba.length; i += 4) s += String.fromCharCode(rgba[i], rgba[i + 1], rgba[i + 2]);
  done(btoa(s));
};
image.onerror = () => done('');
image.src = 'data:image/svg+xml;base64,' + arguments[0];
'''


def mask(rgb):
    return [rgb[i:i + 3] != bytes(BACKGROUND) for i in range(0, len(rgb), 3)]


class SvgOutputTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.work = wd.temp_dir()
        cls.driver = wd.chromium(cls.work.name)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.work.cleanup()

    def browser_draws(self, svg):
        drawn = self.driver.execute_async_script(DRAW_SVG, base64.b64encode(svg).decode())
        self.assertNotEqual(drawn, '', 'the browser could not read the SVG')
        return base64.b64decode(drawn)

    def draw(self, options, suffix):
        path = pathlib.Path(self.work.name) / ('picture' + suffix)
        result = subprocess.run([ARGS.render, *options, '--rough', '0', '-o', str(path)], capture_output=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        return path

    def test_the_browser_draws_the_pictures_shape_without_seams(self):
        scenes = pathlib.Path(ARGS.scenes)
        rows = [
            ('the defaults', []),
            ('a torus', ['--scene', str(scenes / 'torus.velmora.json')]),
            ('a seashell', ['--scene', str(scenes / 'seashell.velmora.json')]),
            ('a folded Möbius strip', ['--scene', str(scenes / 'mobius-strip.velmora.json')]),
            ('a Klein bottle, through itself', ['--scene', str(scenes / 'klein-bottle.velmora.json')]),
            ('patches cut by the window', ['--x1', '-3', '--x2', '3', '--y1', '-3']),
        ]
        for name, options in rows:
            with self.subTest(name):
                svg = self.draw(options, '.svg').read_bytes()
                root = ET.fromstring(svg)  # well-formed, or this raises
                self.assertEqual(root.tag, '{http://www.w3.org/2000/svg}svg')
                png = wd.decode_png(self.draw(options, '.png').read_bytes())
                width, height, raster = png
                drawn = self.browser_draws(svg)
                # The same on a black background: where the two differ, the
                # background shows through.
                on_black = self.browser_draws(svg.replace(b'fill="#ffffe6"', b'fill="#000000"', 1))
                self.assertEqual(len(drawn), len(raster), 'the SVG has the picture\'s size')
                want, got = mask(raster), mask(drawn)

                def on_outline(i):
                    x, y = i % width, i // width
                    return any(0 <= x + dx < width and 0 <= y + dy < height and want[i + dy * width + dx] != want[i]
                               for dx in (-1, 0, 1) for dy in (-1, 0, 1))

                differ = [i for i in range(len(want)) if want[i] != got[i]]
                inside = [i for i in differ if not on_outline(i)]
                seams = [i for i in range(len(want)) if want[i] and not on_outline(i) and
                         max(abs(drawn[3 * i + c] - on_black[3 * i + c]) for c in range(3)) > SEAM_LEVEL]
                surface = sum(want)
                print(f'\n  {name}: {surface} surface pixels, {len(differ)} differ in coverage '
                      f'({100 * len(differ) / surface:.2f} %), all on the outline: {not inside}; '
                      f'{len(seams)} inside show the background', file=sys.stderr)
                self.assertEqual(inside, [], f'{name}: coverage differs away from the outline (a lost patch)')
                if seams:
                    print('  first of them (x, y, on the background, on black, the raster):',
                          [(i % width, i // width, drawn[3 * i:3 * i + 3].hex(), on_black[3 * i:3 * i + 3].hex(),
                            raster[3 * i:3 * i + 3].hex()) for i in seams[:8]], file=sys.stderr)
                self.assertEqual(seams, [], f'{name}: the background shows through inside the surface (a seam)')
                self.assertLess(len(differ), surface // 50)


    def test_pdftoppm_draws_the_pdf_in_the_pictures_shape(self):
        scenes = pathlib.Path(ARGS.scenes)
        for name, options in [('the defaults', []),
                              ('a Klein bottle', ['--scene', str(scenes / 'klein-bottle.velmora.json')])]:
            with self.subTest(name):
                pdf = self.draw(options, '.pdf')
                stem = pathlib.Path(self.work.name) / 'page'
                subprocess.run(['pdftoppm', '-r', '72', '-singlefile', '-png', str(pdf), str(stem)], check=True)
                width, height, drawn = wd.decode_png(stem.with_suffix('.png').read_bytes())
                _, _, raster = wd.decode_png(self.draw(options, '.png').read_bytes())
                self.assertEqual((width, height), (500, 500), 'one point a pixel')
                want, got = mask(raster), mask(drawn)
                differ = [i for i in range(len(want)) if want[i] != got[i]]
                inside = [i for i in differ if not any(
                    0 <= i % width + dx < width and 0 <= i // width + dy < height and
                    want[i + dy * width + dx] != want[i] for dx in (-1, 0, 1) for dy in (-1, 0, 1))]
                print(f'\n  {name} (PDF): {sum(want)} surface pixels, {len(differ)} differ in coverage, '
                      f'all on the outline: {not inside}', file=sys.stderr)
                self.assertEqual(inside, [], f'{name}: coverage differs away from the outline')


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
