// The web build in Debian's Chromium, as a player meets it: the page loads and draws the main menu,
// touch taps go Play -> mode -> garage -> level -> run, a stored setting survives a reload, and the
// frame rate is printed. WebGL2 runs on SwiftShader through ANGLE (--use-gl=swiftshader fails).
//
//   node tests/web/browser_test.mjs --out build-web --game build/stuntline [--shots DIR]
//
// Where to tap comes from the game's own layout: the desktop build, headless at the same screen
// size, walks the same path and dumps each button's rectangle.
import { spawn, spawnSync } from 'node:child_process';
import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
const repo = resolve(here, '..', '..');
const args = Object.fromEntries(process.argv.slice(2).reduce((pairs, a, i, all) =>
  a.startsWith('--') ? [...pairs, [a.slice(2), all[i + 1] && !all[i + 1].startsWith('--') ? all[i + 1] : true]] : pairs, []));
const out = resolve(args.out ?? join(repo, 'build-web'));
const game = resolve(args.game ?? join(repo, 'build', 'stuntline'));
const shots = args.shots ? resolve(args.shots) : null;
const width = 1280, height = 720;
// The game's own budget for the first frame, and a floor for the frame rate on SwiftShader.
const firstFrameBudgetMs = Number(process.env.STUNTLINE_FIRST_FRAME_MS ?? 3000);

const failures = [];
function check(ok, what) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

// ---- where the buttons are: the desktop build's dumps at the browser's size ------------------------
function layout() {
  const work = mkdtempSync(join(tmpdir(), 'stuntline-web-layout-'));
  try {
    const script = ['wait 6', 'dump', 'tap PromoWindow.Close', 'frames 2', 'dump', 'tap MainMenu.OpenSettings', 'frames 2', 'dump', 'tap MainMenu.CloseSettings',
      'frames 2', 'tap MainMenu.Play', 'frames 2', 'dump', 'tap MainMenu.SelectMode 1', 'frames 2', 'dump',
      'tap VehicleSelection.Continue', 'wait 1.5', 'dump', 'ads close', 'frames 2', 'dump', 'quit'].join('\n');
    writeFileSync(join(work, 'path.script'), script + '\n');
    const run = spawnSync(game, ['--headless', '--resolution', `${width}x${height}`, '--data-dir', join(work, 'data'),
      '--script', join(work, 'path.script')], { encoding: 'utf8', maxBuffer: 256 << 20 });
    const dumps = run.stdout.split('\n').filter(l => l.startsWith('{')).map(l => JSON.parse(l));
    if (dumps.length < 7) throw new Error(`the desktop build gave ${dumps.length} dumps: ${run.stderr.slice(-2000)}`);
    return dumps;
  } finally {
    rmSync(work, { recursive: true, force: true });
  }
}

// The centre of the active, interactable button bound to `action` in a dump.
function buttonCentre(dump, action) {
  const button = dump.objects.find(o => o.active && o.interactable !== false && o.rect && (o.actions ?? []).includes(action));
  if (!button) throw new Error(`no button for ${action} in the ${dump.scene} dump`);
  const [x, y, w, h] = button.rect;
  return { x: x + w / 2, y: y + h / 2, rect: button.rect };
}

// ---- the server ---------------------------------------------------------------------------------
function serve() {
  return new Promise((resolvePort, reject) => {
    const server = spawn('python3', [join(repo, 'scripts', 'web', 'serve.py'), out], { stdio: ['ignore', 'pipe', 'inherit'] });
    server.on('error', reject);
    server.on('exit', code => reject(new Error(`the server stopped (${code})`)));
    server.stdout.setEncoding('utf8');
    let text = '';
    server.stdout.on('data', chunk => {
      text += chunk;
      const m = text.match(/http:\/\/127\.0\.0\.1:(\d+)\//);
      if (m) resolvePort({ server, url: `http://127.0.0.1:${m[1]}/stuntline.html` });
    });
  });
}

// ---- screenshots: colours and crops, decoded in a blank page of their own ------------------------
// The pixels come back as one base64 string: as an array, each of a screen's 3.7 million bytes
// would cross the protocol as an object of its own, seconds a screenshot.
async function pixels(decoder, png, rect) {
  const decoded = await decoder.evaluate(async ({ b64, rect }) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + b64;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width; c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const [x, y, w, h] = rect ?? [0, 0, img.width, img.height];
    const data = g.getImageData(Math.round(x), Math.round(y), Math.max(1, Math.round(w)), Math.max(1, Math.round(h))).data;
    const colours = new Set();
    let sum = 0;
    for (let i = 0; i < data.length; i += 4) {
      colours.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      sum += data[i] + data[i + 1] + data[i + 2];
    }
    let binary = '';
    for (let i = 0; i < data.length; i += 0x8000) binary += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return { colours: colours.size, mean: sum / (data.length / 4 * 3), bytes: btoa(binary) };
  }, { b64: png.toString('base64'), rect });
  return { ...decoded, bytes: Buffer.from(decoded.bytes, 'base64') };
}

