// SPDX-License-Identifier: MIT
// The page: mnk's dialogue in a terminal-like element, fed by the keys typed
// into it or by the points of the data panel, and mnk-view's report on the
// same input beside it once the dialogue has ended.
//
// mnk reads its input synchronously, and a page cannot wait inside a call.
// So the page keeps the input as the chunks a terminal's line discipline
// hands to read() (Enter: the line and "\n"; Ctrl-D: the line so far, or on
// an empty line an empty chunk, one end of input), and after each chunk it
// starts mnk afresh from its compiled module, replaying the chunks one per
// read. When they are used up, read throws Waiting, which no C++ frame
// catches: the run stops where mnk waits for input, and what it wrote until
// then is what a terminal shows at that moment. When main returns, mnk-view
// reads the bytes mnk was given. The data panel writes a whole dialogue's
// lines at once and runs them the same way. The page itself computes nothing
// of the fit: every figure it shows is one mnk or mnk-view wrote.

// 1. The programs: each one's factory, its bytes and its compiled module.

// What stops the page, said to its user in one sentence (the message of
// an Unavailable); any other error is the page's own fault.
class Unavailable extends Error {}
const NeedsServing = 'This page needs JavaScript and WebAssembly and must be served over http(s); see the README.';
const NeedsWebAssembly = 'This page needs WebAssembly, which this browser does not offer or has turned off; see the README.';
const missingFile = (file, why) => `This page could not load ${file} from its folder (${why}): serve the whole`
  + ' web folder the build makes; see the README.';

// The module is compiled as its bytes arrive where the server names its
// type; a server that does not gets it compiled once they are all in.
async function loadProgram(name) {
  let response;
  try {
    response = await fetch(`${name}.wasm`);
  } catch (e) {
    throw new Unavailable(location.protocol === 'file:' ? NeedsServing : missingFile(`${name}.wasm`, 'no answer'));
  }
  if (!response.ok) {
    throw new Unavailable(missingFile(`${name}.wasm`, `the server answered ${response.status} ${response.statusText}`.trim()));
  }
  const bytes = response.clone().arrayBuffer();
  const module = response.headers.get('Content-Type') === 'application/wasm'
    ? WebAssembly.compileStreaming(response)
    : bytes.then((wasm) => WebAssembly.compile(wasm));
  const factory = import(`./${name}.js`).catch(() => {
    throw new Unavailable(missingFile(`${name}.js`, 'it is missing or broken'));
  });
  const compiled = module.catch((e) => {
    throw new Unavailable(`This browser could not compile ${name}.wasm (${e.message}); see the README.`);
  });
  const [script, wasm, code] = await Promise.all([factory, bytes, compiled]);
  return { name, factory: script.default, bytes: wasm, module: code };
}

// A new instance of the program, with the given options (its console, its
// standard streams): the module is compiled once, instantiated for every
// run. The instance is made at once where the browser allows it, so that a
// key, the run it starts and what the run shows take one task and one
// frame. A failure's place is found from the module's bytes.
function instantiate(program, options) {
  return new Promise((resolve, reject) => {
    program.factory({
      thisProgram: program.name,
      wasmBinary: program.bytes,
      instantiateWasm(imports, done) {
        let instance;
        try {
          instance = new WebAssembly.Instance(program.module, imports);
        } catch (e) {
          WebAssembly.instantiate(program.module, imports).then((later) => done(later, program.module), reject);
          return {};
        }
        done(instance, program.module);
        return instance.exports;
      },
      ...options,
    }).then(resolve, reject);
  });
}

// 2. The dialogue: mnk run on the chunks typed so far.

const Waiting = { waiting: true };  // thrown by read when the chunks are used up
const encoder = new TextEncoder();

// A run of mnk on `chunks` ({text, bytes} each): what it wrote, where the
// echo of each chunk stands in it (the output's length when mnk first read
// from that chunk, which is when a terminal would have shown its typing),
// the bytes mnk was given, and its exit status (null: it waits for input).
async function runDialogue(program, chunks) {
  const run = { output: [], written: 0, echoAt: [], given: [], read: 0, status: null };
  let offset = 0;  // taken of chunks[run.read]
  const mnkConsole = {
    read(fd, capacity) {
      if (offset === 0) run.echoAt[run.read] = run.written;
      if (run.read === chunks.length) throw Waiting;
      const chunk = chunks[run.read].bytes;
      const part = chunk.subarray(offset, offset + capacity);
      offset += part.length;
      if (offset === chunk.length) {
        run.read += 1;
        offset = 0;
      }
      run.given.push(part);
      return part;
    },
    write(fd, bytes) {
      run.output.push(bytes);
      run.written += bytes.length;
    },
    kind() {
      return 'terminal';
    },
  };
  const mnk = await instantiate(program, { mnkConsole });
  try {
    run.status = mnk.callMain([]);
  } catch (e) {
    if (e !== Waiting) throw e;
  }
  if (offset !== 0) run.read += 1;  // a chunk read in part when mnk ended
  run.output = concat(run.output);
  return run;
}

function concat(parts) {
  const all = new Uint8Array(parts.reduce((n, part) => n + part.length, 0));
  let at = 0;
  for (const part of parts) {
    all.set(part, at);
    at += part.length;
  }
  return all;
}

// 3. The screen: mnk's output and the echo of the typing, as a terminal
// draws them. A line feed starts a new line (a terminal's output
// processing adds the carriage return), a carriage return goes back to the
// line's start, a tab to the next multiple of 8; a control character typed
// is echoed as ^ and its letter, as the line discipline does.

class Screen {
  constructor() {
    this.lines = [[]];
    this.row = 0;
    this.column = 0;
  }

  put(text) {
    for (const c of text) {
      if (c === '\n') {
        this.row += 1;
        this.column = 0;
        if (this.row === this.lines.length) this.lines.push([]);
      } else if (c === '\r') {
        this.column = 0;
      } else if (c === '\t') {
        do this.cell(' '); while (this.column % 8 !== 0);
      } else if (c >= ' ' && c !== '\x7f') {
        this.cell(c);
      }
    }
  }

