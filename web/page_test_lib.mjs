// SPDX-License-Identifier: MIT
// What the page's browser tests share: Chromium and puppeteer-core found
// (or the test skipped), a plain static server of the page's folder, the
// references (mnk and mnk-view under Node on the same bytes), a browser
// whose requests are recorded, and the checks.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

export function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(77);
}

function findChromium() {
  if (process.env.MNK_CHROMIUM) return process.env.MNK_CHROMIUM;
  for (const dir of (process.env.PATH ?? '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  return null;
}

const chromium = findChromium();
if (chromium === null) skip('no Chromium on PATH (apt-get install chromium) and MNK_CHROMIUM not set');
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch (e) {
  skip(`puppeteer-core is not installed (npm ci in ${path.dirname(new URL(import.meta.url).pathname)})`);
}

export const [buildDir, sourceDir] = process.argv.slice(2).map((p) => path.resolve(p));
export const pageDir = path.join(buildDir, 'web');
export const haveView = fs.existsSync(path.join(pageDir, 'mnk-view.js'));

// 1. The checks: each failure is printed; the test's status is theirs.

let failures = 0, checks = 0;
export function check(ok, what, detail = '') {
  checks += 1;
  if (!ok) {
    failures += 1;
    console.log(`FAILED: ${what}${detail ? `\n${detail}` : ''}`);
  }
  return ok;
}

export function same(actual, expected, what) {
  const a = JSON.stringify(actual, null, 1), e = JSON.stringify(expected, null, 1);
  return check(a === e, what, `  page:     ${a}\n  expected: ${e}`);
}

// 2. The static server: the page's folder, nothing else, no special
// headers. Under /without/NAME/ it serves the same folder with the file
// NAME missing, as a server of an incomplete copy does.

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm', '.json': 'application/json',
};
// Beside it, the test's own blank page, which the browser shows first, so
// that the first screen is measured in a browser already running.
const blank = '<!doctype html><title>blank</title><p style="font-family: system-ui">x <b>x</b></p>'
  + '<pre>x <b>x</b></pre>';
export const served = [];  // the paths asked for, as the server saw them
const server = http.createServer((request, response) => {
  served.push(request.url);
  let name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  if (name === '/test-blank') {
    response.writeHead(200, { 'Content-Type': 'text/html' }).end(blank);
    return;
  }
  const without = /^\/without\/([^/]+)(\/.*)$/.exec(name);
  if (without !== null) name = without[2];
  const file = path.join(pageDir, name === '/' ? 'index.html' : name);
  if ((without !== null && path.basename(file) === without[1])
    || !file.startsWith(pageDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404, 'Not Found').end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
export const origin = `http://127.0.0.1:${server.address().port}`;

// 3. The references: mnk and mnk-view under Node on the same bytes.

// mnk writes bytes (ASCII), mnk-view UTF-8 text.
export function nodeRun(program, args, input) {
  const run = spawnSync(process.execPath, [path.join(buildDir, program), ...args], { input });
  return { status: run.status, out: run.stdout.toString(program === 'mnk' ? 'latin1' : 'utf8') };
}

export const viewJson = (input) => JSON.parse(nodeRun('mnk-view', ['--json', '-'], Buffer.from(input, 'latin1')).out);

// mnk's output as a terminal shows it: one line per line end (CR LF, or
// the lone LF of a failure report's first line).
export function screenLines(output) {
  return output.split(/\r?\n/);
}

// A file of the source tree, as bytes in a string.
export const readSource = (file) => fs.readFileSync(path.join(sourceDir, file), 'latin1');

// 4. The browser: pages whose requests and errors are recorded.

export const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mnk-page-test-'));
export const downloads = path.join(profile, 'downloads');
export const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: path.join(profile, 'user-data'),
  args: [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
  ],
});
await browser.defaultBrowserContext().overridePermissions(origin, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
export const requests = [];
export const pageErrors = [];

// Times taken in the page itself, from its navigation start: when the
// first prompt is drawn (the frame after it is in the document), each
// Enter and degree change, and when a report is drawn.
function watchTimes() {
  const times = (window.testTimes = { firstPrompt: null, enters: [], changes: [], reports: [] });
  const painted = (then) => requestAnimationFrame(() => setTimeout(() => then(performance.now())));
  new MutationObserver(() => {
    const terminal = document.getElementById('terminal');
    if (times.firstPrompt === null && times.promptSeen !== true && terminal?.textContent.includes('Vvedite')) {
      times.promptSeen = true;
      painted((t) => (times.firstPrompt = t));
    }
    const report = document.getElementById('report');
    if (report?.dataset.state === 'done' && report.dataset.seen !== 'yes') {
      report.dataset.seen = 'yes';
      painted((t) => times.reports.push(t));
    } else if (report && report.dataset.state !== 'done' && report.dataset.seen === 'yes') {
      report.dataset.seen = 'no';
    }
  }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
  // An Enter's or a change's time is when the browser took it, not when the page got to it.
  document.addEventListener('keydown', (e) => e.key === 'Enter' && times.enters.push(e.timeStamp), true);
  document.addEventListener('change', (e) => times.changes.push(e.timeStamp), true);
  document.addEventListener('submit', (e) => times.changes.push(e.timeStamp), true);
}

export async function newPage({ width = 1366, height = 900, mobile = false, scheme = 'light' } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, isMobile: mobile, hasTouch: mobile, deviceScaleFactor: 1 });
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
  page.on('request', (request) => requests.push(request.url()));
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  const cdp = await page.createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });
  await page.evaluateOnNewDocument(watchTimes);
  await page.goto(`${origin}/test-blank`, { waitUntil: 'load' });
  return page;
}

