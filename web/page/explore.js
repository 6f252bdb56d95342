// Exploring the picture as on the desktop: left-drag turns the eye,
// Shift-drag or right-drag the light, the wheel and a pinch move the eye,
// the arrow keys turn it, + and - move it, Esc ends a drag (texts and
// picture as before the press) or stops the run. Every gesture writes the
// panel's texts first (the core says which), then runs them.

export function attachExplorer(page) {
  const canvas = page.canvas;
  const pointers = new Map();   // the pointers down on the picture: id -> {x, y}
  let drag = null;              // {light, x, y, atPress, rgbaAtPress, id}
  let pinch = null;             // {distance, distanceText}

  // Picture pixels from a pointer's CSS pixels: the canvas may be scaled.
  const toPicture = (e) => {
    const box = canvas.getBoundingClientRect();
    return { x: (e.clientX - box.left) * (canvas.width / box.width),
             y: (e.clientY - box.top) * (canvas.height / box.height) };
  };
  const apart = () => {
    const [a, b] = [...pointers.values()];
    return Math.hypot(a.x - b.x, a.y - b.y);
  };
  const write = (texts) => {
    if (texts === null) return;
    page.setTexts(texts);
    page.explore();
  };

  canvas.addEventListener('contextmenu', (e) => e.preventDefault());
  canvas.addEventListener('pointerdown', (e) => {
    if (e.button !== 0 && e.button !== 2) return;
    canvas.focus({ preventScroll: true });  // a touch must not scroll the page
    canvas.setPointerCapture(e.pointerId);
    pointers.set(e.pointerId, toPicture(e));
    if (pointers.size === 2) {
      // Two fingers: a pinch, from the distance at its start.
      drag = null;
      pinch = { distance: apart(), distanceText: page.texts().EditD };
      return;
    }
    if (pointers.size > 2) return;
    const at = toPicture(e);
    const atPress = page.texts();
    drag = { light: e.button === 2 || e.shiftKey, x: at.x, y: at.y, atPress,
             shownAtPress: page.session.shows(atPress), rgbaAtPress: page.rgba.slice(),
             drawnAtPress: page.runner.drawn, id: e.pointerId };
  });
  canvas.addEventListener('pointermove', (e) => {
    if (!pointers.has(e.pointerId)) return;
    pointers.set(e.pointerId, toPicture(e));
    if (pinch !== null && pointers.size === 2) {
      const notches = page.core.pinchNotches(pinch.distance, apart());
      const texts = page.texts();
      const moved = page.core.distanceText(pinch.distanceText, notches);
      if (moved !== texts.EditD) write({ ...texts, EditD: moved });
      return;
    }
    if (drag === null || drag.id !== e.pointerId) return;
    const at = toPicture(e);
    const dx = Math.round(at.x - drag.x);
    const dy = Math.round(at.y - drag.y);
    write(page.core.dragTexts(page.texts(), drag.atPress, drag.light, dx, dy));
  });
  const release = (e) => {
    pointers.delete(e.pointerId);
    if (pointers.size < 2) pinch = null;
    if (drag !== null && drag.id === e.pointerId) drag = null;
  };
  canvas.addEventListener('pointerup', release);
  canvas.addEventListener('pointercancel', release);

  canvas.addEventListener('wheel', (e) => {
    e.preventDefault();
    // One notch is 100 pixels or 3 lines of scrolling; towards the screen (up) moves the eye nearer.
    const notches = -(e.deltaMode === 1 ? e.deltaY / 3 : e.deltaY / 100);
    if (notches === 0) return;
    const texts = page.texts();
    write({ ...texts, EditD: page.core.wheelText(texts.EditD, notches) });
  }, { passive: false });

  // Esc during a drag: the texts from the press, and the picture from then
  // when the session's rules say it was Start's for them; else drawn anew.
  const escape = () => {
    if (drag !== null) {
      const { atPress, shownAtPress, rgbaAtPress, drawnAtPress } = drag;
      drag = null;
      page.setTexts(atPress);
      if (page.core.escPutsBack(shownAtPress, atPress, page.texts())) page.restore(rgbaAtPress, atPress, drawnAtPress);
      else page.explore();
      return;
    }
    page.stop();
  };
  canvas.addEventListener('keydown', (e) => {
    if (e.key === 'Escape') {
      escape();
      e.preventDefault();
      return;
    }
    if (drag !== null) return;
    const texts = page.core.keyTexts(page.texts(), e.key, e.shiftKey);
    if (texts !== null) {
      e.preventDefault();
      write(texts);
    }
  });
  // Esc stops a run from anywhere on the page.
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && e.target !== canvas && !document.getElementById('errorBox').open) page.stop();
  });
}
