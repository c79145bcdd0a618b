// SPDX-License-Identifier: MIT
// The page in headless Chromium, served from a plain static server, used as
// a user uses it; each PART is a CTest test of its own, with its own
// browser and server:
//   dialogue  a dialogue typed key by key: the console must show, line for
//             line, what mnk writes for that input (mnk under Node is the
//             reference), with the echo of the typing where a terminal puts
//             it; mnk-view's report must be the one mnk-view gives for the
//             same bytes: its verdict, its figures in the tables, its text
//             and its picture
//   data      the data panel: pasted and typed points, the degree, the
//             URL's fragment, New dialogue
//   examples  each example loaded, and its advice applied
//   verdicts  the verdict bar's colour, word and icon for each verdict word
//   phone     390x844: nothing wider than the screen, typing through the
//             input element as an on-screen keyboard does, the verdict
//             scrolled into view; the picture's labels at 11 px or more;
//             the screenshots
//   failures  without JavaScript, opened as a file, without WebAssembly, a
//             module missing: one plain sentence in the console
//   access    the accessibility scan (axe-core), focus rings, live regions
//   speed     the first screen over ten loads, a re-run after a degree change
// Times are printed; the goals (first screen at most 300 ms, the median of
// the loads; the largest dialogue's report, and a re-run after a degree
// change, at most 50 ms) are checked only with MNK_PAGE_TIMING=check
// (bench/page_speed.sh sets it): a test run beside others on a loaded
// machine is no measure of speed. Every request the page makes must go to
// its own server, and the page must throw no error. Screenshots are left in
// the build folder.
//   node page_test.mjs BUILD_DIR SOURCE_DIR PART
// Exits 77 (skipped) when Chromium or the test's npm modules are missing.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
import {
  browser, buildDir, check, contrast, downloaded, finish, haveView, hue, load, newPage, nodeRun, origin,
  pageDir, pageErrors, panelScreen, profile, readSource, reportDrawn, reportsSoFar, same, screenLines, served,
  settled, skip, sourceDir, terminalLines, viewJson,
} from './page_test_lib.mjs';

const part = process.argv[4] ?? 'dialogue';
const FirstScreenLimit = 300, ReportLimit = 50;  // ms
const checkTiming = process.env.MNK_PAGE_TIMING === 'check';
const EndBeforeMore = 'An end of input (Ctrl-D) came before more input';
const shots = path.join(buildDir, 'web-screenshots');
fs.mkdirSync(shots, { recursive: true });
const median = (values) => values.slice().sort((a, b) => a - b)[Math.floor(values.length / 2)];
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// 1. Typing at the console.

async function control(page, key) {
  await page.keyboard.down('Control');
  await page.keyboard.press(key);
  await page.keyboard.up('Control');
}

