// Files and sharing: scenes opened and saved, the picture saved and copied,
// the gallery, the scene as a link and as an embeddable frame. Checks and
// messages come from the core.
import { gallery } from './gallery.js';

const byId = (id) => document.getElementById(id);

function download(bytes, name, type = 'application/octet-stream') {
  const url = URL.createObjectURL(new Blob([bytes], { type }));
  const a = document.createElement('a');
  a.href = url;
  a.download = name;
  document.body.append(a);
  a.click();
  a.remove();
  setTimeout(() => URL.revokeObjectURL(url), 10000);
}

// The address's fragment follows the texts, without a history entry per
// step, and at most every 0.25 s (browsers refuse replaceState in floods);
// the last texts of a quick series follow once it ends.
const LINK_EVERY_MS = 250;
let linkShown = -Infinity;
let linkTimer = null;
export function showLink(page) {
  const now = performance.now();
  if (now - linkShown < LINK_EVERY_MS) {
    if (linkTimer === null) {
      linkTimer = setTimeout(() => { linkTimer = null; showLink(page); }, LINK_EVERY_MS);
    }
    return;
  }
  linkShown = now;
  const link = `#${page.core.sceneLink(page.texts())}`;
  if (location.hash !== link) history.replaceState(null, '', link);
}

// The link of what the page shows: the texts, and for a drawn picture where
// its run's noise began, so that the link draws the same grain.
function pictureLink(page) { return page.core.pictureLink(page.texts(), page.drawnNoise()); }

function linkUrl(page) {
  return `${location.href.split('#')[0]}#${pictureLink(page)}`;
}

// The page in a frame of another page (course notes): it takes no focus of
// its own, which the browser refuses a frame of another origin anyway.
export const framed = (() => {
  try {
    return window.self !== window.top;
  } catch {
    return true;
  }
})();

// The page as --embed view writes it: the picture alone.
export const bareFigure = document.documentElement.dataset.embed === 'view';

