// The browser build in Debian's headless Chromium, driven through the DevTools protocol:
//   node --test tests/web/        (./test runs it after building build-web/)
// KR_WEB_SITE is the built site (build-web/site), KR_NATIVE the native kennelrun to compare with.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { openBrowser, openGame, readPng, meanDifference } from './web_page.mjs';
import { serve } from '../../web/serve.mjs';

const ROOT = resolve(new URL('../..', import.meta.url).pathname);
const SITE = process.env.KR_WEB_SITE || join(ROOT, 'build-web/site');
const NATIVE = process.env.KR_NATIVE || join(ROOT, 'build/kennelrun');
const SCENARIOS = join(ROOT, 'tests/scenarios');

let browser, site, work;

before(async () => {
  work = mkdtempSync(join(tmpdir(), 'kr-web-test-'));
  site = await serve(SITE, { mounts: { '/scenarios/': SCENARIOS } });
  browser = await openBrowser();
});
after(async () => {
  await browser?.close();
  site?.server.close();
  rmSync(work, { recursive: true, force: true });
});

// The autopilot's rows: level, outcome, seconds used, limit, stops, overturns (the wall time is left out).
function rows(output) {
  return output.split('\n').map(l => l.match(/^(\d+)\s+(won|lost)\s+([\d.]+) s of (\d+) s \(\d+%\)\s+(\d+)\s+(\d+)/))
    .filter(Boolean).map(([, level, outcome, used, limit, stops, overturns]) =>
      ({ level: +level, outcome, used: +used, limit: +limit, stops: +stops, overturns: +overturns }));
}

test('the autopilot wins levels 1-8 in the page with the rows of the native run', async () => {
  const args = ['--headless', '--autoplay', '--levels', '1-8', '--seed', '7'];
  const native = execFileSync(NATIVE, [...args, '--data-dir', join(work, 'native')], { encoding: 'utf8' });
  const game = await openGame(browser, site.url, args);
  const code = await game.exited(240);
  const page = rows(game.output());
  await game.close();
  assert.equal(code, 0, game.output());
  assert.equal(page.length, 8, game.output());
  // Every level ends the same way with the same stops and overturns. The seconds used are not compared:
  // the page's maths library (musl's sin, cos, pow) rounds a few results differently from glibc's, the
  // physics carries the difference on, and over a long level the autopilot's recoveries part by tens of
  // seconds. Both are printed side by side for whoever reads the run.
  const expected = rows(native);
  const shape = r => ({ level: r.level, outcome: r.outcome, limit: r.limit, stops: r.stops, overturns: r.overturns });
  assert.deepEqual(page.map(shape), expected.map(shape));
  assert.ok(page.every(r => r.outcome === 'won'));
  page.forEach((r, i) => console.log(`# level ${r.level}: ${r.used} s used in the page, ${expected[i].used} s native`));
});

// Scenarios that need no local web server or fixture files; each holds in the page as it does natively.
const SCENARIO_NAMES = ['boot_to_main_menu', 'consent_first_run', 'app_pause', 'gameplay_pause_key', 'ghost_best_run',
  'mission_level6', 'level_selection_start'];
test('scenario scripts hold in the page', async () => {
  for (const name of SCENARIO_NAMES) {
    const game = await openGame(browser, site.url, ['--scenario', `/scenarios/${name}.scenario`],
      { files: [`scenarios/${name}.scenario`] });
    const code = await game.exited(120);
    await game.close();
    assert.equal(code, 0, `${name}:\n${game.output()}`);
  }
});

// The mean brightness of a rectangle of a picture, 0..255.
function brightness(picture, x0, y0, x1, y1) {
  let sum = 0, n = 0;
  for (let y = y0; y < y1; ++y)
    for (let x = x0; x < x1; ++x, ++n)
      for (let c = 0; c < 3; ++c) sum += picture.rgb[(y * picture.width + x) * 3 + c] / 3;
  return sum / n;
}

