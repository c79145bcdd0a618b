// SPDX-License-Identifier: MIT
// The page in headless Chromium: it is served from a plain static server, a
// dialogue is typed into it key by key, and its terminal must show, line for
// line, what mnk writes for that input (mnk under Node is the reference),
// with the echo of the typing where a terminal puts it; mnk-view's report
// must be the one mnk-view prints for the same bytes, with its picture.
// Measured and printed: load to the first prompt on screen (goal at most
// 300 ms, the median of the loads) and the last Enter of the largest
// dialogue to its report on screen (goal at most 50 ms). The goals are
// checked only with MNK_PAGE_TIMING=check (bench/page_speed.sh sets it): a
// test run beside others on a loaded machine is no measure of speed.
// Every request the page makes must go to its own server. A screenshot is
// left in the build folder.
//   node page_test.mjs BUILD_DIR SOURCE_DIR
// Exits 77 (skipped) when Chromium or the test's npm modules are missing.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';

const [buildDir, sourceDir] = process.argv.slice(2).map((p) => path.resolve(p));
const pageDir = path.join(buildDir, 'web');
const FirstScreenLimit = 300, ReportLimit = 50;  // ms
const checkTiming = process.env.MNK_PAGE_TIMING === 'check';
const EndBeforeMore = 'An end of input (Ctrl-D) came before more input';

// 1. What the test needs: Chromium, puppeteer-core, the page.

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

function skip(why) {
  console.log(`skipped: ${why}`);
  process.exit(77);
}

const chromium = findChromium();
if (chromium === null) skip('no Chromium on PATH (apt-get install chromium) and MNK_CHROMIUM not set');
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch (e) {
  skip(`puppeteer-core is not installed (npm ci in ${path.dirname(new URL(import.meta.url).pathname)})`);
}
const haveView = fs.existsSync(path.join(pageDir, 'mnk-view.js'));
if (!haveView) console.log('mnk-view is not in this build: its report is not checked');

let failures = 0;
function check(ok, what, detail = '') {
  if (!ok) {
    failures += 1;
    console.log(`FAILED: ${what}${detail ? `\n${detail}` : ''}`);
  }
}

function same(actual, expected, what) {
  const a = JSON.stringify(actual, null, 1), e = JSON.stringify(expected, null, 1);
  check(a === e, what, `  page:     ${a}\n  expected: ${e}`);
}

// 2. The static server: the page's folder, nothing else, no special headers.

const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.wasm': 'application/wasm' };
// Beside it, the test's own blank page, which the browser shows first, so
// that the first screen is measured in a browser already running.
const blank = '<!doctype html><title>blank</title><p style="font-family: system-ui">x <b>x</b></p>'
  + '<pre>x <b>x</b></pre>';
const server = http.createServer((request, response) => {
  const name = decodeURIComponent(new URL(request.url, 'http://x').pathname);
  if (name === '/test-blank') {
    response.writeHead(200, { 'Content-Type': 'text/html' }).end(blank);
    return;
  }
  const file = path.join(pageDir, name === '/' ? 'index.html' : name);
  if (!file.startsWith(pageDir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
    response.writeHead(404).end();
    return;
  }
  response.writeHead(200, { 'Content-Type': types[path.extname(file)] ?? 'application/octet-stream' });
  fs.createReadStream(file).pipe(response);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const origin = `http://127.0.0.1:${server.address().port}`;

// 3. The references: mnk and mnk-view under Node on the same bytes.

// mnk writes bytes (ASCII), mnk-view UTF-8 text.
function nodeRun(program, args, input) {
  const run = spawnSync(process.execPath, [path.join(buildDir, program), ...args], { input });
  return { status: run.status, out: run.stdout.toString(program === 'mnk' ? 'latin1' : 'utf8') };
}

// mnk's output as a terminal shows it: one line per line end (CR LF, or
// the lone LF of a failure report's first line).
function screenLines(output) {
  return output.split(/\r?\n/);
}

// 4. The browser, one page, its requests recorded.

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'mnk-page-test-'));
const downloads = path.join(profile, 'downloads');
const browser = await puppeteer.launch({
  executablePath: chromium,
  headless: true,
  userDataDir: path.join(profile, 'user-data'),
  args: [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    ...(process.getuid?.() === 0 ? ['--no-sandbox'] : []),
  ],
});
const page = await browser.newPage();
await page.setViewport({ width: 1600, height: 1000 });
const requests = [];
page.on('request', (request) => requests.push(request.url()));
const pageErrors = [];
page.on('pageerror', (error) => pageErrors.push(String(error)));
const cdp = await page.createCDPSession();
await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads });

