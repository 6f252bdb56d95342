"""What every browser test starts from: a served page, one Chromium, a fresh
page per case, and velmora-render's picture for the same texts."""
import pathlib
import time
import unittest

from selenium.webdriver.common.by import By

import web_page_driver as wd

# The command line (browser_test.py sets it): page, render, scenes.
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
    for name, param in texts.get('Params', {}).items():
        if param['value'] != '0':
            options += ['--param', f'{name}={param["value"]}']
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

    # Mouse gestures on the picture, as the browser's input sends them.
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
