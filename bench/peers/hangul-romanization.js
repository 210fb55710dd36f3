// hangul-romanization as a line filter: stdin to stdout, one line per line.
'use strict';
const { run, peerRequire } = require('./lines');
const hr = peerRequire('hangul-romanization');
run((line) => hr.convert(line));
