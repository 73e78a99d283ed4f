// Figures of the browser build in headless chromium: frames per second in a
// game on both render paths, at full speed and with the processor slowed four
// times (the DevTools protocol's CPU throttling, a stand-in for a mid-range
// phone), the time from page load to the title (and of it the unpacking of
// the packed pictures), and what a player downloads, file by file, raw and
// gzipped.
//   bash tools/web.sh bench [RUNS]     (0 runs: the download alone)
// With QUAMBREL_WEB_BEFORE=DIR naming the folder of an earlier build (a copy
// of build-web), that build is measured too, in turn with this one within
// every run, so that both meet the same machine.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const lib = require('../tests/web/lib.js');

const RUNS = Number(process.argv[2] || 3);
// Everything a first visit downloads: the page and the game, and what the
// service worker keeps beside them for play without a network (its list),
// the page's catalogues and manifests counted together.
function downloaded_files()
{
    const worker = fs.readFileSync(path.join(lib.WEB_DIR, 'service-worker.js'), 'utf8');
    const names = Array.from(worker.matchAll(/^\s*\['([^'?]+)(?:\?build=[0-9a-f]+)?', '[0-9a-f]{64}'\],$/mg), m => m[1]);
    return names.concat(['service-worker.js']);
}
const GROUPS = [[/^po\/.*\.po$/, 'po/*.po'], [/^quambrel.*\.webmanifest$/, 'quambrel*.webmanifest']];
const SLOWDOWN = 4;

function median(values)
{
    const sorted = values.slice().sort((a, b) => a - b);
    return sorted[Math.floor(sorted.length / 2)];
}

function row(name, values, unit, digits)
{
    const f = v => v.toFixed(digits);
    const sorted = values.slice().sort((a, b) => a - b);
    console.log(`| ${name} | ${f(median(values))} ${unit} | ${f(sorted[0])} .. ${f(sorted[sorted.length - 1])} ${unit} |`);
}

// Before the page loads: the time each animation frame's callback takes,
// which is the game's whole frame (it runs from the callback's wake-up until
// it asks for the next animation frame), kept from the last reset on.
function time_frames()
{
    const ask = window.requestAnimationFrame.bind(window);
    window.quambrelFrameMs = [];
    window.requestAnimationFrame = callback => ask(t => {
        const began = performance.now();
        callback(t);
        window.quambrelFrameMs.push(performance.now() - began);
    });
}

// Frames the game presents per second over five seconds, and the median time
// of its frames' own work in milliseconds, which the machine's other load
// stretches less than the rate.
async function frames_per_second(page)
{
    await page.evaluate(() => { window.quambrelFrameMs = []; });
    const f0 = await page.evaluate(() => Module.quambrelFrames);
    const t0 = Date.now();
    await lib.sleep(5000);
    const f1 = await page.evaluate(() => Module.quambrelFrames);
    const times = await page.evaluate(() => window.quambrelFrameMs);
    return {fps: (f1 - f0) * 1000 / (Date.now() - t0), frame_ms: median(times)};
}

async function one_run(base, renderer)
{
    const browser = await lib.launch(lib.new_profile());
    try {
        const page = await lib.open_game(browser, base, renderer,
                                         p => p.evaluateOnNewDocument(time_frames));
        // Milliseconds from the start of navigation to the first frame (the title).
        const to_title = await page.evaluate(() => Module.quambrelFirstFrameAt);
        // Milliseconds of that spent unpacking the packed pictures.
        const unpack = await page.evaluate(() => Module.quambrelUnpackMs);
        for (const key of ['s', 's']) await lib.press(page, key); // setup, start a game
        await lib.sleep(3000);
        const full = await frames_per_second(page);
        const devtools = await page.target().createCDPSession();
        await devtools.send('Emulation.setCPUThrottlingRate', {rate: SLOWDOWN});
        await lib.sleep(2000);
        const slow = await frames_per_second(page);
        await devtools.send('Emulation.setCPUThrottlingRate', {rate: 1});
        return {to_title, unpack, fps: full.fps, frame_ms: full.frame_ms, slow_fps: slow.fps,
                slow_frame_ms: slow.frame_ms};
    } finally {
        await browser.close();
    }
}

async function main()
{
    console.log('| File | Bytes | Gzipped |');
    console.log('|---|---|---|');
    let raw_total = 0, gz_total = 0;
    const rows = new Map();
    for (const name of downloaded_files()) {
        const bytes = fs.readFileSync(path.join(lib.WEB_DIR, name));
        const gz = zlib.gzipSync(bytes, {level: 9}).length;
        raw_total += bytes.length;
        gz_total += gz;
        const group = GROUPS.find(([pattern]) => pattern.test(name));
        const label = group ? group[1] : name;
        const row = rows.get(label) || {files: 0, raw: 0, gz: 0};
        rows.set(label, {files: row.files + 1, raw: row.raw + bytes.length, gz: row.gz + gz});
    }
    for (const [label, row] of rows)
        console.log(`| ${label}${row.files > 1 ? ` (${row.files} files)` : ''} | ${row.raw} | ${row.gz} |`);
    console.log(`| everything | ${raw_total} | ${gz_total} |`);
    if (RUNS === 0) return;

    const builds = [{name: '', dir: lib.WEB_DIR}];
    if (process.env.QUAMBREL_WEB_BEFORE)
        builds.unshift({name: 'before, ', dir: process.env.QUAMBREL_WEB_BEFORE});
    for (const b of builds) {
        b.server = await lib.serve({folder: b.dir});
        b.base = 'http://127.0.0.1:' + b.server.address().port;
    }
    const renderers = ['software', 'opengl'];
    const runs = {};
    for (let i = 0; i < RUNS; i++)
        for (const renderer of renderers)
            for (const b of builds) {
                const key = b.name + renderer;
                (runs[key] = runs[key] || []).push(await one_run(b.base, renderer));
            }
    console.log(`\n${RUNS} runs each; median, then fastest .. slowest\n`);
    console.log('| Figure | Median | Range |');
    console.log('|---|---|---|');
    for (const renderer of renderers)
        for (const b of builds) {
            const r = runs[b.name + renderer], label = b.name + renderer;
            row(`${label}: page load to title`, r.map(x => x.to_title), 'ms', 0);
            if (r.every(x => x.unpack !== undefined))
                row(`${label}: of which unpacking the pictures`, r.map(x => x.unpack), 'ms', 1);
            row(`${label}: frames per second in a game`, r.map(x => x.fps), 'fps', 1);
            row(`${label}: its frame's own work (median)`, r.map(x => x.frame_ms), 'ms', 2);
            row(`${label}: frames per second, processor slowed ${SLOWDOWN} times`, r.map(x => x.slow_fps), 'fps', 1);
            row(`${label}: its frame's own work, slowed (median)`, r.map(x => x.slow_frame_ms), 'ms', 2);
        }
    for (const b of builds) b.server.close();
}

main().catch(e => { console.error(e); process.exit(1); });
