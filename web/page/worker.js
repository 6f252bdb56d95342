// The worker: one instance of the module, one run at a time. It is given
// the compiled module and the noise generator's place when it starts, and
// reports every repaint, the progress, and the end of each run with the
// picture, where the noise generator began and where it then stands; it
// writes the SVG of the run it holds. A worker of its own
// draws an animation's frames, each as an animated PNG's frame.
/* global createVelmora */
let core = null;
let started = null;   // the module's start, which the messages after 'init' wait for
let held = null;      // the last run, whose patches the module holds: {id, result}

// The browser's deflate (a zlib stream, as PNG wants it).
async function deflated(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new CompressionStream('deflate'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// Every frame of the animation, in the file's order, each run starting
// the noise at 0 as velmora-render's does: {type: 'frame', f, part} for
// each, then 'done', or 'error' with the message.
async function animate(m) {
  for (let f = 0; f < m.fileFrames; f++) {
    const frame = core.animationFrameTexts(m.texts, m.name, m.from, m.to, m.frames, m.loop, f);
    if (frame.error !== undefined) {
      self.postMessage({ type: 'error', error: frame.error });
      return;
    }
    core.setNoiseState('0');
    const result = core.render(frame.texts, false, () => {}, () => {});
    if (result.status !== 'finished') {
      self.postMessage({ type: 'error',
                         error: core.animationFrameError(frame.texts, result, f, m.fileFrames, m.name, frame.value) });
      return;
    }
    const part = core.apngFrame(f, m.frameMs, await deflated(core.pictureRows()));
    self.postMessage({ type: 'frame', f, part }, [part.buffer]);
  }
  self.postMessage({ type: 'done' });
}

// The SVG of run Id's picture, from its patches when this worker holds
// them; else (the worker was started again, or has drawn since) from a run
// of the same texts, which gives the same patches, the noise generator left
// where it was: {type: 'svg', ask, text} or {..., error}.
function svg(m) {
  if (held === null || held.id !== m.id) {
    const before = core.noiseState();
    held = { id: m.id, result: core.render(m.texts, false, () => {}, () => {}) };
    core.setNoiseState(before);
  }
  self.postMessage({ type: 'svg', ask: m.ask, ...core.pictureSvg(held.result, m.name, m.scene) });
}

self.onmessage = async (event) => {
  const m = event.data;
  if (m.type === 'init') {
    started = createVelmora({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(m.module, imports).then((instance) => receive(instance, m.module));
        return {};
      },
    });
    core = await started;
    if (m.noise) core.setNoiseState(m.noise);
    self.postMessage({ type: 'ready' });
  } else if (m.type === 'animate') {
    core = await started;
    await animate(m);
  } else if (m.type === 'svg') {
    core = await started;
    svg(m);
  } else if (m.type === 'run') {
    const picture = () => core.rgbaView().slice();
    const onRepaint = () => {
      const rgba = picture();
      self.postMessage({ type: 'repaint', id: m.id, rgba }, [rgba.buffer]);
    };
    const onProgress = (note) => self.postMessage({ type: 'progress', id: m.id, note });
    if (m.noise) core.setNoiseState(m.noise);
    const startNoise = core.noiseState();
    const before = m.keepNoise ? startNoise : null;
    const started = performance.now();
    const result = core.render(m.texts, m.staged, onRepaint, onProgress);
    const ms = performance.now() - started;
    if (before !== null) core.setNoiseState(before);
    held = { id: m.id, result };
    const rgba = picture();
    self.postMessage({ type: 'done', id: m.id, result, ms, rgba, noise: core.noiseState(), startNoise },
                     [rgba.buffer]);
  }
};
