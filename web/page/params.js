// The parameters K, N, T, X, Y, Z: a row for each one the formulas read
// (the others hidden, their texts kept for the link and Save Scene), each
// with its value, a slider and the slider's from, to and step; Play, which
// moves one of them over its range; a reset to the defaults; and Save
// Animation, an animated PNG of one of them swept. Every value, position
// and frame comes from the core (param_sweep.h through the module).

// The accessible names are the desktop's: "Parameter T" is the slider.
const PARTS = [['value', 'Value', ' value'], ['from', 'From', ' from'], ['to', 'To', ' to'], ['step', 'Step', ' step']];
const paramEl = (part, name) => document.getElementById(`Param${part}_${name}`);

// The parameter's four texts as the page holds them.
function paramTextsOf(name) {
  const texts = {};
  for (const [key, part] of PARTS) texts[key] = paramEl(part, name).value;
  return texts;
}

export function attachParams(page, makeWorker) {
  const core = page.core;
  const names = [...core.paramNames()];
  const rows = document.getElementById('ParamRows');
  const sweep = document.getElementById('SweepParam');
  let shown = '';   // the names the formulas read
  // The core's defaults (the page's own: 50 frames).
  document.getElementById('PlayPeriod').value = String(core.defaultPlayPeriod());
  document.getElementById('AnimationFrameMs').value = String(core.defaultFrameMs());

  for (const name of names) {
    const row = document.createElement('div');
    row.className = 'param';
    row.id = `Param_${name}`;
    row.hidden = true;
    const label = document.createElement('label');
    label.htmlFor = `ParamValue_${name}`;
    label.textContent = name;
    label.className = 'param-name';
    row.append(label);
    for (const [, part, suffix] of PARTS) {
      const input = document.createElement('input');
      input.id = `Param${part}_${name}`;
      input.className = `param-${part.toLowerCase()}`;
      input.spellcheck = false;
      input.setAttribute('aria-label', `Parameter ${name}${suffix}`);
      row.append(input);
      if (part === 'Value') {
        const slider = document.createElement('input');
        slider.type = 'range';
        slider.id = `ParamSlider_${name}`;
        slider.className = 'param-slider';
        slider.min = '0';
        slider.step = '1';
        slider.setAttribute('aria-label', `Parameter ${name}`);
        row.append(slider);
      }
    }
    const error = document.createElement('span');
    error.id = `ParamError_${name}`;
    error.className = 'param-error';
    error.setAttribute('role', 'status');
    row.append(error);
    rows.append(row);
  }

  // The slider where the texts put it, or the range's error beside it.
  const updateSlider = (name) => {
    const slider = paramEl('Slider', name);
    const read = core.slider(name, paramTextsOf(name));
    const error = paramEl('Error', name);
    if (read.error !== undefined) {
      error.textContent = read.error;
      slider.disabled = true;
      return;
    }
    error.textContent = '';
    slider.disabled = false;
    slider.max = String(read.steps);
    slider.value = String(read.position);
  };

  // The rows of the parameters the formulas read, as they are typed.
  const updateShown = () => {
    const t = page.texts();
    const read = core.paramsRead(t.EditRovX, t.EditRovY, t.EditRovZ);
    if (read === shown) return;
    shown = read;
    for (const name of names) paramEl('', name).hidden = !read.includes(name);
    document.getElementById('ParamsNone').hidden = read !== '';
    document.getElementById('ParamControls').hidden = read === '';
    const chosen = sweep.value;
    sweep.replaceChildren(...[...read].map((name) => new Option(name, name)));
    if (chosen !== '' && read.includes(chosen)) sweep.value = chosen;
  };
  for (const id of ['EditRovX', 'EditRovY', 'EditRovZ']) document.getElementById(id).addEventListener('input', updateShown);

  page.paramTexts = () => Object.fromEntries(names.map((name) => [name, paramTextsOf(name)]));
  page.setParamTexts = (params) => {
    for (const name of names) {
      for (const [key, part] of PARTS) paramEl(part, name).value = params[name][key];
      updateSlider(name);
    }
    updateShown();
  };

  for (const name of names) {
    // A slider moved: its value text, drawn as a drag is (the latest wins).
    paramEl('Slider', name).addEventListener('input', () => {
      paramEl('Value', name).value = core.sliderText(paramTextsOf(name), Number(paramEl('Slider', name).value));
      page.explore();
    });
    for (const [, part] of PARTS) paramEl(part, name).addEventListener('input', () => updateSlider(name));
  }

  document.getElementById('ResetParams').addEventListener('click', () => {
    stopPlay();
    page.setParamTexts(core.defaultTexts().Params);
    page.explore();
  });

  // ---- Play: on each picture, the position for the time since Play began ----
  const playButton = document.getElementById('PlayButton');
  let play = null;   // {name, began, seconds, loop}
  const stopPlay = () => {
    if (play === null) return;
    play = null;
    playButton.textContent = 'Play';
    playButton.setAttribute('aria-pressed', 'false');
  };
  const playStep = () => {
    if (play === null) return;
    const { name } = play;
    const texts = paramTextsOf(name);
    if (core.slider(name, texts).error !== undefined) {
      stopPlay();
      return;
    }
    const at = core.playPosition(texts, (performance.now() - play.began) / 1000, play.seconds, play.loop);
    const value = core.sliderText(texts, at);
    if (value === texts.value) {
      requestAnimationFrame(playStep);   // the same picture: wait for the next position
      return;
    }
    paramEl('Value', name).value = value;
    paramEl('Slider', name).value = String(at);
    page.explore();
  };
  page.onRunEnd.push(({ id }) => { if (play !== null && id === page.latest) playStep(); });
  playButton.addEventListener('click', () => {
    if (play !== null) {
      stopPlay();
      return;
    }
    const name = sweep.value;
    if (!name) return;
    const period = core.playPeriod(document.getElementById('PlayPeriod').value);
    if (period.error !== undefined) {
      page.showError(period.error);
      return;
    }
    const range = core.slider(name, paramTextsOf(name));
    if (range.error !== undefined) {
      page.showError(range.error);
      return;
    }
    play = { name, began: performance.now(), seconds: period.seconds, loop: document.getElementById('PlayLoop').value };
    playButton.textContent = 'Pause';
    playButton.setAttribute('aria-pressed', 'true');
    playStep();
  });
  // Esc (anywhere) and Stop end Play where it is.
  document.addEventListener('keydown', (e) => { if (e.key === 'Escape') stopPlay(); }, true);
  document.getElementById('Stop_Button').addEventListener('click', stopPlay);
  page.playing = () => play !== null;

  attachAnimation(page, makeWorker, () => sweep.value, paramTextsOf);
}