test('first visit: the consent dialog and no ad before its answer; taps answer it and the menu matches native', async () => {
  const game = await openGame(browser, site.url, [], { width: 1280, height: 720 });
  await game.scene('Startup', 30);
  await game.settle(2);
  const first = join(work, 'page-first.png');
  await game.screenshot(first);
  // Where the banner stands once it shows: still the dark background under the dialog.
  assert.ok(brightness(readPng(first), 480, 0, 800, 50) < 60, 'no banner before the consent answer');
  // Touches: the stand-in's ACCEPT, then the first-run panel's ACCEPT; the main menu opens with its
  // privacy policy panel, as the native screenshot shows it.
  await game.page.touchscreen.tap(786, 514);
  await game.settle(1);
  await game.page.touchscreen.tap(790, 620);
  await game.scene('0_MainMenu', 20);
  await game.settle(4);
  const shot = join(work, 'page-menu.png');
  await game.screenshot(shot);
  await game.close();
  const menu = readPng(shot);
  assert.ok(brightness(menu, 480, 0, 800, 50) > 150, 'the banner shows once consent was answered');
  assertLooksNative(menu, ['--scene', '0_MainMenu', '--after', '4']);
});

// The page's picture against the native offscreen screenshot of the same scene at the same size: the mean
// difference per channel stays under `tolerance` of 255.
function assertLooksNative(picture, shotArgs, tolerance = 15) {
  const native = join(work, `native-${shotArgs.join('-')}.png`);
  execFileSync(NATIVE, ['--screenshot', native, ...shotArgs, '--size', `${picture.width}x${picture.height}`,
    '--data-dir', join(work, `native-${shotArgs.join('-')}`)]);
  const difference = meanDifference(picture, readPng(native));
  console.log(`# ${shotArgs.join(' ')}: mean difference ${difference.toFixed(2)} of 255 from native`);
  assert.ok(difference < tolerance, `mean difference ${difference.toFixed(2)} of 255 between the page and native`);
}

// Level 1 opened straight from the page's address, as a tester opens it: the intro dialog stands over the HUD.
const LEVEL_1 = { scene: '2_GamePlay', level: '1' };

test('level 1 in the page matches the native screenshot', async () => {
  // The world at the full resolution, as the native screenshot draws it (the page would lower it on slow frames).
  const game = await openGame(browser, site.url, ['--render-scale', '1'], { query: LEVEL_1 });
  await game.scene('2_GamePlay', 60);
  await game.settle(4);
  const shot = join(work, 'page-level1.png');
  await game.screenshot(shot);
  await game.close();
  // The page runs the level on real time, so only the traffic may stand elsewhere: a tighter bound.
  assertLooksNative(readPng(shot), ['--scene', '2_GamePlay', '--level', '1', '--after', '4'], 4);
});

// Where the 1280x720 HUD has its controls (CSS pixels, y down): the intro's OK, GAS, and the wheel.
const OK = { x: 640, y: 480 }, GAS = { x: 1196, y: 590 }, WHEEL = { x: 134, y: 585, radius: 85 };
const distance = (a, b) => Math.hypot(a.x - b.x, a.z - b.z);
// The change of heading from a to b, -180..180 degrees.
const turned = (a, b) => ((b.heading - a.heading + 540) % 360) - 180;

test('touch: one finger holds GAS while another turns the wheel, and the van drives and turns', async () => {
  const game = await openGame(browser, site.url, [], { query: LEVEL_1, touch: true });
  try {
    await game.scene('2_GamePlay', 60);
    await game.page.waitForFunction(() => window.krVan !== undefined, { timeout: 30_000 });
    await game.settle(3);
    assert.ok(await game.page.evaluate(() => matchMedia('(pointer: coarse)').matches), 'the page is a touch screen');
    await game.touch('touchStart', [{ ...OK, id: 1 }]);
    await game.touch('touchEnd', []);
    await game.settle(1.5);
    const start = await game.van();

    // GAS alone: forward, straight on.
    const gas = { ...GAS, id: 1 };
    await game.touch('touchStart', [gas]);
    await game.settle(1.5);
    const straight = await game.van();
    assert.ok(distance(start, straight) > 0.5, `GAS moved the van ${distance(start, straight).toFixed(2)} m`);
    assert.ok(Math.abs(turned(start, straight)) < 3, `the van turned ${turned(start, straight).toFixed(1)}° on GAS alone`);

    // A second finger takes the wheel at its top and drags it a quarter round clockwise: the van turns right.
    const wheelAt = angle => ({ x: WHEEL.x + WHEEL.radius * Math.cos(angle), y: WHEEL.y + WHEEL.radius * Math.sin(angle), id: 2 });
    await game.touch('touchStart', [gas, wheelAt(-Math.PI / 2)]);
    for (let i = 1; i <= 10; ++i) {
      await game.touch('touchMove', [gas, wheelAt(-Math.PI / 2 + i * Math.PI / 20)]);
      await game.settle(0.05);
    }
    await game.settle(1.5);
    const turning = await game.van();
    await game.touch('touchEnd', []);
    assert.ok(distance(straight, turning) > 1, `the van went on ${distance(straight, turning).toFixed(2)} m while steering`);
    assert.ok(turned(straight, turning) > 20, `the van turned ${turned(straight, turning).toFixed(1)}° with the wheel held right`);
  } finally {
    await game.close();
  }
});

