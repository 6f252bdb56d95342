// Runs in a Web Worker, so the page never freezes. One run at a time; the
// latest request wins. A worker cannot be interrupted without shared
// memory, so a run is stopped by ending its worker and starting a new one
// from the compiled module; the noise generator then carries on from where
// the last run that ended left it.

// An exploring run that has taken this long makes way for a newer request.
const SUPERSEDE_AFTER_MS = 100;

export class Runner {
  // makeWorker() gives a new Worker running worker.js; module is the
  // compiled WebAssembly module. Handlers: onFrame(rgba, id), onProgress(note),
  // onDone({id, staged, texts, result, ms, noise}) for every run that ends or
  // is stopped (noise: where a run that ended began, as the module writes it).
  constructor(makeWorker, module, handlers) {
    this.makeWorker = makeWorker;
    this.module = module;
    this.h = handlers;
    this.noise = '';
    this.lastId = 0;
    this.current = null;   // the request the worker runs
    this.pending = null;   // the latest request waiting for it
    this.asks = new Map(); // questions to the worker not yet answered: ask -> {message, resolve}
    this.lastAsk = 0;
    this.ready = false;
    this.spawn();
  }

  get busy() { return this.current !== null || this.pending !== null; }

  spawn() {
    this.ready = false;
    this.worker = this.makeWorker();
    this.worker.onmessage = (e) => this.receive(e.data);
    this.worker.postMessage({ type: 'init', module: this.module, noise: this.noise });
    // A question the ended worker left unanswered goes to the new one.
    for (const { message } of this.asks.values()) this.worker.postMessage(message);
  }

  // The SVG of the picture request Id drew from Texts, which must have
  // finished (Name: the file's, for the messages; Scene: the scene text it
  // carries): {text} or {error}. The worker answers once the run in
  // progress, if any, has ended.
  svg(id, texts, name, scene) {
    const ask = ++this.lastAsk;
    const message = { type: 'svg', ask, id, texts, name, scene };
    return new Promise((resolve) => {
      this.asks.set(ask, { message, resolve });
      this.worker.postMessage(message);
    });
  }

  // A run on these texts: Start's (staged) or exploring's. Returns its id.
  // KeepNoise: the noise generator is where it was before the run once it
  // ends, so that the next run draws the same grain. Noise: where it starts
  // (a decimal state, as the module writes it), or undefined: where it is.
  request(texts, staged, keepNoise = false, noise = undefined) {
    const id = ++this.lastId;
    this.pending = { id, texts, staged, keepNoise, noise, asked: performance.now() };
    if (this.current !== null) {
      const took = performance.now() - this.current.sent;
      // Start during a run restarts it; a slow exploring run makes way.
      if (staged || this.current.staged || took > SUPERSEDE_AFTER_MS) this.restart();
    }
    this.next();
    return id;
  }

  // An id for something shown without a run (a picture put back), so that
  // reports of older requests no longer count.
  nextId() { return ++this.lastId; }

  // Stops the run in progress (Esc, Stop); nothing waits after it.
  stop() {
    this.pending = null;
    if (this.current !== null) this.restart();
  }

  restart() {
    const stopped = this.current;
    this.worker.terminate();
    this.current = null;
    this.spawn();
    if (stopped) {
      this.h.onDone({ id: stopped.id, staged: stopped.staged, texts: stopped.texts,
                      result: { status: 'stopped', error: '' } });
    }
  }

  next() {
    if (!this.ready || this.current !== null || this.pending === null) return;
    this.current = this.pending;
    this.pending = null;
    this.current.sent = performance.now();
    const { id, texts, staged, keepNoise, noise } = this.current;
    this.worker.postMessage({ type: 'run', id, texts, staged, keepNoise, noise });
  }

  receive(m) {
    if (m.type === 'ready') {
      this.ready = true;
      this.next();
      return;
    }
    if (m.type === 'svg') {
      const ask = this.asks.get(m.ask);
      this.asks.delete(m.ask);
      if (ask) ask.resolve(m.error !== undefined ? { error: m.error } : { text: m.text });
      return;
    }
    if (this.current === null || m.id !== this.current.id) return;
    if (m.type === 'repaint') {
      this.h.onFrame(m.rgba, m.id);
    } else if (m.type === 'progress') {
      this.h.onProgress(m.note);
    } else if (m.type === 'done') {
      const done = this.current;
      this.current = null;
      this.noise = m.noise;
      this.h.onFrame(m.rgba, m.id);
      this.h.onDone({ id: done.id, staged: done.staged, texts: done.texts, result: m.result, ms: m.ms,
                      noise: m.startNoise });
      this.next();
    }
  }
}
