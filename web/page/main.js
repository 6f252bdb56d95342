// The page: the control panel, the picture and the runs. Every rule comes
// from the core through the module (core.*, and the session's rules in
// core.Session); this file only wires the page.
import { Runner } from './runner.js';
import { attachExplorer } from './explore.js';
import { attachFiles, showLink } from './files.js';
import { loadAssets } from './assets.js';
import { attachParams } from './params.js';

const SIDE = 500;
const $ = (id) => document.getElementById(id);

export class Page {
  constructor(core, fields) {
    this.core = core;
    this.fields = fields;             // [{control, option, defaultText}], the panel's order
    this.canvas = $('picture');
    this.context = this.canvas.getContext('2d');
    this.note = $('note');
    this.rgba = new Uint8ClampedArray(SIDE * SIDE * 4).fill(255);  // the picture as last shown
    this.session = new core.Session();  // which report counts, box or note
    this.latest = 0;
    this.frame = null;
    this.onRunEnd = [];               // for tests and the benchmark
    this.ends = [];                   // the last runs that ended, newest last
    this.progress = '';               // the latest progress line of the run in progress
  }

  texts() {
    const t = {};
    for (const f of this.fields) t[f.control] = $(f.control).value;
    t.CheckDisp = $('CheckDisp').checked;
    t.Params = this.paramTexts();
    return t;
  }

  // Texts go in as values, never as HTML.
  setTexts(t) {
    for (const f of this.fields) $(f.control).value = t[f.control];
    $('CheckDisp').checked = t.CheckDisp;
    this.setParamTexts(t.Params);
  }

  showError(text, detail = '') {
    $('errorText').textContent = text;
    $('errorDetail').textContent = detail;
    const box = $('errorBox');
    if (!box.open) box.showModal();
  }

  // Only a change is written: the line is a live region, and the same text
  // written again would be read out again.
  setNote(text) { if (this.note.textContent !== text) this.note.textContent = text; }

  // The picture, 1:1 into the canvas, once per animation frame at most.
  show(rgba) {
    this.rgba = new Uint8ClampedArray(rgba.buffer, rgba.byteOffset, rgba.byteLength);
    if (this.frame !== null) return;
    this.frame = requestAnimationFrame(() => {
      this.frame = null;
      this.context.putImageData(new ImageData(this.rgba, SIDE, SIDE), 0, 0);
      const preview = $('preview');
      if (preview) preview.remove();
    });
  }

  // Start: the texts as they are now, staged repaints, an error box at the end.
  // Noise: where the run's noise starts (an opened scene's), or undefined.
  start(noise) {
    this.latest = this.runner.request(this.texts(), true, false, noise);
    this.session.asked(this.latest, 'start');
    showLink(this);
  }

  // The first picture of a visit: Start's for the texts, drawn without
  // moving the noise generator on, so that Start then draws the very same
  // picture (and velmora-render does, for the same texts).
  preview(noise) {
    this.latest = this.runner.request(this.texts(), true, true, noise);
    this.session.asked(this.latest, 'start');
  }

  // A gesture has written the panel's texts: an exploring run on them.
  explore() {
    this.latest = this.runner.request(this.texts(), false);
    this.session.asked(this.latest, 'explore');
    showLink(this);
  }

  // A picture put back for Texts, which Start draws from them; Drawn: the
  // texts and noise start of the run that drew it (runner.drawn then).
  restore(rgba, texts, drawn) {
    this.runner.stop();
    this.runner.drawn = drawn || null;
    this.latest = this.runner.nextId();
    this.session.askedRestore(this.latest, texts, true);
    this.show(rgba);
    this.finished({ id: this.latest, staged: false, texts, result: { status: 'finished', error: '' }, ms: 0 });
  }

  stop() { this.runner.stop(); }

  finished({ id, staged, texts, result, ms }) {
    this.ends.push({ id, staged, result, ms });
    if (this.ends.length > 100) this.ends.shift();
    const shown = this.session.ended(id, texts, result);
    if (shown === null) return;   // a newer request is on its way
    this.setNote(shown.note);
    $('pictureDescription').textContent = shown.description;
    if (shown.box !== '') this.showError(shown.box, shown.boxDetail);
    for (const f of this.onRunEnd) f({ id, staged, result, ms });
  }

  // SetY2 when the focus leaves EditX1, EditX2 or EditY1.
  setY2() {
    const r = this.core.setY2($('EditX1').value, $('EditX2').value, $('EditY1').value);
    if (r.error !== undefined) this.showError(r.error);
    else $('EditY2').value = r.text;
  }
}

async function boot() {
  const assets = await loadAssets();
  const module = await WebAssembly.compile(assets.wasm);
  const createVelmora = new Function(`${assets.glue}\nreturn createVelmora;`)();
  const core = await createVelmora({
    instantiateWasm(imports, receive) {
      WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module));
      return {};
    },
  });
  const workerUrl = URL.createObjectURL(new Blob([assets.glue, '\n', assets.worker], { type: 'text/javascript' }));
  const page = new Page(core, core.fields());
  const makeWorker = () => new Worker(workerUrl);
  page.runner = new Runner(makeWorker, module, {
    onFrame: (rgba, id) => { if (id === page.latest) page.show(rgba); },
    onProgress: (note) => { page.progress = note; },
    onDone: (done) => page.finished(done),
  });
  attachParams(page, makeWorker);
  page.setTexts(core.defaultTexts());
  // The progress line, as the session's rules say, brought up to date at
  // the core's cadence.
  setInterval(() => {
    const run = page.runner.current;
    if (!run || page.progress === '') return;
    const note = page.session.progress(run.id, page.progress, performance.now() - run.asked);
    if (note !== null) page.setNote(note);
  }, core.progressEveryMs());
  const worldEdges = ['EditX1', 'EditX2', 'EditY1'];
  for (const id of worldEdges) $(id).addEventListener('blur', () => page.setY2());
  // A click on Start takes the focus first, so EditY2 is up to date before the
  // run reads it; Enter in a field leaves it in place, so SetY2 runs here.
  $('panel').addEventListener('submit', (e) => {
    e.preventDefault();
    if (worldEdges.includes(document.activeElement.id)) page.setY2();
    page.start();
  });
  $('Stop_Button').addEventListener('click', () => page.stop());
  attachExplorer(page);
  attachFiles(page, assets);
  window.velmora = page;
  page.openInitial(assets.preload);
}

boot().catch((e) => {
  document.getElementById('note').textContent = `This page needs WebAssembly: ${e}`;
});