// Types one line as its keys (`\x1a` as Ctrl-Z, `\x04` as Ctrl-D, which at
// the end stands in place of Enter) and waits until the page has run mnk
// on it.
async function typeLine(page, line) {
  const eof = line.endsWith('\x04');
  for (const c of eof ? line.slice(0, -1) : line) {
    if (c === '\x1a') await control(page, 'z');
    else if (c === '\x04') await control(page, 'd');
    else if (c === '\b') await page.keyboard.press('Backspace');
    else if (c === '\x02') await page.keyboard.press('ArrowLeft');
    else await page.keyboard.type(c);
  }
  if (eof) await control(page, 'd');
  else await page.keyboard.press('Enter');
  await settled(page);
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
const lines = (file) => readSource(file).split('\n').slice(0, -1);

// 2. The report as the page shows it, and as mnk-view's text gives it.

async function shownReport(page) {
  if (await page.$('#report-shown details') !== null) {
    await page.click('#report-shown details summary');
    await page.waitForFunction(() => document.querySelector('#report-shown .report-text')?.dataset.filled === 'yes');
  }
  return page.evaluate(() => {
    const report = document.getElementById('report-shown');
    const cells = (selector) => [...report.querySelectorAll(`${selector} tbody tr`)]
      .map((tr) => [...tr.children].map((cell) => cell.querySelector('span')?.firstChild?.textContent ?? ''));
    return {
      word: report.querySelector('.verdict')?.dataset.word,
      headline: report.querySelector('.verdict .word')?.textContent,
      bold: report.querySelector('.verdict-text strong')?.textContent,
      verdict: report.querySelector('.verdict-text')?.textContent,
      text: report.querySelector('.report-text')?.textContent,
      pictureElements: report.querySelectorAll('.picture svg, .picture svg *').length,
      noPicture: report.querySelector('.no-picture')?.textContent ?? null,
      coefficients: cells('.coefficients'),
      residuals: cells('.residuals'),
      statistics: cells('.statistics'),
      figures: [...report.querySelectorAll('.figures')].map((p) => p.textContent),
      headings: [...report.querySelectorAll('h2, h3')].map((h) => h.textContent),
    };
  });
}

// The figures of mnk-view's text report, as its tables lay them out.
function textFigures(text) {
  const rows = text.split('\n');
  const block = (head) => {
    const at = rows.findIndex((row) => row.startsWith(head));
    if (at < 0) return [];
    const end = rows.indexOf('', at);
    return rows.slice(at + 1, end < 0 ? rows.length : end);
  };
  const coefficients = block('coefficient ').map((row) => {
    const m = /^a ?(\d+)=\s*(\S+) +(\S+) +(.+?) +(right|wrong, exact field .*|-)$/.exec(row);
    return m === null ? [row] : [`a ${m[1]}`, m[2], m[3], m[4], m[5].startsWith('wrong') ? 'wrong' : m[5]];
  });
  const residuals = block('residuals ').map((row) => [row.slice(0, 21).trim(),
    ...(row.startsWith('  at point') ? [...row.slice(21).matchAll(/(\d+), x = \S+|(?<=^|\s)-(?=\s|$)/g)].map((m) => m[1] ?? '-')
      : [row.slice(21, 47), row.slice(47, 73), row.slice(73)]
      .map((cell) => cell.trim()).filter((cell) => cell !== ''))]);
  const statisticsAt = rows.indexOf('statistics of the exact fit');
  const statistics = [], figures = [];
  if (statisticsAt >= 0) {
    let i = statisticsAt + 2;
    for (; rows[i].startsWith('a '); i += 1) {
      const [, power, ...values] = rows[i].split(/\s+/);
      statistics.push([`a ${power}`, ...values]);
    }
    for (; rows[i] !== '' && !rows[i].startsWith('Absent: '); i += 1) figures.push(rows[i]);
    if (rows[i].startsWith('Absent: ')) {
      const absent = [];
      for (; rows[i] !== ''; i += 1) absent.push(rows[i]);
      figures.push(absent.join(' '));
    }
  }
  const condition = rows.find((row) => row.startsWith('condition number'));
  if (condition) figures.push(condition);
  return { coefficients, residuals, statistics, figures };
}

// The page's report on `input` against mnk-view's on the same bytes.
async function checkReport(page, input, name) {
  const bytes = Buffer.from(input, 'latin1');
  const view = nodeRun('mnk-view', ['--no-plot', '-'], bytes);
  const json = viewJson(input);
  const shown = await shownReport(page);
  same(shown.verdict, json.verdict, `${name}: the verdict`);
  const verdictAt = view.out.lastIndexOf('\nVerdict: ');
  same(`Verdict: ${shown.verdict}`, view.out.slice(verdictAt + 1).replace(/\n/g, ' ').trim(), `${name}: the verdict as the text has it`);
  check(shown.verdict.startsWith(shown.bold) && /[.!?]$/.test(shown.bold), `${name}: the verdict's first sentence in bold`, shown.bold);
  same(shown.word, json.verdict_word, `${name}: the verdict bar's word`);
  same(shown.text, view.out, `${name}: the report as text`);
  // The tables hold the text report's figures: the page formats each JSON
  // double as the text report does.
  const figures = textFigures(view.out);
  same(shown.coefficients.map((row) => row.slice(0, 5).map((cell, i) => (i === 3 && !/^\d+$/.test(figures.coefficients[0]?.[3] ?? '') ? '' : cell))),
    figures.coefficients.map((row) => row.map((cell, i) => (i === 3 && !/^\d+$/.test(cell) ? '' : cell))), `${name}: the coefficient table`);
  same(shown.residuals, figures.residuals, `${name}: the residual table`);
  same(shown.statistics, figures.statistics, `${name}: the statistics table`);
  same(shown.figures.map((line) => line[0].toLowerCase() + line.slice(1).replace(/\.$/, '')),
    figures.figures.map((line) => line[0].toLowerCase() + line.slice(1).replace(/\.$/, '')), `${name}: the figures`);
  // The picture: mnk-view's, element for element, or its note where it has
  // no point to draw.
  const svgFile = path.join(profile, 'picture.svg');  // each test's own: they run side by side
  nodeRun('mnk-view', ['--no-plot', '--svg', svgFile, '-'], bytes);
  const svg = fs.readFileSync(svgFile, 'utf8');
  if (svg.includes('<circle')) {
    same(shown.pictureElements, (svg.match(/<[a-zA-Z]/g) ?? []).length, `${name}: the picture's elements`);
  } else {
    same(shown.noPicture, `No picture: ${/<text[^>]*>([^<]*)<\/text>/.exec(svg)[1]}.`, `${name}: no picture, and why`);
    same(shown.pictureElements, 0, `${name}: no empty picture`);
  }
  return { shown, json };
}

// 3. The parts.

const parts = {};

parts.dialogue = async () => {
  const page = await newPage({ width: 1600, height: 1000 });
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
    firstScreens.push(await load(page));
    await page.click('#terminal');
    // Line for line, step by step: the echo stands where the cursor was
    // (Ctrl-D sends no line end), mnk's next lines after it.
    const outputLines = (from, count) => output.slice(from, from + count).map((line) => `${line}\n`).join('');
    let expected = outputLines(0, dialogue.steps[0]), taken = dialogue.steps[0];
    same(await terminalLines(page), expected.split('\n'), `${dialogue.name}: the first screen`);
    for (const [i, keys] of dialogue.keys.entries()) {
      await typeLine(page, keys);
      expected += echo(typedText(keys)) + (keys.endsWith('\x04') ? '' : '\n');
      expected += outputLines(taken, dialogue.steps[i + 1]);
      taken += dialogue.steps[i + 1];
      same(await terminalLines(page), expected.split('\n'), `${dialogue.name}: after line ${i + 1}`);
    }
    check(taken === output.length - 1 && output.at(-1) === '', `${dialogue.name}: all of mnk's output is on screen`);
    const status = await page.$eval('#status', (s) => s.textContent);
    check(status.includes(`status ${mnk.status}.`) && !status.includes(EndBeforeMore), `${dialogue.name}: the status`, status);
    if (haveView) {
      await reportDrawn(page, 0);
      if (dialogue.keys === largest) {
        const times = await page.evaluate(() => window.testTimes);
        reportTime = times.reports[0] - times.enters.at(-1);
        reportMade = await page.$eval('#report', (r) => r.dataset.made);
      }
      await checkReport(page, input, dialogue.name);
    }
  }

  // The last dialogue's input, downloaded, is the bytes typed (0x1A among
  // them); Enter after the end starts a new dialogue, and so does a paste,
  // whose lines are typed into it.
  same(await downloaded(page), lastInput, 'the downloaded input');
  await page.click('#terminal');
  await page.keyboard.press('Enter');
  await settled(page);
  same(await terminalLines(page), ['Vvedite kol-vo tochek grafika', ''], 'Enter after the end: a new dialogue');
  for (const keys of ['1', '0 1', '0', '']) await typeLine(page, keys);
  await page.evaluate(() => navigator.clipboard.writeText('1\n2 3\n'));
  await page.click('#terminal');
  await control(page, 'v');
  await settled(page);
  same((await terminalLines(page)).slice(0, 5), ['Vvedite kol-vo tochek grafika', '1', 'Vvedite pari x i y', '2 3', 'Vvedite stepenb polinoma'],
    'a paste after the end: a new dialogue with the pasted lines typed');

  // An end of input that more input follows, which no file holds: the page
  // says so. (Ctrl-D at the count reads 0; "3" is the rest of its line;
  // with no points, the degree 1 gives 0 / 0.)
  await load(page);
  await page.click('#terminal');
  for (const keys of ['\x04', '3', '1']) await typeLine(page, keys);
  const status = await page.$eval('#status', (s) => s.textContent);
  check(status.includes('status 1.') && status.includes(EndBeforeMore), 'an end of input before more input', status);

  // The first screen of each load (the first load is the browser's first
  // of the page); the check takes their median, since on a shared machine
  // one load in a dozen or so meets a busy moment.
  console.log(`first screen (navigation start to the first prompt drawn): ${firstScreens.map((t) => t.toFixed(1)).join(', ')} ms`);
  if (checkTiming) check(median(firstScreens) <= FirstScreenLimit, `the first screen within ${FirstScreenLimit} ms (the median)`, `${median(firstScreens)} ms`);
  if (haveView) {
    console.log(`the largest dialogue: last Enter to its report drawn: ${reportTime.toFixed(1)} ms (made ${reportMade})`);
    if (checkTiming) check(reportTime <= ReportLimit, `the report within ${ReportLimit} ms`, `${reportTime} ms`);
  }
};

