"""The parameters' section: sliders, the rows the formulas read, links with
parameters, reset, Play, and Save Animation's animated PNG against
velmora-render's pictures frame by frame."""
import json
import struct
import subprocess
import time
import urllib.parse
import zlib

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import page_case
import web_page_driver as wd
from page_case import PageCase, options_of

# A torus whose tube radius is K, drawn without roughness so that a picture
# depends on its texts alone, after any number of runs.
K_TORUS = '#v=1&rough=0&x=' + urllib.parse.quote('sin(r)*(4+K*cos(s))', safe='()*')
T_WAVE = '#v=1&rough=0&z=' + urllib.parse.quote('2*sin(s)+T*cos(r)', safe='()*')


def decode_apng(data):
    """[(delay_num, delay_den, RGB bytes)] of an animated 8-bit RGB PNG whose
    frames each cover the whole picture, checking every CRC and sequence number."""
    assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
    at, frames, sequence, plays, count, width, height = 8, [], 0, None, None, 0, 0
    while at < len(data):
        length, kind = struct.unpack('>I4s', data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        assert zlib.crc32(data[at + 4:at + 8 + length]) == struct.unpack('>I', data[at + 8 + length:at + 12 + length])[0], kind
        if kind == b'IHDR':
            width, height, depth, colour = struct.unpack('>IIBB', body[:10])
            assert (depth, colour) == (8, 2)
        elif kind == b'acTL':
            count, plays = struct.unpack('>II', body)
        elif kind == b'fcTL':
            seq, w, h, x, y, num, den, dispose, blend = struct.unpack('>IIIIIHHBB', body)
            assert (seq, w, h, x, y) == (sequence, width, height, 0, 0), (seq, sequence)
            sequence += 1
            frames.append([num, den, b''])
        elif kind == b'IDAT':
            frames[-1][2] += body
        elif kind == b'fdAT':
            assert struct.unpack('>I', body[:4])[0] == sequence
            sequence += 1
            frames[-1][2] += body[4:]
        at += 12 + length
    assert plays == 0 and count == len(frames), (plays, count, len(frames))
    stride = width * 3 + 1
    out = []
    for num, den, z in frames:
        raw = zlib.decompress(z)
        assert len(raw) == stride * height and all(raw[y * stride] == 0 for y in range(height))
        out.append((num, den, b''.join(raw[y * stride + 1:(y + 1) * stride] for y in range(height))))
    return out


class ParamTest(PageCase):
    def param(self, name, part='Value'):
        return self.driver.find_element(By.ID, f'Param{part}_{name}')

    def set_param(self, name, part, text):
        # Typed as a user types: the input event moves the slider.
        self.driver.execute_script(
            'const e = document.getElementById(arguments[0]); e.value = arguments[1];'
            'e.dispatchEvent(new Event("input"));', f'Param{part}_{name}', text)

    def shown_rows(self):
        return self.driver.execute_script(
            'return [..."KNTXYZ"].filter((n) => !document.getElementById("Param_" + n).hidden).join("")')

    def test_a_slider_at_a_value_where_a_formula_fails_notes_the_value(self):
        # Home moves T to 0, where ln(T) fails: the note over the picture
        # names the formula, r, s and T, as the desktop's does.
        link = '#v=2&rough=0&z=' + urllib.parse.quote('2*sin(s)+ln(T)', safe='()*') + '&p.T=0.5'
        self.open(self.server.url + link)
        self.assertEqual(self.idle()['result']['status'], 'finished')
        self.param('T', 'Slider').send_keys(Keys.HOME)
        self.assertNotEqual(self.idle()['result']['status'], 'finished')
        self.assertEqual(self.param('T').get_attribute('value'), '0')
        self.assertEqual(self.driver.find_element(By.ID, 'note').text,
                         'Nep\u0159\u00edpustn\u00fd argument logaritmu \u2014 in z(r,s) at r = 0, s = 3.14, T = 0')

    def test_a_slider_writes_the_cores_value_text_and_draws_it(self):
        # (what, range texts and the value to start from, or None, how the
        # slider moves, value text, position); the values are From + k * Step
        # in doubles, as Python's floats compute them.
        rows = [
            ('three steps right', None, lambda s: s.send_keys(Keys.ARROW_RIGHT * 3), repr(3 * 0.01), 3),
            # The last position gives To exactly, though the step does not divide the range.
            ('End, a step that does not divide', ('0', '2.5', '0.3', '0'), lambda s: s.send_keys(Keys.END), '2.5', 9),
            ('position 7 set, a step that is not whole', ('-1', '2', '0.3', '-1'),
             lambda s: self.driver.execute_script(
                 'arguments[0].value = 7; arguments[0].dispatchEvent(new Event("input"))', s), repr(-1 + 7 * 0.3), 7),
            ('Home', ('0.5', '3', '0.5', '3'), lambda s: s.send_keys(Keys.HOME), '0.5', 0),
        ]
        for what, limits, move, value, position in rows:
            with self.subTest(what):
                self.open(self.server.url + K_TORUS)
                self.idle()
                self.assertEqual(self.shown_rows(), 'K')
                if limits:
                    for part, text in zip(['From', 'To', 'Step', 'Value'], limits):
                        self.set_param('K', part, text)
                slider = self.param('K', 'Slider')
                move(slider)
                self.assertEqual(self.idle()['result']['status'], 'finished')
                self.assertEqual(self.param('K').get_attribute('value'), value)
                self.assertEqual(slider.get_attribute('value'), str(position))
                texts = self.texts()
                self.assertEqual(texts['Params']['K']['value'], value)
                self.assert_picture(options_of(texts), what)

    def test_a_typed_value_moves_the_slider_and_a_bad_range_disables_it(self):
        # (part, text, slider position or the error beside it)
        rows = [('Value', '0.456', '46', ''), ('Value', '7', '100', ''), ('Value', '-3', '0', ''),
                ('Value', '1e999', '100', ''),
                ('Step', '0', None, 'K: the step must be greater than 0'),
                ('To', '-1', None, 'K: to must not be below from'),
                ('Step', '0.000001', None, 'K: more than 100000 steps from 0 to 1')]
        for part, text, position, error in rows:
            with self.subTest(part=part, text=text):
                self.open(self.server.url + K_TORUS)
                self.set_param('K', part, text)
                slider = self.param('K', 'Slider')
                self.assertEqual(self.param('K', 'Error').text, error)
                self.assertEqual(slider.is_enabled(), position is not None)
                if position is not None:
                    self.assertEqual(slider.get_attribute('value'), position)

    def test_the_rows_follow_the_formulas_and_hidden_texts_are_kept(self):
        self.open(self.server.url + '#v=2&p.T=0.5&p.K.range=0:3:0.1')
        self.assertEqual(self.idle()['result']['status'], 'finished')
        self.assertEqual(self.shown_rows(), '')
        self.assertTrue(self.driver.find_element(By.ID, 'ParamsNone').is_displayed())
        # Kept for the link though not shown.
        self.assertIn('p.T=0.5', self.driver.execute_script('return velmora.core.sceneLink(velmora.texts())'))
        field = self.driver.find_element(By.ID, 'EditRovZ')
        field.send_keys('+T*X')
        self.assertEqual(self.shown_rows(), 'TX')
        self.assertEqual(self.param('T').get_attribute('value'), '0.5')
        self.assertEqual(self.param('T', 'Slider').get_attribute('value'), '50')
        self.assertEqual(self.driver.find_element(By.ID, 'SweepParam').get_attribute('value'), 'T')
        # velmora-render's defaults: a 5 s period, 40 ms a frame; 50 frames.
        self.assertEqual([self.driver.find_element(By.ID, i).get_attribute('value')
                          for i in ['PlayPeriod', 'AnimationFrames', 'AnimationFrameMs']], ['5', '50', '40'])
        # The desktop's names: the slider is "Parameter T".
        for name, suffix in [('T', ''), ('T', ' value'), ('T', ' from'), ('X', ' step')]:
            part = {'': 'Slider', ' value': 'Value', ' from': 'From', ' step': 'Step'}[suffix]
            self.assertEqual(self.param(name, part).accessible_name, f'Parameter {name}{suffix}')

    def test_a_link_and_a_web_page_with_parameters_show_them_and_draw_them(self):
        link = T_WAVE + '&p.T=0.75&p.T.range=-1:1:0.25'
        link = link.replace('#v=1', '#v=2')
        self.open(self.server.url + link)
        self.assertEqual(self.idle()['result']['status'], 'finished')
        self.assertEqual(self.shown_rows(), 'T')
        self.assertEqual([self.param('T', p).get_attribute('value') for p in ['Value', 'From', 'To', 'Step', 'Slider']],
                         ['0.75', '-1', '1', '0.25', '7'])
        texts = self.texts()
        self.assert_picture(options_of(texts), link)
        # velmora-render --web-page with --param: the page opens showing them.
        page = self.work / 'param.html'
        subprocess.run([page_case.ARGS.render, '--z', '2*sin(s)+T*cos(r)', '--param', 'T=-0.5',
                        '--param-range', 'T=-2:2:0.5', '--web-page', str(page)], check=True)
        self.driver.get('about:blank')
        self.driver.get(page.as_uri())
        self.assertEqual(self.idle()['result']['status'], 'finished')
        self.assertEqual(self.shown_rows(), 'T')
        self.assertEqual([self.param('T', p).get_attribute('value') for p in ['Value', 'From', 'To', 'Step', 'Slider']],
                         ['-0.5', '-2', '2', '0.5', '3'])
        self.assert_picture(['--z', '2*sin(s)+T*cos(r)', '--param', 'T=-0.5'], 'web page with --param')

    def test_reset_puts_the_parameters_back_and_draws_them(self):
        self.open(self.server.url + K_TORUS.replace('#v=1', '#v=2') + '&p.K=2.5&p.K.range=1:3:0.5&p.N=4')
        self.idle()
        self.driver.find_element(By.ID, 'ResetParams').click()
        self.assertEqual(self.idle()['result']['status'], 'finished')
        texts = self.texts()
        self.assertEqual(texts['Params'], self.driver.execute_script('return velmora.core.defaultTexts().Params'))
        self.assertEqual(self.param('K', 'Slider').get_attribute('value'), '0')
        for _ in range(100):   # the address follows at most every 0.25 s
            if 'p.' not in self.driver.current_url:
                break
            time.sleep(0.01)
        self.assertNotIn('p.', self.driver.current_url)
        self.assert_picture(options_of(texts), 'after reset')

    def test_play_moves_the_parameter_and_esc_stops_it_where_it_is(self):
        self.open(self.server.url + K_TORUS)
        self.idle()
        self.set_param('K', 'Step', '0.1')
        self.driver.find_element(By.ID, 'PlayPeriod').clear()
        self.driver.find_element(By.ID, 'PlayPeriod').send_keys('2')
        self.driver.find_element(By.ID, 'PlayButton').click()
        self.assertEqual(self.driver.find_element(By.ID, 'PlayButton').text, 'Pause')
        seen = set()
        began = time.monotonic()
        while time.monotonic() - began < 1.5:
            seen.add(self.param('K').get_attribute('value'))
            time.sleep(0.05)
        self.assertGreaterEqual(len(seen), 3, seen)   # it advances, picture after picture
        self.driver.find_element(By.ID, 'picture').send_keys(Keys.ESCAPE)
        self.assertEqual(self.driver.find_element(By.ID, 'PlayButton').text, 'Play')
        self.idle()
        stopped = self.param('K').get_attribute('value')
        time.sleep(0.3)
        self.assertEqual(self.param('K').get_attribute('value'), stopped)
        self.assertFalse(self.driver.execute_script('return velmora.playing()'))
        # A bad period is refused with the core's message.
        self.driver.find_element(By.ID, 'PlayPeriod').clear()
        self.driver.find_element(By.ID, 'PlayPeriod').send_keys('0')
        self.driver.find_element(By.ID, 'PlayButton').click()
        self.assertTrue(self.driver.execute_script('return document.getElementById("errorBox").open'))
        self.assertFalse(self.driver.execute_script('return velmora.playing()'))

    def save_animation(self, frames, loop, frame_ms):
        for control, text in [('AnimationFrames', frames), ('AnimationFrameMs', frame_ms)]:
            self.set_field(control, str(text))
        self.driver.execute_script('document.getElementById("PlayLoop").value = arguments[0]', loop)
        for old in self.downloads.glob('*.png'):
            old.unlink()
        self.driver.find_element(By.ID, 'SaveAnimation').click()
        for _ in range(6000):
            done = [p for p in self.downloads.glob('*.png') if p.stat().st_size > 0]
            if done and not self.driver.find_element(By.ID, 'StopAnimation').is_displayed():
                time.sleep(0.2)
                return done[0]
            time.sleep(0.02)
        self.fail('no animation was saved')

    def test_save_animation_gives_velmora_renders_frames(self):
        # (loop, frames, from, to, step): a step that is not whole, both loop modes.
        rows = [('forward', 4, '-0.5', '1.3', '0.3'), ('forward-and-back', 3, '0', '0.7', '0.1')]
        for loop, frames, low, high, step in rows:
            with self.subTest(loop=loop):
                self.open(self.server.url + T_WAVE)
                self.idle()
                for part, text in [('From', low), ('To', high), ('Step', step)]:
                    self.set_param('T', part, text)
                texts = self.texts()
                path = self.save_animation(frames, loop, 70)
                decoded = decode_apng(path.read_bytes())
                webp = self.work / 'animation.webp'
                report = subprocess.run(
                    [page_case.ARGS.render, *options_of(texts), '--animate', f'T={low}:{high}', '--frames', str(frames),
                     '--loop', loop, '--frame-ms', '70', '--json', '-o', str(webp)],
                    check=True, capture_output=True, text=True).stdout
                values = json.loads(report)['values']
                self.assertEqual(len(decoded), len(values))
                for f, ((num, den, rgb), value) in enumerate(zip(decoded, values)):
                    self.assertEqual((num, den), (70, 1000))
                    expected = wd.render(page_case.ARGS.render, [*options_of(texts), '--param', f'T={value}'],
                                         self.work)
                    self.assertTrue(rgb == expected, f'{loop}: frame {f} (T = {value}) differs from velmora-render')
                # The file carries its first frame's scene: velmora-render
                # draws that frame from it.
                first = self.work / 'first-frame.png'
                subprocess.run([page_case.ARGS.render, '--scene', str(path), '-o', str(first)], check=True)
                self.assertTrue(wd.decode_png(first.read_bytes())[2] == decoded[0][2],
                                f'{loop}: the scene the file carries is not its first frame\'s')

    def test_save_animation_refuses_bad_settings_with_a_message(self):
        # velmora-render's word on 720 frames there and back at 500 x 500.
        over = subprocess.run([page_case.ARGS.render, '--animate', 'T=0:1', '--frames', '720', '--loop',
                               'forward-and-back', '-o', str(self.work / 'over.webp')],
                              capture_output=True, text=True).stderr.splitlines()[0]
        self.assertTrue(over.startswith('velmora-render: an animation of 1438 frames'), over)
        # (fields and their texts, the message: velmora-render's rules for
        # --frames, --frame-ms, its values and its memory limit)
        plan = 'Save Animation: '   # refused before anything is drawn
        rows = [({'AnimationFrames': '1'}, plan + 'Frames takes a whole number of frames from 2 to 720, not "1"'),
                ({'AnimationFrames': '2.5'}, plan + 'Frames takes a whole number of frames from 2 to 720, not "2.5"'),
                ({'AnimationFrameMs': '60001'},
                 plan + 'Frame ms takes a whole number of milliseconds from 1 to 60000, not "60001"'),
                ({'ParamFrom_T': '1e999'}, plan + 'Floating point overflow'),
                ({'AnimationFrames': '720', 'PlayLoop': 'forward-and-back'}, plan + over[len('velmora-render: '):]),
                # Values beyond a double, found as the frames are drawn, in velmora-render's words.
                ({'ParamFrom_T': '-1.7e308', 'ParamTo_T': '1.7e308'}, subprocess.run(
                    [page_case.ARGS.render, '--animate', 'T=-1.7e308:1.7e308', '--frames', '50', '-o',
                     str(self.work / 'over.webp')], capture_output=True, text=True).stderr.strip())]
        for fields, message in rows:
            with self.subTest(fields=fields):
                self.open(self.server.url + T_WAVE)
                self.idle()
                for field, text in fields.items():
                    self.set_field(field, text)
                self.driver.find_element(By.ID, 'SaveAnimation').click()
                for _ in range(1000):
                    if self.driver.execute_script('return document.getElementById("errorBox").open'):
                        break
                    time.sleep(0.01)
                self.assertEqual(self.driver.find_element(By.ID, 'errorText').text, message)
                self.assertFalse(self.driver.find_element(By.ID, 'StopAnimation').is_displayed())

    def test_a_frame_that_fails_gives_velmora_renders_message_and_no_file(self):
        formula = '2*sin(s)+ln(T)'
        # Drawn at T = 0.5; the animation from 0 fails on its first frame.
        self.open(self.server.url + '#v=2&rough=0&z=' + urllib.parse.quote(formula, safe='()*') + '&p.T=0.5')
        self.idle()
        for old in self.downloads.glob('*.png'):
            old.unlink()
        self.set_field('AnimationFrames', '3')
        self.driver.find_element(By.ID, 'SaveAnimation').click()
        for _ in range(3000):
            if self.driver.execute_script('return document.getElementById("errorBox").open'):
                break
            time.sleep(0.01)
        expected = subprocess.run(
            [page_case.ARGS.render, '--z', formula, '--rough', '0', '--param', 'T=0.5', '--animate', 'T=0:1', '--frames', '3',
             '-o', str(self.work / 'failing.webp')], capture_output=True, text=True).stderr.strip()
        self.assertEqual(self.driver.find_element(By.ID, 'errorText').text, expected)
        self.assertIn('animation frame 1 of 3', expected)
        self.assertTrue(self.driver.find_element(By.ID, 'SaveAnimation').is_enabled())
        self.assertEqual(list(self.downloads.glob('*.png')), [])

    def test_stop_animation_ends_it_and_saves_nothing(self):
        self.open(self.server.url + T_WAVE)
        self.idle()
        for old in self.downloads.glob('*.png'):
            old.unlink()
        self.set_field('AnimationFrames', '720')
        self.driver.find_element(By.ID, 'SaveAnimation').click()
        self.assertFalse(self.driver.find_element(By.ID, 'SaveAnimation').is_enabled())
        for _ in range(1000):   # a frame or two drawn first
            if self.driver.execute_script('return document.getElementById("AnimationProgress").value') >= 1:
                break
            time.sleep(0.01)
        self.driver.find_element(By.ID, 'StopAnimation').click()
        self.assertEqual(self.driver.find_element(By.ID, 'AnimationNote').text, 'Animation stopped')
        self.assertTrue(self.driver.find_element(By.ID, 'SaveAnimation').is_enabled())
        self.assertFalse(self.driver.find_element(By.ID, 'AnimationProgress').is_displayed())
        time.sleep(0.5)
        self.assertEqual(list(self.downloads.glob('*.png')), [])

    def test_file_names_follow_the_scenes_title(self):
        self.open()
        self.idle()
        scene = self.work / 'titled.velmora.json'
        scene.write_text('{"format": "velmora-scene", "version": 1, "title": "My  Torus", "z": "2*sin(s)+T*cos(r)"}')
        self.driver.find_element(By.ID, 'SceneFile').send_keys(str(scene))
        self.idle()
        self.set_field('AnimationFrames', '2')
        for button, name in [('SaveScene', 'my-torus.velmora.json'), ('SavePicture', 'my-torus.png'),
                             ('SaveAnimation', 'my-torus-T.png')]:
            with self.subTest(button=button):
                saved = self.downloads / name
                self.driver.find_element(By.ID, button).click()
                for _ in range(3000):
                    if saved.exists() and saved.stat().st_size > 0:
                        break
                    time.sleep(0.01)
                self.assertTrue(saved.exists(), name)
                saved.unlink()