  echo(text) {
    this.put(text.replace(/[\x00-\x08\x0b-\x1f]/g, (c) => `^${String.fromCharCode(c.charCodeAt(0) + 64)}`));
  }

  cell(c) {
    const line = this.lines[this.row];
    while (line.length < this.column) line.push(' ');
    line[this.column] = c;
    this.column += 1;
  }
}

// The screen of a run, with the chunks typed since it started at its end,
// and the line being edited: [text before the cursor, the character under
// it (empty at the line's end), the text after it].
function draw(run, chunks, editing) {
  const screen = new Screen();
  const decoder = new TextDecoder();
  let at = 0;
  for (let i = 0; i < run.read; i += 1) {
    screen.put(decoder.decode(run.output.subarray(at, run.echoAt[i]), { stream: true }));
    screen.echo(chunks[i].text);
    at = run.echoAt[i];
  }
  screen.put(decoder.decode(run.output.subarray(at)));
  if (run.status !== null) return [screen.lines.map((line) => line.join('')).join('\n'), '', ''];
  for (const chunk of chunks.slice(run.read)) screen.echo(chunk.text);
  screen.echo(editing.text.slice(0, editing.cursor));
  const row = screen.row, column = screen.column;
  screen.echo(editing.text.slice(editing.cursor));
  const text = screen.lines.map((line) => line.join(''));
  const line = screen.lines[row];
  const before = text.slice(0, row).concat(line.slice(0, column).join('')).join('\n');
  const after = [line.slice(column + 1).join('')].concat(text.slice(row + 1)).join('\n');
  return [before, line[column] ?? '', after];
}

// 4. mnk-view on the bytes mnk was given: its facts as JSON, its SVG
// picture and its proposal (--write-advice), from one run in its memory
// file system; its text report (without the terminal plot) from another,
// made when the page is idle or when it is asked for.
//
// It is made ready before a report is asked for. The engine compiles each
// function of a module when it is first called, and optimises it once it
// has run a while, so a cold module's first run takes several times as long
// as its later ones (the largest dialogue here: some 380 ms against 30 to
// 60). So mnk-view is run once on a sample dialogue (warm-up.in, a degree-5
// fit) as soon as it is loaded, and each run's instance is made in advance,
// while the user types.

// An instance of mnk-view, with its standard output and error gathered:
// mnk-view writes its standard output through the console's host side (so
// that a fault there is seen), given here as for mnk, and its messages
// through the module's own standard error. Its input is a file, so its
// standard input is empty.
function viewInstance(program) {
  const out = [], err = [];
  const gather = (into, bytes) => {
    for (const byte of bytes) into.push(byte);
  };
  const mnkConsole = {
    read() {
      return new Uint8Array(0);
    },
    write(fd, bytes) {
      gather(fd === 2 ? err : out, bytes);
    },
    kind() {
      return 'other';
    },
  };
  return instantiate(program, {
    mnkConsole,
    stdout: (byte) => out.push(byte),
    stderr: (byte) => err.push(byte),
  }).then((view) => ({ view, out, err }));
}

const utf8 = (bytes) => new TextDecoder().decode(new Uint8Array(bytes));

async function runView(instance, input, args) {
  const { view, out, err } = await instance;
  view.FS.writeFile('/input', input);
  const status = view.callMain([...args, '/input']);
  const file = (name, encoding) => {
    try {
      return view.FS.readFile(name, encoding ? { encoding } : {});
    } catch (e) {
      return null;  // not written: the report says why
    }
  };
  return { status, out: utf8(out), err: utf8(err), svg: file('/picture.svg', 'utf8'), advice: file('/advice.in') };
}

const views = {
  program: null,  // a promise of mnk-view's program, warmed up
  next: null,     // a promise of the instance the next run takes
};

// Whether the build holds mnk-view, and the examples: the page's contents.
const contents = fetch('contents.json').then((response) => (response.ok ? response.json() : null)).catch(() => null);

function loadView() {
  if (views.program !== null) return;
  views.program = (async () => {
    if ((await contents)?.view === false) {
      throw new Unavailable('mnk-view is not part of this build, so there is no report on the input.');
    }
    let program;
    try {
      program = await loadProgram('mnk-view');
    } catch (e) {
      throw new Unavailable(`mnk-view cannot run here, so there is no report: ${e.message}`);
    }
    const sample = await fetch('warm-up.in').then((response) => response.arrayBuffer());
    await runView(viewInstance(program), new Uint8Array(sample), ['--json', '--svg', '/picture.svg']);
    return program;
  })();
  views.next = views.program.then(viewInstance);
  views.next.catch(() => {});  // said in the report, when there is one to make
}

// A run of mnk-view in the instance made in advance; the next one is made
// once this one is done.
async function viewRun(input, args) {
  loadView();
  const instance = views.next;
  try {
    return await runView(instance, input, args);
  } finally {
    views.next = views.program.then(viewInstance);
    views.next.catch(() => {});
  }
}

// The report on `input`: {json, svg, advice, problem}, and its text, asked
// for apart. mnk-view's report depends on its input bytes alone, so each is
// kept by those bytes, a few dozen of them: a report made ahead (the next
// degree, the line end a dialogue most often ends with) is shown at once.
const reports = new Map();
const KeptReports = 40;
const keyOf = (input) => String.fromCharCode(...input);

function keep(input, report) {
  reports.set(keyOf(input), report);
  if (reports.size > KeptReports) reports.delete(reports.keys().next().value);
  return report;
}

