// What the page is made of besides itself: the module's JavaScript, the
// worker's, the module's bytes and a preloaded scene. Served, they are
// files next to the page; in the self-contained page they are inlined
// (from file:// neither fetch nor workers from files work).

function inlined(id) {
  const element = document.getElementById(id);
  return element ? element.textContent : null;
}

function bytesOfBase64(text) {
  const binary = atob(text.trim());
  const bytes = new Uint8Array(binary.length);
  for (let i = 0; i < binary.length; i++) bytes[i] = binary.charCodeAt(i);
  return bytes;
}

export async function loadAssets() {
  const preloadText = inlined('velmora-preload');
  const preload = preloadText ? JSON.parse(preloadText) : null;
  const wasm = inlined('velmora-wasm');
  if (wasm !== null) {
    return { glue: inlined('velmora-glue'), worker: inlined('velmora-worker'), wasm: bytesOfBase64(wasm),
             preload, selfContained: true };
  }
  const text = async (url) => (await fetch(url)).text();
  const [glue, worker, bytes] = await Promise.all([
    text('velmora_web.js'), text('worker.js'), fetch('velmora_web.wasm').then((r) => r.arrayBuffer())]);
  return { glue, worker, wasm: bytes, preload, selfContained: false };
}
