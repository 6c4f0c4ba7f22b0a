// The browser build beside the native one, in one run (after ./test or ./play --web built both):
//   node bench/web_bench.mjs
// Prints the download (gzip); the start of a first visit (navigation to the first frame, under the
// consent dialog) and of a second one (consent remembered, files from the service worker: to the first
// frame and to the first main-menu frame), each with the longest task that held the page's main thread
// before it, beside the native process's start to its first main-menu frame; frames a second and the
// slowest 1% of frames while the autopilot drives level 3 at 1280x720 and at a phone's 915x412 x 2.625;
// the page's memory beside the native window's for the same level (under xvfb-run when there is no
// display), and the machine's load. Figures are printed, not asserted.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir, loadavg, cpus } from 'node:os';
import { join, resolve } from 'node:path';
import { openBrowser, openGame, watchLongTasks, startUpFigures } from '../tests/web/web_page.mjs';
import { serve } from '../web/serve.mjs';

const ROOT = resolve(new URL('..', import.meta.url).pathname);
const SITE = process.env.KR_WEB_SITE || join(ROOT, 'build-web/site');
const NATIVE = process.env.KR_NATIVE || join(ROOT, 'build/kennelrun');
const SECONDS = Number(process.env.KR_BENCH_SECONDS || 20);

function downloadSize() {
  let raw = 0, packed = 0;
  for (const f of ['kennelrun.wasm', 'kennelrun.js', 'kennelrun.data', 'kennelrun.worker.js', 'index.html', 'page.js']) {
    const bytes = readFileSync(join(SITE, f));
    raw += bytes.length;
    packed += gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, packed };
}

// Frame times measured in the page itself, from requestAnimationFrame, over `seconds`.
async function frameRate(page, seconds) {
  return page.evaluate(seconds => new Promise(done => {
    const times = [];
    let last = performance.now();
    const end = last + seconds * 1000;
    function tick(now) {
      times.push(now - last);
      last = now;
      if (now < end) requestAnimationFrame(tick);
      else {
        const sorted = [...times].sort((a, b) => b - a);
        const slowest = sorted.slice(0, Math.max(1, Math.floor(sorted.length / 100)));
        done({ fps: times.length / seconds, slowestFps: 1000 / (slowest.reduce((a, b) => a + b, 0) / slowest.length) });
      }
    }
    requestAnimationFrame(tick);
  }), seconds);
}

// The page's JavaScript heap in use (V8's own count) and the size of the game's wasm memory, in MB.
async function pageMemoryMb(page) {
  const client = await page.createCDPSession();
  const { usedSize } = await client.send('Runtime.getHeapUsage');
  const wasm = await page.evaluate(() => (typeof HEAP8 !== 'undefined' ? HEAP8.buffer.byteLength : 0));
  return { jsHeap: usedSize / 1048576, wasmMemory: wasm / 1048576 };
}

async function level3(browser, url, width, height, scale) {
  const game = await openGame(browser, url, ['--autoplay', '--window', '--levels', '3-3', '--seed', '7'],
    { width, height, scale });
  await game.scene('2_GamePlay', 120);
  await game.settle(2);
  const rate = await frameRate(game.page, SECONDS);
  const memory = await pageMemoryMb(game.page);
  await game.close();
  return { ...rate, ...memory };
}

// The native window in level 3 under the autopilot: its own frame-rate line and its peak resident memory.
function nativeLevel3() {
  const data = mkdtempSync(join(tmpdir(), 'kr-web-bench-'));
  const args = ['--autoplay', '--window', '--levels', '3-3', '--seed', '7', '--size', '1280x720', '--data-dir', data];
  const timed = ['/usr/bin/time', ['-f', 'peak resident %M kB', NATIVE, ...args]];
  const command = process.env.DISPLAY ? timed : ['xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', timed[0], ...timed[1]]];
  const run = spawnSync(command[0], command[1], { encoding: 'utf8', timeout: 300_000 });
  const log = existsSync(join(data, 'kennelrun.log')) ? readFileSync(join(data, 'kennelrun.log'), 'utf8') : '';
  rmSync(data, { recursive: true, force: true });
  const line = log.split('\n').find(l => l.includes('Frame rate: 2_GamePlay'));
  const peak = (run.stderr || '').match(/peak resident (\d+) kB/);
  return { rate: line ? line.replace(/^.*Frame rate: /, '') : `no frame-rate line (exit ${run.status})`,
    memory: peak ? `${(peak[1] / 1024).toFixed(0)} MB peak resident` : 'peak memory not measured' };
}