async function viewReport(input) {
  const kept = reports.get(keyOf(input));
  if (kept !== undefined) return { report: kept, made: 'ahead' };
  let report;
  try {
    const run = await viewRun(input, ['--json', '--svg', '/picture.svg', '--write-advice', '/advice.in']);
    let json = null;
    try {
      json = JSON.parse(run.out);
    } catch (e) {
      // shown as mnk-view wrote it
    }
    report = { json, out: run.out, svg: run.svg, advice: run.advice, problem: json === null ? run.err || run.out : null };
  } catch (e) {
    if (!(e instanceof Unavailable)) console.error(e);
    return { report: { json: null, problem: e instanceof Unavailable ? e.message : `mnk-view stopped: ${e.message ?? e}` }, made: 'now' };
  }
  return { report: keep(input, report), made: 'now' };
}

// The text report of `input`, made once.
function textReport(input, report) {
  report.text ??= viewRun(input, ['--no-plot']).then((run) => run.out);
  return report.text;
}

// Made when the page is idle; dropped when `stillWanted` says the input
// has moved on.
const whenIdle = window.requestIdleCallback ?? ((then) => setTimeout(then, 50));

function reportAhead(input, stillWanted) {
  whenIdle(async () => {
    if (!stillWanted()) return;
    try {
      const { report: made } = await viewReport(input);
      if (made.json !== null && stillWanted()) whenIdle(() => stillWanted() && layOutAhead(input, made));
    } catch (e) {
      // made when the report is asked for, and said then
    }
  });
}

// 5. The data panel: the points as people have them, written as the
// dialogue's lines.

const MaxDegree = 5;

// The fields of a line: separated by a tab, a comma or a semicolon (with
// blanks around it), or by blanks alone.
const fieldsOf = (line) => line.split(/\s*[\t,;]\s*|\s+/);
// A number as a header line cannot start; the points themselves are given
// to mnk as typed, and mnk says what it cannot read.
const numberLike = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
const commaDecimal = /^[+-]?\d+,\d+([eE][+-]?\d+)?$/;

// The points typed: {pairs, header} or {problem}.
function parsePoints(text) {
  const pairs = [];
  let header = null;
  for (const [i, raw] of text.split(/\r\n|\r|\n/).entries()) {
    const line = raw.trim();
    if (line === '') continue;
    const fields = fieldsOf(line);
    const halves = line.split(/[\s;]+/);
    if (halves.length === 2 && halves.some((half) => commaDecimal.test(half))) {
      return {
        problem: `Line ${i + 1}, “${line}”, has a comma as its decimal separator, and mnk reads numbers `
          + `with a full stop: write ${halves.map((half) => half.replace(',', '.')).join(' ')}.`,
      };
    }
    if (pairs.length === 0 && header === null && fields.some((f) => /[a-z_]/i.test(f) && !numberLike.test(f))) {
      header = line;
      continue;
    }
    if (fields.length !== 2) {
      return {
        problem: `Line ${i + 1}, “${line}”, holds ${fields.length === 1 ? 'one field' : `${fields.length} fields`}:`
          + ' each line needs two numbers, x and y.',
      };
    }
    pairs.push(fields);
  }
  return { pairs, header };
}

// The dialogue's lines for the pairs and the degree: the count, the pairs
// as typed, the degree, and the line that mnk waits for at its end.
function dialogueLines(pairs, degree) {
  return [`${pairs.length}\n`, ...pairs.map(([x, y]) => `${x} ${y}\n`), `${degree}\n`, '\n'];
}

// A dialogue's text as the panel's points and degree, where the panel
// writes the same lines (line ends aside: CR LF is written as LF, which
// mnk reads the same); null where it does not.
function panelOf(text) {
  const lines = text.replace(/\r\n/g, '\n').split('\n');
  if (!/^\d+$/.test(lines[0])) return null;
  const count = Number(lines[0]);
  const pairs = lines.slice(1, count + 1).map((line) => line.split(' '));
  const degree = lines[count + 1];
  if (pairs.length !== count || !/^[0-5]$/.test(degree ?? '')) return null;
  const panel = { points: pairs.map((pair) => pair.join(' ')).join('\n'), degree: Number(degree) };
  return dialogueLines(pairs, panel.degree).join('') === text.replace(/\r\n/g, '\n') ? panel : null;
}

// 6. The page: the typing, the runs it starts, and what it shows.

const $ = (id) => document.getElementById(id);
const terminal = $('terminal');
const consoleArea = $('console');
const pageNeeds = $('page-needs');
const statusLine = $('status');
const announce = $('announce');
const report = $('report');
const reportHome = $('report-body');
const verdictSaid = $('verdict-said');
const downloadButton = $('download');
const restartButton = $('restart');
const dataForm = $('data-form');
const pointsArea = $('points');
const degreeSelect = $('degree');
const adviceButton = $('apply-advice');
const exampleSelect = $('example');
const dataNotice = $('data-notice');
const confirmDiscard = $('confirm-discard');

// The console's screen: the text before the cursor, the cursor, the text
// after it, and the input element the keys come through (a phone's
// on-screen keyboard comes up for it), which sits at the cursor and holds
// the line being edited. The nodes stay in place, so that it keeps the
// focus while the screen changes.
const screenNodes = { before: document.createTextNode(''), cursor: document.createElement('span'), after: document.createTextNode('') };
const consoleInput = document.createElement('input');
Object.assign(consoleInput, { id: 'console-input', type: 'text', autocomplete: 'off', spellcheck: false, enterKeyHint: 'send' });
consoleInput.setAttribute('autocapitalize', 'off');
consoleInput.setAttribute('autocorrect', 'off');
consoleInput.setAttribute('aria-label', 'The line being typed for mnk; Enter sends it');
screenNodes.cursor.className = 'cursor';

const state = {
  chunks: [],
  editing: { text: '', cursor: 0 },
  run: null,         // the last run of mnk
  running: false,    // a run is under way
  again: false,      // chunks came during it: run once more
  dialogue: 0,       // counts the dialogues, so that a run of an earlier one is dropped
  source: 'console', // where the dialogue's input came from: 'console' or 'panel'
  scroll: false,     // the report, when it comes, is scrolled into view on a narrow screen
  shown: 0,          // the bytes of mnk's output said in the live region so far
  failure: null,     // what stops the page, in a sentence
  advice: null,      // the proposal of the report shown (its bytes), if any
};
let mnkProgram = null;

