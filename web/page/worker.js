// The worker: one instance of the module, one run at a time. It is given
// the compiled module and the noise generator's place when it starts, and
// reports every repaint, the progress, and the end of each run with the
// picture and where the noise generator then stands.
/* global createVelmora */
let core = null;

self.onmessage = async (event) => {
  const m = event.data;
  if (m.type === 'init') {
    core = await createVelmora({
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(m.module, imports).then((instance) => receive(instance, m.module));
        return {};
      },
    });
    if (m.noise) core.setNoiseState(m.noise);
    self.postMessage({ type: 'ready' });
  } else if (m.type === 'run') {
    const picture = () => core.rgbaView().slice();
    const onRepaint = () => {
      const rgba = picture();
      self.postMessage({ type: 'repaint', id: m.id, rgba }, [rgba.buffer]);
    };
    const onProgress = (note) => self.postMessage({ type: 'progress', id: m.id, note });
    const before = m.keepNoise ? core.noiseState() : null;
    const started = performance.now();
    const result = core.render(m.texts, m.staged, onRepaint, onProgress);
    const ms = performance.now() - started;
    if (before !== null) core.setNoiseState(before);
    const rgba = picture();
    self.postMessage({ type: 'done', id: m.id, result, ms, rgba, noise: core.noiseState() }, [rgba.buffer]);
  }
};