// The native program from its start to its first main-menu frame, drawn offscreen and written out
// (a warm start: the second of three runs on one data folder, the median of three).
function nativeStartUp() {
  const data = mkdtempSync(join(tmpdir(), 'kr-web-bench-'));
  const times = [];
  for (let i = 0; i < 3; ++i) {
    const started = process.hrtime.bigint();
    const run = spawnSync(NATIVE, ['--screenshot', join(data, 'menu.png'), '--scene', '0_MainMenu', '--after', '0',
      '--size', '1280x720', '--data-dir', data], { encoding: 'utf8', timeout: 60_000 });
    if (run.status !== 0) throw new Error(`native start-up run failed: ${run.stderr}`);
    times.push(Number(process.hrtime.bigint() - started) / 1e6);
  }
  rmSync(data, { recursive: true, force: true });
  return times.sort((a, b) => a - b)[1];
}

// A first visit up to its first frame (the consent dialog), answered by taps, then a second visit in
// the same profile up to its main menu.
async function startUp(browser, url) {
  const context = await browser.createBrowserContext();
  try {
    const first = await openGame(context, url, [], { width: 1280, height: 720, before: watchLongTasks });
    await first.scene('Startup', 60);
    const firstVisit = await first.page.evaluate(() => {
      const at = window.krSceneAt.Startup;
      return { firstFrameAt: at, longestTask: Math.max(0, ...window.krLongTasks.filter(t => t.start < at).map(t => t.ms)) };
    });
    await first.settle(2);
    await first.page.touchscreen.tap(786, 514);
    await first.settle(1);
    await first.page.touchscreen.tap(790, 620);
    await first.scene('0_MainMenu', 30);
    await first.settle(2);
    await first.close();
    const second = await openGame(context, url, [], { width: 1280, height: 720, before: watchLongTasks });
    const secondVisit = await startUpFigures(second);
    await second.close();
    return { firstVisit, secondVisit };
  } finally {
    await context.close();
  }
}

const load = () => loadavg().map(l => l.toFixed(1)).join(' ');

const site = await serve(SITE, {});
const browser = await openBrowser();
try {
  const size = downloadSize();
  console.log(`download: ${(size.packed / 1048576).toFixed(2)} MB gzip (${(size.raw / 1048576).toFixed(2)} MB raw)`);
  console.log(`load average (1, 5, 15 min) at the start: ${load()} on ${cpus().length} cores`);
  const { firstVisit, secondVisit } = await startUp(browser, site.url);
  const ms = v => `${(v / 1000).toFixed(2)} s`;
  console.log(`first visit: navigation to the first frame ${ms(firstVisit.firstFrameAt)}, ` +
    `longest task before it ${firstVisit.longestTask.toFixed(0)} ms`);
  console.log(`second visit: navigation to the first frame ${ms(secondVisit.firstFrameAt)}, ` +
    `to the first main-menu frame ${ms(secondVisit.menuAt)}, longest task before it ${secondVisit.longestTask.toFixed(0)} ms`);
  console.log(`native: process start to the first main-menu frame (offscreen) ${ms(nativeStartUp())}`);

  for (const [w, h, s] of [[1280, 720, 1], [915, 412, 2.625]]) {
    const r = await level3(browser, site.url, w, h, s);
    console.log(`web level 3 at ${w}x${h} x${s}: ${r.fps.toFixed(1)} fps, slowest 1% ${r.slowestFps.toFixed(1)} fps, ` +
      `wasm memory ${r.wasmMemory.toFixed(0)} MB, JS heap in use ${r.jsHeap.toFixed(1)} MB`);
  }
  const native = nativeLevel3();
  console.log(`native level 3 at 1280x720: ${native.rate}; ${native.memory}`);
  console.log(`load average at the end: ${load()}`);
} finally {
  await browser.close();
  site.server.close();
}