function show() {
  if (state.run === null) return;
  const [before, under, after] = draw(state.run, state.chunks, state.editing);
  screenNodes.before.data = before;
  screenNodes.cursor.textContent = under;
  screenNodes.after.data = after;
  screenNodes.cursor.hidden = state.run.status !== null;
  if (consoleInput.value !== state.editing.text) consoleInput.value = state.editing.text;
  if (document.activeElement === consoleInput) consoleInput.setSelectionRange(state.editing.cursor, state.editing.cursor);
  // Scrolled to the end in the next frame, whose layout this takes: read
  // now, the height would cost a layout of its own.
  requestAnimationFrame(() => (terminal.scrollTop = terminal.scrollHeight));
  downloadButton.disabled = givenBytes().length === 0;
}

// What mnk wrote since the last time, in the live region: the prompts as
// they come while the dialogue is typed.
function sayNewOutput() {
  const output = state.run.output;
  if (state.source === 'console' && output.length > state.shown) {
    const text = new TextDecoder().decode(output.subarray(state.shown)).trim();
    if (text !== '') announce.textContent = text;
  }
  state.shown = output.length;
}

// What stops the page, in place of the console and in the status line.
function showFailure(sentence) {
  state.failure = sentence;
  pageNeeds.textContent = sentence;
  consoleArea.classList.add('failed');
  document.documentElement.classList.add('page-failed');
  statusLine.textContent = '';
  for (const control of [consoleInput, downloadButton, adviceButton, $('fit'), degreeSelect, exampleSelect]) control.disabled = true;
}

function fail(e) {
  console.error(e);
  showFailure(e instanceof Unavailable ? e.message
    : `The page stopped (${e && e.message ? e.message : e}); reload it to start again.`);
}

// The bytes mnk has been given: everything typed, as the last run took it
// (when it has ended, what it did not read is no input of it).
// The panel's dialogue is its lines whole, as the file mnk would read them.
function givenBytes() {
  if (state.run === null) return new Uint8Array(0);
  if (state.run.status !== null && state.source === 'console') return concat(state.run.given);
  return concat(state.chunks.map((chunk) => chunk.bytes));
}

const ended = () => state.run !== null && state.run.status !== null;

function send(text) {
  if (state.run === null || ended()) return;
  state.chunks.push({ text, bytes: encoder.encode(text) });
  state.editing = { text: '', cursor: 0 };
  if (state.source === 'console') setFragment({ dialogue: state.chunks.map((chunk) => chunk.text).join('') });
  show();
  rerun();
}

async function rerun() {
  if (state.running) {
    state.again = true;
    return;
  }
  state.running = true;
  terminal.setAttribute('aria-busy', 'true');
  const dialogue = state.dialogue;
  try {
    do {
      state.again = false;
      const run = await runDialogue(mnkProgram, state.chunks.slice());
      if (dialogue !== state.dialogue) return;
      state.run = run;
      // Typed after mnk ended: no input of it.
      if (run.status !== null && state.source === 'console') state.chunks.length = run.read;
      show();
      sayNewOutput();
    } while (state.again && state.run.status === null);
    if (state.run.status !== null) {
      await dialogueEnded(dialogue);
    } else {
      // Ahead: the bytes so far and one line end, which most often ends a dialogue.
      const typed = state.chunks.length;
      const input = concat([...state.chunks.map((chunk) => chunk.bytes), encoder.encode('\n')]);
      reportAhead(input, () => dialogue === state.dialogue && typed === state.chunks.length);
    }
  } catch (e) {
    fail(e);
  } finally {
    if (dialogue === state.dialogue) {
      state.running = false;
      terminal.setAttribute('aria-busy', 'false');
    }
  }
}

async function dialogueEnded(dialogue) {
  statusLine.textContent = `mnk ended with status ${state.run.status}.`
    + (state.source === 'console' ? ' Enter or "New dialogue" starts another.' : '');
  // An end of input that more input followed: a file ends only once, so
  // mnk reading the downloaded file (and mnk-view) reads past that point.
  const given = state.run.given, end = given.findIndex((part) => part.length === 0);
  if (end >= 0 && end < given.findLastIndex((part) => part.length > 0)) {
    statusLine.textContent += ' An end of input (Ctrl-D) came before more input: a file cannot hold'
      + ' that, so the downloaded input, and mnk-view\'s report, read on past it.';
  }
  report.dataset.state = 'running';
  report.setAttribute('aria-busy', 'true');
  const input = givenBytes();
  const { report: made, made: how } = await viewReport(input);
  if (dialogue !== state.dialogue) return;
  showReport(input, made, how);
}

// 7. mnk-view's report, laid out from its JSON: the verdict, the tables,
// the picture, and its text as it prints it, on request.

const Verdicts = {
  trusted: { headline: 'Trusted', icon: '✓' },
  weak: { headline: 'Weak', icon: '!' },
  singular: { headline: 'Singular', icon: '✕' },
  fails: { headline: 'Fails', icon: '✕' },
  refused: { headline: 'Refused', icon: '✕' },
};

function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

// A double as mnk-view's text report writes it: printf's %.Ng, N
// significant digits, trailing zeros dropped. JSON's null (a figure that
// does not exist) is "-".
function g(value, digits) {
  if (value === null || value === undefined) return '-';
  if (value === 0) return Object.is(value, -0) ? '-0' : '0';
  const [mantissa, exponentText] = value.toExponential(digits - 1).split('e');
  const exponent = Number(exponentText);
  const trim = (text) => (text.includes('.') ? text.replace(/\.?0+$/, '') : text);
  if (exponent < -4 || exponent >= digits) {
    const size = Math.abs(exponent);
    return `${trim(mantissa)}e${exponent < 0 ? '-' : '+'}${size < 10 ? '0' : ''}${size}`;
  }
  return trim(value.toFixed(digits - 1 - exponent));
}