// The panel's points typed or pasted, the degree picked, Fit pressed.
async function setPoints(page, text, how = 'type') {
  await page.$eval('#points', (area) => {
    area.value = '';
  });
  if (how === 'paste') {
    await page.evaluate((t) => navigator.clipboard.writeText(t), text);
    await page.focus('#points');
    await control(page, 'v');
  } else {
    await page.$eval('#points', (area, t) => {
      area.value = t;
    }, text);
  }
}

async function fit(page) {
  const before = await reportsSoFar(page);
  await page.click('#fit');
  await reportDrawn(page, before);
}

// What the page shows for the panel's dialogue: the bytes, the console,
// the report, against mnk and mnk-view on the same bytes.
async function checkPanelRun(page, input, name) {
  same(await downloaded(page), input, `${name}: the dialogue's bytes`);
  const mnk = nodeRun('mnk', [], Buffer.from(input, 'latin1'));
  const readTo = haveView ? viewJson(input).failure?.line : undefined;
  same(await terminalLines(page), panelScreen(input, mnk.out, mnk.status, readTo), `${name}: the console shows the whole dialogue`);
  if (haveView) await checkReport(page, input, name);
}

parts.data = async () => {
  if (!haveView) skip('mnk-view is not in this build: the data panel needs its report');
  const page = await newPage();
  await load(page);
  const notice = () => page.$eval('#data-notice', (p) => p.textContent);

  // Points as people have them: each case's text gives these bytes, or the
  // notice says why it gives none.
  const cases = [
    { name: 'blanks, as typed', text: '0 1\n1   3\n 2 5 \n', degree: '1', bytes: '3\n0 1\n1 3\n2 5\n1\n\n' },
    { name: 'commas, pasted, a header line', text: 'x,y\r\n0,1\r\n1, 3\r\n2 ,5\r\n', how: 'paste', degree: '1', bytes: '3\n0 1\n1 3\n2 5\n1\n\n', header: 'x,y' },
    { name: 'tabs, pasted, a header line', text: 'time\tvalue\n1\t2\n2\t3\n3\t5\n4\t4\n5\t6\n', how: 'paste', degree: '2', bytes: '5\n1 2\n2 3\n3 5\n4 4\n5 6\n2\n\n', header: 'time\tvalue' },
    { name: 'numbers exactly as typed', text: '+0.0 1e0\n1. .3E1\n2 5.000\n', degree: '1', bytes: '3\n+0.0 1e0\n1. .3E1\n2 5.000\n1\n\n' },
    { name: 'a malformed number, given to mnk', text: '0 1\n1.5.3 2\n', degree: '1', bytes: '2\n0 1\n1.5.3 2\n1\n\n' },
    { name: 'a comma decimal separator', text: '0,5 1,5\n1,5 2,5\n', problem: /comma as its decimal separator.*full stop: write 0\.5 1\.5/ },
    { name: 'a comma decimal separator, tab-separated', text: '0,5\t1,5\n', how: 'paste', problem: /comma as its decimal separator/ },
    { name: 'three numbers on a line', text: '0 1\n1 2 3\n', problem: /Line 2, “1 2 3”, holds 3 fields/ },
  ];
  for (const c of cases) {
    console.log(`the points: ${c.name}`);
    const before = await reportsSoFar(page);
    const state = await page.$eval('#report', (r) => r.dataset.state);
    await setPoints(page, c.text, c.how);
    if (c.degree) await page.select('#degree', c.degree);
    await page.click('#fit');
    if (c.problem) {
      await pause(400);
      check(c.problem.test(await notice()), `${c.name}: the notice`, await notice());
      same(await page.$eval('#points', (a) => a.getAttribute('aria-invalid')), 'true', `${c.name}: the points marked invalid`);
      same([await reportsSoFar(page), await page.$eval('#report', (r) => r.dataset.state)], [before, state], `${c.name}: nothing run`);
      continue;
    }
    await reportDrawn(page, before);
    await pause(400);  // the run a paste started at once, and the Fit after it, are both done
    await settled(page);
    await checkPanelRun(page, c.bytes, c.name);
    same(await notice(), c.header ? `The first line, “${c.header}”, is taken as a header and left out.` : '', `${c.name}: the notice`);
  }

  // A degree change re-runs at once, and so does a point edited (once the
  // typing pauses).
  await setPoints(page, '0 1\n1 3\n2 5\n3 4\n');
  await page.select('#degree', '1');
  await fit(page);
  let before = await reportsSoFar(page);
  await page.select('#degree', '2');
  await reportDrawn(page, before);
  await checkPanelRun(page, '4\n0 1\n1 3\n2 5\n3 4\n2\n\n', 'a degree change');
  before = await reportsSoFar(page);
  await page.focus('#points');
  await page.keyboard.press('End');
  await page.keyboard.type('4 9');
  await reportDrawn(page, before);
  await settled(page);
  await checkPanelRun(page, '5\n0 1\n1 3\n2 5\n3 4\n4 9\n2\n\n', 'a point typed');

  // The URL's fragment holds the input, and a page loaded with it runs it:
  // the panel's points and degree, or a dialogue typed at the console.
  await setPoints(page, 'x y\n1 2\n2 3\n3 5\n');
  await page.select('#degree', '0');
  await fit(page);
  const panelUrl = page.url();
  check(panelUrl.startsWith(`${origin}/#`), 'the panel\'s input in the URL\'s fragment', panelUrl);
  const other = await newPage();
  await other.goto(panelUrl, { waitUntil: 'load' });
  await reportDrawn(other, 0);
  await settled(other);
  same([await other.$eval('#points', (a) => a.value), await other.$eval('#degree', (s) => s.value)], ['x y\n1 2\n2 3\n3 5\n', '0'],
    'the fragment\'s points and degree in the panel');
  await checkPanelRun(other, '3\n1 2\n2 3\n3 5\n0\n\n', 'a page loaded with the panel\'s fragment');
  await load(other);
  await other.click('#terminal');
  const typed = ['2', '0 1', '1 3', '1', ''];
  for (const keys of typed) await typeLine(other, keys);
  const typedScreen = await terminalLines(other);
  const dialogueUrl = other.url();
  await other.goto(`${origin}/test-blank`);
  await other.goto(dialogueUrl, { waitUntil: 'load' });
  await reportDrawn(other, 0);
  await settled(other);
  same(await terminalLines(other), typedScreen, 'a page loaded with a typed dialogue\'s fragment: the same screen');
  same(await downloaded(other), `${typed.join('\n')}\n`, 'a page loaded with a typed dialogue\'s fragment: the same bytes');
  check(served.every((url) => !url.includes('points') && !url.includes('dialogue')), 'the fragment never reaches the server');
  await other.close();
  await page.bringToFront();

  // New dialogue asks before it throws typed input away.
  await setPoints(page, '0 1\n1 3\n');
  await page.click('#restart');
  same(await page.$eval('#confirm-discard', (d) => d.open), true, 'New dialogue asks first');
  await page.click('#confirm-discard button[value="keep"]');
  same([await page.$eval('#confirm-discard', (d) => d.open), await page.$eval('#points', (a) => a.value)], [false, '0 1\n1 3\n'],
    'kept: the points stay');
  await page.click('#restart');
  await page.click('#confirm-discard button[value="discard"]');
  await settled(page);
  same([await page.$eval('#points', (a) => a.value), await terminalLines(page), new URL(page.url()).hash], ['', ['Vvedite kol-vo tochek grafika', ''], ''],
    'discarded: an empty panel, a new dialogue, no fragment');
  await page.click('#restart');
  same(await page.$eval('#confirm-discard', (d) => d.open), false, 'nothing typed: New dialogue does not ask');
};

