// The browser end-to-end harness: serves the web build from its folder on a
// private port, starts Debian's chromium headless through puppeteer-core, and
// offers what the tests look at: the canvas as pixels, the game's files, the
// copies kept in IndexedDB.
'use strict';
const fs = require('fs');
const http = require('http');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const {PNG} = require('pngjs');

const WEB_DIR = process.env.QUAMBREL_WEB_DIR || path.resolve(__dirname, '../../build-web');
const CHROMIUM = process.env.QUAMBREL_CHROMIUM || '/usr/bin/chromium';
const USER_FOLDER = '/home/web_user/.local/share/quambrel';

const TYPES = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
               '.data': 'application/octet-stream', '.webmanifest': 'application/manifest+json',
               '.png': 'image/png'};

// control, when given, steers the server while it runs: control.folder the
// folder served instead of the build's, control.offline answers nothing (the
// connection is cut, as with no network), and control.requests, when an
// array, gets the path of every request answered.
function serve(control = {})
{
    const server = http.createServer((req, res) => {
        if (control.offline) {
            req.socket.destroy();
            return;
        }
        if (control.requests) control.requests.push(req.url);
        // A page of the game's origin without the game, to prepare its storage.
        if (req.url === '/empty.html') {
            res.writeHead(200, {'Content-Type': 'text/html'});
            res.end('<!doctype html><title>empty</title>');
            return;
        }
        const folder = path.resolve(control.folder || WEB_DIR);
        const name = path.join(folder, path.normalize(decodeURIComponent(req.url.split('?')[0])));
        const file = name.endsWith('/') ? name + 'index.html' : name;
        if (!file.startsWith(folder) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
            res.writeHead(404);
            res.end();
            return;
        }
        res.writeHead(200, {'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream'});
        fs.createReadStream(file).pipe(res);
    });
    return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A browser with its own empty profile; the profile outlives the browser so
// that a second launch on it sees what the first one kept. language, when
// given ("de"), is the browser's own language: navigator.languages and the
// Accept-Language it sends.
async function launch(profile, language)
{
    return puppeteer.launch({
        executablePath: CHROMIUM,
        headless: true,
        userDataDir: profile,
        args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync',
               '--enable-unsafe-swiftshader', '--use-angle=swiftshader',
               '--autoplay-policy=no-user-gesture-required', '--force-color-profile=srgb',
               '--window-size=800,700'].concat(language ? ['--lang=' + language, '--accept-lang=' + language] : []),
    });
}

function new_profile() { return fs.mkdtempSync(path.join(os.tmpdir(), 'quambrel-web-')); }

// prepare(page), when given, runs before the page loads (a script of its own).
// A desktop page whose game area is the logical screen's 640 x 480, the
// page's lines below it.
async function open_game(browser, base, renderer, prepare)
{
    return open_page(browser, base, renderer, {width: 640, height: 600, deviceScaleFactor: 1}, prepare);
}

// The game in a page of the viewport given, with the focus, as a player's
// would have it: losing it pauses a game.
async function open_page(browser, base, renderer, viewport, prepare)
{
    const page = await browser.newPage();
    await page.setViewport(viewport);
    if (prepare) await prepare(page);
    page.quambrel_log = [];
    page.on('console', m => page.quambrel_log.push(m.text()));
    page.on('pageerror', e => page.quambrel_log.push('page error: ' + e.message));
    await page.goto(base + '/index.html' + (renderer ? '?renderer=' + renderer : ''));
    await page.bringToFront();
    await wait_for_frames(page, 10);
    return page;
}

// Waits until the game has presented n more frames.
async function wait_for_frames(page, n, timeout = 60000)
{
    const start = Date.now();
    let first = null;
    for (;;) {
        const count = await page.evaluate(() => window.Module && Module.quambrelFrames || 0);
        if (first === null && count > 0) first = count;
        if (first !== null && count >= first + n) return count;
        if (Date.now() - start > timeout)
            throw new Error('the game presented no frames; console:\n' + page.quambrel_log.join('\n'));
        await sleep(50);
    }
}

function sleep(ms) { return new Promise(r => setTimeout(r, ms)); }

// The canvas as a PNG of its 640 x 480 pixels.
async function shot(page)
{
    const canvas = await page.$('#canvas');
    const buffer = await canvas.screenshot({type: 'png'});
    return PNG.sync.read(Buffer.from(buffer));
}

function pixel(png, x, y)
{
    const i = (y * png.width + x) * 4;
    return [png.data[i], png.data[i + 1], png.data[i + 2]];
}

// Pixels within tolerance of a colour inside a rectangle.
function count_in(png, x0, y0, w, h, rgb, tolerance)
{
    let n = 0;
    for (let y = y0; y < y0 + h; y++)
        for (let x = x0; x < x0 + w; x++) {
            const p = pixel(png, x, y);
            if (Math.abs(p[0] - rgb[0]) <= tolerance && Math.abs(p[1] - rgb[1]) <= tolerance &&
                Math.abs(p[2] - rgb[2]) <= tolerance)
                n++;
        }
    return n;
}