test('progress survives a reload, and a second visit plays with the server stopped', async () => {
  const context = await browser.createBrowserContext();
  const own = await serve(SITE, {});
  try {
    const first = await openGame(context, own.url, ['--headless', '--autoplay', '--levels', '1-1', '--seed', '3',
      '--data-dir', '/persist/kennelrun']);
    assert.equal(await first.exited(120), 0, first.output());
    await first.synced(20);
    await first.close();
    // Again in the same browser profile: the store came back from IndexedDB.
    const again = await openGame(context, own.url, ['--version']);
    await again.exited(60);
    const saved = await again.page.evaluate(() => {
      const dir = '/persist/kennelrun';
      return FS.readdir(dir).filter(f => f.startsWith('store.db'))
        .some(f => new TextDecoder('latin1').decode(FS.readFile(`${dir}/${f}`)).includes('BestTime1'));
    });
    await again.close();
    assert.ok(saved, 'BestTime1 is in the store after the reload');

    // The service worker kept the files: with the server gone the game still reaches its main menu.
    own.server.close();
    own.server.closeAllConnections?.();
    const offline = await openGame(context, own.url, [], { width: 960, height: 540 });
    await offline.scene('0_MainMenu', 30);
    await offline.close();
  } finally {
    own.server.close();
    await context.close();
  }
});

// The browser refusing its storage: private mode (IndexedDB does not open) and a quota (it opens, but
// refuses every write). Each time the player is told once on screen, the log has one line, and the game
// plays on through the consent dialog and the first-run panel to the main menu.
const REFUSALS = {
  'IndexedDB does not open': () => {
    IDBFactory.prototype.open = function () {
      const request = { error: new DOMException('The user denied permission to access the database.', 'UnknownError') };
      setTimeout(() => request.onerror?.call(request, { target: request, preventDefault() {} }));
      return request;
    };
  },
  'IndexedDB refuses every write': () => {
    IDBObjectStore.prototype.put = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
  },
};
test('storage refused by the browser: said once on screen and in the log, and the game plays on', async t => {
  for (const [name, refuse] of Object.entries(REFUSALS)) {
    await t.test(name, async () => {
      const context = await browser.createBrowserContext();
      const game = await openGame(context, site.url, [], { before: refuse });
      try {
        await game.scene('Startup', 30);
        await game.page.waitForFunction(() => document.getElementById('notice').classList.contains('shown'),
          { timeout: 20_000 });
        await game.settle(2);
        const notice = await game.page.$eval('#notice', e => ({ text: e.textContent, opacity: getComputedStyle(e).opacity }));
        assert.match(notice.text, /progress will not be saved/i);
        assert.equal(notice.opacity, '1');
        await game.page.touchscreen.tap(786, 514);
        await game.settle(1);
        await game.page.touchscreen.tap(790, 620);
        await game.scene('0_MainMenu', 20);
        await game.settle(2);
        const lines = game.output().split('\n').filter(l => l.includes('progress will not be saved'));
        assert.equal(lines.length, 1, game.output());
        assert.match(lines[0], /^ERROR Storage: the browser refuses/);
      } finally {
        await game.close();
        await context.close();
      }
    });
  }
});