// The examples, each with its description, each run as its file reads,
// and the advice of each applied.
parts.examples = async () => {
  if (!haveView) skip('mnk-view is not in this build: the examples need its report');
  const page = await newPage();
  await load(page);
  const notice = () => page.$eval('#data-notice', (p) => p.textContent);
  const examples = JSON.parse(fs.readFileSync(path.join(pageDir, 'contents.json'), 'utf8')).examples;
  const listed = await page.$$eval('#example option', (options) => options.slice(1).map((o) => o.textContent));
  const readme = readSource('examples/README.md');
  same(listed.length, fs.readdirSync(path.join(sourceDir, 'examples')).filter((f) => f.endsWith('.in')).length, 'an example for each input of examples/');
  for (const [i, example] of examples.entries()) {
    check(readme.includes(`| \`${example.name}.in\` |`) && listed[i].startsWith(`${example.name}: `) && listed[i].length > example.name.length + 10,
      `the example ${example.name} listed with its description`, listed[i]);
    let before = await reportsSoFar(page);
    await page.select('#example', example.name);
    await reportDrawn(page, before);
    await settled(page);
    await checkPanelRun(page, example.input.replace(/\r\n/g, '\n'), `the example ${example.name}`);
    same(await notice(), `Example ${listed[i]}.`, `the example ${example.name}: its notice`);
    // "Copy coefficients": mnk's fields and the exact values, a line a power.
    const json = viewJson(example.input);
    if (json.coefficients.length > 0) {
      await page.click('#report-shown .report-part .copy button');
      await page.waitForFunction(() => document.querySelector('#report-shown .copied').textContent !== '');
      same(await page.evaluate(() => navigator.clipboard.readText()),
        ['power\tmnk prints\texact (17 digits)', ...json.coefficients.map((c) => `${c.power}\t${c.field.trim()}\t${c.exact_text}`)].join('\n') + '\n',
        `the example ${example.name}: the coefficients copied`);
    }
    // Apply the advice: the bytes mnk-view's --write-advice writes, run.
    const adviceFile = path.join(profile, 'advice.in');
    fs.rmSync(adviceFile, { force: true });
    nodeRun('mnk-view', ['--no-plot', '--write-advice', adviceFile, '-'], Buffer.from(example.input, 'latin1'));
    const disabled = await page.$eval('#apply-advice', (b) => b.disabled);
    same(disabled, !fs.existsSync(adviceFile), `the example ${example.name}: "Apply the advice" there when there is a proposal`);
    if (!disabled) {
      before = await reportsSoFar(page);
      await page.click('#apply-advice');
      await reportDrawn(page, before);
      await settled(page);
      await checkPanelRun(page, fs.readFileSync(adviceFile, 'latin1'), `the advice for ${example.name}`);
    }
  }

};