// Times taken in the page itself, from its navigation start: when the
// first prompt is drawn (the frame after it is in the document), each
// Enter, and when a report is drawn.
await page.evaluateOnNewDocument(() => {
  const times = (window.testTimes = { firstPrompt: null, enters: [], reports: [] });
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
    }
  }).observe(document, { subtree: true, childList: true, characterData: true, attributes: true });
  // An Enter's time is when the browser took the key, not when the page got to it.
  document.addEventListener('keydown', (e) => e.key === 'Enter' && times.enters.push(e.timeStamp), true);
});

await page.goto(`${origin}/test-blank`, { waitUntil: 'load' });
async function load() {
  await page.goto(`${origin}/`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.testTimes.firstPrompt !== null);
  await page.click('#terminal');
  return page.evaluate(() => window.testTimes.firstPrompt);
}

async function settled() {
  await page.waitForFunction(() => document.getElementById('terminal').getAttribute('aria-busy') === 'false');
}

const terminalLines = async () => (await page.$eval('#terminal', (t) => t.textContent)).split('\n');

// Types one line as its keys (`\x1a` as Ctrl-Z, `\x04` as Ctrl-D, which at
// the end stands in place of Enter) and waits until the page has run mnk
// on it.
async function control(key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

async function typeLine(line) {
  const eof = line.endsWith('\x04');
  for (const c of eof ? line.slice(0, -1) : line) {
    if (c === '\x1a') await control('z');
    else if (c === '\x04') await control('d');
    else if (c === '\b') await page.keyboard.press('Backspace');
    else if (c === '\x02') await page.keyboard.press('ArrowLeft');
    else await page.keyboard.type(c);
  }
  if (eof) await control('d');
  else await page.keyboard.press('Enter');
  await settled();
}

// A line as typed (with its editing keys: \b Backspace, \x02 the left arrow)
// to the text it leaves, and that text to its echo on the screen.
function typedText(keys) {
  let text = '', cursor = 0;
  for (const c of keys.replace(/\x04/g, '')) {
    if (c === '\b') {
      text = text.slice(0, cursor - 1) + text.slice(cursor);
      cursor -= 1;
    } else if (c === '\x02') {
      cursor -= 1;
    } else {
      text = text.slice(0, cursor) + c + text.slice(cursor);
      cursor += 1;
    }
  }
  return text;
}
const echo = (text) => text.replace(/\x1a/g, '^Z');

// 5. The dialogues. Each is typed line by line; `steps` is how many lines
// of mnk's output appear after the start and after each typed line: the
// screen after step k is the screen before it, the echo of the line, and
// then those lines, all taken from mnk's own output for the same bytes.
const lines = (file) => fs.readFileSync(path.join(sourceDir, file), 'latin1').split('\n').slice(0, -1);
const largest = lines('bench/view-largest.in');
const dialogues = [
  { name: 'the largest dialogue', keys: largest, steps: [1, 1, ...Array(49).fill(0), 1, 6, 0] },
  { name: 'the typical dialogue', keys: lines('examples/typical-lf.in'), steps: [1, 1, 0, 0, 1, 2, 0] },
  { name: 'a malformed number', keys: ['2', '1,5 2'], steps: [1, 1, 2] },
  {
    // 5 Backspace 3; 0, Ctrl-D (which sends "0"), then " 1"; 13 left-arrow
    // space: "1 3"; Ctrl-D on an empty line for the degree (read as 0), its
    // line's end, and the last line.
    name: 'line editing and ends of input',
    keys: ['5\b3', '0\x04 1', '13\x02 ', '2 5', '\x04', '\x04', '\x04'],
    steps: [1, 1, 0, 0, 1, 0, 1, 0],
  },
  { name: 'the byte 0x1A for the points', keys: ['1', '\x1a'], steps: [1, 1, 2] },
];

const firstScreens = [];
let reportTime = null, reportMade = null, lastInput = null;
for (const dialogue of dialogues) {
  const input = dialogue.keys.map((k) => typedText(k) + (k.endsWith('\x04') ? '' : '\n')).join('');
  lastInput = input;
  const mnk = nodeRun('mnk', [], Buffer.from(input, 'latin1'));
  const output = screenLines(mnk.out);
  firstScreens.push(await load());
  // 5.1 Line for line, step by step: the echo stands where the cursor was
  // (Ctrl-D sends no line end), mnk's next lines after it.
  const outputLines = (from, count) => output.slice(from, from + count).map((line) => `${line}\n`).join('');
  let expected = outputLines(0, dialogue.steps[0]), taken = dialogue.steps[0];
  same(await terminalLines(), expected.split('\n'), `${dialogue.name}: the first screen`);
  for (const [i, keys] of dialogue.keys.entries()) {
    await typeLine(keys);
    expected += echo(typedText(keys)) + (keys.endsWith('\x04') ? '' : '\n');
    expected += outputLines(taken, dialogue.steps[i + 1]);
    taken += dialogue.steps[i + 1];
    same(await terminalLines(), expected.split('\n'), `${dialogue.name}: after line ${i + 1}`);
  }
  check(taken === output.length - 1 && output.at(-1) === '', `${dialogue.name}: all of mnk's output is on screen`);
  const status = await page.$eval('#status', (s) => s.textContent);
  check(status.includes(`status ${mnk.status}.`) && !status.includes(EndBeforeMore),
    `${dialogue.name}: the status`, status);
  // 5.2 mnk-view's report on the same bytes.
  if (haveView) {
    await page.waitForFunction(() => window.testTimes.reports.length > 0);
    const view = nodeRun('mnk-view', ['--no-plot', '-'], Buffer.from(input, 'latin1'));
    const verdictAt = view.out.lastIndexOf('\nVerdict: ');
    const shown = await page.evaluate(() => ({
      verdict: document.querySelector('#report .verdict').textContent,
      text: document.querySelector('#report .report-text').textContent,
      pictureElements: document.querySelectorAll('#report .picture svg, #report .picture svg *').length,
    }));
    same(shown.verdict, view.out.slice(verdictAt + 1).replace(/\n/g, ' ').trim(), `${dialogue.name}: the verdict`);
    same(shown.text, view.out.slice(0, verdictAt), `${dialogue.name}: the report`);
    const svg = path.join(profile, 'picture.svg');
    nodeRun('mnk-view', ['--no-plot', '--svg', svg, '-'], Buffer.from(input, 'latin1'));
    const elements = (fs.readFileSync(svg, 'utf8').match(/<[a-zA-Z]/g) ?? []).length;
    same(shown.pictureElements, elements, `${dialogue.name}: the picture's elements`);
    if (dialogue.keys === largest) {
      const times = await page.evaluate(() => window.testTimes);
      reportTime = times.reports[0] - times.enters.at(-1);
      reportMade = await page.$eval('#report', (r) => r.dataset.made);
      await page.screenshot({ path: path.join(buildDir, 'web-page.png'), fullPage: true });
    }
  }
}

// 6. The last dialogue's input, downloaded, is the bytes typed (0x1A
// among them); Enter after the end starts a new dialogue.
await page.click('#download');
const downloaded = path.join(downloads, 'mnk-input.txt');
for (let i = 0; i < 100 && !fs.existsSync(downloaded); i += 1) await new Promise((r) => setTimeout(r, 50));
same(fs.existsSync(downloaded) ? fs.readFileSync(downloaded, 'latin1') : null, lastInput, 'the downloaded input');
await page.click('#terminal');
await page.keyboard.press('Enter');
await settled();
same(await terminalLines(), ['Vvedite kol-vo tochek grafika', ''], 'Enter after the end: a new dialogue');

// 7. An end of input that more input follows, which no file holds: the
// page says so. (Ctrl-D at the count reads 0; "3" is the rest of its line;
// with no points, the degree 1 gives 0 / 0.)
await load();
for (const keys of ['\x04', '3', '1']) await typeLine(keys);
const status = await page.$eval('#status', (s) => s.textContent);
check(status.includes('status 1.') && status.includes(EndBeforeMore), 'an end of input before more input', status);

// 8. Its own files only, no errors, the times.
const foreign = requests.filter((url) => !url.startsWith(`${origin}/`) && !url.startsWith('data:'));
same(foreign, [], 'requests beyond the page\'s own server');
same(pageErrors, [], 'errors in the page');
// The first screen of each load (the first load is the browser's first of
// the page); the check takes their median, since on a shared machine one
// load in a dozen or so meets a busy moment (once 476 ms, among loads of 55
// to 230 ms).
const median = firstScreens.slice().sort((a, b) => a - b)[Math.floor(firstScreens.length / 2)];
console.log(`first screen (navigation start to the first prompt drawn): ${firstScreens.map((t) => t.toFixed(1)).join(', ')} ms`);
if (checkTiming) check(median <= FirstScreenLimit, `the first screen within ${FirstScreenLimit} ms (the median of the loads)`, `${median} ms`);
if (haveView) {
  console.log(`the largest dialogue: last Enter to its report drawn: ${reportTime.toFixed(1)} ms (made ${reportMade})`);
  if (checkTiming) check(reportTime <= ReportLimit, `the report within ${ReportLimit} ms`, `${reportTime} ms`);
}
console.log(`screenshot: ${path.join(buildDir, 'web-page.png')}`);

await browser.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
console.log(failures === 0 ? 'the page passes' : `${failures} checks failed`);
process.exit(failures === 0 ? 0 : 1);
