// aromanize as a line filter: stdin to stdout, one line per line.
// Usage: node aromanize.js [rr|rr-translit]   (rr, the pronunciation rules, by default)
'use strict';
const { run, peerRequire } = require('./lines');
const Aromanize = peerRequire('aromanize/base');
const rule = process.argv[2] || 'rr';
run((line) => Aromanize.hangulToLatin(line, rule));
