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


class PageCase(unittest.TestCase):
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


class PictureTest(PageCase):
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


class ExploreTest(PageCase):
    """Gestures on a panel without roughness, so that the picture depends on
    the texts alone and can be compared after any number of runs."""

    START = '#v=1&rough=0'

    def mouse(self, kind, x, y, button='left', shift=False):
        buttons = {'left': 1, 'right': 2}[button] if kind != 'mouseReleased' else 0
        self.driver.execute_cdp_cmd('Input.dispatchMouseEvent', {
            'type': kind, 'x': x, 'y': y, 'button': button, 'buttons': buttons, 'clickCount': 1,
            'modifiers': 8 if shift else 0})

    def canvas_box(self):
        return self.driver.execute_script(
            'const b = document.getElementById("picture").getBoundingClientRect();'
            'return [b.left, b.top, b.width];')

    def drag(self, dx, dy, button='left', shift=False, release=True):
        left, top, width = self.canvas_box()
        x, y = left + width / 2, top + width / 2
        self.mouse('mousePressed', x, y, button, shift)
        for k in range(1, 5):
            self.mouse('mouseMoved', x + dx * k / 4, y + dy * k / 4, button, shift)
        if release:
            self.mouse('mouseReleased', x + dx, y + dy, button, shift)

    def wheel(self, delta_y):
        left, top, width = self.canvas_box()
        self.driver.execute_cdp_cmd('Input.dispatchMouseEvent', {
            'type': 'mouseWheel', 'x': left + width / 2, 'y': top + width / 2, 'deltaX': 0, 'deltaY': delta_y})

    def key(self, keys):
        self.driver.find_element(By.ID, 'picture').send_keys(keys)

    def pinch(self, start, end):
        left, top, width = self.canvas_box()
        cx, cy = left + width / 2, top + width / 2

        def touch(kind, half):
            points = [] if kind == 'touchEnd' else [{'x': cx - half, 'y': cy, 'id': 1}, {'x': cx + half, 'y': cy, 'id': 2}]
            self.driver.execute_cdp_cmd('Input.dispatchTouchEvent', {'type': kind, 'touchPoints': points})

        touch('touchStart', start / 2)
        for k in range(1, 5):
            touch('touchMove', (start + (end - start) * k / 4) / 2)
        touch('touchEnd', 0)

    def test_gestures_write_the_desktops_texts(self):
        # (what, gesture, the texts after it; the others keep their defaults)
        rows = [
            ('left drag', lambda: self.drag(40, 20), {'EditAlfa': '10', 'EditBeta': '35'}),
            ('right drag', lambda: self.drag(-20, 10, button='right'),
             {'EditAlfaLight': '70', 'EditBetaLight': '35'}),
            ('shift drag', lambda: self.drag(7, -3, shift=True), {'EditAlfaLight': '56.5', 'EditBetaLight': '28.5'}),
            ('wheel towards the screen', lambda: self.wheel(-100), {'EditD': '13.5'}),
            ('wheel away, two notches', lambda: self.wheel(200), {'EditD': '18.52'}),
            ('arrow left', lambda: self.key(Keys.ARROW_LEFT), {'EditAlfa': '35'}),
            ('arrow up', lambda: self.key(Keys.ARROW_UP), {'EditBeta': '20'}),
            ('shift arrow right', lambda: self.key(Keys.SHIFT + Keys.ARROW_RIGHT), {'EditAlfa': '29'}),
            ('plus', lambda: self.key('+'), {'EditD': '13.5'}),
            ('minus', lambda: self.key('-'), {'EditD': '16.67'}),
            ('pinch apart by 1/0.9', lambda: self.pinch(90, 100), {'EditD': '13.5'}),
        ]
        for what, gesture, changed in rows:
            with self.subTest(gesture=what):
                self.open(self.server.url + self.START)
                self.idle()
                before = self.texts()
                gesture()
                self.assertEqual(self.idle()['result']['status'], 'finished')
                after = self.texts()
                self.assertEqual(after, {**before, **changed})
                self.assertEqual(self.driver.execute_script('return location.hash'),
                                 '#' + self.driver.execute_script('return velmora.core.sceneLink(velmora.texts())'))
                self.assert_picture(options_of(after), what)

    def test_a_drag_on_a_scaled_canvas_counts_picture_pixels(self):
        self.driver.set_window_size(320, 900)
        try:
            self.open(self.server.url + self.START)
            self.idle()
            width = self.canvas_box()[2]
            self.assertLess(width, 400)
            # 20 CSS pixels are 20 * 500 / width picture pixels.
            self.drag(20, 0)
            self.idle()
            self.assertEqual(self.texts()['EditAlfa'], str(30 - round(20 * 500 / width) // 2)
                             if round(20 * 500 / width) % 2 == 0 else f'{30 - round(20 * 500 / width) / 2:g}')
        finally:
            self.driver.set_window_size(1200, 1000)

    def test_esc_during_a_drag_puts_back_texts_and_picture(self):
        self.open(self.server.url + self.START)
        self.idle()
        before = self.texts()
        self.drag(60, 30, release=False)
        self.idle()
        self.assertNotEqual(self.texts(), before)
        self.key(Keys.ESCAPE)
        left, top, width = self.canvas_box()
        self.mouse('mouseReleased', left + width / 2 + 60, top + width / 2 + 30)
        self.driver.execute_async_script('requestAnimationFrame(() => requestAnimationFrame(arguments[0]))')
        self.assertEqual(self.texts(), before)
        self.assert_picture(options_of(before), 'after Esc')


class RunTest(PageCase):
    def test_a_slow_formula_keeps_the_page_responsive_and_esc_stops_it(self):
        self.open()
        self.set_field('EditRovX', '1.0000001^2000000000')
        self.driver.find_element(By.ID, 'Start_Button').click()
        # The page answers while the run goes on, and shows its progress.
        field = self.driver.find_element(By.ID, 'EditRough')
        field.clear()
        field.send_keys('0')
        note = ''
        for _ in range(300):
            note = self.driver.execute_script('return document.getElementById("note").textContent')
            if note:
                break
            time.sleep(0.01)
        self.assertIn('Esc stops', note)
        self.assertTrue(self.driver.execute_script('return velmora.runner.busy'))
        began = time.monotonic()
        self.driver.find_element(By.ID, 'picture').send_keys(Keys.ESCAPE)
        end = self.idle()
        self.assertLess(time.monotonic() - began, 2.0)  # generous: the worker ends at once
        self.assertEqual(end['result']['status'], 'stopped')
        # A new worker draws the next Start, the noise where no run has moved it.
        self.set_field('EditRovX', 'sin(r)*(4+2*cos(s))')
        self.set_field('EditRough', '20')
        self.assertEqual(self.start()['result']['status'], 'finished')
        self.assert_picture([], 'Start after a stop')

    def test_a_formula_error_shows_the_desktops_message(self):
        self.open()
        self.set_field('EditRovZ', '2*sin(')
        self.start()
        self.assertTrue(self.driver.execute_script('return document.getElementById("errorBox").open'))
        self.assertEqual(self.driver.find_element(By.ID, 'errorText').text, 'Chybny vyraz')


class FileTest(PageCase):
    def test_links_round_trip(self):
        rows = [
            {'EditRovX': 'sin(r)*(4+2*cos(s))+1', 'EditAlfa': '30#x', 'EditBeta': '25&b=1'},
            {'EditD': '15=a', 'EditRough': '20%', 'EditRovZ': '2*sin(s)+0.5', 'CheckDisp': True},
        ]
        for changed in rows:
            with self.subTest(changed=changed):
                self.open()
                for control, text in changed.items():
                    if control == 'CheckDisp':
                        self.driver.find_element(By.ID, 'CheckDisp').click()
                    else:
                        self.set_field(control, text)
                self.start()
                texts = self.texts()
                url = self.driver.current_url
                self.assertIn('#v=1&', url)
                self.open(url)
                self.assertEqual(self.idle()['result']['status'], 'finished')
                self.assertEqual(self.texts(), texts)
                self.assert_picture(options_of(texts), url)

    def test_a_bad_link_shows_its_message_and_keeps_the_panel(self):
        self.open(self.server.url + '#v=1&gamma=3')
        self.assertEqual(self.driver.find_element(By.ID, 'errorText').text, 'link: unknown key "gamma"')
        self.assertEqual(self.texts(), self.driver.execute_script('return velmora.core.defaultTexts()'))

    def test_a_scene_saved_and_opened_gives_the_same_texts(self):
        self.open()
        self.set_field('EditRovX', 'r*cos(s) + "quoted" \\ back')
        self.set_field('EditAlfa', '-12.5')
        texts = self.texts()
        self.driver.find_element(By.ID, 'SaveScene').click()
        saved = self.downloads / 'scene.velmora.json'
        for _ in range(500):
            if saved.exists() and saved.stat().st_size > 0:
                break
            time.sleep(0.01)
        self.open()
        self.driver.find_element(By.ID, 'SceneFile').send_keys(str(saved))
        self.idle()
        self.assertEqual(self.texts(), texts)
        saved.unlink()

    def test_a_bad_scene_file_shows_the_desktops_message_and_changes_nothing(self):
        rows = [('bad.velmora.json', '{"format": "velmora-scene", "version": 2}'),
                ('broken.velmora.json', '{"format": '),
                ('unknown.velmora.json', '{"format": "velmora-scene", "version": 1, "gamma": "1"}')]
        for name, text in rows:
            with self.subTest(name=name):
                path = self.work / name
                path.write_text(text)
                # The desktop's and velmora-render's message, naming the file as given.
                expected = subprocess.run([ARGS.render, '--scene', name, '--json'], cwd=self.work,
                                          capture_output=True, text=True).stderr.strip()
                self.open()
                self.set_field('EditAlfa', '44')
                before = self.texts()
                self.driver.find_element(By.ID, 'SceneFile').send_keys(str(path))
                for _ in range(300):
                    if self.driver.execute_script('return document.getElementById("errorBox").open'):
                        break
                    time.sleep(0.01)
                self.assertEqual(self.driver.find_element(By.ID, 'errorText').text, expected)
                self.assertEqual(self.texts(), before)
                self.assertEqual(self.driver.execute_script('return velmora.latest'), 0)  # nothing ran

    def test_the_self_contained_page_draws_its_scene_from_file_without_a_network(self):
        scene = pathlib.Path(ARGS.scenes) / 'seashell.velmora.json'
        page = self.work / 'seashell.html'
        subprocess.run([ARGS.render, '--scene', str(scene), '--web-page', str(page)], check=True)
        self.driver.execute_cdp_cmd('Network.enable', {})
        self.driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
            'offline': True, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})
        try:
            self.driver.get('about:blank')
            self.driver.get(page.as_uri())
            # The picture first, as a plain image.
            self.assertTrue(self.driver.execute_script(
                'const i = document.getElementById("preview"); return !i || i.src.startsWith("data:image/png")'))
            self.assertEqual(self.idle()['result']['status'], 'finished')
            self.assert_picture(['--scene', str(scene)], 'self-contained page')
            self.assertIsNone(self.driver.execute_script('return document.getElementById("preview")'))
        finally:
            self.driver.execute_cdp_cmd('Network.emulateNetworkConditions', {
                'offline': False, 'latency': 0, 'downloadThroughput': -1, 'uploadThroughput': -1})


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--render', required=True)
    parser.add_argument('--scenes', required=True)
    ARGS, rest = parser.parse_known_args()
    ARGS.render = str(pathlib.Path(ARGS.render).resolve())
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)


if __name__ == '__main__':
    main()
