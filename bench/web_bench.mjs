// The browser build beside the native one, in one run (after ./test or ./play --web built both):
//   node bench/web_bench.mjs
// Prints the download (gzip), navigation to the first frame and to the first main-menu frame, frames a
// second and the slowest 1% of frames while the autopilot drives level 3 at 1280x720 and at a phone's
// 915x412 x 2.625, the page's memory, and the native window's figures for the same level beside them
// (from its log, under xvfb-run when there is no display). Figures are printed, not asserted.
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { gzipSync } from 'node:zlib';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { openBrowser, openGame } from '../tests/web/web_page.mjs';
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

async function pageMemoryMb(page) {
  const client = await page.target().createCDPSession();
  const { metrics } = await client.send('Performance.getMetrics').catch(() => ({ metrics: [] }));
  await client.send('Performance.enable');
  const again = (await client.send('Performance.getMetrics')).metrics;
  const heap = (again.length ? again : metrics).find(m => m.name === 'JSHeapTotalSize');
  const wasm = await page.evaluate(() => (typeof HEAP8 !== 'undefined' ? HEAP8.buffer.byteLength : 0));
  return { jsHeap: heap ? heap.value / 1048576 : 0, wasmMemory: wasm / 1048576 };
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

function nativeLevel3() {
  const data = mkdtempSync(join(tmpdir(), 'kr-web-bench-'));
  const args = ['--autoplay', '--window', '--levels', '3-3', '--seed', '7', '--size', '1280x720', '--data-dir', data];
  const command = process.env.DISPLAY ? [NATIVE, args] : ['xvfb-run', ['-a', '-s', '-screen 0 1280x720x24', NATIVE, ...args]];
  const run = spawnSync(command[0], command[1], { encoding: 'utf8', timeout: 300_000 });
  const log = existsSync(join(data, 'kennelrun.log')) ? readFileSync(join(data, 'kennelrun.log'), 'utf8') : '';
  rmSync(data, { recursive: true, force: true });
  const line = log.split('\n').find(l => l.includes('Frame rate: 2_GamePlay'));
  return line ? line.replace(/^.*Frame rate: /, '') : `no frame-rate line (exit ${run.status})`;
}

const site = await serve(SITE, {});
const browser = await openBrowser();
try {
  const size = downloadSize();
  console.log(`download: ${(size.packed / 1048576).toFixed(2)} MB gzip (${(size.raw / 1048576).toFixed(2)} MB raw)`);

  const context = await browser.createBrowserContext();
  const first = await openGame(context, site.url, [], { width: 1280, height: 720 });
  await first.page.waitForFunction(() => (Module.krFrames | 0) > 0, { timeout: 60_000, polling: 10 });
  const firstFrame = (Date.now() - first.started) / 1000;
  await first.scene('Startup', 30);
  await first.close();
  const second = await openGame(context, site.url, [], { width: 1280, height: 720 });
  await second.page.waitForFunction(() => (Module.krFrames | 0) > 0, { timeout: 60_000, polling: 10 });
  console.log(`navigation to the first frame: ${firstFrame.toFixed(2)} s first visit, ` +
    `${((Date.now() - second.started) / 1000).toFixed(2)} s second visit (service worker)`);
  await second.close();
  await context.close();

  for (const [w, h, s] of [[1280, 720, 1], [915, 412, 2.625]]) {
    const r = await level3(browser, site.url, w, h, s);
    console.log(`web level 3 at ${w}x${h} x${s}: ${r.fps.toFixed(1)} fps, slowest 1% ${r.slowestFps.toFixed(1)} fps, ` +
      `wasm memory ${r.wasmMemory.toFixed(0)} MB, JS heap ${r.jsHeap.toFixed(1)} MB`);
  }
  console.log(`native level 3 at 1280x720: ${nativeLevel3()}`);
} finally {
  await browser.close();
  site.server.close();
}
