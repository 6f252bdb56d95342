"""The page's pictures equal velmora-render's, and a slow run stays stoppable."""
import pathlib
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import Select

import page_case
import web_page_driver as wd
from page_case import PageCase

class PictureTest(PageCase):
    def test_default_panel(self):
        self.open()
        self.assertEqual(self.start()['result']['status'], 'finished')
        self.assert_picture([], 'default panel')

    def test_gallery(self):
        scenes = sorted(pathlib.Path(page_case.ARGS.scenes).glob('*.velmora.json'))
        self.assertEqual(len(scenes), 20)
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


class PanelTest(PageCase):
    def test_focus_goes_in_the_desktops_order(self):
        self.open()
        self.driver.execute_script('document.getElementById("Start_Button").focus()')
        order = []
        for _ in range(19):
            order.append(self.driver.execute_script('return document.activeElement.id'))
            self.driver.switch_to.active_element.send_keys(Keys.TAB)
        # The desktop's order; the disabled EditY2 is skipped, Stop stands where Exit stood.
        self.assertEqual(order, ['Start_Button', 'EditAlfa', 'EditBeta', 'EditX1', 'EditX2', 'EditY1', 'Stop_Button',
                                 'EditR1', 'EditR2', 'EditS1', 'EditS2', 'EditRovX', 'EditRovY', 'EditRovZ', 'EditD',
                                 'EditRough', 'CheckDisp', 'EditAlfaLight', 'EditBetaLight'])

    def test_leaving_a_window_field_sets_y2(self):
        rows = [('EditX1', '0', '0.00', None), ('EditX2', '-9', '-9.00', None), ('EditY1', '0.125', '14.13', None),
                ('EditX2', '1e400', '7.00', 'Floating point overflow')]
        for control, text, y2, error in rows:
            with self.subTest(control=control, text=text):
                self.open()
                # Typed without leaving the field, then Tab.
                self.set_field(control, text)
                self.driver.execute_script('document.getElementById(arguments[0]).focus()', control)
                self.driver.find_element(By.ID, control).send_keys(Keys.TAB)
                if error:
                    self.assertEqual(self.driver.find_element(By.ID, 'errorText').text, error)
                self.assertEqual(self.driver.find_element(By.ID, 'EditY2').get_attribute('value'), y2)
