#!/usr/bin/env node
// Builds IconData.cpp: every icon name listed in names.txt mapped to one SVG path text on the
// 24 x 24 grid, read from the pinned lucide-static drawings (see LICENSE-lucide.txt).
// Names in overrides.json keep the path text written there instead of the release's drawing.
//
//   node generate.mjs <names.txt> <overrides.json> <lucide-static/icons> <out.cpp>
//
// Fails (exit 1) on a missing name or an element it cannot convert, so a bad pin breaks the build.
import fs from 'node:fs';
import path from 'node:path';

const [namesFile, overridesFile, iconsDir, outFile] = process.argv.slice(2);
if (!outFile) {
    console.error('usage: generate.mjs <names.txt> <overrides.json> <icons dir> <out.cpp>');
    process.exit(2);
}

const fail = (message) => {
    console.error(`icons: ${message}`);
    process.exit(1);
};

// Whole numbers keep one decimal ("2.0"), as the hand-written rows do; others as JavaScript writes them.
const n = (x) => (Number.isInteger(x) ? x.toFixed(1) : String(+x.toFixed(4)));

const attrs = (text) => {
    const out = {};
    for (const m of text.matchAll(/([a-zA-Z][a-zA-Z0-9-]*)="([^"]*)"/g)) out[m[1]] = m[2];
    return out;
};

const num = (a, key, name, fallback) => {
    if (a[key] === undefined) {
        if (fallback !== undefined) return fallback;
        fail(`${name}: <${key}> missing`);
    }
    const v = Number(a[key]);
    if (!Number.isFinite(v)) fail(`${name}: bad number ${key}="${a[key]}"`);
    return v;
};

const NUMBER = String.raw`[-+]?(?:\d+\.?\d*|\.\d+)(?:[eE][-+]?\d+)?`;
const LEADING_M = new RegExp(String.raw`^\s*m\s*(${NUMBER})[\s,]*(${NUMBER})`);

// A relative m that opens an element is relative to (0, 0) in its own drawing; once the elements
// are joined it would be relative to the previous element's end, so make it absolute. Pairs that
// follow it are relative lines, so an explicit l keeps them so.
function absoluteStart(d) {
    const m = LEADING_M.exec(d);
    if (!m) return d.trim();
    const rest = d.slice(m[0].length);
    const more = /^[\s,]*[-+.\d]/.test(rest);
    return `M${m[1]} ${m[2]}${more ? ' l' : ''}${rest}`.trim();
}

function ellipse(cx, cy, rx, ry) {
    return `M${n(cx - rx)},${n(cy)} a${n(rx)},${n(ry)} 0 1,0 ${n(2 * rx)},0 a${n(rx)},${n(ry)} 0 1,0 ${n(-2 * rx)},0`;
}

function rect(x, y, w, h, rx, ry) {
    rx = Math.min(rx, w / 2);
    ry = Math.min(ry, h / 2);
    if (rx <= 0 || ry <= 0) return `M${n(x)},${n(y)} h${n(w)} v${n(h)} h${n(-w)} Z`;
    const a = (dx, dy) => `a${n(rx)},${n(ry)} 0 0 1 ${n(dx)},${n(dy)}`;
    return [
        `M${n(x + rx)},${n(y)}`, `h${n(w - 2 * rx)}`, a(rx, ry), `v${n(h - 2 * ry)}`, a(-rx, ry),
        `h${n(-(w - 2 * rx))}`, a(-rx, -ry), `v${n(-(h - 2 * ry))}`, a(rx, -ry), 'Z',
    ].join(' ');
}

function points(text, name) {
    const values = (text ?? '').trim().split(/[\s,]+/).map(Number);
    if (values.length < 4 || values.length % 2 || values.some((v) => !Number.isFinite(v)))
        fail(`${name}: bad points "${text}"`);
    const pairs = [];
    for (let i = 0; i < values.length; i += 2) pairs.push(`${values[i]},${values[i + 1]}`);
    return `M${pairs[0]} ` + pairs.slice(1).map((p) => `L${p}`).join(' ');
}

function convert(name, svg) {
    const parts = [];
    const body = svg.replace(/<!--[\s\S]*?-->/g, '');
    for (const m of body.matchAll(/<(path|circle|ellipse|rect|line|polyline|polygon)\b([^>]*)\/?>/g)) {
        const [, tag, text] = m;
        const a = attrs(text);
        switch (tag) {
        case 'path':
            if (!a.d) fail(`${name}: path without d`);
            parts.push(absoluteStart(a.d));
            break;
        case 'circle': {
            const r = num(a, 'r', name);
            parts.push(ellipse(num(a, 'cx', name, 0), num(a, 'cy', name, 0), r, r));
            break;
        }
        case 'ellipse':
            parts.push(ellipse(num(a, 'cx', name, 0), num(a, 'cy', name, 0), num(a, 'rx', name), num(a, 'ry', name)));
            break;
        case 'rect': {
            const rx = a.rx !== undefined ? num(a, 'rx', name) : a.ry !== undefined ? num(a, 'ry', name) : 0;
            const ry = a.ry !== undefined ? num(a, 'ry', name) : rx;
            parts.push(rect(num(a, 'x', name, 0), num(a, 'y', name, 0), num(a, 'width', name), num(a, 'height', name), rx, ry));
            break;
        }
        case 'line':
            parts.push(`M${num(a, 'x1', name, 0)},${num(a, 'y1', name, 0)} L${num(a, 'x2', name, 0)},${num(a, 'y2', name, 0)}`);
            break;
        case 'polyline':
            parts.push(points(a.points, name));
            break;
        case 'polygon':
            parts.push(points(a.points, name) + ' Z');
            break;
        }
    }
    const other = [...body.matchAll(/<([a-z]+)\b/g)].map((m) => m[1])
        .filter((t) => !['svg', 'path', 'circle', 'ellipse', 'rect', 'line', 'polyline', 'polygon'].includes(t));
    if (other.length) fail(`${name}: cannot convert <${other[0]}>`);
    if (!parts.length) fail(`${name}: no drawing`);
    return parts.join(' ');
}

const names = fs.readFileSync(namesFile, 'utf8').split('\n').map((s) => s.trim()).filter(Boolean);
const overrides = JSON.parse(fs.readFileSync(overridesFile, 'utf8'));
const rows = names.map((name) => {
    if (overrides[name] !== undefined) return [name, overrides[name]];
    const file = path.join(iconsDir, `${name}.svg`);
    if (!fs.existsSync(file)) fail(`no drawing for "${name}" (${file})`);
    return [name, convert(name, fs.readFileSync(file, 'utf8'))];
});
for (const name of Object.keys(overrides))
    if (!names.includes(name)) fail(`override for unknown name "${name}"`);

const literal = (s) => JSON.stringify(s); // path texts are plain ASCII; JSON quoting is valid C++
const out = `// Generated by tools/icons/generate.mjs from lucide-static; do not edit.
#include "Icon/IconData.h"

#include <iterator>

namespace {
struct Row
{
    const char *name;
    const char *path;
};
const Row rows[] = {
${rows.map(([k, v]) => `    {${literal(k)}, ${literal(v)}},`).join('\n')}
};
} // namespace

const QHash<QString, QString> &IconData::paths()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        t.reserve(int(std::size(rows)));
        for (const Row &row : rows)
            t.insert(QString::fromLatin1(row.name), QString::fromLatin1(row.path));
        return t;
    }();
    return table;
}
`;
const old = fs.existsSync(outFile) ? fs.readFileSync(outFile, 'utf8') : null;
if (old !== out) fs.writeFileSync(outFile, out);