// A table: its caption, its column heads, its rows (each a list of cells:
// text, or {text, head, className}). On a narrow screen each row stands as
// a block, each cell labelled with its column's head.
// The roles are given outright: a table laid out as blocks keeps them so.
function table(caption, heads, rows, className) {
  const made = element('table', className);
  made.setAttribute('role', 'table');
  made.append(element('caption', 'visually-hidden', caption));
  const headRow = element('tr');
  headRow.setAttribute('role', 'row');
  for (const head of heads) {
    const cell = element('th', '', head);
    cell.scope = 'col';
    cell.setAttribute('role', 'columnheader');
    headRow.append(cell);
  }
  made.append(element('thead'), element('tbody'));
  made.tHead.append(headRow);
  for (const row of rows) {
    const tr = element('tr');
    tr.setAttribute('role', 'row');
    row.forEach((cell, i) => {
      const spec = typeof cell === 'string' ? { text: cell } : cell;
      const td = element(spec.head ? 'th' : 'td', spec.className);
      const value = element('span', '', spec.text);
      if (spec.icon) {
        const icon = element('span', 'icon', ` ${spec.icon}`);
        icon.setAttribute('aria-hidden', 'true');
        value.append(icon);
      }
      td.append(value);
      if (spec.head) td.scope = 'row';
      td.setAttribute('role', spec.head ? 'rowheader' : 'cell');
      td.dataset.label = heads[i];
      tr.append(td);
    });
    made.tBodies[0].append(tr);
  }
  return made;
}

const term = (power) => `a ${power}`;

function coefficientTable(rows) {
  return table('Coefficients: mnk\'s printed fields against the exact least-squares solution',
    ['term', 'mnk prints', 'exact (17 digits)', 'correct digits', 'printed field', 'its digits'],
    rows.map((row) => [
      { text: term(row.power), head: true },
      { text: (row.field ?? '-').trim(), className: 'number' },
      { text: row.exact_text ?? '-', className: 'number' },
      { text: row.digits === null || row.digits === undefined ? '-' : String(row.digits), className: 'number' },
      row.field_correct === true ? { text: 'right', className: 'right' }
        : row.field_correct === false ? { text: 'wrong', className: 'wrong', icon: '✕' } : '-',
      { text: row.printed_digits === null || row.printed_digits === undefined ? '-' : String(row.printed_digits), className: 'number' },
    ]), 'coefficients');
}

function residualTable(residuals) {
  const columns = [['mnk\'s polynomial', residuals.mnk], ['exact polynomial', residuals.exact]];
  if (residuals.printed) columns.push(['printed fields', residuals.printed]);
  const figure = (f, which) => {
    if (!f) return '-';
    if (which === 'r_squared') return f.r_squared === null ? 'undefined (all y equal)' : g(f.r_squared, 10);
    if (which === 'largest_at_point') return f.largest_at_point ? String(f.largest_at_point) : '-';
    if (which === 'largest_residual' && !f.largest_at_point) return '-';
    return g(f[which], 10);
  };
  const rows = [['sum of squares', 'sum_of_squares'], ['root mean square', 'root_mean_square'], ['R²', 'r_squared'],
    ['largest |residual|', 'largest_residual'], ['at point', 'largest_at_point']];
  return table('Residuals of mnk\'s polynomial, the exact one and that of the printed fields',
    ['residuals', ...columns.map(([name]) => name)],
    rows.map(([name, key]) => [{ text: name, head: true },
      ...columns.map(([, f]) => ({ text: figure(f, key), className: 'number' }))]), 'residuals');
}

// A row per coefficient of the exact solution (where mnk fails there is
// none of its own: the figures of each row are those JSON gives with mnk's
// coefficients, and "-" without them).
function statisticsPart(json, part) {
  const st = json.statistics, exact = json.exact_solution ?? [];
  part.append(table('Statistics of the exact fit, per coefficient',
    ['term', 'estimate', 'std. error', 't value', 'p value'],
    exact.map((value, k) => {
      const row = json.coefficients?.[k] ?? {};
      return [{ text: term(k), head: true }, { text: g(value, 10), className: 'number' },
        { text: g(row.standard_error, 10), className: 'number' },
        { text: g(row.t, 6), className: 'number' }, { text: g(row.p, 3), className: 'number' }];
    }), 'statistics'));
  const degrees = (n) => `${n} ${n === 1 ? 'degree' : 'degrees'} of freedom`;
  const lines = [
    `Residual standard error: ${g(st.residual_standard_error, 10)} on ${degrees(st.df)}.`,
    `R²: ${g(st.r_squared, 10)}, adjusted R²: ${g(st.adjusted_r_squared, 10)}.`,
    `F statistic: ${g(st.f, 6)} on ${exact.length - 1} and ${st.df} degrees of freedom, p-value: ${g(st.f_p, 3)}.`,
  ];
  if (st.absent) lines.push(`Absent: ${st.absent}.`);
  for (const line of lines) part.append(element('p', 'figures', line));
}

let sections = 0;  // each report's headings are named apart: several stand in the page at once
function section(title, id) {
  const part = element('section', 'report-part');
  const heading = element('h3', '', title);
  sections += 1;
  heading.id = `report-${id}-${sections}`;
  part.setAttribute('aria-labelledby', heading.id);
  part.append(heading);
  return part;
}

// The coefficients as text for a sheet: a line per power, tab-separated.
function coefficientsText(rows) {
  return ['power\tmnk prints\texact (17 digits)',
    ...rows.map((row) => `${row.power}\t${(row.field ?? '').trim()}\t${row.exact_text ?? ''}`)].join('\n') + '\n';
}

async function copy(text, button) {
  const said = button.nextElementSibling;
  try {
    await navigator.clipboard.writeText(text);
    said.textContent = 'Copied.';
  } catch (e) {
    said.textContent = 'The browser did not let the page copy; select the table and copy it.';
  }
}