// The frame that shows this page in another document: its src the page's
// own file name with the link, relative, so that the snippet works once the
// file is uploaded beside that document; sized to what the page shows with
// the picture first (a bare figure: the picture's size; the whole page: the
// picture and the buttons under it, the panel below them in the frame).
const FULL_FRAME = { width: 540, height: 680 };
const VIEW_FRAME = { width: 500, height: 500 };
function embedCode(page) {
  const file = location.pathname.split('/').pop() || 'index.html';
  const src = `${file}#${pictureLink(page)}`.replace(/&/g, '&amp;').replace(/"/g, '&quot;');
  const { width, height } = bareFigure ? VIEW_FRAME : FULL_FRAME;
  return '<!-- Velmora: upload the page file named in src beside this document. -->\n' +
    `<iframe src="${src}" width="${width}" height="${height}" allow="clipboard-write" ` +
    'title="Velmora: a parametric surface" style="border:0"></iframe>';
}

// PNG bytes of the picture as the run left it, never read back from the
// canvas, carrying the scene of the finished run that drew it (its noise
// start too); a picture no run finished carries none.
export function picturePng(page) {
  page.core.rgbaView().set(page.rgba);
  const drawn = page.drawn;
  const scene = drawn ? page.core.pictureScene(drawn.texts, page.sceneTitle, page.sceneNotes, drawn.noise) : '';
  return page.core.encodePng(scene);
}

export function attachFiles(page, assets) {
  const core = page.core;
  const openScene = (scene, first = false) => {
    page.setTexts(scene.texts);
    // Save Scene keeps the title and notes of the scene last opened, as on
    // the desktop.
    page.sceneTitle = scene.title;
    page.sceneNotes = scene.notes;
    // A scene that identifies its picture starts the noise where it did.
    if (first) page.preview(scene.noise);
    else page.start(scene.noise);
    return true;
  };
  const openText = (text, name, first = false) => {
    const scene = core.readScene(text, name);
    if (scene.error !== undefined) {
      page.showError(scene.error);
      return false;
    }
    return openScene(scene, first);
  };
  page.openSceneText = openText;
  page.download = download;
  page.sceneTitle = '';
  page.sceneNotes = '';

  byId('OpenScene').addEventListener('click', () => byId('SceneFile').click());
  byId('SceneFile').addEventListener('change', async () => {
    const file = byId('SceneFile').files[0];
    byId('SceneFile').value = '';
    if (!file) return;
    // A scene file, or a picture or mesh that carries its scene: the core
    // finds it, reading no further than its limit.
    const bytes = new Uint8Array(await file.slice(0, core.sceneReadLimit()).arrayBuffer());
    const scene = core.readSceneFile(bytes, file.name);
    if (scene.error !== undefined) {
      page.showError(scene.error);
      return;
    }
    openScene(scene);
  });
  // A drawn picture's scene carries where its run's noise began, as its
  // link does: opened, it draws the same grain.
  byId('SaveScene').addEventListener('click', () => {
    const name = core.sceneFileName(page.sceneTitle);
    const scene = core.writeScene(page.texts(), page.sceneTitle, page.sceneNotes, name, page.drawnNoise());
    if (scene.error !== undefined) page.showError(scene.error);
    else download(scene.text, name, 'application/json');
  });
  byId('SavePicture').addEventListener('click',
    () => download(picturePng(page), core.pictureFileName(page.sceneTitle, '.png'), 'image/png'));
  // The picture as vectors, from the patches of the run that drew it (the
  // worker holds them), and the surface as a mesh: velmora-render -o
  // FILE.svg, FILE.stl and FILE.obj's bytes for the texts shown.
  // Each carries its scene as the PNG does: the SVG the run's that drew it,
  // a mesh the texts shown with where the drawn picture's noise began.
  byId('SaveSvg').addEventListener('click', async () => {
    const name = core.pictureFileName(page.sceneTitle, '.svg');
    const drawn = page.drawn;
    const svg = drawn === null ? core.pictureSvg({ status: 'stopped' }, name, '')
      : await page.runner.svg(drawn.id, drawn.texts, name,
        core.pictureScene(drawn.texts, page.sceneTitle, page.sceneNotes, drawn.noise || '0'));
    if (svg.error !== undefined) page.showError(svg.error);
    else download(svg.text, name, 'image/svg+xml');
  });
  for (const [button, extension, type] of [['SaveStl', '.stl', 'model/stl'], ['SaveObj', '.obj', 'model/obj']]) {
    byId(button).addEventListener('click', () => {
      const name = core.pictureFileName(page.sceneTitle, extension);
      const scene = extension === '.obj'
        ? core.pictureScene(page.texts(), page.sceneTitle, page.sceneNotes, page.drawnNoise() || '0') : '';
      const mesh = core.meshFile(page.texts(), extension, name, scene);
      if (mesh.error !== undefined) page.showError(mesh.error);
      else download(mesh.bytes, name, type);
    });
  }
  if (typeof ClipboardItem === 'function' && navigator.clipboard && navigator.clipboard.write) {
    byId('CopyPicture').addEventListener('click', () => {
      const blob = new Blob([picturePng(page)], { type: 'image/png' });
      navigator.clipboard.write([new ClipboardItem({ 'image/png': blob })]).catch((e) => page.showError(String(e)));
    });
  } else {
    byId('CopyPicture').hidden = true;
  }
  // The button says "Copied" for a moment once the clipboard has the text;
  // where the browser refuses, the text is offered to copy by hand.
  const copied = (button) => {
    const caption = button.dataset.caption || button.textContent;
    button.dataset.caption = caption;
    button.textContent = 'Copied';
    clearTimeout(button.copiedTimer);
    button.copiedTimer = setTimeout(() => { button.textContent = caption; }, 1500);
  };
  const copyFrom = (button, text) => navigator.clipboard.writeText(text)
    .then(() => copied(button), () => window.prompt('Copy this:', text));
  byId('CopyLink').addEventListener('click', () => copyFrom(byId('CopyLink'), linkUrl(page)));
  byId('CopyEmbed').addEventListener('click', () => copyFrom(byId('CopyEmbed'), embedCode(page)));

  for (const scene of gallery) {
    const option = document.createElement('option');
    option.value = scene.file;
    option.textContent = scene.title;
    byId('Gallery').append(option);
  }
  byId('Gallery').addEventListener('change', () => {
    const scene = gallery.find((s) => s.file === byId('Gallery').value);
    if (scene) openText(scene.text, scene.file);
  });

  // A fragment that is no scene link (none, or an anchor of another page)
  // reads as the defaults, with no message.
  const openLink = (first = false) => {
    const link = core.readLink(location.hash);
    if (link.error !== undefined) {
      page.showError(link.error);
      return false;
    }
    page.setTexts(link.texts);
    // A link that identifies its picture starts the noise where it did.
    if (first) page.preview(link.noise);
    else page.start(link.noise);
    return true;
  };
  window.addEventListener('hashchange', () => {
    if (location.hash !== `#${core.sceneLink(page.texts())}`) openLink();
  });
  // The first picture is drawn at once, as Start would draw it, the noise
  // generator left where it was: from a link, else from the preloaded
  // scene, else from the panel's defaults (also behind the error box of a
  // link or scene that cannot be read).
  page.openInitial = (preload) => {
    if (core.isSceneLink(location.hash)) {
      if (openLink(true)) return;
    } else if (preload && openText(preload.scene, preload.name, true)) {
      return;
    }
    page.preview();
  };
}
