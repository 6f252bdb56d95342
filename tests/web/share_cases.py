"""Sharing: the picture as SVG and the surface as STL and OBJ, links and
scenes that carry the noise, the bare figure and the embed code."""
import json
import pathlib
import re
import subprocess
import time

from selenium.common.exceptions import NoAlertPresentException
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import page_case
import web_page_driver as wd
from page_case import PageCase, options_of

# The clipboard's text, once a Copy button has said "Copied".
READ_CLIPBOARD = '''
const done = arguments[arguments.length - 1];
navigator.clipboard.readText().then(done, (e) => done('refused: ' + e));
'''



def without_scene(data):
    """A file's bytes without the scene it carries: an SVG's metadata
    element, an OBJ's header between its markers."""
    data = re.sub(rb'<metadata>.*?</metadata>', b'', data, flags=re.S)
    return re.sub(rb'# velmora-scene begin\n.*?# velmora-scene end\n', b'', data, flags=re.S)

class ShareTest(PageCase):
    def saved(self, button, name):
        """The bytes of the file a button downloads under name."""
        path = self.downloads / name
        if path.exists():
            path.unlink()
        self.driver.find_element(By.ID, button).click()
        for _ in range(1000):
            if path.exists() and path.stat().st_size > 0:
                break
            time.sleep(0.01)
        self.assertTrue(path.exists(), f'{button}: nothing saved as {name}')
        data = path.read_bytes()
        path.unlink()
        return data

    def rendered(self, options, name):
        """velmora-render's file for these options, -o name."""
        path = self.work / name
        subprocess.run([page_case.ARGS.render, *options, '-o', str(path)], check=True, capture_output=True)
        return path.read_bytes()

    def error_box(self):
        for _ in range(500):
            if self.driver.execute_script('return document.getElementById("errorBox").open'):
                return self.driver.find_element(By.ID, 'errorText').text
            time.sleep(0.01)
        return None

    def allow_clipboard(self, url):
        origin = re.match(r'https?://[^/]+', url).group(0)
        self.driver.execute_cdp_cmd('Browser.grantPermissions', {
            'origin': origin, 'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})

    def copied(self, button):
        """What a Copy button puts on the clipboard."""
        self.allow_clipboard(self.driver.current_url)
        element = self.driver.find_element(By.ID, button)
        caption = element.text
        element.click()
        for _ in range(300):
            if element.text == 'Copied':
                break
            time.sleep(0.01)
        self.assertEqual(element.text, 'Copied', caption)
        return self.driver.execute_async_script(READ_CLIPBOARD)

    def test_svg_stl_and_obj_are_velmora_renders_files(self):
        torus = (pathlib.Path(page_case.ARGS.scenes) / 'torus.velmora.json').resolve()

        def open_torus():
            self.driver.find_element(By.ID, 'SceneFile').send_keys(str(torus))
            self.idle()

        def drag_and_put_back():
            # Esc puts Start's picture back: the worker has drawn the drag
            # since, so the SVG comes from the same texts drawn again.
            self.start()
            self.drag(30, 10, release=False)
            self.idle()
            self.driver.find_element(By.ID, 'picture').send_keys(Keys.ESCAPE)
            left, top, width = self.canvas_box()
            self.mouse('mouseReleased', left + width / 2 + 30, top + width / 2 + 10)
            self.driver.execute_async_script('requestAnimationFrame(() => requestAnimationFrame(arguments[0]))')
            self.assertEqual(self.texts()['EditAlfa'], '30')

        def new_worker():
            # A worker started again (as a stop starts one) holds no run.
            self.set_field('EditRovZ', 'cos(r)*s')
            self.start()
            self.driver.execute_script('velmora.runner.restart()')

        # (what, what is done first, the files' stem)
        rows = [('first visit', lambda: None, 'velmora'), ('a scene with a title', open_torus, 'torus'),
                ('a picture put back by Esc', drag_and_put_back, 'velmora'),
                ('a worker started again', new_worker, 'velmora')]
        for what, before, stem in rows:
            with self.subTest(what=what):
                self.open()
                self.idle()
                before()
                texts = self.texts()
                self.assertFalse(self.driver.execute_script('return document.getElementById("errorBox").open'))
                for button, extension in [('SaveSvg', '.svg'), ('SaveStl', '.stl'), ('SaveObj', '.obj')]:
                    page = self.saved(button, stem + extension)
                    # The shape is the texts': velmora-render's file for them,
                    # the scene each carries aside (an STL carries none).
                    self.assertEqual(without_scene(page), without_scene(self.rendered(options_of(texts), 'render' + extension)),
                                     f'{what}: {button} differs from velmora-render -o out{extension}')
                    # And the whole file, its scene too, is what velmora-render
                    # writes from the scene the file carries.
                    if extension != '.stl':
                        carried = self.work / ('page' + extension)
                        carried.write_bytes(page)
                        self.assertEqual(page, self.rendered(['--scene', str(carried)], 'again' + extension),
                                         f'{what}: {button} is not velmora-render\'s file of its own scene')

    def test_svg_stl_and_obj_say_what_went_wrong(self):
        # A formula that fails: the mesh names it as velmora-render does, and
        # a picture whose run did not finish has no SVG.
        self.open()
        self.idle()
        self.set_field('EditS1', '0')
        self.set_field('EditRovZ', 'ln(s)')
        texts = self.texts()
        said = subprocess.run([page_case.ARGS.render, *options_of(texts), '-o', str(self.work / 'f.stl')],
                              capture_output=True, text=True).stderr.strip()
        self.assertIn('in formula z at r = 0, s = 0', said)
        for button in ['SaveStl', 'SaveObj']:
            with self.subTest(button=button):
                self.driver.find_element(By.ID, button).click()
                self.assertEqual(self.error_box(), said)
                self.driver.find_element(By.CSS_SELECTOR, '#errorBox button').click()
        self.start()  # ends in the error box
        self.assertIsNotNone(self.error_box())
        self.driver.find_element(By.CSS_SELECTOR, '#errorBox button').click()
        self.driver.find_element(By.ID, 'SaveSvg').click()
        self.assertEqual(self.error_box(),
                         'nothing written to velmora.svg: a picture\'s SVG is written only when its run finishes')
        self.assertEqual(list(self.downloads.glob('velmora.*')), [])

    def test_a_copied_link_draws_the_same_grain(self):
        # Start moves the noise on, a drag draws from where Start left it:
        # the link must say where, or a new page draws another grain.
        self.open(self.server.url + '#v=1&rough=40')
        self.idle()
        self.start()
        self.drag(24, -8)
        self.idle()
        shown = wd.canvas_rgb(self.driver)
        link = self.copied('CopyLink')
        self.assertRegex(link, r'^http://[^#]+#v=2&alfa=18&beta=21&rough=40&noise=[0-9a-f]{16}$')
        self.open(link)
        self.assertEqual(self.idle()['result']['status'], 'finished')
        self.assertTrue(wd.canvas_rgb(self.driver) == shown, 'the link drew another grain')
        # Start draws it again, the same.
        self.start()
        self.assertTrue(wd.canvas_rgb(self.driver) == shown, 'Start after the link drew another grain')
        # The link put into the address of a page whose noise has moved on.
        self.open()
        self.idle()
        self.start()
        self.driver.execute_script('location.hash = arguments[0]', link.split('#', 1)[1])
        for _ in range(500):
            if self.texts()['EditAlfa'] == '18':
                break
            time.sleep(0.01)
        self.assertEqual(self.idle()['result']['status'], 'finished')
        self.assertTrue(wd.canvas_rgb(self.driver) == shown, 'the link in the address drew another grain')
        # Without the key the noise goes on from where a new page has it.
        self.open(re.sub(r'&noise=[0-9a-f]{16}', '', link).replace('#v=2&', '#v=1&'))
        self.idle()
        theirs = wd.canvas_rgb(self.driver)
        differ = sum(1 for i in range(0, len(shown), 3) if shown[i:i + 3] != theirs[i:i + 3])
        self.assertGreater(differ, 1000, 'the noise made no difference: the case shows nothing')

    def test_save_picture_is_velmora_renders_picture_of_the_saved_scene(self):
        self.open(self.server.url + '#v=1&rough=40&disp=1')
        self.idle()
        self.start()
        self.drag(-16, 12)
        self.idle()
        scene = self.saved('SaveScene', 'scene.velmora.json')
        self.assertRegex(json.loads(scene)['noise'], r'^[0-9a-f]{16}$')
        (self.work / 'saved.velmora.json').write_bytes(scene)
        picture = wd.decode_png(self.saved('SavePicture', 'velmora.png'))[2]
        self.assertTrue(picture == wd.render(page_case.ARGS.render, ['--scene', str(self.work / 'saved.velmora.json')],
                                             self.work), 'velmora-render drew the saved scene with another grain')
        # Texts changed since the picture was drawn: the scene holds the texts alone.
        self.set_field('EditAlfa', '12')
        self.assertNotIn('noise', json.loads(self.saved('SaveScene', 'scene.velmora.json')))

    # ---- Embedding ----

    def published(self, page_file, snippet):
        """A folder as a web server would hold it: the page file and a
        document holding the snippet, served; the server and the
        document's address."""
        folder = self.work / 'published'
        folder.mkdir(exist_ok=True)
        (folder / 'page.html').write_bytes(page_file.read_bytes())
        (folder / 'notes.html').write_text(
            f'<!DOCTYPE html><html><body style="margin:0"><p>Course notes</p>{snippet}</body></html>')
        server = wd.Server(folder)
        return server, server.url.replace('/index.html', '/notes.html')

    def frame_layout(self):
        """In the frame: the picture's box, the page's size, what shows."""
        return self.driver.execute_script('''
            const box = document.getElementById("picture").getBoundingClientRect();
            const shown = (id) => { const e = document.getElementById(id); return !!e && e.offsetParent !== null; };
            return {top: box.top, left: box.left, bottom: box.bottom, right: box.right,
                    height: document.documentElement.scrollHeight, width: document.documentElement.scrollWidth,
                    panel: shown("panel"), params: shown("Params"), files: shown("SaveScene"),
                    embed: shown("CopyEmbed"), framed: document.documentElement.classList.contains("framed"),
                    autofocus: document.querySelectorAll("[autofocus]").length}''')

    def frame_size(self, snippet):
        attributes = dict(re.findall(r'(\w[\w-]*)="([^"]*)"', snippet))
        return int(attributes['width']), int(attributes['height']), attributes

    def test_a_bare_figure_is_the_picture_and_its_gestures(self):
        scene = (pathlib.Path(page_case.ARGS.scenes) / 'torus.velmora.json').resolve()
        page = self.work / 'torus-view.html'
        subprocess.run([page_case.ARGS.render, '--scene', str(scene), '--web-page', str(page), '--embed', 'view'],
                       check=True)
        server = wd.Server(self.work)
        try:
            # Its author opens it: the picture at the top and one button.
            self.open(server.url.replace('/index.html', '/' + page.name))
            self.assertEqual(self.idle()['result']['status'], 'finished')
            self.assert_picture(['--scene', str(scene)], 'bare figure')
            self.driver.save_screenshot(str(self.work / 'bare-figure.png'))
            layout = self.frame_layout()
            self.assertEqual((layout['top'], layout['left'], layout['right'], layout['bottom']), (0, 0, 500, 500))
            self.assertEqual((layout['panel'], layout['params'], layout['files'], layout['embed']),
                             (False, False, False, True))
            # A drag turns it.
            self.drag(20, 0)
            self.idle()
            self.assertEqual(self.texts()['EditAlfa'], '20')  # the scene's 30, 10 degrees round
            turned = self.work / 'turned.velmora.json'
            turned.write_text(self.driver.execute_script(
                'return velmora.core.writeScene(velmora.texts(), "", "", "t", velmora.drawnNoise()).text'))
            self.assert_picture(['--scene', str(turned)], 'bare figure turned')
            snippet = self.copied('CopyEmbed')
        finally:
            server.close()
        width, height, attributes = self.frame_size(snippet)
        self.assertEqual((width, height), (500, 500))
        self.assertTrue(attributes['src'].startswith('torus-view.html#v=2&amp;'), attributes['src'])
        self.assertEqual(attributes['allow'], 'clipboard-write')
        self.assertTrue(snippet.startswith('<!-- '), snippet)
        # Published beside course notes: the frame holds the picture alone,
        # at its top, nothing to scroll.
        snippet = snippet.replace('torus-view.html', 'page.html')
        server, notes = self.published(page, snippet)
        try:
            for what, url in [('same origin', notes), ('another origin', notes.replace('127.0.0.1', 'localhost'))]:
                with self.subTest(what=what):
                    if what == 'another origin':
                        # The frame's page from another host than the notes'.
                        base = notes.rsplit('/', 1)[0]
                        (pathlib.Path(self.work / 'published' / 'notes.html')).write_text(
                            '<!DOCTYPE html><html><body style="margin:0"><p>Course notes</p>'
                            + snippet.replace('src="page.html', f'src="{base}/page.html') + '</body></html>')
                    self.driver.get('about:blank')
                    self.driver.get(url)
                    self.driver.switch_to.frame(self.driver.find_element(By.TAG_NAME, 'iframe'))
                    for _ in range(500):
                        if self.driver.execute_script('return !!(window.velmora && window.velmora.runner.ready)'):
                            break
                        time.sleep(0.01)
                    self.idle()
                    layout = self.frame_layout()
                    self.assertEqual((layout['top'], layout['left'], layout['height'], layout['width']),
                                     (0, 0, 500, 500), layout)
                    self.assertEqual((layout['embed'], layout['framed'], layout['autofocus']), (False, True, 0))
                    self.driver.switch_to.default_content()
                    self.driver.save_screenshot(str(self.work / f'bare-figure-framed-{what.split()[0]}.png'))
        finally:
            self.driver.switch_to.default_content()
            server.close()

    def test_the_whole_pages_frame_shows_the_picture_first(self):
        scene = (pathlib.Path(page_case.ARGS.scenes) / 'seashell.velmora.json').resolve()
        page = self.work / 'seashell.html'
        subprocess.run([page_case.ARGS.render, '--scene', str(scene), '--web-page', str(page)], check=True)
        # Copied from the file itself: the src is its name, never file://.
        self.driver.get('about:blank')
        self.driver.get(page.as_uri())
        self.idle()
        self.driver.save_screenshot(str(self.work / 'full-page.png'))
        self.driver.execute_cdp_cmd('Browser.grantPermissions', {
            'permissions': ['clipboardReadWrite', 'clipboardSanitizedWrite']})
        element = self.driver.find_element(By.ID, 'CopyEmbed')
        element.click()
        # Where the browser refuses the clipboard, the page offers the text
        # to copy by hand.
        snippet = None
        for _ in range(300):
            if element.text == 'Copied':
                snippet = self.driver.execute_async_script(READ_CLIPBOARD)
                break
            try:
                alert = self.driver.switch_to.alert
                snippet = alert.text
                alert.dismiss()
                break
            except NoAlertPresentException:
                time.sleep(0.01)
        self.assertIsNotNone(snippet)
        iframe = snippet[snippet.index('<iframe'):]
        self.assertNotIn('file:', snippet)
        width, height, attributes = self.frame_size(iframe)
        self.assertTrue(attributes['src'].startswith('seashell.html#v='), attributes['src'])
        self.assertEqual(attributes['allow'], 'clipboard-write')
        server, notes = self.published(page, snippet.replace('seashell.html', 'page.html'))
        try:
            self.driver.get('about:blank')
            self.driver.get(notes)
            self.driver.switch_to.frame(self.driver.find_element(By.TAG_NAME, 'iframe'))
            self.idle()
            layout = self.frame_layout()
            # The picture first, whole, and the buttons under it, in the frame.
            self.assertLessEqual(layout['top'], 12, layout)
            self.assertLessEqual(layout['bottom'], height, layout)
            bottom = self.driver.execute_script(
                'return document.querySelector(".files").getBoundingClientRect().bottom')
            self.assertLessEqual(bottom, height, layout)
            self.assertEqual((layout['framed'], layout['autofocus']), (True, 0))
            self.assert_picture(['--scene', str(scene)], 'the whole page in a frame')
            self.driver.switch_to.default_content()
            self.driver.save_screenshot(str(self.work / 'full-page-framed.png'))
        finally:
            self.driver.switch_to.default_content()
            server.close()