// The page loaded (at `where`, the page's folder by default), its first
// prompt drawn: the time that took.
export async function load(page, where = '/') {
  await page.goto(`${origin}${where}`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.testTimes.firstPrompt !== null);
  return page.evaluate(() => window.testTimes.firstPrompt);
}

export async function settled(page) {
  await page.waitForFunction(() => document.getElementById('terminal').getAttribute('aria-busy') === 'false');
}

// The report of the current input drawn (the next one after `count`
// reports, counted from the page's load).
export async function reportDrawn(page, count) {
  await page.waitForFunction((n) => window.testTimes.reports.length > n, { timeout: 30000 }, count);
}
export const reportsSoFar = (page) => page.evaluate(() => window.testTimes.reports.length);

export const terminalLines = async (page) => (await page.$eval('#terminal', (t) => t.textContent)).split('\n');

// The bytes the page gives mnk, as its Download button saves them.
export async function downloaded(page) {
  const file = path.join(downloads, 'mnk-input.txt');
  fs.rmSync(file, { force: true });
  await page.click('#download');
  for (let i = 0; i < 100 && !fs.existsSync(file); i += 1) await new Promise((r) => setTimeout(r, 50));
  return fs.existsSync(file) ? fs.readFileSync(file, 'latin1') : null;
}

// The screen the page's console shows for a whole dialogue given at once
// (the data panel's: the count, `pairs` lines of points, the degree and
// the last line): each line's echo stands after what mnk wrote before it
// read that line, so the count follows the first prompt, the points the
// second, the degree the third, and the last line the coefficients. A run
// that fails in the solver (status 1) reads no last line; one that fails on
// a malformed number at line `readTo` (1 the count's) reads no line after
// it, and its failure report follows that line's echo.
export function panelScreen(input, output, status, readTo) {
  const lines = (input.match(/[^\n]*\n/g) ?? []).map((line) => line.slice(0, -1));
  const pairs = lines.length - 3, out = screenLines(output);
  if (readTo === 1) return [out[0], lines[0], ...out.slice(1)];
  if (readTo !== undefined && readTo <= pairs + 1) return [out[0], lines[0], out[1], ...lines.slice(1, readTo), ...out.slice(2)];
  return [out[0], lines[0], out[1], ...lines.slice(1, pairs + 1), out[2], lines[pairs + 1], ...out.slice(3, -1),
    ...(status === 0 ? [lines[pairs + 2]] : []), ''];
}

// The verdict bar's accent colour as a hue (degrees): red, amber or green.
export function hue(rgb) {
  const [r, g, b] = rgb.match(/\d+(\.\d+)?/g).slice(0, 3).map((v) => Number(v) / 255);
  const max = Math.max(r, g, b), min = Math.min(r, g, b);
  if (max === min) return null;  // grey
  const h = max === r ? ((g - b) / (max - min)) % 6 : max === g ? (b - r) / (max - min) + 2 : (r - g) / (max - min) + 4;
  return (h * 60 + 360) % 360;
}

// WCAG's contrast ratio of two CSS colours (rgb() or rgba() opaque).
export function contrast(a, b) {
  const luminance = (rgb) => {
    const [r, g, bl] = rgb.match(/\d+(\.\d+)?/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * bl;
  };
  const [la, lb] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (la + 0.05) / (lb + 0.05);
}

// 5. The end: its own files only, no errors, the checks' count.

export async function finish() {
  const foreign = requests.filter((url) => !url.startsWith(`${origin}/`) && !url.startsWith('data:')
    && !url.startsWith('blob:') && !url.startsWith('file:'));
  same(foreign, [], 'requests beyond the page\'s own server');
  same(pageErrors, [], 'errors in the page');
  await browser.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
  console.log(failures === 0 ? `the page passes (${checks} checks)` : `${failures} of ${checks} checks failed`);
  process.exit(failures === 0 ? 0 : 1);
}