// The verdict bar for each verdict word: its colour (a hue of green, amber
// or red), its word and its icon, and no colour alone.
parts.verdicts = async () => {
  if (!haveView) skip('mnk-view is not in this build: there is no verdict');
  const page = await newPage();
  const cases = [
    { word: 'trusted', headline: 'Trusted', icon: '✓', colour: 'green', input: readSource('examples/typical-lf.in') },
    { word: 'weak', headline: 'Weak', icon: '!', colour: 'amber', input: readSource('examples/large-abscissas.in') },
    { word: 'singular', headline: 'Singular', icon: '✕', colour: 'red', input: readSource('examples/repeated-abscissa.in') },
    { word: 'fails', headline: 'Fails', icon: '✕', colour: 'red', input: '2\n1,5 2\n' },
    { word: 'refused', headline: 'Refused', icon: '✕', colour: 'red', input: '1\n0 1\n7\n\n' },
  ];
  const hues = { green: [90, 150], amber: [25, 50], red: [-15, 15] };
  for (const scheme of ['light', 'dark']) {
    await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    for (const c of cases) {
      same(viewJson(c.input).verdict_word, c.word, `${c.word}: mnk-view's verdict word for the case`);
      await load(page, `/#${new URLSearchParams({ dialogue: c.input })}`);
      await reportDrawn(page, 0);
      const bar = await page.$eval('#report-shown .verdict', (v) => ({
        word: v.dataset.word,
        headline: v.querySelector('.word').textContent,
        icon: v.querySelector('.icon').textContent,
        accent: getComputedStyle(v).borderLeftColor,
        tint: getComputedStyle(v).backgroundColor,
        text: getComputedStyle(v.querySelector('.verdict-text')).color,
        said: document.getElementById('verdict-said').textContent,
      }));
      same([bar.word, bar.headline, bar.icon], [c.word, c.headline, c.icon], `${c.word} (${scheme}): the bar's word and icon`);
      let h = hue(bar.accent);
      if (h !== null && h > 180) h -= 360;
      check(h !== null && h >= hues[c.colour][0] && h <= hues[c.colour][1], `${c.word} (${scheme}): the bar is ${c.colour}`, `${bar.accent}: hue ${h}`);
      check(contrast(bar.text, bar.tint) >= 4.5, `${c.word} (${scheme}): the verdict's text readable on its bar`, `${bar.text} on ${bar.tint}`);
      check(bar.said.startsWith(`${c.headline}. `), `${c.word} (${scheme}): the verdict said in the live region`, bar.said);
      await page.screenshot({ path: path.join(shots, `verdict-${c.word}-${scheme}.png`), clip: await page.$eval('#report', (r) => {
        const box = r.getBoundingClientRect();
        return { x: box.x, y: box.y, width: box.width, height: 260 };
      }) });
    }
  }
};

