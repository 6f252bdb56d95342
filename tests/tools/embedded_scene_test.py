#!/usr/bin/python3
"""The scene each file velmora-render writes carries, read by independent
readers: Python's zlib and struct walk the PNG and check every chunk's CRC,
pngcheck validates it, xml.etree reads the SVG's metadata, webpmux takes the
WebP's XMP and xml.etree reads that, and the OBJ's header is read line by
line. Each gives back the scene's JSON with the title, notes and noise the
picture was drawn with.

  embedded_scene_test.py --render velmora-render
"""
import argparse
import json
import pathlib
import struct
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET
import zlib

ARGS = None
NAMESPACE = 'urn:velmora:scene:1'
TITLE = 'Törus ☃ <b>&amp;</b> ]]>'
NOTES = 'one -- two ?> three\nfour'
NOISE = '00000000deadbeef'
SCENE = {'format': 'velmora-scene', 'version': 2, 'title': TITLE, 'notes': NOTES, 'rough': '35',
         'x': 'sin(r)*(3+cos(s))', 'noise': NOISE}


def render(folder, name, *options):
    scene = folder / 'start.velmora.json'
    scene.write_text(json.dumps(SCENE), encoding='utf-8')
    out = folder / name
    subprocess.run([ARGS.render, '--scene', str(scene), *options, '-o', str(out)], check=True)
    return out


class EmbeddedScene(unittest.TestCase):
    def setUp(self):
        self.temp = tempfile.TemporaryDirectory()
        self.folder = pathlib.Path(self.temp.name)

    def tearDown(self):
        self.temp.cleanup()

    def check(self, text, noise=NOISE):
        scene = json.loads(text)
        self.assertEqual(scene['format'], 'velmora-scene')
        self.assertEqual(scene['title'], TITLE)
        self.assertEqual(scene['notes'], NOTES)
        self.assertEqual(scene['x'], 'sin(r)*(3+cos(s))')
        self.assertEqual(scene['noise'], noise)

    def test_png_chunk_by_zlib_and_pngcheck(self):
        data = render(self.folder, 'p.png', '--size', '80x60').read_bytes()
        self.assertEqual(data[:8], b'\x89PNG\r\n\x1a\n')
        at, chunks, texts = 8, [], []
        while at < len(data):
            length, kind = struct.unpack('>I4s', data[at:at + 8])
            body = data[at + 8:at + 8 + length]
            (crc,) = struct.unpack('>I', data[at + 8 + length:at + 12 + length])
            self.assertEqual(crc, zlib.crc32(kind + body), kind)
            chunks.append(kind)
            if kind == b'iTXt':
                texts.append(body)
            at += 12 + length
        # After IHDR, before the first IDAT.
        self.assertEqual(chunks[:2], [b'IHDR', b'iTXt'])
        self.assertEqual(chunks[-1], b'IEND')
        self.assertEqual(len(texts), 1)
        keyword, rest = texts[0].split(b'\0', 1)
        self.assertEqual(keyword, b'velmora-scene')
        self.assertEqual(rest[:2], b'\0\0')  # not compressed
        language, translated, text = rest[2:].split(b'\0', 2)
        self.assertEqual((language, translated), (b'', b''))
        self.check(text.decode('utf-8'))
        check = subprocess.run(['pngcheck', '-v', str(self.folder / 'p.png')], capture_output=True, text=True)
        self.assertEqual(check.returncode, 0, check.stdout)
        self.assertIn('keyword: velmora-scene', check.stdout)

    def test_svg_metadata_by_xml_etree(self):
        path = render(self.folder, 'v.svg', '--size', '80x60')
        root = ET.parse(path).getroot()
        # The metadata element first inside <svg>.
        self.assertEqual(root[0].tag, '{http://www.w3.org/2000/svg}metadata')
        element = root[0].find('{%s}scene' % NAMESPACE)
        self.check(element.text)

    def test_webp_xmp_by_webpmux(self):
        path = render(self.folder, 't.webp', '--size', '40x30', '--turntable', '2')
        xmp = subprocess.run(['webpmux', '-get', 'xmp', str(path), '-o', '-'], capture_output=True, check=True).stdout
        root = ET.fromstring(xmp.decode('utf-8').split('?>', 1)[1].rsplit('<?xpacket', 1)[0])
        rdf = '{http://www.w3.org/1999/02/22-rdf-syntax-ns#}'
        element = root.find(f'{rdf}RDF/{rdf}Description/{{{NAMESPACE}}}scene')
        # A turntable's noise starts as a fresh program's, whatever the scene's.
        self.check(element.text, noise='0000000000000000')
        info = subprocess.run(['webpmux', '-info', str(path)], capture_output=True, text=True, check=True).stdout
        self.assertIn('XMP', info)
        self.assertIn('Number of frames: 2', info)

    def test_obj_header_line_by_line(self):
        lines = render(self.folder, 'm.obj', '--grid', '8x4').read_text(encoding='utf-8').splitlines()
        self.assertEqual(lines[0], '# velmora-scene begin')
        end = lines.index('# velmora-scene end')
        self.check('\n'.join(line[2:] for line in lines[1:end]))
        self.assertTrue(lines[end + 1].startswith('# Velmora surface:'))
        self.assertTrue(all(line.startswith(('v ', 'f ')) for line in lines[end + 2:]))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument('--render', required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == '__main__':
    main()
