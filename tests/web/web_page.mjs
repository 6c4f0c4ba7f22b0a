// The game's page in Debian's headless Chromium, for the web tests and the web bench.
import puppeteer from 'puppeteer-core';
import { readFileSync } from 'node:fs';
import { inflateSync } from 'node:zlib';

export const CHROMIUM = process.env.KR_CHROMIUM || '/usr/bin/chromium';

// Chromium as this machine allows it: no network of its own, WebGL 2 on SwiftShader, and no sandbox only
// for root (Chromium refuses to start sandboxed as root).
export function openBrowser() {
  const args = ['--disable-background-networking', '--disable-component-update', '--disable-sync', '--no-first-run',
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist', '--autoplay-policy=user-gesture-required',
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: CHROMIUM, headless: true, args, protocolTimeout: 600_000 });
}

// Opens index.html with `args` as the game's command line; `files` (site paths) are copied into the
// game's file system first, at /PATH; `query` adds to the address (scene, level); `touch` makes the page
// a touch screen, as a phone's is; `before` runs in the page before any of its scripts.
export async function openGame(browser, siteUrl, args,
  { files = [], width = 1280, height = 720, scale = 1, query: extra = {}, touch = false, before } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: touch });
  if (before) await page.evaluateOnNewDocument(before);
  const lines = [];
  page.on('console', m => lines.push(m.text()));
  page.on('pageerror', e => lines.push(`pageerror: ${e.message}`));
  const query = new URLSearchParams();
  query.set('args', args.join(' '));
  for (const f of files) query.append('file', f);
  for (const [key, value] of Object.entries(extra)) query.set(key, value);
  const started = Date.now();
  await page.goto(`${siteUrl}index.html?${query}`, { waitUntil: 'load' });
  const wait = (fn, seconds, ...values) => page.waitForFunction(fn, { timeout: seconds * 1000, polling: 100 }, ...values);
  return {
    page,
    started,
    output: () => lines.join('\n'),
    async exited(seconds) {
      await wait(() => window.krExitCode !== undefined, seconds);
      return page.evaluate(() => window.krExitCode);
    },
    scene: (name, seconds) => wait(n => window.krScene === n, seconds, name),
    // The van's place and heading while a level is loaded ({ x, y, z, heading }), else undefined.
    van: () => page.evaluate(() => window.krVan),
    // Fingers on the screen at once, in CSS pixels: `type` touchStart, touchMove or touchEnd (no points).
    async touch(type, points) {
      this.cdp ??= await page.createCDPSession();
      await this.cdp.send('Input.dispatchTouchEvent', { type, touchPoints: points });
    },
    synced: seconds => wait(() => window.krSynced === true, seconds),
    settle: seconds => new Promise(ok => setTimeout(ok, seconds * 1000)),
    screenshot: path => page.screenshot({ path }),
    close: () => page.close(),
  };
}

// For `before`: keeps every task that held the page's main thread 50 ms or more in window.krLongTasks
// ({ start, ms }, from the navigation's start).
export function watchLongTasks() {
  window.krLongTasks = [];
  new PerformanceObserver(list => {
    for (const e of list.getEntries()) window.krLongTasks.push({ start: e.startTime, ms: e.duration });
  }).observe({ type: 'longtask', buffered: true });
}

// The start of a visit: when the first frame and the main menu showed (ms after navigation) and the
// longest task before the main menu, from a page opened with `before: watchLongTasks`.
export async function startUpFigures(game) {
  await game.scene('0_MainMenu', 60);
  return game.page.evaluate(() => {
    const menuAt = window.krSceneAt['0_MainMenu'];
    const before = window.krLongTasks.filter(t => t.start < menuAt);
    return { firstFrameAt: Math.min(...Object.values(window.krSceneAt)), menuAt,
      longestTask: Math.max(0, ...before.map(t => t.ms)) };
  });
}

// An 8-bit RGB or RGBA PNG (as Chromium and the game write them) as { width, height, rgb }.
export function readPng(path) {
  const file = readFileSync(path);
  let width = 0, height = 0, type = 0;
  const idat = [];
  for (let at = 8; at < file.length;) {
    const length = file.readUInt32BE(at), kind = file.toString('latin1', at + 4, at + 8);
    const data = file.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = data.readUInt32BE(0); height = data.readUInt32BE(4); type = data[9];
      if (data[8] !== 8 || (type !== 2 && type !== 6)) throw new Error(`${path}: not an 8-bit RGB(A) PNG`);
    }
    if (kind === 'IDAT') idat.push(data);
    at += 12 + length;
  }
  const channels = type === 6 ? 4 : 3, stride = width * channels;
  const raw = inflateSync(Buffer.concat(idat));
  const pixels = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let x = 0; x < stride; ++x) {
      const value = raw[y * (stride + 1) + 1 + x];
      const a = x >= channels ? pixels[y * stride + x - channels] : 0;
      const b = y > 0 ? pixels[(y - 1) * stride + x] : 0;
      const c = x >= channels && y > 0 ? pixels[(y - 1) * stride + x - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      pixels[y * stride + x] = (value + predicted) & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) pixels.copy(rgb, i * 3, i * channels, i * channels + 3);
  return { width, height, rgb };
}

// The mean absolute difference of two pictures of one size, per channel, 0..255.
export function meanDifference(a, b) {
  if (a.width !== b.width || a.height !== b.height)
    throw new Error(`sizes differ: ${a.width}x${a.height} and ${b.width}x${b.height}`);
  let sum = 0;
  for (let i = 0; i < a.rgb.length; ++i) sum += Math.abs(a.rgb[i] - b.rgb[i]);
  return sum / a.rgb.length;
}