function copyButton(label, text) {
  const wrap = element('p', 'copy');
  const button = element('button', '', label);
  button.type = 'button';
  const said = element('span', 'copied');
  said.setAttribute('role', 'status');
  wrap.append(button, said);
  button.addEventListener('click', async () => copy(typeof text === 'function' ? await text() : text, button));
  return wrap;
}

// The verdict's first sentence, to stand in bold, and the rest.
function firstSentence(text) {
  const at = text.search(/[.!?](\s|$)/);
  return at < 0 ? [text, ''] : [text.slice(0, at + 1), text.slice(at + 1)];
}

function verdictBar(json, problem) {
  const word = json?.verdict_word ?? null;
  const known = Verdicts[word] ?? (word ? { headline: word[0].toUpperCase() + word.slice(1), icon: '?' } : { headline: 'No report', icon: '–' });
  const bar = element('div', 'verdict');
  bar.dataset.word = Verdicts[word] ? word : 'none';
  const headline = element('p', 'headline');
  const icon = element('span', 'icon', known.icon);
  icon.setAttribute('aria-hidden', 'true');
  headline.append(icon, element('span', 'word', known.headline));
  const said = element('p', 'verdict-text');
  const [first, rest] = firstSentence(json?.verdict ?? problem ?? 'mnk-view wrote no report on this input.');
  said.append(element('strong', '', first), rest);
  bar.append(headline, said);
  return { bar, spoken: `${known.headline}. ${first}` };
}

function picturePart(svg) {
  const part = section('Picture', 'picture');
  const parsed = svg === null ? null : new DOMParser().parseFromString(svg, 'image/svg+xml').documentElement;
  if (parsed === null || parsed.localName !== 'svg') {
    part.append(element('p', 'no-picture', 'mnk-view drew no picture.'));
  } else if (parsed.querySelector('circle') === null) {
    // Nothing to draw: mnk-view's note, without its empty frame.
    const note = parsed.querySelector('text')?.textContent ?? 'nothing to draw';
    part.append(element('p', 'no-picture', `No picture: ${note}.`));
  } else {
    const frame = element('div', 'picture');
    frame.tabIndex = 0;  // it scrolls sideways where the screen is narrow
    frame.setAttribute('role', 'group');
    frame.setAttribute('aria-label', parsed.querySelector('title')?.textContent ?? 'the picture of the fit');
    frame.append(document.adoptNode(parsed));
    part.append(frame, element('p', 'scroll-note', 'The picture is wider than the screen: it scrolls sideways.'));
  }
  return part;
}

function reportBody(input, made) {
  const { json, problem } = made;
  const whole = element('div', 'report-body');
  const { bar, spoken } = verdictBar(json, problem);
  whole.append(bar);
  if (json === null) {
    if (made.out) whole.append(element('pre', 'report-text', made.out));
    return { whole, spoken };
  }
  const header = element('p', 'summary', `${json.points} point${json.points === 1 ? '' : 's'}, `
    + (json.degree === null ? 'no degree read' : `degree ${json.degree}`) + '.');
  whole.append(header);
  if (json.failure) {
    const part = section('mnk\'s failure report', 'failure');
    part.append(element('p', 'failure', `${json.failure.class}: ${json.failure.message}`));
    if (json.failure.token !== undefined) {
      part.append(element('p', '', `The malformed number: “${json.failure.token}” at line ${json.failure.line}, column ${json.failure.column}.`));
    }
    if (json.failure.explanation) part.append(element('p', '', json.failure.explanation));
    whole.append(part);
  }
  if (json.coefficients?.length) {
    const part = section('Coefficients', 'coefficients');
    part.append(coefficientTable(json.coefficients), copyButton('Copy coefficients', coefficientsText(json.coefficients)));
    whole.append(part);
  }
  if (json.residuals && (json.residuals.mnk || json.residuals.exact)) {
    const part = section('Residuals', 'residuals');
    part.append(residualTable(json.residuals));
    whole.append(part);
  }
  if (json.statistics && json.exact_solution?.length) {
    const part = section('Statistics of the exact fit', 'statistics');
    statisticsPart(json, part);
    whole.append(part);
  }
  if (json.condition !== null && json.condition !== undefined) {
    whole.append(element('p', 'figures', `Condition number (1-norm) of the normal matrix: ${g(json.condition, 3)}.`));
  } else if (json.singular) {
    whole.append(element('p', 'figures', 'Condition number (1-norm) of the normal matrix: infinite (singular).'));
  }
  whole.append(picturePart(made.svg));
  // The text report, made when it is first opened or copied (or when the
  // page is idle).
  const part = section('The report as text', 'text');
  const details = element('details', 'text-view');
  const summary = element('summary', '', 'Show the text mnk-view prints');
  const text = element('pre', 'report-text');
  text.tabIndex = 0;  // it scrolls sideways on a narrow screen
  text.setAttribute('aria-label', 'mnk-view\'s report as text');
  const fill = async () => {
    if (text.dataset.filled) return text.textContent;
    const written = await textReport(input, made);
    text.textContent = written;
    text.dataset.filled = 'yes';
    return written;
  };
  details.addEventListener('toggle', () => details.open && fill());
  details.append(summary, text);
  part.append(details, copyButton('Copy the text', fill));
  whole.append(part);
  return { whole, spoken };
}

// A report made ahead is laid out ahead too, in the report's place but
// hidden (its picture alone takes some 10 ms to lay out), so that showing
// it takes no new layout; a few of them are kept so, the ones made last.
const KeptLaidOut = 8;

function layOutAhead(input, made) {
  if (made.body?.whole.parentNode === reportHome) return;
  made.body = reportBody(input, made);
  made.body.whole.classList.add('ahead');
  reportHome.append(made.body.whole);
  const ahead = reportHome.querySelectorAll(':scope > .report-body.ahead');
  for (let i = 0; i < ahead.length - KeptLaidOut; i += 1) ahead[i].remove();
}

