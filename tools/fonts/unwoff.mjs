#!/usr/bin/env node
// Unpacks a WOFF font into the plain TrueType/OpenType file it wraps, so that the program hands
// the font engine tables it can read in place: a WOFF face is inflated again every time the
// engine opens it, and at start-up it is opened several times.
//
//   node unwoff.mjs <in.woff> <out.ttf>
//
// Fails (exit 1) on anything that is not a well-formed WOFF 1.0 file.
import fs from 'node:fs';
import zlib from 'node:zlib';

const [inFile, outFile] = process.argv.slice(2);
if (!outFile) {
    console.error('usage: unwoff.mjs <in.woff> <out.ttf>');
    process.exit(2);
}
const fail = (message) => {
    console.error(`unwoff: ${inFile}: ${message}`);
    process.exit(1);
};

const woff = fs.readFileSync(inFile);
if (woff.length < 44 || woff.toString('latin1', 0, 4) !== 'wOFF')
    fail('not a WOFF file');
const flavor = woff.readUInt32BE(4);
const numTables = woff.readUInt16BE(12);
if (woff.length < 44 + 20 * numTables)
    fail('table directory cut short');

const tables = [];
for (let i = 0; i < numTables; ++i) {
    const at = 44 + 20 * i;
    const tag = woff.toString('latin1', at, at + 4);
    const offset = woff.readUInt32BE(at + 4);
    const compLength = woff.readUInt32BE(at + 8);
    const origLength = woff.readUInt32BE(at + 12);
    const checksum = woff.readUInt32BE(at + 16);
    if (offset + compLength > woff.length)
        fail(`table ${tag} runs past the end`);
    const stored = woff.subarray(offset, offset + compLength);
    const data = compLength < origLength ? zlib.inflateSync(stored) : stored;
    if (data.length !== origLength)
        fail(`table ${tag} unpacks to ${data.length} bytes, not ${origLength}`);
    tables.push({ tag, checksum, data });
}
// The table records of a font are sorted by tag.
tables.sort((a, b) => (a.tag < b.tag ? -1 : a.tag > b.tag ? 1 : 0));

const pad4 = (n) => (n + 3) & ~3;
let power = 1;
while (power * 2 <= numTables) power *= 2;
const headerSize = 12 + 16 * numTables;
const size = tables.reduce((sum, t) => sum + pad4(t.data.length), headerSize);
const out = Buffer.alloc(size);
out.writeUInt32BE(flavor, 0);
out.writeUInt16BE(numTables, 4);
out.writeUInt16BE(power * 16, 6);
out.writeUInt16BE(Math.log2(power), 8);
out.writeUInt16BE(numTables * 16 - power * 16, 10);
let offset = headerSize;
tables.forEach((t, i) => {
    const at = 12 + 16 * i;
    out.write(t.tag, at, 'latin1');
    out.writeUInt32BE(t.checksum, at + 4);
    out.writeUInt32BE(offset, at + 8);
    out.writeUInt32BE(t.data.length, at + 12);
    t.data.copy(out, offset);
    offset += pad4(t.data.length);
});
fs.writeFileSync(outFile, out);
