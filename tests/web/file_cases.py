"""Links, scene files and the self-contained page."""
import pathlib
import subprocess
import time

from selenium.webdriver.common.by import By

import page_case
from page_case import PageCase, options_of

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

    def test_a_fragment_that_is_no_link_shows_the_defaults_drawn(self):
        # A first visit draws at once; an anchor of another page, or none,
        # means the defaults, with no message.
        for fragment in ['', '#', '#top']:
            with self.subTest(fragment=fragment):
                self.open(self.server.url + fragment)
                self.assertEqual(self.idle()['result']['status'], 'finished')
                self.assertFalse(self.driver.execute_script('return document.getElementById("errorBox").open'))
                defaults = self.driver.execute_script('return velmora.core.defaultTexts()')
                self.assertEqual(self.texts(), defaults)
                self.assert_picture(options_of(defaults), f'first visit {fragment!r}')
                # The picture says what it shows, in the core's words.
                described = self.driver.execute_script(
                    'return document.getElementById(document.getElementById("picture")'
                    '.getAttribute("aria-describedby")).textContent')
                self.assertTrue(described.startswith('The surface x(r,s) = sin(r)*(4+2*cos(s)), '), described)
                self.assertIn('seen from 30\u00b0 round and 25\u00b0 up at distance 15', described)
        # Back to a fragment that is no link, from a link: the defaults again.
        self.open(self.server.url + '#v=1&alfa=50')
        self.idle()
        self.driver.execute_script('location.hash = "#top"')
        for _ in range(500):
            if self.texts()['EditAlfa'] == '30':
                break
            time.sleep(0.01)
        self.idle()
        self.assertFalse(self.driver.execute_script('return document.getElementById("errorBox").open'))
        self.assertEqual(self.texts()['EditAlfa'], '30')

    def test_copy_link_says_copied(self):
        self.open()
        self.idle()
        self.driver.execute_cdp_cmd('Browser.grantPermissions', {
            'origin': self.server.url.split('/index.html')[0],
            'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
        for button in ['CopyLink', 'CopyEmbed']:
            with self.subTest(button=button):
                element = self.driver.find_element(By.ID, button)
                caption = element.text
                element.click()
                for _ in range(300):
                    if element.text == 'Copied':
                        break
                    time.sleep(0.01)
                self.assertEqual(element.text, 'Copied')
                for _ in range(400):
                    if element.text == caption:
                        break
                    time.sleep(0.01)
                self.assertEqual(element.text, caption)

    def test_a_scene_with_noise_draws_velmora_renders_grain(self):
        # The noise moved on by a run first; the scene's "noise" puts it back
        # where the scene says, so the picture is velmora-render's.
        scene = pathlib.Path(self.work) / 'grain.velmora.json'
        scene.write_text('{"format": "velmora-scene", "version": 2, "rough": "40", '
                         '"noise": "0123456789abcdef"}')
        self.open()
        self.idle()
        self.start()
        for _ in range(2):
            self.driver.find_element(By.ID, 'SceneFile').send_keys(str(scene))
            self.assertEqual(self.idle()['result']['status'], 'finished')
            self.assert_picture(['--scene', str(scene)], 'a scene with noise')

    def test_a_picture_velmora_render_wrote_opens_as_its_scene(self):
        # The PNG carries its scene and noise start: the page shows its texts
        # and draws velmora-render's very pixels, whatever ran before; Save
        # Picture's PNG carries the scene again, which velmora-render draws
        # to the same file.
        scene = self.work / 'ring-start.velmora.json'
        scene.write_text('{"format": "velmora-scene", "version": 2, "title": "Ring", "notes": "a <note> ]]>", '
                         '"rough": "40", "x": "sin(r)*(3+cos(s))", "noise": "00000000deadbeef"}', encoding='utf-8')
        picture = self.work / 'ring-by-render.png'
        subprocess.run([page_case.ARGS.render, '--scene', str(scene), '-o', str(picture)], check=True)
        self.open()
        self.idle()
        self.start()
        self.driver.find_element(By.ID, 'SceneFile').send_keys(str(picture))
        self.assertEqual(self.idle()['result']['status'], 'finished')
        self.assertEqual(self.texts()['EditRovX'], 'sin(r)*(3+cos(s))')
        self.assertEqual(self.texts()['EditRough'], '40')
        self.assert_picture(['--scene', str(picture)], 'a picture opened as its scene')
        saved = self.downloads / 'ring.png'
        if saved.exists():
            saved.unlink()
        self.driver.find_element(By.ID, 'SavePicture').click()
        for _ in range(500):
            if saved.exists() and saved.stat().st_size > 0:
                break
            time.sleep(0.01)
        again = self.work / 'ring-again.png'
        subprocess.run([page_case.ARGS.render, '--scene', str(saved), '-o', str(again)], check=True)
        self.assertEqual(again.read_bytes(), picture.read_bytes())
        saved.unlink()

    def test_save_scene_keeps_the_opened_scenes_title_and_notes(self):
        self.open()
        self.idle()
        scene = sorted(pathlib.Path(page_case.ARGS.scenes).glob('*.velmora.json'))[0]
        self.driver.find_element(By.ID, 'SceneFile').send_keys(str(scene))
        self.idle()
        self.set_field('EditAlfa', '41')
        # Offered under the name of the scene's title, as the gallery's files are named.
        saved = self.downloads / scene.name
        if saved.exists():
            saved.unlink()
        self.driver.find_element(By.ID, 'SaveScene').click()
        for _ in range(500):
            if saved.exists() and saved.stat().st_size > 0:
                break
            time.sleep(0.01)
        import json
        written, opened = json.loads(saved.read_text()), json.loads(scene.read_text())
        self.assertEqual(written.get('title'), opened.get('title'))
        self.assertEqual(written.get('notes'), opened.get('notes'))
        self.assertEqual(written['alfa'], '41')
        saved.unlink()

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
        rows = [('bad.velmora.json', '{"format": "velmora-scene", "version": 3}'),
                ('broken.velmora.json', '{"format": '),
                ('unknown.velmora.json', '{"format": "velmora-scene", "version": 1, "gamma": "1"}')]
        for name, text in rows:
            with self.subTest(name=name):
                path = self.work / name
                path.write_text(text)
                # The desktop's and velmora-render's message, naming the file as given.
                expected = subprocess.run([page_case.ARGS.render, '--scene', name, '--json'], cwd=self.work,
                                          capture_output=True, text=True).stderr.strip()
                self.open()
                self.idle()  # the first visit's picture
                self.set_field('EditAlfa', '44')
                before = self.texts()
                latest = self.driver.execute_script('return velmora.latest')
                self.driver.find_element(By.ID, 'SceneFile').send_keys(str(path))
                for _ in range(300):
                    if self.driver.execute_script('return document.getElementById("errorBox").open'):
                        break
                    time.sleep(0.01)
                self.assertEqual(self.driver.find_element(By.ID, 'errorText').text, expected)
                self.assertEqual(self.texts(), before)
                self.assertEqual(self.driver.execute_script('return velmora.latest'), latest)  # nothing ran

    def test_the_self_contained_page_draws_its_scene_from_file_without_a_network(self):
        scene = pathlib.Path(page_case.ARGS.scenes) / 'seashell.velmora.json'
        page = self.work / 'seashell.html'
        subprocess.run([page_case.ARGS.render, '--scene', str(scene), '--web-page', str(page)], check=True)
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
