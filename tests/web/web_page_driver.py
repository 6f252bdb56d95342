"""Headless Chromium on the web page, for the browser tests and the
benchmark: Debian's chromium and chromedriver through Debian's selenium,
nothing downloaded."""
import base64
import functools
import http.server
import os
import pathlib
import struct
import subprocess
import tempfile
import threading
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = '/usr/bin/chromium'
CHROMEDRIVER = '/usr/bin/chromedriver'


def decode_png(data):
    """(width, height, RGB bytes) of an 8-bit RGB PNG, any filters."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    at, idat, width, height = 8, b'', 0, 0
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            assert (depth, colour) == (8, 2), 'only 8-bit RGB'
        elif kind == b'IDAT':
            idat += body
        assert zlib.crc32(data[at + 4:at + 8 + length]) == struct.unpack('>I', data[at + 8 + length:at + 12 + length])[0]
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    out = bytearray()
    prev = bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - 3] if i >= 3 else 0
            b = prev[i]
            c = prev[i - 3] if i >= 3 else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out += line
        prev = line
    return width, height, bytes(out)


def render(velmora_render, options, workdir):
    """RGB bytes of velmora-render's PNG for these options."""
    path = pathlib.Path(workdir) / 'render.png'
    subprocess.run([velmora_render, *options, '-o', str(path)], check=False, capture_output=True)
    return decode_png(path.read_bytes())[2]


class Server:
    """The served page on 127.0.0.1, on a free port."""

    def __init__(self, root):
        class Quiet(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

        handler = functools.partial(Quiet, directory=str(root))
        self.httpd = http.server.ThreadingHTTPServer(('127.0.0.1', 0), handler)
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()
        self.url = f'http://127.0.0.1:{self.httpd.server_port}/index.html'

    def close(self):
        self.httpd.shutdown()


def chromium(download_dir, width=1200, height=1000):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ['--headless=new', '--disable-gpu', '--disable-background-networking',
                     '--disable-dev-shm-usage', '--no-first-run', f'--window-size={width},{height}']:
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument('--no-sandbox')
    options.add_experimental_option('prefs', {'download.default_directory': str(download_dir),
                                              'download.prompt_for_download': False})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.execute_cdp_cmd('Browser.setDownloadBehavior', {'behavior': 'allow', 'downloadPath': str(download_dir)})
    return driver


# In the page: waiting until the latest run has ended and been shown, and
# the picture's pixels as base64 RGB.
WAIT_IDLE = '''
const done = arguments[arguments.length - 1];
const check = () => {
  const page = window.velmora;
  const last = page && page.latest && page.ends.find((e) => e.id === page.latest);
  if (last && !page.runner.busy) requestAnimationFrame(() => requestAnimationFrame(() => done(last)));
  else setTimeout(check, 10);
};
check();
'''
CANVAS_RGB = '''
const c = document.getElementById('picture');
const rgba = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
const rgb = new Uint8Array(rgba.length / 4 * 3);
for (let i = 0, j = 0; i < rgba.length; i += 4) { rgb[j++] = rgba[i]; rgb[j++] = rgba[i + 1]; rgb[j++] = rgba[i + 2]; }
let s = '';
for (let i = 0; i < rgb.length; i += 32768) s += String.fromCharCode.apply(null, rgb.subarray(i, i + 32768));
return btoa(s);
'''


def canvas_rgb(driver):
    return base64.b64decode(driver.execute_script(CANVAS_RGB))


def temp_dir():
    return tempfile.TemporaryDirectory(prefix='velmora-web-')