function showReport(input, made, how) {
  if (made.body?.whole.parentNode !== reportHome) made.body = reportBody(input, made);
  const { whole, spoken } = made.body;
  // The report shown until now stays laid out, hidden, for a return to it.
  for (const child of [...reportHome.children]) {
    if (child === whole) continue;
    if (child.classList.contains('report-body')) child.classList.add('ahead');
    else child.remove();
  }
  reportHome.querySelector('#report-shown')?.removeAttribute('id');
  whole.classList.remove('ahead');
  whole.id = 'report-shown';
  if (whole.parentNode !== reportHome) reportHome.append(whole);
  whenIdle(() => textReport(input, made));
  report.dataset.made = how;
  report.dataset.state = 'done';
  report.setAttribute('aria-busy', 'false');
  verdictSaid.textContent = spoken;
  state.advice = made.advice ?? null;
  adviceButton.disabled = state.advice === null || state.failure !== null;
  // On a narrow screen the report stands below the input: brought into view.
  if (state.scroll && matchMedia('(max-width: 63.99rem)').matches) {
    whole.scrollIntoView({ block: 'start', behavior: matchMedia('(prefers-reduced-motion: reduce)').matches ? 'auto' : 'smooth' });
  }
  // Ahead: the same points at the other degrees, nearest first.
  if (state.source === 'panel') {
    const parsed = parsePoints(pointsArea.value), degree = Number(degreeSelect.value);
    if (parsed.pairs) {
      const stillWanted = () => parsePoints(pointsArea.value).pairs?.join() === parsed.pairs.join();
      const others = [degree + 1, degree - 1, degree + 2, degree - 2, degree + 3, degree - 3, degree + 4, degree - 4, degree + 5, degree - 5];
      for (const other of others.filter((d) => d >= 0 && d <= MaxDegree)) {
        reportAhead(encoder.encode(dialogueLines(parsed.pairs, other).join('')), stillWanted);
      }
    }
  }
}

// 8. Starting dialogues: typed at the console, or written by the panel.

const placeholder = reportHome.firstElementChild.cloneNode(true);

// A new dialogue on the given lines (none: the console's, typed), with
// the report of the last one kept in view until the new one's comes.
async function startDialogue(lines, { source, scroll = false, keepReport = false }) {
  if (state.failure !== null) {
    showFailure(state.failure);
    return;
  }
  state.dialogue += 1;
  Object.assign(state, {
    chunks: lines.map((text) => ({ text, bytes: encoder.encode(text) })),
    editing: { text: '', cursor: 0 }, run: null, running: false, source, scroll, shown: 0,
  });
  statusLine.textContent = '';
  if (!keepReport) {
    reportHome.replaceChildren(placeholder.cloneNode(true));
    report.dataset.state = 'waiting';
    verdictSaid.textContent = '';
    adviceButton.disabled = true;
  }
  await rerun();
}

async function newConsoleDialogue() {
  setFragment(null);
  await startDialogue([], { source: 'console' });
  consoleInput.focus({ preventScroll: true });
}

// The panel's points and degree, run; `scroll`: the report is to be
// brought into view when it comes.
function fitPanel(scroll) {
  const parsed = parsePoints(pointsArea.value);
  pointsArea.setAttribute('aria-invalid', parsed.problem ? 'true' : 'false');
  if (parsed.problem) {
    dataNotice.textContent = parsed.problem;
    return;
  }
  if (parsed.pairs.length === 0) {
    dataNotice.textContent = 'Type or paste the points first: x and y on each line.';
    return;
  }
  dataNotice.textContent = parsed.header === null ? '' : `The first line, “${parsed.header}”, is taken as a header and left out.`;
  const degree = Number(degreeSelect.value);
  setFragment({ points: pointsArea.value, degree: String(degree) });
  startDialogue(dialogueLines(parsed.pairs, degree), { source: 'panel', scroll, keepReport: report.dataset.state === 'done' });
}

// A dialogue's text (an example, the advice, a link's): in the panel
// where it has the panel's form, else typed into the console as it is.
function runText(text, scroll) {
  const panel = panelOf(text);
  if (panel !== null) {
    pointsArea.value = panel.points;
    degreeSelect.value = String(panel.degree);
    fitPanel(scroll);
    return;
  }
  const lines = text.match(/[^\n]*\n|[^\n]+$/g) ?? [];
  setFragment({ dialogue: text });
  startDialogue(lines, { source: 'console', scroll });
}

// The URL's fragment holds the input (a browser never sends it to the
// server): the panel's points and degree, or the dialogue typed.
function setFragment(fields) {
  const hash = fields === null ? '' : `#${new URLSearchParams(fields)}`;
  if (hash !== location.hash) history.replaceState(null, '', hash === '' ? location.pathname + location.search : hash);
}

function runFragment() {
  const fields = new URLSearchParams(location.hash.slice(1));
  if (fields.has('points')) {
    pointsArea.value = fields.get('points');
    const degree = fields.get('degree') ?? '1';
    if (!/^[0-5]$/.test(degree)) {
      dataNotice.textContent = `The link's degree, “${degree}”, is not one of 0 to 5: pick one and press Fit.`;
      return newConsoleDialogue();
    }
    degreeSelect.value = degree;
    fitPanel(true);
    return Promise.resolve();
  }
  if (fields.has('dialogue')) {
    runText(fields.get('dialogue'), true);
    return Promise.resolve();
  }
  return newConsoleDialogue();
}

// Something typed that New dialogue would throw away.
const typedSomething = () => pointsArea.value.trim() !== '' || state.chunks.length > 0 || state.editing.text !== '';

function discardAndStart() {
  pointsArea.value = '';
  dataNotice.textContent = '';
  pointsArea.setAttribute('aria-invalid', 'false');
  newConsoleDialogue();
}

