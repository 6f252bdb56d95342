#!/usr/bin/env python3
"""Makes the web page from web/page and the compiled module.

Writes, under --out:
  page/                       the page as files, to be served (scripts/web.sh)
  velmora.html                the self-contained page: one file, everything
                              inlined, working from file:// with no network
  velmora-page-template.html  the same with two markers for velmora-render
                              --web-page to fill in (a scene and its picture)
"""
import argparse
import base64
import json
import pathlib
import re
import shutil

# The modules in the order the bundle needs them (each after its imports).
MODULES = ['gallery.js', 'assets.js', 'runner.js', 'explore.js', 'files.js', 'params.js', 'main.js']
PRELOAD_MARKER = '<!--VELMORA-PRELOAD-->'
PREVIEW_MARKER = '<!--VELMORA-PREVIEW-->'


def gallery_module(scenes_dir):
    scenes = []
    for path in sorted(pathlib.Path(scenes_dir).glob('*.velmora.json')):
        text = path.read_text(encoding='utf-8')
        scenes.append({'file': path.name, 'title': json.loads(text).get('title', path.name), 'text': text})
    return ('// The gallery: the scenes of scenes/, made by make_page.py.\n'
            f'export const gallery = {json.dumps(scenes, indent=1)};\n')


def bundle(sources):
    """One classic script from the modules: imports dropped, exports made plain.
    The modules share one scope there, so their top-level names must differ."""
    out = []
    seen = {}
    for name in MODULES:
        for top in re.findall(r'^(?:export )?(?:async )?(?:const|let|function|class) (\w+|\$)', sources[name], re.M):
            if top in seen:
                raise SystemExit(f'make_page.py: "{top}" is declared in both {seen[top]} and {name}')
            seen[top] = name
        text = sources[name]
        text = re.sub(r'^import .*?;\n', '', text, flags=re.M)
        text = re.sub(r'^export ', '', text, flags=re.M)
        out.append(f'// {name}\n{text}')
    return '(() => {\n"use strict";\n' + '\n'.join(out) + '\n})();\n'


def inline_script(kind, element_id, text):
    # Nothing inside may end the element early.
    text = text.replace('</script', '<\\/script')
    return f'<script type="{kind}" id="{element_id}">\n{text}\n</script>\n'


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True)
    parser.add_argument('--scenes', required=True)
    parser.add_argument('--module', required=True, help='the module\'s .js; its .wasm lies beside it')
    parser.add_argument('--out', required=True)
    args = parser.parse_args()

    page_dir = pathlib.Path(args.page)
    out = pathlib.Path(args.out)
    served = out / 'page'
    served.mkdir(parents=True, exist_ok=True)
    module_js = pathlib.Path(args.module)
    module_wasm = module_js.with_suffix('.wasm')

    sources = {p.name: p.read_text(encoding='utf-8') for p in page_dir.glob('*.js')}
    sources['gallery.js'] = gallery_module(args.scenes)
    for name, text in sources.items():
        (served / name).write_text(text, encoding='utf-8')
    shutil.copyfile(page_dir / 'style.css', served / 'style.css')
    shutil.copyfile(module_js, served / 'velmora_web.js')
    shutil.copyfile(module_wasm, served / 'velmora_web.wasm')
    html = (page_dir / 'index.html').read_text(encoding='utf-8')
    (served / 'index.html').write_text(html.replace(PREVIEW_MARKER, '').replace('<!--VELMORA-STYLE-->\n', '')
                                       .replace('<!--VELMORA-SCRIPTS-->\n', ''), encoding='utf-8')

    # The self-contained page.
    css = (page_dir / 'style.css').read_text(encoding='utf-8')
    one = html.replace('<link rel="stylesheet" href="style.css">\n', '')
    one = one.replace('<!--VELMORA-STYLE-->', f'<style>\n{css}</style>')
    one = one.replace('<script type="module" src="main.js"></script>\n', '')
    scripts = (PRELOAD_MARKER + '\n'
               + inline_script('text/plain', 'velmora-glue', module_js.read_text(encoding='utf-8'))
               + inline_script('text/plain', 'velmora-worker', sources['worker.js'])
               + inline_script('text/plain', 'velmora-wasm', base64.b64encode(module_wasm.read_bytes()).decode())
               + inline_script('module', 'velmora-page', bundle(sources)))
    one = one.replace('<!--VELMORA-SCRIPTS-->\n', scripts)
    (out / 'velmora-page-template.html').write_text(one, encoding='utf-8')
    (out / 'velmora.html').write_text(one.replace(PRELOAD_MARKER + '\n', '').replace(PREVIEW_MARKER, ''),
                                      encoding='utf-8')


if __name__ == '__main__':
    main()
