// SPDX-License-Identifier: MIT
// The page: mnk's dialogue in a terminal-like element, and mnk-view's report
// on the same input beside it once the dialogue has ended.
//
// mnk reads its input synchronously, and a page cannot wait inside a call.
// So the page keeps the input as the chunks a terminal's line discipline
// hands to read() (Enter: the line and "\n"; Ctrl-D: the line so far, or on
// an empty line an empty chunk, one end of input), and after each chunk it
// starts mnk afresh from its compiled module, replaying the chunks one per
// read. When they are used up, read throws Waiting, which no C++ frame
// catches: the run stops where mnk waits for input, and what it wrote until
// then is what a terminal shows at that moment. When main returns, mnk-view
// reads the bytes mnk was given. The page itself computes nothing of the fit.

// 1. The programs: each one's factory, its bytes and its compiled module.

// The module is compiled as its bytes arrive where the server names its
// type; a server that does not gets it compiled once they are all in.
async function loadProgram(name) {
  const response = await fetch(`${name}.wasm`);
  if (!response.ok) throw new Error(`${name}.wasm: ${response.status} ${response.statusText}`);
  const bytes = response.clone().arrayBuffer();
  const module = response.headers.get('Content-Type') === 'application/wasm'
    ? WebAssembly.compileStreaming(response)
    : bytes.then((wasm) => WebAssembly.compile(wasm));
  const [factory, wasm, compiled] = await Promise.all([import(`./${name}.js`), bytes, module]);
  return { name, factory: factory.default, bytes: wasm, module: compiled };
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

// 4. mnk-view on the bytes mnk was given: its text report (without the
// terminal plot) and its SVG picture, from its memory file system.
//
// It is made ready before a report is asked for. The engine compiles each
// function of a module when it is first called, and optimises it once it
// has run a while, so a cold module's first run takes several times as long
// as its later ones (the largest dialogue here: some 380 ms against 30 to
// 60). So mnk-view is run once on a sample dialogue (warm-up.in, a degree-5
// fit) as soon as it is loaded, and each run's instance is made in advance,
// while the user types.

// An instance of mnk-view, with its standard output and error gathered.
function viewInstance(program) {
  const out = [];
  const stream = (byte) => out.push(byte);
  return instantiate(program, { stdout: stream, stderr: stream }).then((view) => ({ view, out }));
}

async function runView(instance, input) {
  const { view, out } = await instance;
  view.FS.writeFile('/input', input);
  const status = view.callMain(['--no-plot', '--svg', '/picture.svg', '/input']);
  let svg = null;
  try {
    svg = view.FS.readFile('/picture.svg', { encoding: 'utf8' });
  } catch (e) {
    // no picture: the report says why
  }
  return { status, text: new TextDecoder().decode(new Uint8Array(out)), svg };
}

const views = {
  program: null,  // a promise of mnk-view's program, warmed up
  next: null,     // a promise of the instance the next report runs in
};

function loadView() {
  views.program = (async () => {
    const program = await loadProgram('mnk-view');
    const sample = await fetch('warm-up.in').then((response) => response.arrayBuffer());
    await runView(viewInstance(program), new Uint8Array(sample));
    return program;
  })();
  views.next = views.program.then(viewInstance);
  views.next.catch(() => {});  // said in the report, when there is one to make
}

// The report on `input`, in the instance made in advance; the next one is
// made once this one is done.
async function viewReport(input) {
  const instance = views.next;
  try {
    return await runView(instance, input);
  } finally {
    views.next = views.program.then(viewInstance);
    views.next.catch(() => {});
  }
}

// A report made ahead, while mnk waits and the page is idle, on the bytes
// given so far and one line end: a dialogue's last line is most often an
// empty one, so when mnk ends on exactly these bytes the report is shown at
// once. mnk-view's report depends on its input bytes alone. It is laid out
// ahead too, in the report's place but hidden (its picture alone takes some
// 10 ms to lay out), so that showing it takes no new layout.
const ahead = { input: null, result: null, body: null };
const whenIdle = window.requestIdleCallback ?? ((then) => setTimeout(then, 50));

function reportAhead() {
  const dialogue = state.dialogue, typed = state.chunks.length;
  const input = concat([...state.chunks.map((chunk) => chunk.bytes), encoder.encode('\n')]);
  whenIdle(async () => {
    if (dialogue !== state.dialogue || typed !== state.chunks.length) return;  // typed on since
    try {
      const result = await viewReport(input);
      if (dialogue !== state.dialogue) return;
      const body = reportBody(result);
      body.classList.add('ahead');
      if (ahead.body !== null) ahead.body.remove();
      report.append(body);
      Object.assign(ahead, { input, result, body });
    } catch (e) {
      // made when the report is asked for, and said then
    }
  });
}

function sameBytes(a, b) {
  return a !== null && a.length === b.length && a.every((byte, i) => byte === b[i]);
}

// 5. The page: the typing, the runs it starts, and what it shows.

const terminal = document.getElementById('terminal');
const statusLine = document.getElementById('status');
const report = document.getElementById('report');
const downloadButton = document.getElementById('download');
const restartButton = document.getElementById('restart');

const state = {
  chunks: [],
  editing: { text: '', cursor: 0 },
  run: null,       // the last run of mnk
  running: false,  // a run is under way
  again: false,    // chunks came during it: run once more
  dialogue: 0,     // counts the dialogues, so that a run of an earlier one is dropped
};
let mnkProgram = null;

function show() {
  if (state.run === null) return;
  const [before, under, after] = draw(state.run, state.chunks, state.editing);
  const cursor = document.createElement('span');
  cursor.className = 'cursor';
  cursor.textContent = under;
  terminal.replaceChildren(before, cursor, after);
  if (state.run.status !== null) cursor.remove();
  // Scrolled to the end in the next frame, whose layout this takes: read
  // now, the height would cost a layout of its own.
  requestAnimationFrame(() => (terminal.scrollTop = terminal.scrollHeight));
  downloadButton.disabled = givenBytes().length === 0;
}

// The bytes mnk has been given: everything typed, as the last run took it
// (when it has ended, what it did not read is no input of it).
function givenBytes() {
  if (state.run === null) return new Uint8Array(0);
  if (state.run.status !== null) return concat(state.run.given);
  return concat(state.chunks.map((chunk) => chunk.bytes));
}

function send(text) {
  if (state.run === null || state.run.status !== null) return;
  state.chunks.push({ text, bytes: encoder.encode(text) });
  state.editing = { text: '', cursor: 0 };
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
      if (run.status !== null) state.chunks.length = run.read;  // typed after mnk ended: no input of it
      show();
    } while (state.again && state.run.status === null);
    if (state.run.status !== null) await ended(dialogue);
    else reportAhead();
  } catch (e) {
    fail(e);
  } finally {
    if (dialogue === state.dialogue) {
      state.running = false;
      terminal.setAttribute('aria-busy', 'false');
    }
  }
}

