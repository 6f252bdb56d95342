"""Exploring: the gestures write the desktop's texts, then draw them."""
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from page_case import PageCase, options_of

class ExploreTest(PageCase):
    """Gestures on a panel without roughness, so that the picture depends on
    the texts alone and can be compared after any number of runs."""

    START = '#v=1&rough=0'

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
            # The eye's range, the core's rule: round past 0 (which faults), and
            # the vertical angle stops at its lowest.
            ('arrow right six times', lambda: [self.key(Keys.ARROW_RIGHT) for _ in range(6)], {'EditAlfa': '359.99'}),
            ('arrow up six times', lambda: [self.key(Keys.ARROW_UP) for _ in range(6)], {'EditBeta': '0.5'}),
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
                # The address follows (within its 0.25 s).
                self.driver.execute_async_script(
                    'const done = arguments[0]; const want = "#" + velmora.core.sceneLink(velmora.texts());'
                    'const check = () => location.hash === want ? done() : setTimeout(check, 20); check();')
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

    def test_esc_after_a_drag_from_texts_not_yet_drawn_draws_them(self):
        # The desktop's rule, from the core: the picture from before the
        # press goes back only when it was Start's for the texts put back.
        # Here the panel was typed into after the last run, so Esc draws.
        self.open(self.server.url + self.START)
        self.idle()
        self.set_field('EditRovZ', '3*sin(s)')
        at_press = self.texts()
        self.drag(40, 0, release=False)
        self.idle()
        self.key(Keys.ESCAPE)
        left, top, width = self.canvas_box()
        self.mouse('mouseReleased', left + width / 2 + 40, top + width / 2)
        self.assertEqual(self.idle()['result']['status'], 'finished')
        self.assertEqual(self.texts(), at_press)
        self.assert_picture(options_of(at_press), 'Esc after typing')