// The layout at a size: nothing wider than the screen (a scrolling frame's
// content aside, the frame itself within it), the coefficient table within
// its column, the picture's 12-unit labels at 11 px or more.
async function checkLayout(page, name) {
  const layout = await page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const scrolls = (e) => ['auto', 'scroll'].includes(getComputedStyle(e).overflowX);
    const wide = [];
    for (const e of document.body.querySelectorAll('*')) {
      let inner = false;
      for (let p = e.parentElement; p !== null; p = p.parentElement) if (scrolls(p)) inner = true;
      const box = e.getBoundingClientRect();
      if (!inner && box.width > 0 && (box.right > width + 0.5 || box.left < -0.5)) wide.push(`${e.localName}.${e.className}#${e.id}: ${box.left}..${box.right}`);
    }
    const table = document.querySelector('#report-shown .coefficients');
    const svg = document.querySelector('#report-shown .picture svg');
    return {
      wide, pageWidth: document.documentElement.scrollWidth, width,
      table: table && [table.scrollWidth, table.parentElement.clientWidth],
      label: svg && (svg.getBoundingClientRect().width / 800) * 12,
    };
  });
  same(layout.wide, [], `${name}: no element wider than the screen`);
  check(layout.pageWidth <= layout.width, `${name}: the page does not scroll sideways`, `${layout.pageWidth} > ${layout.width}`);
  check(layout.table !== null && layout.table[0] <= layout.table[1], `${name}: the coefficient table within its column`, JSON.stringify(layout.table));
  check(layout.label !== null && layout.label >= 11, `${name}: the picture's labels at 11 px or more`, String(layout.label));
}

parts.phone = async () => {
  const page = await newPage({ width: 390, height: 844, mobile: true });
  await load(page);
  const height = await page.$eval('#terminal', (t) => t.getBoundingClientRect().height);
  check(height <= 844 / 2, 'the empty console within half the screen', `${height} px`);
  // Typing as an on-screen keyboard does: a tap on the console focuses the
  // input element, whose text comes as input without a key of its own;
  // Enter is a key.
  await page.tap('#terminal');
  same(await page.evaluate(() => document.activeElement.id), 'console-input', 'a tap on the console: the input element has the focus');
  const typed = ['3', '0 1', '1 3', '2 5', '1', ''];
  for (const line of typed) {
    if (line !== '') await page.keyboard.sendCharacter(line);
    await page.keyboard.press('Enter');
    await settled(page);
  }
  const input = `${typed.join('\n')}\n`;
  const mnk = nodeRun('mnk', [], Buffer.from(input, 'latin1'));
  same(await terminalLines(page), panelScreen(input, mnk.out, mnk.status), 'typed through the input element: the dialogue');
  if (!haveView) return;
  await reportDrawn(page, 0);
  // An example loaded: the verdict brought into view, the layout at 390 px.
  await page.evaluate(() => scrollTo(0, 0));
  const before = await reportsSoFar(page);
  await page.select('#example', 'large-abscissas');
  await reportDrawn(page, before);
  await pause(800);  // the smooth scroll
  const verdictTop = await page.$eval('#report-shown .verdict', (v) => v.getBoundingClientRect().top);
  check(verdictTop > -1 && verdictTop < 844 / 2, 'the verdict scrolled into view on a narrow screen', `top ${verdictTop}`);
  await page.click('#report-shown details summary');
  await page.waitForFunction(() => document.querySelector('#report-shown .report-text')?.dataset.filled === 'yes');
  await checkLayout(page, '390x844');
  await page.evaluate(() => scrollTo(0, 0));
  await page.screenshot({ path: path.join(shots, 'phone-390x844.png') });
  await page.screenshot({ path: path.join(shots, 'phone-390x844-full.png'), fullPage: true });
  await page.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
  await page.screenshot({ path: path.join(shots, 'phone-390x844-dark.png') });
  // The desktop sizes: the same checks, and a screenshot each.
  for (const [width, height] of [[1366, 900], [1920, 1080]]) {
    const desk = await newPage({ width, height });
    await load(desk);
    await desk.select('#example', 'large-abscissas');
    await reportDrawn(desk, 0);
    await checkLayout(desk, `${width}x${height}`);
    await desk.screenshot({ path: path.join(shots, `desktop-${width}x${height}.png`) });
    if (width === 1366) {
      await desk.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: 'dark' }]);
      await desk.screenshot({ path: path.join(shots, `desktop-${width}x${height}-dark.png`) });
    }
  }
};