async function ended(dialogue) {
  statusLine.textContent = `mnk ended with status ${state.run.status}. Enter or "New dialogue" starts another.`;
  // An end of input that more input followed: a file ends only once, so
  // mnk reading the downloaded file (and mnk-view) reads past that point.
  const given = state.run.given, end = given.findIndex((part) => part.length === 0);
  if (end >= 0 && end < given.findLastIndex((part) => part.length > 0)) {
    statusLine.textContent += ' An end of input (Ctrl-D) came before more input: a file cannot hold'
      + ' that, so the downloaded input, and mnk-view\'s report, read on past it.';
  }
  report.dataset.state = 'running';
  const input = givenBytes();
  const madeAhead = sameBytes(ahead.input, input) && ahead.body.parentNode === report;
  report.dataset.made = madeAhead ? 'ahead' : 'now';
  let body = ahead.body;
  if (!madeAhead) {
    let result;
    try {
      result = await viewReport(input);
    } catch (e) {
      result = { status: null, text: `mnk-view cannot run here: ${e && e.message ? e.message : e}`, svg: null };
    }
    if (dialogue !== state.dialogue) return;
    body = reportBody(result);
    report.append(body);
  }
  for (const child of [...report.children]) if (child !== body) child.remove();
  body.classList.remove('ahead');
  report.dataset.state = 'done';
}

// mnk-view's report: its verdict paragraph first, then the rest of its text
// as it prints it, then the picture.
function reportBody({ status, text, svg }) {
  const verdictAt = text.lastIndexOf('\nVerdict: ');
  const verdict = document.createElement('p');
  verdict.className = 'verdict';
  verdict.textContent = verdictAt >= 0 ? text.slice(verdictAt + 1).replace(/\n/g, ' ').trim()
    : status === null ? 'No report' : `mnk-view ended with status ${status}.`;
  const body = document.createElement('pre');
  body.className = 'report-text';
  body.textContent = verdictAt < 0 ? text : text.slice(0, verdictAt);
  const picture = document.createElement('div');
  picture.className = 'picture';
  if (svg !== null) {
    const parsed = new DOMParser().parseFromString(svg, 'image/svg+xml').documentElement;
    if (parsed.localName === 'svg') picture.append(document.adoptNode(parsed));
  }
  const whole = document.createElement('div');
  whole.className = 'report-body';
  whole.append(verdict, body, picture);
  return whole;
}

function fail(e) {
  statusLine.textContent = `The page failed: ${e && e.message ? e.message : e}`;
  console.error(e);
}

async function newDialogue() {
  state.dialogue += 1;
  state.chunks = [];
  state.editing = { text: '', cursor: 0 };
  state.run = null;
  state.running = false;
  statusLine.textContent = '';
  report.replaceChildren(placeholder.cloneNode(true));
  report.dataset.state = 'waiting';
  await rerun();
  terminal.focus();
}

// The keys, as a terminal's line discipline takes them: the line is edited
// until Enter (the line and a line feed) or Ctrl-D (the line as it is; an
// empty chunk on an empty line, one end of input); Ctrl-Z types the byte
// 0x1A into the line.
function edit(text) {
  const { text: line, cursor } = state.editing;
  state.editing = { text: line.slice(0, cursor) + text + line.slice(cursor), cursor: cursor + text.length };
}

function onKey(event) {
  if (event.isComposing || event.metaKey) return;
  const { text, cursor } = state.editing;
  const ctrl = event.ctrlKey && !event.altKey;  // both: AltGr, on some keyboards
  const key = ctrl ? event.key.toLowerCase() : event.key;
  if (state.run !== null && state.run.status !== null) {
    if (key === 'Enter') {
      event.preventDefault();
      newDialogue();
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

// Pasted text is typed: each line end in it is an Enter.
function onPaste(event) {
  event.preventDefault();
  const lines = event.clipboardData.getData('text/plain').split(/\r\n|\r|\n/);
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

const placeholder = report.firstElementChild.cloneNode(true);
terminal.addEventListener('keydown', onKey);
terminal.addEventListener('paste', onPaste);
downloadButton.addEventListener('click', download);
restartButton.addEventListener('click', newDialogue);

// The first screen: mnk's module, then its first prompt; mnk-view's module
// (the larger one) is fetched, compiled and warmed up after it.
try {
  mnkProgram = await loadProgram('mnk');
  await newDialogue();
  loadView();
} catch (e) {
  fail(e);
}
