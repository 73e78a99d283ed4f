// Figures of the browser build in headless chromium: frames per second in a
// game on both render paths, the time from page load to the title, and what
// a player downloads, file by file, raw and gzipped.
//   bash tools/web.sh bench [RUNS]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const lib = require('../tests/web/lib.js');

const RUNS = Number(process.argv[2] || 3);
// Everything a first visit downloads: the page and the game, and what the
// service worker keeps beside them for play without a network.
const FILES = ['index.html', 'quambrel.js', 'quambrel.wasm', 'quambrel.data', 'service-worker.js',
               'quambrel.webmanifest', 'quambrel-192.png', 'quambrel-512.png'];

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

async function one_run(base, renderer)
{
    const browser = await lib.launch(lib.new_profile());
    try {
        const page = await lib.open_game(browser, base, renderer);
        // Milliseconds from the start of navigation to the first frame (the title).
        const to_title = await page.evaluate(() => Module.quambrelFirstFrameAt);
        for (const key of ['s', 's']) await lib.press(page, key); // setup, start a game
        await lib.sleep(3000);
        const f0 = await page.evaluate(() => Module.quambrelFrames);
        const t0 = Date.now();
        await lib.sleep(5000);
        const f1 = await page.evaluate(() => Module.quambrelFrames);
        const fps = (f1 - f0) * 1000 / (Date.now() - t0);
        return {to_title, fps};
    } finally {
        await browser.close();
    }
}

async function main()
{
    console.log('| File | Bytes | Gzipped |');
    console.log('|---|---|---|');
    let raw_total = 0, gz_total = 0;
    for (const name of FILES) {
        const bytes = fs.readFileSync(path.join(lib.WEB_DIR, name));
        const gz = zlib.gzipSync(bytes, {level: 9}).length;
        raw_total += bytes.length;
        gz_total += gz;
        console.log(`| ${name} | ${bytes.length} | ${gz} |`);
    }
    console.log(`| everything | ${raw_total} | ${gz_total} |`);

    const server = await lib.serve();
    const base = 'http://127.0.0.1:' + server.address().port;
    console.log(`\n${RUNS} runs each; median, then fastest .. slowest\n`);
    console.log('| Figure | Median | Range |');
    console.log('|---|---|---|');
    for (const renderer of ['software', 'opengl']) {
        const runs = [];
        for (let i = 0; i < RUNS; i++) runs.push(await one_run(base, renderer));
        row(`${renderer}: page load to title`, runs.map(r => r.to_title), 'ms', 0);
        row(`${renderer}: frames per second in a game`, runs.map(r => r.fps), 'fps', 1);
    }
    server.close();
}

main().catch(e => { console.error(e); process.exit(1); });
