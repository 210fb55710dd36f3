// Shared driver loop for the npm peers: reads standard input line by line
// and writes one converted line per input line, buffered in large chunks so
// that the peer's own conversion, not the write path, is what gets timed.
'use strict';
const path = require('path');
const readline = require('readline');
const { createRequire } = require('module');

// The peers live in bench/.peers, never in the product's own tree.
const peerRequire = createRequire(path.join(__dirname, '..', '.peers', 'package.json'));

function run(convert) {
  const out = process.stdout;
  let buf = '';
  const rl = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
  rl.on('line', (line) => {
    buf += convert(line) + '\n';
    if (buf.length >= 65536) {
      out.write(buf);
      buf = '';
    }
  });
  rl.on('close', () => {
    if (buf.length) out.write(buf);
  });
}

module.exports = { run, peerRequire };