function difference(a, b) {
  let total = 0;
  for (let i = 0; i < a.bytes.length; i++) total += Math.abs(a.bytes[i] - b.bytes[i]);
  return total / a.bytes.length;
}

async function shot(page, name) {
  const png = await page.screenshot();
  if (shots) writeFileSync(join(shots, `${name}.png`), png);
  return png;
}

// ---- the run ------------------------------------------------------------------------------------
const dumps = layout();
const [promo, home, settingsPanel, modes, garage, , levels] = dumps;
const taps = {
  play: buttonCentre(home, 'MainMenu.Play'),
  mode: buttonCentre(modes, 'MainMenu.SelectMode 1'),
  cont: buttonCentre(garage, 'VehicleSelection.Continue'),
  level: buttonCentre(levels, 'LevelSelection.SelectLevel 0'),
  settings: buttonCentre(home, 'MainMenu.OpenSettings'),
  promoClose: buttonCentre(promo, 'PromoWindow.Close'),
  sound: buttonCentre(settingsPanel, 'Settings.SetSound'),
  closeSettings: buttonCentre(settingsPanel, 'MainMenu.CloseSettings'),
};
if (shots) mkdirSync(shots, { recursive: true });

const { server, url } = await serve();
const browser = await chromium.launch({
  executablePath: process.env.STUNTLINE_CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox', '--autoplay-policy=no-user-gesture-required'],
});
try {
  const context = await browser.newContext({ viewport: { width, height }, deviceScaleFactor: 1, hasTouch: true, isMobile: true });
  const page = await context.newPage();
  const log = [];
  page.on('console', m => log.push(m.text()));
  page.on('pageerror', e => log.push(`page error: ${e.message}`));
  page.on('crash', () => log.push('page error: the page crashed'));
  page.on('close', () => console.log('--- the page closed; its log ---\n' + log.slice(-40).join('\n')));
  const decoder = await (await browser.newContext()).newPage();
  const logged = text => log.some(l => l.includes(text));
  const waitLogged = async (text, ms) => {
    for (const end = Date.now() + ms; Date.now() < end; await page.waitForTimeout(100)) if (logged(text)) return true;
    return false;
  };
  const frames = () => page.evaluate(() => window.stuntlineFrames);
  const tap = async (where, settle = 700) => {
    await page.touchscreen.tap(where.x, where.y);
    await page.waitForTimeout(settle);
  };
  // A test interstitial may cover the screen (the menus show them as on a phone): its close button
  // sits top right and answers once its countdown is over. Tapped only where no button of the
  // screen's own layout lies.
  const adClose = { x: width - 56, y: 56 };
  const dismissAds = async dump => {
    const covered = dump.objects.some(o => o.active && o.rect && o.actions?.length &&
      adClose.x >= o.rect[0] && adClose.x <= o.rect[0] + o.rect[2] && adClose.y >= o.rect[1] && adClose.y <= o.rect[1] + o.rect[3]);
    if (covered) return;
    for (let i = 0; i < 3; i++) await tap(adClose, 900);
  };
  // Home at a launch: the interstitial, then the promo window of the maker's other game, both closed.
  const clearHome = async () => {
    await dismissAds(promo);
    await tap(taps.promoClose, 900);
  };
  // Taps `where` until the screen changes (an interstitial may have taken the tap).
  const tapOnward = async (what, where, dump, name) => {
    const before = await pixels(decoder, await shot(page, `before_${name}`));
    for (let attempt = 0; attempt < 3; attempt++) {
      await tap(where, 1200);
      const after = await pixels(decoder, await shot(page, name));
      if (difference(before, after) > 2) return check(true, `a tap on ${what} changes the screen`);
      await dismissAds(dump);
    }
    return check(false, `a tap on ${what} changes the screen`);
  };
  const openHome = async () => {
    const started = Date.now();
    await page.goto(url, { waitUntil: 'load' });
    await page.waitForFunction(() => window.stuntlineFrames && window.stuntlineFrames.firstFrameMs !== null, null, { timeout: 60000 });
    const f = await frames();
    check(await waitLogged('scene "home" loaded', 30000), 'the home scene loads');
    await page.waitForTimeout(6000);
    return { firstFrameMs: f.firstFrameMs, wallMs: Date.now() - started };
  };

  // The page loads and the main menu draws.
  const first = await openHome();
  console.log(`first frame: ${first.firstFrameMs.toFixed(0)} ms after navigation`);
  check(first.firstFrameMs <= firstFrameBudgetMs, `first frame within ${firstFrameBudgetMs} ms (${first.firstFrameMs.toFixed(0)} ms)`);
  check(await page.evaluate(() => self.crossOriginIsolated), 'the page is cross-origin isolated (threads)');
  const status = await page.evaluate(() => document.getElementById('status').className);
  check(status === 'hidden', `the loading line is gone after the first frame (${status || 'shown'})`);
  const menu = await pixels(decoder, await shot(page, 'main_menu'));
  check(menu.colours >= 500, `the main menu draws (${menu.colours} colours)`);

  // A stored setting: sound off in the settings panel.
  await clearHome();
  await tapOnward('Settings', taps.settings, home, 'settings');
  const soundOn = await pixels(decoder, await shot(page, 'settings'), taps.sound.rect);
  await tap(taps.sound);
  const soundOff = await pixels(decoder, await shot(page, 'settings_sound_off'), taps.sound.rect);
  check(difference(soundOn, soundOff) > 4, 'the sound button shows the change');
  await tap(taps.closeSettings);

  // Play -> mode -> garage -> level -> run, by touch.
  await tapOnward('Play', taps.play, home, 'mode');
  await tapOnward('the level mode', taps.mode, modes, 'garage');
  await tapOnward('Continue', taps.cont, garage, 'levels');
  for (let i = 0; i < 4 && !logged('scene "game" loaded'); i++) {
    await dismissAds(levels);
    await tap(taps.level, 1000);
  }
  check(await waitLogged('scene "game" loaded', 20000), 'a tap on level 0 starts the run');
  await page.waitForTimeout(1500);
  const run = await pixels(decoder, await shot(page, 'run'));
  check(run.colours >= 500, `the run draws (${run.colours} colours)`);

  // The frame rate of the run, as the game's main loop draws it.
  const a = await frames(), t0 = Date.now();
  await page.waitForTimeout(5000);
  const b = await frames(), seconds = (Date.now() - t0) / 1000;
  const fps = (b.count - a.count) / seconds;
  console.log(`frame rate in the run: ${fps.toFixed(1)} frames a second (SwiftShader, ${seconds.toFixed(1)} s)`);
  check(fps >= 10, 'the run keeps drawing (10 frames a second or more)');

  // Reload: the setting is still off.
  await openHome();
  await clearHome();
  await tapOnward('Settings after the reload', taps.settings, home, 'settings_reloaded');
  const reloaded = await pixels(decoder, await shot(page, 'settings_after_reload'), taps.sound.rect);
  check(difference(reloaded, soundOff) < difference(reloaded, soundOn), 'sound is still off after a reload');

  const errors = log.filter(l => /page error|Aborted|RuntimeError/.test(l));
  check(errors.length === 0, `no page errors${errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''}`);
  if (failures.length) console.log('--- the page\'s log ---\n' + log.slice(-60).join('\n'));
} finally {
  await browser.close();
  server.removeAllListeners('exit');
  server.kill();
}
if (failures.length) {
  console.log(`browser test: ${failures.length} failed`);
  process.exit(1);
}
console.log('browser test: all passed');