// Where the page cannot run, its console says in one sentence what it
// needs; New dialogue then says the same, and nothing throws.
parts.failures = async () => {
  const needsText = async (page) => page.$eval('#page-needs', (p) => (getComputedStyle(p).display === 'none' ? null : p.textContent.replace(/\s+/g, ' ').trim()));
  const Serving = 'This page needs JavaScript and WebAssembly and must be served over http(s); see the README.';
  const cases = [
    { name: 'without JavaScript', setup: (page) => page.setJavaScriptEnabled(false), url: `${origin}/`, says: Serving },
    { name: 'opened as a file', url: `file://${pageDir}/index.html`, says: Serving },
    {
      name: 'without WebAssembly',
      setup: (page) => page.evaluateOnNewDocument(() => delete globalThis.WebAssembly),
      url: `${origin}/`,
      says: 'This page needs WebAssembly, which this browser does not offer or has turned off; see the README.',
    },
    {
      name: 'mnk.wasm missing',
      url: `${origin}/without/mnk.wasm/`,
      says: 'This page could not load mnk.wasm from its folder (the server answered 404 Not Found): serve the whole web folder the build makes; see the README.',
    },
    {
      name: 'mnk.js missing',
      url: `${origin}/without/mnk.js/`,
      says: 'This page could not load mnk.js from its folder (it is missing or broken): serve the whole web folder the build makes; see the README.',
    },
    { name: 'page.js missing', url: `${origin}/without/page.js/`, says: Serving },
  ];
  for (const c of cases) {
    const page = await newPage();
    if (c.setup) await c.setup(page);
    await page.goto(c.url, { waitUntil: 'load' });
    await page.waitForFunction(() => getComputedStyle(document.getElementById('page-needs')).display !== 'none', { timeout: 10000 }).catch(() => {});
    same(await needsText(page), c.says, `${c.name}: the console says what the page needs`);
    same(await page.$eval('#terminal', (t) => getComputedStyle(t).display), 'none', `${c.name}: no empty console beside it`);
    if (c.name === 'without WebAssembly' || c.name === 'mnk.wasm missing') {
      const errors = pageErrors.length;
      await page.click('#restart');
      await pause(200);
      same(await needsText(page), c.says, `${c.name}: New dialogue says the same`);
      same(pageErrors.length, errors, `${c.name}: New dialogue throws nothing`);
      await page.screenshot({ path: path.join(shots, `failure-${c.name.replace(/\W+/g, '-')}.png`) });
    }
    await page.close();
  }
  // mnk-view's module missing: the dialogue runs, the report says why it is
  // not there, in a grey bar.
  if (haveView) {
    const page = await newPage();
    await load(page, '/without/mnk-view.wasm/');
    await page.click('#terminal');
    for (const keys of ['1', '0 1', '0', '']) await typeLine(page, keys);
    await reportDrawn(page, 0);
    const bar = await page.$eval('#report-shown .verdict', (v) => [v.dataset.word, v.querySelector('.word').textContent, v.querySelector('.verdict-text').textContent]);
    same(bar, ['none', 'No report', 'mnk-view cannot run here, so there is no report: This page could not load mnk-view.wasm from its folder (the server answered 404 Not Found): serve the whole web folder the build makes; see the README.'],
      'mnk-view.wasm missing: the report says so');
  }
};

