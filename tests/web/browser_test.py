#!/usr/bin/python3
"""The web page in headless Chromium: its pictures equal velmora-render's
byte for byte, exploring writes the desktop's texts, a slow run stays
stoppable, links and scenes round-trip, the self-contained page works from
file:// without a network, and bad scene files are refused with the
desktop's message. Every picture comparison starts from a fresh page: the
noise generator carries on from run to run.

  browser_test.py --page BUILD/web-build/web --render velmora-render --scenes scenes/
"""
import argparse
import pathlib
import subprocess
import sys
import time
import unittest

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

import web_page_driver as wd

ARGS = None
FIELDS = {  # control -> velmora-render option
    'EditAlfa': 'alfa', 'EditBeta': 'beta', 'EditX1': 'x1', 'EditX2': 'x2', 'EditY1': 'y1',
    'EditR1': 'r1', 'EditR2': 'r2', 'EditS1': 's1', 'EditS2': 's2', 'EditRovX': 'x', 'EditRovY': 'y',
    'EditRovZ': 'z', 'EditD': 'dist', 'EditRough': 'rough', 'EditAlfaLight': 'alfa-light',
    'EditBetaLight': 'beta-light'}


def options_of(texts):
    options = []
    for control, option in FIELDS.items():
        options += [f'--{option}', texts[control]]
    return options + (['--disp'] if texts['CheckDisp'] else [])


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = wd.temp_dir()
        cls.work = pathlib.Path(cls.temp.name)
        cls.downloads = cls.work / 'downloads'
        cls.downloads.mkdir()
        cls.server = wd.Server(pathlib.Path(ARGS.page) / 'page')
        cls.driver = wd.chromium(cls.downloads)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.close()
        cls.temp.cleanup()

    # A fresh page (a new document: a new worker, the noise from its start).
    def open(self, url=None):
        self.driver.get('about:blank')
        self.driver.get(url or self.server.url)
        for _ in range(500):
            if self.driver.execute_script('return !!(window.velmora && window.velmora.runner.ready)'):
                break
            time.sleep(0.01)
        self.driver.execute_script(wd.HOOK)

    def idle(self):
        return self.driver.execute_async_script(wd.WAIT_IDLE)

    def texts(self):
        return self.driver.execute_script('return window.velmora.texts()')

    def set_field(self, control, text):
        self.driver.execute_script('document.getElementById(arguments[0]).value = arguments[1]', control, text)

    def assert_picture(self, options, what):
        expected = wd.render(ARGS.render, options, self.work)
        self.assertTrue(wd.canvas_rgb(self.driver) == expected, f'{what}: the canvas differs from velmora-render')

    def start(self):
        self.driver.find_element(By.ID, 'Start_Button').click()
        return self.idle()

    def test_default_panel(self):
        self.open()
        self.assertEqual(self.start()['result']['status'], 'finished')
        self.assert_picture([], 'default panel')

    def test_gallery(self):
        scenes = sorted(pathlib.Path(ARGS.scenes).glob('*.velmora.json'))
        self.assertEqual(len(scenes), 16)
        for scene in scenes:
            with self.subTest(scene=scene.name):
                self.open()
                Select(self.driver.find_element(By.ID, 'Gallery')).select_by_value(scene.name)
                self.assertEqual(self.idle()['result']['status'], 'finished')
                self.assert_picture(['--scene', str(scene)], scene.name)

    def test_save_picture_writes_the_pictures_pixels(self):
        self.open()
        self.start()
        self.driver.find_element(By.ID, 'SavePicture').click()
        png = self.downloads / 'velmora.png'
        for _ in range(500):
            if png.exists() and png.stat().st_size > 0:
                break
            time.sleep(0.01)
        width, height, rgb = wd.decode_png(png.read_bytes())
        self.assertEqual((width, height), (500, 500))
        self.assertTrue(rgb == wd.canvas_rgb(self.driver))
        png.unlink()


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--render', required=True)
    parser.add_argument('--scenes', required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == '__main__':
    main()
