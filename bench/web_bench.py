#!/usr/bin/python3
"""The page's speed in headless Chromium against the native run, medians of
one session (docs/performance.md):

  - a default run (the panel's defaults, as exploring runs it: one repaint)
    in the page's worker, against velmora-bench's BM_Run/disp:0;
  - Stop during a run: how long until the run is ended, and until a new
    worker is ready for the next;
  - exploring: steps a second on the default panel, each step a gesture's
    new texts sent to the worker, run, and its picture back in the page
    (which puts the latest on the canvas at the next frame) before the next;
    and the same for a parameter's slider.

  bench/web_bench.py --page BUILD/web-build/web --bench BUILD/bench/velmora-bench
"""
import argparse
import pathlib
import statistics
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / 'tests' / 'web'))
import web_page_driver as wd  # noqa: E402

RUNS = '''
const [count, done] = [arguments[0], arguments[arguments.length - 1]];
const page = window.velmora;
const times = [];
const texts = page.texts();
let k = 0;
const next = () => {
  if (k === count) { done(times); return; }
  texts.EditAlfa = String(30 + (k++ % 2));   // a new text each time, as a drag writes
  page.setTexts(texts);
  const id = page.runner.request(page.texts(), false);
  page.latest = id;
  const wait = () => {
    const end = page.ends.find((e) => e.id === id);
    if (end) { times.push(end.ms); requestAnimationFrame(next); } else setTimeout(wait, 0);
  };
  wait();
};
next();
'''
STEPS = '''
const [count, done] = [arguments[0], arguments[arguments.length - 1]];
const page = window.velmora;
const texts = page.texts();
let k = 0;
let began = 0;
const step = () => {
  if (k === count) { done(count / ((performance.now() - began) / 1000)); return; }
  texts.EditAlfa = String(30 + (k++ % 7));
  page.setTexts(texts);
  page.explore();
};
page.onRunEnd.push(() => step());
began = performance.now();
step();
'''
# The same with a slider: the default panel with x = 2+K*cos(s)... reading
# K, its slider moved one position a step (an input event, as a drag of the
# thumb sends), each step drawn before the next.
SLIDER = '''
const [count, done] = [arguments[0], arguments[arguments.length - 1]];
const page = window.velmora;
const texts = page.texts();
texts.EditRovX = 'sin(r)*(4+2*cos(s))+K';
page.setTexts(texts);
document.getElementById('EditRovX').dispatchEvent(new Event('input'));
const slider = document.getElementById('ParamSlider_K');
let k = 0;
let began = 0;
const step = () => {
  if (k === count) { done(count / ((performance.now() - began) / 1000)); return; }
  slider.value = String(k++ % 100);
  slider.dispatchEvent(new Event('input'));
};
page.onRunEnd.push(() => step());
began = performance.now();
step();
'''
STOP = '''
const done = arguments[arguments.length - 1];
const page = window.velmora;
const texts = page.texts();
texts.EditRovX = '1.0000001^2000000000';   // a run of minutes
page.setTexts(texts);
page.start();
setTimeout(() => {
  const began = performance.now();
  page.stop();
  const stopped = performance.now() - began;
  const ready = () => page.runner.ready ? done([stopped, performance.now() - began]) : setTimeout(ready, 1);
  ready();
}, 500);
'''


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--page', required=True, help='the web build\'s web/ folder')
    parser.add_argument('--bench', help='velmora-bench, for the native run')
    parser.add_argument('--runs', type=int, default=41)
    args = parser.parse_args()

    native = None
    if args.bench:
        out = subprocess.run([args.bench, '--benchmark_filter=^BM_Run/disp:0$', '--benchmark_repetitions=9',
                              '--benchmark_report_aggregates_only=true'],
                             check=True, capture_output=True, text=True).stdout
        for line in out.splitlines():
            if line.startswith('BM_Run/disp:0_median'):
                value, unit = line.split()[1:3]   # the wall-clock time, as the page's
                native = float(value) / {'us': 1000.0, 'ms': 1.0, 'ns': 1e6}[unit]

    server = wd.Server(pathlib.Path(args.page) / 'page')
    with wd.temp_dir() as downloads:
        driver = wd.chromium(downloads)
        try:
            driver.get(server.url)
            driver.execute_async_script('const d = arguments[0]; const w = () => '
                                        '(window.velmora && velmora.runner.ready) ? d() : setTimeout(w, 10); w();')
            driver.set_script_timeout(300)
            times = driver.execute_async_script(RUNS, args.runs)
            steps = driver.execute_async_script(STEPS, 120)
            slider = driver.execute_async_script(SLIDER, 120)
            stop, ready = driver.execute_async_script(STOP)
        finally:
            driver.quit()
            server.close()
    page = statistics.median(times[1:])  # the first run also sets the module up
    print(f'default run in the page: median {page:.2f} ms of {len(times) - 1} runs')
    if native is not None:
        print(f'default run native (velmora-bench BM_Run/disp:0): median {native:.2f} ms; page / native = {page / native:.2f}')
    print(f'exploring on the default panel: {steps:.0f} steps a second')
    print(f'a slider on the default panel (x reading K): {slider:.0f} steps a second')
    print(f'Stop during a slow run: stopped after {stop:.1f} ms, a new worker ready after {ready:.1f} ms')


if __name__ == '__main__':
    main()