// The accessibility scan (axe-core, from the test's own npm modules,
// injected into the page) in the states a user sees, light and dark; the
// focus rings against what they stand on; the live regions.
parts.access = async () => {
  const axe = createRequire(import.meta.url).resolve('axe-core/axe.min.js');
  const scan = async (page, name) => {
    await page.addScriptTag({ path: axe });
    const found = await page.evaluate(async () => (await window.axe.run(document, { resultTypes: ['violations'] })).violations
      .map((v) => ({ id: v.id, impact: v.impact, nodes: v.nodes.map((n) => n.target.join(' ')).slice(0, 5) })));
    for (const v of found) console.log(`${name}: axe ${v.impact} ${v.id}: ${v.nodes.join(', ')}`);
    same(found.filter((v) => v.impact === 'serious' || v.impact === 'critical'), [], `${name}: no serious or critical finding`);
  };
  for (const [scheme, width, height] of [['light', 1366, 900], ['dark', 1366, 900], ['light', 390, 844], ['dark', 390, 844]]) {
    const page = await newPage({ width, height, scheme, mobile: width < 500 });
    const name = `${width}x${height} ${scheme}`;
    await load(page);
    await scan(page, `${name}, the first screen`);
    // Focus rings: each control reached with Tab, its ring at 3:1 or more
    // against the page behind it.
    const rings = [];
    await page.focus('#points');  // the first control; Shift-Tab then Tab shows its ring as a keyboard user sees it
    await page.keyboard.down('Shift');
    await page.keyboard.press('Tab');
    await page.keyboard.up('Shift');
    for (let i = 0; i < 14; i += 1) {
      await page.keyboard.press('Tab');
      const ring = await page.evaluate(() => {
        const e = document.activeElement;
        const ringed = e.id === 'console-input' ? document.getElementById('console') : e;
        const style = getComputedStyle(ringed);
        return { id: e.id || e.localName, outline: style.outlineStyle, width: parseFloat(style.outlineWidth), colour: style.outlineColor,
          page: getComputedStyle(document.body).backgroundColor };
      });
      if (ring.id === 'body' || rings.some((r) => r.id === ring.id)) break;  // round them all
      rings.push(ring);
    }
    check(rings.length >= 5, `${name}: the controls reached with Tab`, rings.map((r) => r.id).join(' '));
    for (const ring of rings) {
      check(ring.outline !== 'none' && ring.width >= 2 && contrast(ring.colour, ring.page) >= 3,
        `${name}: the focus ring of ${ring.id}`, `${ring.outline} ${ring.width}px ${ring.colour} on ${ring.page}: ${contrast(ring.colour, ring.page).toFixed(2)}:1`);
    }
    // The live regions: a prompt as it comes, the verdict when it comes.
    await page.click('#terminal');
    await typeLine(page, '2');
    same(await page.$eval('#announce', (p) => [p.getAttribute('aria-live'), p.textContent]), ['polite', 'Vvedite pari x i y'],
      `${name}: the new prompt in a live region`);
    if (haveView) {
      await page.select('#example', 'small-coefficients');
      await reportDrawn(page, 0);
      same(await page.$eval('#verdict-said', (p) => [p.getAttribute('aria-live'), p.textContent.split('.')[0]]), ['polite', 'Weak'],
        `${name}: the verdict in a live region`);
      const headings = await page.$$eval('#report h2, #report-shown h3', (hs) => hs.map((h) => h.textContent));
      check(headings.length >= 5, `${name}: the report has headings`, headings.join(' | '));
      await page.click('#report-shown details summary');
      await page.waitForFunction(() => document.querySelector('#report-shown .report-text')?.dataset.filled === 'yes');
      await scan(page, `${name}, a report`);
      await page.click('#restart');
      await scan(page, `${name}, New dialogue asking`);
      await page.click('#confirm-discard button[value="keep"]');
    }
    await page.close();
  }
  const failed = await newPage();
  await failed.goto(`${origin}/without/mnk.wasm/`, { waitUntil: 'load' });
  await failed.waitForFunction(() => document.documentElement.classList.contains('page-failed'));
  await scan(failed, 'a failure');
};

parts.speed = async () => {
  const page = await newPage();
  const firstScreens = [];
  for (let i = 0; i < 10; i += 1) firstScreens.push(await load(page));
  console.log(`first screen, 10 loads: ${firstScreens.map((t) => t.toFixed(1)).join(', ')} ms; median ${median(firstScreens).toFixed(1)} ms`);
  if (checkTiming) check(median(firstScreens) <= FirstScreenLimit, `the first screen within ${FirstScreenLimit} ms (the median of 10 loads)`, `${median(firstScreens)} ms`);
  if (!haveView) return;
  // A re-run after a degree change, on the largest example and on the
  // largest dialogue, as a user makes it: a moment after the report came,
  // and at once.
  const largest = readSource('bench/view-largest.in');
  for (const [name, input] of [['small-coefficients (the largest example)', readSource('examples/small-coefficients.in')], ['bench/view-largest.in', largest]]) {
    await load(page, `/#${new URLSearchParams({ dialogue: input })}`);
    await reportDrawn(page, 0);
    const degree = Number(await page.$eval('#degree', (s) => s.value));
    const times = [];
    for (const [i, next] of [degree - 1, degree, degree - 1, degree].entries()) {
      await pause(i % 2 === 0 ? 1500 : 0);
      const before = await reportsSoFar(page);
      await page.select('#degree', String(next));
      await reportDrawn(page, before);
      const t = await page.evaluate(() => window.testTimes);
      times.push({ ms: t.reports.at(-1) - t.changes.at(-1), made: await page.$eval('#report', (r) => r.dataset.made), after: i % 2 === 0 ? 'a moment' : 'at once' });
    }
    console.log(`${name}: degree change to report drawn: ${times.map((t) => `${t.ms.toFixed(1)} ms (${t.after} after the last, made ${t.made})`).join(', ')}`);
    if (checkTiming) {
      for (const t of times) check(t.ms <= ReportLimit, `${name}: a re-run after a degree change within ${ReportLimit} ms`, `${t.ms} ms, made ${t.made}`);
    }
    // A point changed (no report of it can be made ahead) and Fit.
    await page.$eval('#points', (a) => {
      a.value = a.value.replace(/\d$/, (d) => String((Number(d) + 1) % 10));
    });
    const before = await reportsSoFar(page);
    await page.click('#fit');
    await reportDrawn(page, before);
    const t = await page.evaluate(() => window.testTimes);
    console.log(`${name}: a point changed, Fit to report drawn: ${(t.reports.at(-1) - t.changes.at(-1)).toFixed(1)} ms (made ${await page.$eval('#report', (r) => r.dataset.made)})`);
  }
};

if (!(part in parts)) {
  console.log(`no part ${part}: one of ${Object.keys(parts).join(', ')}`);
  process.exit(2);
}
await parts[part]();
console.log(`screenshots: ${shots}`);
await finish();