// Holds a key for a few frames, so the game's key snapshot sees it, and
// gives a screen it opens a few frames to settle.
async function press(page, key, frames = 6)
{
    await page.keyboard.down(key);
    await wait_for_frames(page, frames);
    await page.keyboard.up(key);
    await wait_for_frames(page, 6);
}

// A file of the player's folder in the game's memory file system, or null.
async function game_file(page, name)
{
    const bytes = await page.evaluate(n => {
        try { return Array.from(FS.readFile(n)); } catch (e) { return null; }
    }, USER_FOLDER + '/' + name);
    return bytes && Buffer.from(bytes);
}

// The names in a folder of the game's memory file system with their modes,
// sorted, or null when there is no such folder.
async function folder_entries(page, folder)
{
    return page.evaluate(f => {
        try {
            return FS.readdir(f).filter(n => n !== '.' && n !== '..').sort()
                .map(n => [n, FS.stat(f + '/' + n).mode]);
        } catch (e) { return null; }
    }, folder);
}

// A file as kept in the browser's IndexedDB, or null.
async function kept_file(page, name)
{
    const bytes = await page.evaluate((folder, n) => new Promise(resolve => {
        const open = indexedDB.open(folder);
        open.onerror = () => resolve(null);
        open.onsuccess = () => {
            const db = open.result;
            if (!db.objectStoreNames.contains('FILE_DATA')) return resolve(null);
            const get = db.transaction(['FILE_DATA']).objectStore('FILE_DATA').get(folder + '/' + n);
            get.onsuccess = () => resolve(get.result ? Array.from(get.result.contents) : null);
            get.onerror = () => resolve(null);
        };
    }), USER_FOLDER, name);
    return bytes && Buffer.from(bytes);
}

// The game on an emulated phone (touch, the phone's viewport meta, two
// device pixels to the CSS pixel), or on a desktop page of that size when
// touch is false; prepare(page), when given, runs before the page loads.
async function open_sized(browser, base, renderer, width, height, touch = true, prepare = null)
{
    return open_page(browser, base, renderer, {width, height, deviceScaleFactor: touch ? 2 : 1, isMobile: touch,
                                               hasTouch: touch, isLandscape: touch && width > height}, prepare);
}

// The canvas at whatever size the page gives it, sampled down (or up) to
// the logical 640 x 480, nearest pixel: for looking at a fitted game area
// with the logical screen's coordinates.
async function shot_logical(page)
{
    const png = await shot(page);
    if (png.width === 640 && png.height === 480) return png;
    const out = new PNG({width: 640, height: 480});
    for (let y = 0; y < 480; y++)
        for (let x = 0; x < 640; x++) {
            const from = (Math.floor((y + 0.5) * png.height / 480) * png.width +
                          Math.floor((x + 0.5) * png.width / 640)) * 4;
            png.data.copy(out.data, (y * 640 + x) * 4, from, from + 4);
        }
    return out;
}

// The page point over a logical point of the game area.
async function page_point(page, x, y)
{
    const box = await (await page.$('#canvas')).boundingBox();
    return {x: box.x + (x + 0.5) * box.width / 640, y: box.y + (y + 0.5) * box.height / 480};
}

// Fingers on a touch screen through the DevTools protocol, several at once:
// each stays down where it came down until it is lifted.
class Fingers {
    constructor(page) { this.page = page; this.down_now = []; this.next_id = 1; }
    async send(type)
    {
        if (!this.session) this.session = await this.page.createCDPSession();
        await this.session.send('Input.dispatchTouchEvent', {
            type, touchPoints: this.down_now.map(p => ({x: p.x, y: p.y, id: p.id, radiusX: 4, radiusY: 4, force: 1})),
        });
    }
    async down(x, y)
    {
        const finger = {x, y, id: this.next_id++};
        this.down_now.push(finger);
        await this.send('touchStart');
        return finger;
    }
    async up(finger)
    {
        this.down_now = this.down_now.filter(p => p !== finger);
        await this.send('touchEnd');
    }
    // A finger on a page point for a few frames, as a player's tap lasts.
    async tap(x, y, frames = 4)
    {
        const finger = await this.down(x, y);
        await wait_for_frames(this.page, frames);
        await this.up(finger);
        await wait_for_frames(this.page, 6);
    }
    async tap_logical(x, y) { const p = await page_point(this.page, x, y); await this.tap(p.x, p.y); }
    // The centre of a touch button, by its label.
    async button_point(label)
    {
        const box = await (await this.page.$(`#touch [aria-label="${label}"]`)).boundingBox();
        return {x: box.x + box.width / 2, y: box.y + box.height / 2};
    }
    async press_button(label, frames = 4)
    {
        const p = await this.button_point(label);
        await this.tap(p.x, p.y, frames);
    }
}

module.exports = {WEB_DIR, serve, launch, new_profile, open_game, open_sized, wait_for_frames, sleep,
                  shot, shot_logical, page_point, Fingers, pixel, count_in, press, game_file,
                  folder_entries, kept_file, USER_FOLDER};