// ---- Save Animation: the frames drawn by a worker of their own ----
function attachAnimation(page, makeWorker, sweptName, textsOfParam) {
  const core = page.core;
  const byId = (id) => document.getElementById(id);
  const button = byId('SaveAnimation');
  const progress = byId('AnimationProgress');
  const stop = byId('StopAnimation');
  let job = null;   // {worker, parts}

  const end = (message) => {
    if (job === null) return;
    job.worker.terminate();
    job = null;
    progress.hidden = true;
    stop.hidden = true;
    button.disabled = false;
    byId('AnimationNote').textContent = message;
  };
  stop.addEventListener('click', () => end('Animation stopped'));

  button.addEventListener('click', () => {
    const name = sweptName();
    if (!name || job !== null) return;
    const param = textsOfParam(name);
    const loop = byId('PlayLoop').value;
    const plan = core.animationPlan(name, param.from, param.to, byId('AnimationFrames').value, loop,
                                    byId('AnimationFrameMs').value);
    if (plan.error !== undefined) {
      page.showError(`Save Animation: ${plan.error}`);
      return;
    }
    const worker = makeWorker();
    // The file carries its first frame's scene, the noise at 0 as each
    // frame's run starts it.
    const first = core.animationFrameTexts(page.texts(), name, param.from, param.to, plan.frames, loop, 0);
    const scene = first.error === undefined ? core.pictureScene(first.texts, page.sceneTitle, page.sceneNotes, '0') : '';
    job = { worker, parts: [core.apngHead(plan.fileFrames, scene)] };
    progress.max = plan.fileFrames;
    progress.value = 0;
    progress.hidden = false;
    stop.hidden = false;
    button.disabled = true;
    byId('AnimationNote').textContent = '';
    const fileName = core.pictureFileName(page.sceneTitle, `-${name}.png`);
    worker.onmessage = (e) => {
      const m = e.data;
      if (job === null || job.worker !== worker) return;
      if (m.type === 'frame') {
        job.parts.push(m.part);
        progress.value = m.f + 1;
        byId('AnimationNote').textContent = `Frame ${m.f + 1} of ${plan.fileFrames}`;
      } else if (m.type === 'error') {
        end('');
        page.showError(m.error);
      } else if (m.type === 'done') {
        const parts = [...job.parts, core.apngTail()];
        end('');
        page.download(new Blob(parts), fileName, 'image/png');
        for (const f of page.onAnimationSaved) f(parts);
      }
    };
    worker.postMessage({ type: 'init', module: page.runner.module, noise: '' });
    worker.postMessage({ type: 'animate', texts: page.texts(), name, from: param.from, to: param.to,
                         frames: plan.frames, loop, frameMs: plan.frameMs, fileFrames: plan.fileFrames });
  });
  page.onAnimationSaved = [];
}