function askNewDialogue() {
  if (state.failure !== null) {
    showFailure(state.failure);
  } else if (typedSomething()) {
    confirmDiscard.returnValue = '';
    confirmDiscard.showModal();
  } else {
    discardAndStart();
  }
}

// 9. The keys, as a terminal's line discipline takes them: the line is
// edited until Enter (the line and a line feed) or Ctrl-D (the line as it
// is; an empty chunk on an empty line, one end of input); Ctrl-Z types the
// byte 0x1A into the line. They come through the input element; what an
// on-screen keyboard or an input method puts into it without a key of its
// own is taken from its value.
function edit(text) {
  const { text: line, cursor } = state.editing;
  state.editing = { text: line.slice(0, cursor) + text + line.slice(cursor), cursor: cursor + text.length };
}

function onKey(event) {
  if (event.isComposing || event.metaKey) return;
  const { text, cursor } = state.editing;
  const ctrl = event.ctrlKey && !event.altKey;  // both: AltGr, on some keyboards
  const key = ctrl ? event.key.toLowerCase() : event.key;
  if (state.run === null) return;
  if (ended()) {
    if (key === 'Enter') {
      event.preventDefault();
      newConsoleDialogue();
    }
    return;
  }
  if (key === 'Enter') send(`${text}\n`);
  else if (ctrl && key === 'd') send(text);
  else if (ctrl && key === 'z') edit('\x1a');
  else if (ctrl && key === 'u') state.editing = { text: text.slice(cursor), cursor: 0 };
  else if (key === 'Backspace' && cursor > 0) state.editing = { text: text.slice(0, cursor - 1) + text.slice(cursor), cursor: cursor - 1 };
  else if (key === 'Delete') state.editing = { text: text.slice(0, cursor) + text.slice(cursor + 1), cursor };
  else if (key === 'ArrowLeft') state.editing = { text, cursor: Math.max(0, cursor - 1) };
  else if (key === 'ArrowRight') state.editing = { text, cursor: Math.min(text.length, cursor + 1) };
  else if (key === 'Home') state.editing = { text, cursor: 0 };
  else if (key === 'End') state.editing = { text, cursor: text.length };
  else if (!ctrl && key.length === 1) edit(key);
  else if (key !== 'Backspace') return;  // not a key of the line discipline: the browser's own
  event.preventDefault();
  show();
}

function onInput() {
  if (state.run === null || ended()) {
    consoleInput.value = '';
    return;
  }
  state.editing = { text: consoleInput.value, cursor: consoleInput.selectionStart ?? consoleInput.value.length };
  show();
}

// Pasted text is typed: each line end in it is an Enter. A paste after
// the dialogue has ended starts a new one.
async function onPaste(event) {
  event.preventDefault();
  const lines = event.clipboardData.getData('text/plain').split(/\r\n|\r|\n/);
  if (state.run === null) return;
  if (ended()) await newConsoleDialogue();
  lines.forEach((line, i) => {
    edit(line);
    if (i < lines.length - 1) send(`${state.editing.text}\n`);
  });
  show();
}

function download() {
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([givenBytes()], { type: 'application/octet-stream' }));
  link.download = 'mnk-input.txt';
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 1000);
}

// Pasted or dropped points run at once, typed ones once the typing pauses.
let editTimer = null;
function onPointsInput(event) {
  clearTimeout(editTimer);
  if (/^insertFrom(Paste|Drop)$/.test(event.inputType)) fitPanel(false);
  else editTimer = setTimeout(() => fitPanel(false), 300);
}

async function loadExamples() {
  const examples = (await contents)?.examples ?? [];
  if (examples.length === 0) {
    exampleSelect.options[0].textContent = '(no examples in this build)';
    return;
  }
  exampleSelect.options[0].textContent = 'Choose an example…';
  for (const example of examples) {
    const option = element('option', '', `${example.name}: ${example.description}`);
    option.value = example.name;
    exampleSelect.append(option);
  }
  exampleSelect.disabled = false;
  exampleSelect.addEventListener('change', () => {
    const example = examples.find((e) => e.name === exampleSelect.value);
    if (!example) return;
    runText(example.input, true);
    dataNotice.textContent = `Example ${example.name}: ${example.description}.`;
    exampleSelect.value = '';  // so that the same one can be loaded again
  });
}

terminal.replaceChildren(screenNodes.before, consoleInput, screenNodes.cursor, screenNodes.after);
consoleInput.addEventListener('keydown', onKey);
consoleInput.addEventListener('input', onInput);
consoleInput.addEventListener('paste', onPaste);
// A click on the console (not one that selects its text) puts the typing there.
terminal.addEventListener('click', () => {
  if (getSelection().isCollapsed && state.failure === null) consoleInput.focus({ preventScroll: true });
});
downloadButton.addEventListener('click', download);
restartButton.addEventListener('click', askNewDialogue);
confirmDiscard.addEventListener('close', () => confirmDiscard.returnValue === 'discard' && discardAndStart());
dataForm.addEventListener('submit', (event) => {
  event.preventDefault();
  clearTimeout(editTimer);
  fitPanel(true);
});
degreeSelect.addEventListener('change', () => {
  clearTimeout(editTimer);
  fitPanel(true);
});
pointsArea.addEventListener('input', onPointsInput);
adviceButton.addEventListener('click', () => {
  if (state.advice === null) return;
  runText(new TextDecoder().decode(state.advice), true);
  dataNotice.textContent = 'The advice applied: the proposal mnk-view wrote, run.';
});
addEventListener('hashchange', () => runFragment());

// The first screen: mnk's module, then its first prompt (or the run of the
// link's input); mnk-view's module (the larger one) is fetched, compiled
// and warmed up after it, and the examples are listed.
try {
  if (typeof WebAssembly !== 'object') throw new Unavailable(NeedsWebAssembly);
  if (location.protocol === 'file:') throw new Unavailable(NeedsServing);
  mnkProgram = await loadProgram('mnk');
  await runFragment();
  loadView();
  loadExamples();
} catch (e) {
  fail(e);
}
