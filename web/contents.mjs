// SPDX-License-Identifier: MIT
// The page's contents.json, made at build time: whether the build holds
// mnk-view, and the examples the page offers to load, each with its
// one-line description (from the table of examples/README.md) and its
// input.
//   node contents.mjs EXAMPLES_DIR HAVE_VIEW(0|1) OUTPUT
import fs from 'node:fs';
import path from 'node:path';

const [examplesDir, haveView, output] = process.argv.slice(2);
const readme = fs.readFileSync(path.join(examplesDir, 'README.md'), 'utf8');
const examples = [];
for (const line of readme.split('\n')) {
  const row = /^\| `([\w-]+)\.in` \| (.+) \| \d+ \|$/.exec(line);
  if (row === null) continue;
  examples.push({
    name: row[1],
    description: row[2].replace(/`/g, ''),
    input: fs.readFileSync(path.join(examplesDir, `${row[1]}.in`), 'utf8'),
  });
}
if (examples.length === 0) throw new Error(`no examples listed in ${examplesDir}/README.md`);
fs.writeFileSync(output, `${JSON.stringify({ view: haveView === '1', examples }, null, 1)}\n`);
