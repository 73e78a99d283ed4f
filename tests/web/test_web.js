// The browser build played in headless chromium on both render paths: the
// title with every file loaded from the read-only data folder, a game started and steered by keys, focus loss pausing it, the files
// of a first run left at once equal to the desktop's, a changed option and a
// high score kept over a reload, a hidden page saving, the credits drawn
// by the software path pixel for pixel as the desktop draws them, and the
// desktop's replays of the scripted game and of the recorded games' seeds
// verified in the browser to the same final hashes; the page fitted to
// phones both ways up and to desktops, and a game played by touch alone
// with the high-score name typed on the phone's keyboard.
//   node test_web.js DESKTOP_REFERENCE_FOLDER   (from tests/web/desktop_reference.sh)
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const lib = require('./lib.js');

const REFERENCE = process.argv[2];
const PATHS = (process.env.QUAMBREL_WEB_PATHS || 'software opengl').split(' ');
// QUAMBREL_WEB_TESTS=PATTERN runs only the tests whose names it matches.
const ONLY = new RegExp(process.env.QUAMBREL_WEB_TESTS || '');
const DATA_FOLDER = '/usr/share/games/quambrel';
const DATA_FILES = ['bg.bmp', 'bgtitle.bmp', 'collide.wav', 'font.bmp', 'glyphs.bmp', 'glyphs.txt',
                    'levelup.wav', 'lightnin.wav', 'po', 'points.wav', 'quambrel.bmp', 'texture',
                    'warning.wav'];
// The most a first visit may download, gzipped as a web server sends it.
const PAGE_BUDGET = 1572864;
const LANGUAGE_CODES = ['de', 'es', 'fr', 'it', 'ja', 'pl', 'pt_BR', 'ru', 'tr', 'uk', 'zh_CN'];
// QUAMBREL_WEB_SHOTS=FOLDER keeps the pictures of the page in other languages there.
const SHOTS = process.env.QUAMBREL_WEB_SHOTS || '';
const CNT_COLOUR_COUNT = 20; // offset of the colour count in the settings file
const EXPERT_COLOURS = 8;
const SCORE_TABLES = 8, SCORE_ENTRIES = 10, NAME_SIZE = 16, SCORE_TABLE_SIZE = 280;

let failures = 0;
// Runs one test in a browser of its own, on an empty profile. A test that
// trips over a slow frame on a busy machine gets one more try, as the
// desktop's end-to-end tests do.
// language, when given, is the browser's own ("de").
async function check(name, body, language)
{
    if (!ONLY.test(name)) return;
    for (let attempt = 1; attempt <= 2; attempt++) {
        const start = Date.now();
        const browser = await lib.launch(lib.new_profile(), language);
        try {
            await body(browser);
            console.log(`ok   ${name} (${((Date.now() - start) / 1000).toFixed(1)} s)`);
            return;
        } catch (e) {
            console.log(`${attempt < 2 ? 'retry' : 'FAIL'} ${name}: ${e.stack || e}`);
        } finally {
            await browser.close();
        }
    }
    failures++;
}

// The translation of an English text in the catalogue po/CODE.po of the sources.
function translation(code, english)
{
    const text = fs.readFileSync(path.resolve(__dirname, '../../po', code + '.po'), 'utf8');
    const joined = field => field.split('\n').map(l => JSON.parse(l.trim())).join('');
    for (const entry of text.split(/\n\s*\n/)) {
        const m = /^msgid ((?:".*"\n)+)msgstr ((?:".*"(?:\n|$))+)/m.exec(entry + '\n');
        if (m && joined(m[1].trim()) === english) return joined(m[2].trim());
    }
    throw new Error(`no ${code} translation of "${english}"`);
}

// The page's own lines as a player reads them, and the manifest it names.
async function page_words(page)
{
    return page.evaluate(async () => ({
        lang: document.documentElement.lang,
        notice: document.getElementById('notice').textContent,
        fullscreen: document.getElementById('fullscreen').textContent,
        left: document.querySelector('#touch [data-touch="0"]').getAttribute('aria-label'),
        manifest: await (await fetch(document.querySelector('link[rel="manifest"]').href)).json(),
    }));
}

async function wait_words(page, code, english)
{
    const want = translation(code, english);
    await page.waitForFunction(w => document.getElementById('notice').textContent === w, {timeout: 10000}, want)
        .catch(() => { throw new Error(`the page's lines are not in ${code}: no "${want}"`); });
}

// A score file whose every entry scores 0 under the name "Fixture", so that
// any finished game enters the table.
function low_score_file()
{
    const bytes = Buffer.alloc(4 + SCORE_TABLES * SCORE_TABLE_SIZE);
    bytes.writeInt32LE(4, 0);
    for (let t = 0; t < SCORE_TABLES; t++) {
        const base = 4 + t * SCORE_TABLE_SIZE;
        for (let j = 0; j < SCORE_ENTRIES; j++) {
            bytes.write('Fixture', base + NAME_SIZE * j);
            bytes.writeInt32LE(1, base + 160 + 4 * j);
        }
    }
    return bytes;
}

// Puts a file into the player's folder in IndexedDB before the game first starts.
async function keep_before_start(browser, base, name, bytes)
{
    const page = await browser.newPage();
    await page.goto(base + '/empty.html');
    await page.evaluate((folder, n, data) => new Promise((resolve, reject) => {
        const open = indexedDB.open(folder, 21);
        open.onupgradeneeded = () => {
            const store = open.result.createObjectStore('FILE_DATA');
            store.createIndex('timestamp', 'timestamp', {unique: false});
        };
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
            const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
            tx.objectStore('FILE_DATA').put(
                {timestamp: new Date(), mode: 0o100666, contents: new Uint8Array(data)}, folder + '/' + n);
            tx.oncomplete = () => { open.result.close(); resolve(); };
            tx.onerror = () => reject(tx.error);
        };
    }), lib.USER_FOLDER, name, Array.from(bytes));
    await page.close();
}

// Centre column of the strongly coloured pixels in the upper well, where
// the falling piece is; rows crossed by the drop line do not count.
function blocks_centre(png)
{
    let sum = 0, n = 0;
    for (let y = 20; y < 300; y++) {
        let row_sum = 0, row_n = 0;
        for (let x = 208; x < 432; x++) {
            const [r, g, b] = lib.pixel(png, x, y);
            const hi = Math.max(r, g, b), lo = Math.min(r, g, b);
            if (hi > 150 && hi - lo > 120) { row_sum += x; row_n++; }
        }
        if (row_n < 150) { sum += row_sum; n += row_n; }
    }
    return n > 300 ? sum / n : null;
}

// "PAUSED" in green in the middle of the well.
function shows_paused(png) { return lib.count_in(png, 270, 239, 100, 18, [0, 255, 0], 40) > 50; }

function title_shown(png)
{
    // The yellow blocks of the title's name.
    return lib.count_in(png, 0, 90, 640, 160, [230, 230, 0], 60) > 5000;
}

// A standard gamepad of our own in the page's first slot, set through
// quambrelPad before the game starts, as the Gamepad API shows a real one.
async function plug_pad(page)
{
    await page.evaluateOnNewDocument(() => {
        window.quambrelPad = {
            id: 'Test pad', index: 0, connected: true, mapping: 'standard', timestamp: 1,
            axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => ({pressed: false, value: 0})),
        };
        Object.defineProperty(navigator, 'getGamepads',
                              {value: () => [window.quambrelPad, null, null, null], configurable: true});
    });
}

// Holds a pad button for a few frames, then lets it go for a few more.
async function pad_press(page, button)
{
    const set = down => page.evaluate((b, d) => {
        quambrelPad.buttons[b] = {pressed: d, value: d ? 1 : 0};
        quambrelPad.timestamp++;
    }, button, down);
    await set(true);
    await lib.wait_for_frames(page, 6);
    await set(false);
    await lib.wait_for_frames(page, 6);
}

const PAD_DOWN = 13, PAD_UP = 12; // the standard gamepad's d-pad

// The focus frame's yellow in a rectangle of the canvas.
function framed(png, x, y, w, h) { return lib.count_in(png, x, y, w, h, [255, 255, 0], 60) > 100; }

async function wait_until(page, what, test, timeout = 30000)
{
    const start = Date.now();
    for (;;) {
        const png = await lib.shot_logical(page);
        if (test(png)) return png;
        if (Date.now() - start > timeout) throw new Error('waited in vain for ' + what);
        await lib.wait_for_frames(page, 5);
    }
}


// ---------------------------------------------------------------- the page on any screen, touch

// What a player sees of the page's fit: its zoom, how far it scrolls, the
// canvas's box and its own pixels, and the touch buttons' boxes.
async function page_fit(page)
{
    return page.evaluate(() => {
        window.scrollTo(500, 500);
        const box = e => { const r = e.getBoundingClientRect(); return {x: r.left, y: r.top, w: r.width, h: r.height}; };
        const canvas = document.getElementById('canvas');
        const pads = document.getElementById('touch');
        const safe = getComputedStyle(document.getElementById('safe'));
        return {
            scale: window.visualViewport ? visualViewport.scale : 1, width: innerWidth, height: innerHeight,
            scrolled: [scrollX, scrollY], wide: document.documentElement.scrollWidth,
            high: document.documentElement.scrollHeight, ratio: devicePixelRatio,
            canvas: box(canvas), pixels: [canvas.width, canvas.height],
            insets: [safe.paddingTop, safe.paddingRight, safe.paddingBottom, safe.paddingLeft].map(parseFloat),
            buttons: pads.hidden ? null : Array.from(pads.children).map(b => Object.assign(box(b), {label: b.getAttribute('aria-label')})),
        };
    });
}

function overlap(a, b) { return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h; }

// No zoom-out and no scrolling; the canvas the largest 4:3 box in the page
// (to whole CSS pixels in fours), inside it; on OpenGL its own pixels the
// device's, never fewer than the logical screen's.
function assert_fits(fit, width, height, renderer)
{
    const what = `${width} x ${height}: ${JSON.stringify(fit)}`;
    assert.strictEqual(fit.scale, 1, 'zoomed: ' + what);
    assert.deepStrictEqual([fit.width, fit.height], [width, height], 'a layout wider than the screen: ' + what);
    assert.deepStrictEqual(fit.scrolled, [0, 0], 'the page scrolls: ' + what);
    assert.ok(fit.wide <= width && fit.high <= height, 'the page is larger than the screen: ' + what);
    const c = fit.canvas;
    assert.ok(c.x >= 0 && c.y >= 0 && c.x + c.w <= width && c.y + c.h <= height, 'the canvas leaves the page: ' + what);
    assert.strictEqual(c.w * 3, c.h * 4, 'not 4:3: ' + what);
    const aw = width - fit.insets[1] - fit.insets[3], ah = height - fit.insets[0] - fit.insets[2];
    assert.ok(c.w > Math.min(aw, ah * 4 / 3) - 4, 'the canvas is smaller than the page allows: ' + what);
    const own = renderer === 'opengl' ? Math.max(640, Math.round(c.w * fit.ratio)) : 640;
    assert.deepStrictEqual(fit.pixels, [own, own * 3 / 4], 'the canvas\'s own pixels: ' + what);
}

// Touch buttons for the seven controls, Pause and Leave, each at least 44
// CSS pixels, inside the page, apart from each other and, where the page
// has room beside or below the game area, off it.
function assert_buttons(fit, width, height)
{
    const what = `${width} x ${height}: ${JSON.stringify(fit.buttons)}`;
    assert.ok(fit.buttons && fit.buttons.length === 9, 'no touch buttons: ' + what);
    const c = fit.canvas;
    const room = height - c.h >= 3 * 48 + 20 || (width - c.w) / 2 >= 3 * 48;
    fit.buttons.forEach((b, i) => {
        assert.ok(b.w >= 44 && b.h >= 44, `${b.label} is too small: ` + what);
        assert.ok(b.x >= 0 && b.y >= 0 && b.x + b.w <= width && b.y + b.h <= height, `${b.label} leaves the page: ` + what);
        if (room) assert.ok(!overlap(b, c), `${b.label} covers the game: ` + what);
        fit.buttons.slice(i + 1).forEach(o => assert.ok(!overlap(b, o), `${b.label} covers ${o.label}: ` + what));
    });
    const by = label => fit.buttons.find(b => b.label === label);
    if (height > width) { // below the game area
        assert.ok(fit.buttons.every(b => b.y >= c.y + c.h), 'a button beside the game in portrait: ' + what);
    } else if (room) { // moving under the left thumb, turning under the right
        assert.ok(by('Move left').x + by('Move left').w <= c.x && by('Rotate right').x >= c.x + c.w, 'not for two thumbs: ' + what);
    }
}

// The game's own pointer: white pixels of its arrow around a logical point.
function pointer_pixels(png, x, y) { return lib.count_in(png, x - 16, y - 16, 32, 32, [255, 255, 255], 40); }

// A replay's control stream as the sets of controls held (byte 0..127) in
// its runs, REPLAY_PAUSE_RUN's aside.
function replay_control_runs(bytes)
{
    const length = bytes.readUInt32LE(40), runs = [];
    for (let at = 96; at < 96 + length;) {
        const kind = bytes[at++];
        while (bytes[at++] & 0x80) {}
        if (kind !== 0x80) runs.push(kind);
    }
    return runs;
}

const MOVE_LEFT = 1 << 0, ROTATE_LEFT = 1 << 4, ROTATE_RIGHT = 1 << 5;

// ---------------------------------------------------------------- offline and saves

const MIRROR_PREFIX = 'quambrel:'; // the local-storage copies' keys

// The build mark of the page shown, and the cache names its worker keeps.
async function build_of(page)
{
    return page.evaluate(() => document.querySelector('meta[name="quambrel-build"]').content);
}

// Waits until a service worker controls the page and its build's cache holds
// every file it lists; returns the names of the caches of the origin.
async function wait_kept_offline(page, build)
{
    return page.evaluate(async mark => {
        await navigator.serviceWorker.ready;
        if (!navigator.serviceWorker.controller)
            await new Promise(r => navigator.serviceWorker.addEventListener('controllerchange', r));
        for (;;) {
            const worker = await (await fetch('service-worker.js', {cache: 'no-store'})).text();
            const listed = (worker.match(/^\s*\['[^']+', '[0-9a-f]{64}'\],$/mg) || []).length;
            const names = await caches.keys();
            if (listed > 0 && names.includes('quambrel-' + mark) &&
                (await (await caches.open('quambrel-' + mark)).keys()).length === listed &&
                names.filter(n => n.startsWith('quambrel-')).length === 1)
                return names;
            await new Promise(r => setTimeout(r, 100));
        }
    }, build);
}

function hide_page(page)
{
    return page.evaluate(() => {
        Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
        document.dispatchEvent(new Event('visibilitychange'));
    });
}

// A file's copy in the page's local storage, or null.
async function mirrored_file(page, name)
{
    const copy = await page.evaluate(key => localStorage.getItem(key), MIRROR_PREFIX + name);
    return copy && Buffer.from(JSON.parse(copy).data, 'base64');
}

async function wait_kept(page, name, test, what)
{
    let kept = null;
    for (let i = 0; i < 100; i++, await lib.sleep(100)) {
        kept = await lib.kept_file(page, name);
        if (kept && test(kept)) return kept;
    }
    throw new Error(what + (kept ? '' : ': nothing kept'));
}

// Entries named "Noname" in a score file's tables.
function noname_entries(scores)
{
    let n = 0;
    for (let t = 0; t < SCORE_TABLES; t++)
        for (let j = 0; j < SCORE_ENTRIES; j++) {
            const at = 4 + t * SCORE_TABLE_SIZE + NAME_SIZE * j;
            if (scores.toString('latin1', at, at + 6) === 'Noname') n++;
        }
    return n;
}

// A settings file as the game writes it at the given difficulty, made by the
// reference run's and changed in its colour count.
function settings_with(colours)
{
    const bytes = Buffer.from(fs.readFileSync(path.join(REFERENCE, 'quambrel.cnt')));
    bytes.writeInt32LE(colours, CNT_COLOUR_COUNT);
    return bytes;
}

// A copy of the build in a folder of its own with quambrel.js changed, its
// page and worker laid out again by the build's own step: a new build.
function make_new_build()
{
    const folder = fs.mkdtempSync(path.join(require('os').tmpdir(), 'quambrel-web-build-'));
    for (const name of fs.readdirSync(lib.WEB_DIR))
        if (/^(quambrel[.-]|index\.html$|service-worker\.js$)/.test(name))
            fs.copyFileSync(path.join(lib.WEB_DIR, name), path.join(folder, name));
    fs.cpSync(path.join(lib.WEB_DIR, 'po'), path.join(folder, 'po'), {recursive: true}); // the page's catalogues
    fs.appendFileSync(path.join(folder, 'quambrel.js'), "\nModule.quambrelTestBuild = 'second';\n");
    require('child_process').execFileSync('cmake', [
        '-DWEB_DIR=' + folder, '-DSOURCE_DIR=' + path.resolve(__dirname, '../..'), '-DICON_DIR=' + folder,
        '-P', path.resolve(__dirname, '../../app/platform_web_page.cmake')]);
    return folder;
}

async function test_offline(browser, base, control)
{
    control.requests = [];
    const page = await lib.open_game(browser, base, null);
    await wait_until(page, 'the title', title_shown);
    const first = await build_of(page);
    assert.match(first, /^[0-9a-f]{16}$/);
    await wait_kept_offline(page, first);
    // All a first visit downloaded, the worker's files with it, gzipped as
    // a web server sends it: within the page's budget.
    const downloaded = [...new Set(control.requests.map(r => decodeURIComponent(r.split('?')[0])))];
    let gzipped = 0;
    for (const name of downloaded) {
        const file = path.join(lib.WEB_DIR, name);
        if (fs.existsSync(file) && fs.statSync(file).isFile())
            gzipped += zlib.gzipSync(fs.readFileSync(file), {level: 9}).length;
    }
    assert.ok(downloaded.includes('/quambrel.data') && downloaded.includes('/po/de.po'), downloaded.join(' '));
    assert.ok(gzipped <= PAGE_BUDGET, `a first visit downloads ${gzipped} bytes gzipped, over ${PAGE_BUDGET}: ${downloaded.join(' ')}`);
    // The worker kept what the page had downloaded already: each file once.
    for (const name of ['quambrel.js', 'quambrel.wasm', 'quambrel.data'])
        assert.strictEqual(control.requests.filter(r => r.startsWith('/' + name + '?build=' + first)).length, 1,
                           name + ' downloaded other than once: ' + control.requests.join(' '));
    const manifest = await page.evaluate(() => fetch('quambrel.webmanifest').then(r => r.json()));
    assert.deepStrictEqual(manifest.icons.map(i => i.sizes), ['192x192', '512x512']);
    assert.strictEqual(manifest.display, 'fullscreen');
    // The install dialog's pictures are there, and the worker keeps none of them.
    assert.deepStrictEqual(manifest.screenshots.map(s => s.src),
                           ['screenshots/phone-landscape.png', 'screenshots/phone-portrait.png']);
    for (const s of manifest.screenshots)
        assert.strictEqual(await page.evaluate(src => fetch(src).then(r => r.status), s.src), 200, s.src);
    const worker = await page.evaluate(() => fetch('service-worker.js').then(r => r.text()));
    assert.ok(!worker.includes('screenshots/'), 'the worker keeps the screenshots');
    // Every language's catalogue for the page and manifest, for a player who
    // changes the language with no network.
    for (const code of LANGUAGE_CODES) {
        assert.ok(worker.includes(`'po/${code}.po?build=${first}'`), `the worker keeps no po/${code}.po`);
        assert.ok(worker.includes(`'quambrel-${code}.webmanifest'`), `the worker keeps no quambrel-${code}.webmanifest`);
    }

    // No network at all: the page and every file from the worker's cache.
    control.offline = true;
    await page.setOfflineMode(true);
    control.requests = [];
    await page.reload();
    await wait_until(page, 'the title with no network', title_shown);
    assert.strictEqual(await build_of(page), first);
    await wait_words(page, 'de', 'Sound starts with your first click or key.'); // the browser's German
    assert.deepStrictEqual(control.requests, []);

    // A new build served: the next visit runs it, all of it.
    const folder = make_new_build();
    try {
        control.folder = folder;
        control.offline = false;
        await page.setOfflineMode(false);
        await page.reload();
        await wait_until(page, 'the new build\'s title', title_shown);
        const second = await build_of(page);
        assert.notStrictEqual(second, first);
        assert.strictEqual(await page.evaluate(() => Module.quambrelTestBuild), 'second', 'the old build\'s game');
        const caches = await wait_kept_offline(page, second);
        assert.ok(!caches.includes('quambrel-' + first), 'the old build is still kept');
        // And it is the one kept for play with no network.
        control.offline = true;
        await page.setOfflineMode(true);
        await page.reload();
        await wait_until(page, 'the new build\'s title with no network', title_shown);
        assert.strictEqual(await build_of(page), second);
        assert.strictEqual(await page.evaluate(() => Module.quambrelTestBuild), 'second');
    } finally {
        control.folder = null;
        control.offline = false;
        control.requests = null;
        fs.rmSync(folder, {recursive: true, force: true});
    }
}

// The tutorial from the title after choosing Expert; the page reloaded while
// it runs saves the player's difficulty, not the tutorial's Easy.
async function test_tutorial_reload(browser, base)
{
    const page = await lib.open_game(browser, base, 'software');
    await wait_until(page, 'the title', title_shown);
    for (const key of ['s', 'x', 'Escape', 't']) await lib.press(page, key); // setup, Expert, back, tutorial
    await wait_until(page, 'the tutorial\'s pieces', png => blocks_centre(png) !== null, 20000);
    await page.reload();
    await lib.wait_for_frames(page, 10);
    const kept = await wait_kept(page, 'quambrel.cnt', () => true, 'no settings kept over the reload');
    assert.strictEqual(kept.readInt32LE(CNT_COLOUR_COUNT), EXPERT_COLOURS, 'the tutorial\'s difficulty was saved');
    const settings = await lib.game_file(page, 'quambrel.cnt');
    assert.strictEqual(settings.readInt32LE(CNT_COLOUR_COUNT), EXPERT_COLOURS);
}

// A second tab waits without reading or writing the files; the first gets a
// high score meanwhile, which the second, hidden and closed, leaves alone;
// then the second takes over: the first saves and stops, the second reads
// the first's files.
async function test_two_tabs(browser, base)
{
    await keep_before_start(browser, base, 'quambrel.scr', low_score_file());
    const first = await lib.open_game(browser, base, 'software');
    await wait_until(first, 'the title', title_shown);

    const second = await browser.newPage();
    await second.setViewport({width: 800, height: 700, deviceScaleFactor: 1});
    second.quambrel_log = [];
    second.on('console', m => second.quambrel_log.push(m.text()));
    await second.goto(base + '/index.html?renderer=software');
    await second.waitForSelector('#elsewhere:not([hidden])', {timeout: 30000});
    assert.strictEqual(await second.evaluate(() => Module.quambrelStoredFilesRead), false);

    await first.bringToFront();
    for (const key of ['s', 's']) await lib.press(first, key); // setup, start
    await wait_until(first, 'the first piece', png => blocks_centre(png) !== null, 40000);
    await lib.press(first, 'Escape'); // "Exit Game?"
    await lib.press(first, 'y');      // the high scores, this game entered
    await lib.press(first, 'Enter');
    await hide_page(first);
    await wait_kept(first, 'quambrel.scr', kept => noname_entries(kept) === 1, 'the high score was not kept');

    // The second tab hidden, then closed: both times it would save.
    await hide_page(second);
    await second.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    await lib.sleep(1000);
    assert.strictEqual(noname_entries(await lib.kept_file(first, 'quambrel.scr')), 1, 'the high score was overwritten');
    assert.strictEqual(noname_entries(await mirrored_file(first, 'quambrel.scr')), 1,
                       'the high score\'s copy was overwritten');

    // Playing here: the first tab stops, the second starts with its files.
    await second.bringToFront();
    await second.click('#take-over');
    await first.waitForSelector('#given-way:not([hidden])', {timeout: 10000});
    await wait_until(second, 'the title in the second tab', title_shown);
    assert.ok(await second.$('#elsewhere[hidden]'), 'the second tab still says the game is elsewhere');
    const scores = await lib.game_file(second, 'quambrel.scr');
    assert.ok(scores && noname_entries(scores) === 1, 'the second tab did not read the first one\'s high score');
    const frames = await first.evaluate(() => Module.quambrelFrames);
    await lib.sleep(500);
    assert.strictEqual(await first.evaluate(() => Module.quambrelFrames), frames, 'the first tab plays on');
}

// A settings file removed from IndexedDB comes back from its local-storage
// copy; a copy older than the file in IndexedDB does not replace it; and
// with IndexedDB failing altogether, the copy is read and written.
async function test_local_copies(browser, base)
{
    let page = await lib.open_game(browser, base, 'software');
    await wait_until(page, 'the title', title_shown);
    for (const key of ['s', 'x']) await lib.press(page, key); // setup, Expert
    await hide_page(page);
    await wait_kept(page, 'quambrel.cnt', k => k.readInt32LE(CNT_COLOUR_COUNT) === EXPERT_COLOURS, 'Expert not kept');
    await page.close();

    const drop = await browser.newPage();
    await drop.goto(base + '/empty.html');
    await drop.evaluate(folder => new Promise((resolve, reject) => {
        const open = indexedDB.open(folder);
        open.onsuccess = () => {
            const tx = open.result.transaction(['FILE_DATA'], 'readwrite');
            tx.objectStore('FILE_DATA').delete(folder + '/quambrel.cnt');
            tx.oncomplete = () => { open.result.close(); resolve(); };
            tx.onerror = () => reject(tx.error);
        };
        open.onerror = () => reject(open.error);
    }), lib.USER_FOLDER);
    assert.strictEqual(await lib.kept_file(drop, 'quambrel.cnt'), null);
    await drop.close();

    page = await lib.open_game(browser, base, 'software');
    let settings = await lib.game_file(page, 'quambrel.cnt');
    assert.ok(settings && settings.readInt32LE(CNT_COLOUR_COUNT) === EXPERT_COLOURS, 'not restored from the copy');
    await wait_kept(page, 'quambrel.cnt', k => k.readInt32LE(CNT_COLOUR_COUNT) === EXPERT_COLOURS,
                    'the copy was not put back into IndexedDB');
    await page.close();

    // A newer file in IndexedDB (as another device's browser sync or a
    // commit the copy missed would leave it): Hard stays.
    await keep_before_start(browser, base, 'quambrel.cnt', settings_with(7));
    page = await lib.open_game(browser, base, 'software');
    settings = await lib.game_file(page, 'quambrel.cnt');
    assert.strictEqual(settings.readInt32LE(CNT_COLOUR_COUNT), 7, 'an older copy won');
    await hide_page(page); // Hard saved, in IndexedDB and in its copy
    await wait_kept(page, 'quambrel.cnt', k => k.readInt32LE(CNT_COLOUR_COUNT) === 7, 'Hard not kept');
    await page.close();

    // IndexedDB missing, then one that cannot be read: the copy alone, read
    // and written, and IndexedDB's file left as it was.
    const failures = [
        ['missing', () => Object.defineProperty(window, 'indexedDB', {value: undefined, configurable: true})],
        ['unreadable', () => { IDBFactory.prototype.open = () => { throw new DOMException('refused', 'UnknownError'); }; }],
    ];
    let colours = 7;
    for (const [what, fail] of failures) {
        page = await lib.open_game(browser, base, 'software', p => p.evaluateOnNewDocument(fail));
        await wait_until(page, `the title with IndexedDB ${what}`, title_shown);
        settings = await lib.game_file(page, 'quambrel.cnt');
        assert.strictEqual(settings.readInt32LE(CNT_COLOUR_COUNT), colours, `${what}: the copy was not read`);
        colours = colours === 5 ? 6 : 5;
        for (const key of ['s', colours === 5 ? 'e' : 'm']) await lib.press(page, key); // setup, Easy or Medium
        await hide_page(page);
        const copy = await mirrored_file(page, 'quambrel.cnt');
        assert.strictEqual(copy.readInt32LE(CNT_COLOUR_COUNT), colours, `${what}: the copy was not written`);
        await page.close();
    }
    page = await browser.newPage();
    await page.goto(base + '/empty.html');
    assert.strictEqual((await lib.kept_file(page, 'quambrel.cnt')).readInt32LE(CNT_COLOUR_COUNT), 7,
                       'IndexedDB was written without having been read');
}

// IndexedDB over its quota refuses the save: the page says so in one line,
// and the next save writes the file. A full local storage fails the save at
// once, with the desktop's line on stderr.
async function test_refused_saves(browser, base)
{
    const page = await lib.open_game(browser, base, 'software');
    await wait_until(page, 'the title', title_shown);
    const cdp = await page.target().createCDPSession();
    await cdp.send('Storage.overrideQuotaForOrigin', {origin: base, quotaSize: 1});
    for (const key of ['s', 'x']) await lib.press(page, key); // setup, Expert
    await hide_page(page);
    await page.waitForSelector('#storage:not([hidden])', {timeout: 10000});
    const line = await page.$eval('#storage', e => e.textContent);
    assert.match(line, /did not keep quambrel\.(cnt|clr|scr) \(QuotaExceededError\); it is written again at the next save/);
    assert.strictEqual(await lib.kept_file(page, 'quambrel.cnt'), null);

    await cdp.send('Storage.overrideQuotaForOrigin', {origin: base});
    await lib.press(page, 'h'); // Hard: a save of the settings alone
    await page.evaluate(() => Module._quambrel_save_now());
    await wait_kept(page, 'quambrel.clr', () => true, 'a refused file was not written again');
    await wait_kept(page, 'quambrel.cnt', k => k.readInt32LE(CNT_COLOUR_COUNT) === 7, 'Hard was not kept');
    await page.waitForSelector('#storage[hidden]', {timeout: 10000});

    // Local storage filled to the last byte, the game's copies gone (a copy
    // replaced by one of the same size takes no more room).
    await page.evaluate(prefix => {
        for (const key of Object.keys(localStorage)) if (key.startsWith(prefix)) localStorage.removeItem(key);
        const block = 'x'.repeat(256 * 1024);
        for (let i = 0; ; i++) {
            try { localStorage.setItem('filler' + i, block); } catch (e) { break; }
        }
        for (let size = 128 * 1024, i = 0; size >= 1; ) {
            try { localStorage.setItem('small' + i++, 'x'.repeat(size)); } catch (e) { size >>= 1; }
        }
    }, MIRROR_PREFIX);
    await lib.press(page, 'x'); // Expert
    page.quambrel_log.length = 0;
    await page.evaluate(() => Module._quambrel_save_now());
    for (let i = 0; i < 20 && !page.quambrel_log.some(l => /cannot save/.test(l)); i++) await lib.sleep(100);
    const failed = page.quambrel_log.filter(l => /^quambrel: cannot save /.test(l));
    assert.ok(failed.includes(`quambrel: cannot save ${lib.USER_FOLDER}/quambrel.cnt: No space left on device`),
              'no failed save on stderr:\n' + page.quambrel_log.join('\n'));
    assert.strictEqual((await lib.game_file(page, 'quambrel.cnt')).readInt32LE(CNT_COLOUR_COUNT), 7,
                       'the file was replaced all the same');
    await lib.sleep(500);
    assert.strictEqual((await lib.kept_file(page, 'quambrel.cnt')).readInt32LE(CNT_COLOUR_COUNT), 7);
}

// Plays a game from the title to the high-score screen, where the new
// entry's name is being edited; the fixture's scores of 0 give it the first
// place of Normal, Medium.
async function play_to_new_entry(page)
{
    await wait_until(page, 'the title', title_shown);
    for (const key of ['s', 's']) await lib.press(page, key); // setup, start
    await wait_until(page, 'the first piece', png => blocks_centre(png) !== null, 40000);
    await lib.press(page, 'Escape'); // "Exit Game?"
    await lib.press(page, 'y');      // the high scores, this game entered
}

const ENTRY_REPLAY = 'replays/normal-medium-01.qrp';
const SAVED_FILES = ['quambrel.scr', 'quambrel.cnt', 'quambrel.clr', ENTRY_REPLAY, 'replays/last.qrp'];

// Every saved file as IndexedDB keeps it, once it holds all of them.
async function kept_files(page)
{
    const kept = {};
    for (const name of SAVED_FILES) kept[name] = await wait_kept(page, name, () => true, name + ' not kept');
    return kept;
}

// A replay watched on its own (?replay=), the page hidden and closed: the
// run never read the scores, so it saves none, and the next plain start
// finds the table and its replays as they were, byte for byte.
async function test_watch_alone(browser, base)
{
    await keep_before_start(browser, base, 'quambrel.scr', low_score_file());
    let page = await lib.open_game(browser, base, 'software');
    await play_to_new_entry(page);
    await lib.press(page, 'Enter');  // the name as it is
    await lib.press(page, 'Escape'); // "Done", to the game's setup
    await lib.press(page, 'Escape'); // "Back"
    await wait_until(page, 'the title', title_shown);
    await hide_page(page);
    await wait_kept(page, 'quambrel.scr', kept => noname_entries(kept) === 1, 'the high score was not kept');
    const before = await kept_files(page);
    await page.close();

    page = await browser.newPage();
    await page.setViewport({width: 640, height: 600, deviceScaleFactor: 1});
    page.quambrel_log = [];
    page.on('console', m => page.quambrel_log.push(m.text()));
    await page.goto(base + '/index.html?renderer=software&replay=' +
                    encodeURIComponent(lib.USER_FOLDER + '/' + ENTRY_REPLAY));
    await lib.wait_for_frames(page, 30);
    assert.strictEqual(await page.evaluate(() => Module.quambrelStoredFilesRead), true);
    await hide_page(page);
    await page.evaluate(() => window.dispatchEvent(new Event('pagehide')));
    await lib.sleep(1000);
    await page.close();

    page = await lib.open_game(browser, base, 'software');
    await wait_until(page, 'the title after the replay', title_shown);
    await lib.press(page, 'h'); // "High Scores": the table read and shown
    await lib.wait_for_frames(page, 10);
    for (const name of SAVED_FILES) {
        const now = await lib.game_file(page, name);
        assert.ok(now && now.equals(before[name]), name + ' changed after the replay was watched');
        assert.ok((await lib.kept_file(page, name)).equals(before[name]), name + ' changed in IndexedDB');
    }
    assert.strictEqual(noname_entries(await mirrored_file(page, 'quambrel.scr')), 1, 'the scores\' copy changed');
}

// A name typed for a new entry, the page hidden before "Done" and then
// reloaded: the entry keeps its replay, which bears the name.
async function test_name_before_done(browser, base)
{
    await keep_before_start(browser, base, 'quambrel.scr', low_score_file());
    const page = await lib.open_game(browser, base, 'software');
    await play_to_new_entry(page);
    // Keys read once a frame: no capitals, no letter twice in a row.
    await page.keyboard.type('mia roe', {delay: 60});
    await lib.press(page, 'Enter');
    await hide_page(page);
    await wait_kept(page, 'quambrel.scr', kept => kept.toString('latin1', 4 + SCORE_TABLE_SIZE, 12 + SCORE_TABLE_SIZE) === 'mia roe\0',
                    'the typed name was not saved');
    await page.reload();
    await lib.wait_for_frames(page, 10);
    await wait_until(page, 'the title after the reload', title_shown);
    const replay = await lib.game_file(page, ENTRY_REPLAY);
    assert.ok(replay, 'the new entry\'s replay was dropped');
    assert.strictEqual(replay.toString('latin1', 64, 72), 'mia roe\0', 'the replay does not bear the name');
    const scores = await lib.game_file(page, 'quambrel.scr');
    assert.strictEqual(scores.toString('latin1', 4 + SCORE_TABLE_SIZE, 12 + SCORE_TABLE_SIZE), 'mia roe\0');
}

async function main()
{
    const control = {};
    const server = await lib.serve(control);
    const base = 'http://127.0.0.1:' + server.address().port;
    const reference = name => fs.readFileSync(path.join(REFERENCE, name));

    for (const renderer of PATHS) {
        await check(`${renderer}: a first run left at once writes the desktop's files`, async browser => {
            const page = await lib.open_game(browser, base, renderer);
            assert.strictEqual(await page.evaluate(() => Module.quambrelRenderer), renderer);
            await wait_until(page, 'the title', title_shown);
            // Installed: started from a folder without the run-time files,
            // which read from a read-only data folder; the player's folder
            // is the desktop's from HOME, kept in IndexedDB.
            assert.strictEqual(await page.evaluate(() => Module.quambrelUserFolder), lib.USER_FOLDER);
            const started = await page.evaluate(() => FS.cwd());
            const start_names = await lib.folder_entries(page, started);
            assert.ok(!start_names.some(([n]) => n === 'font.bmp'), 'the game starts among its files');
            const data = await lib.folder_entries(page, DATA_FOLDER);
            assert.deepStrictEqual(data.map(([n]) => n), DATA_FILES);
            assert.ok(data.every(([, mode]) => (mode & 0o222) === 0), 'the data folder is writable');
            // The pictures packed for the download, unpacked: the desktop's bytes.
            for (const name of ['bg.bmp', 'bgtitle.bmp', 'glyphs.bmp']) {
                const bytes = await page.evaluate(n => Array.from(FS.readFile(n)), DATA_FOLDER + '/' + name);
                assert.ok(Buffer.from(bytes).equals(reference(name)), name + ' differs from the desktop\'s');
            }
            // Held until the game has ended: no frames follow to release it in.
            await page.keyboard.down('Escape');
            await page.waitForSelector('#ended:not([hidden])', {timeout: 30000});
            await page.keyboard.up('Escape');
            for (const name of ['quambrel.cnt', 'quambrel.clr']) {
                const written = await lib.game_file(page, name);
                assert.ok(written, name + ' was not written');
                assert.ok(written.equals(reference(name)), name + ' differs from the desktop\'s');
                let kept = null;
                for (let i = 0; i < 50 && !kept; i++, await lib.sleep(100)) kept = await lib.kept_file(page, name);
                assert.ok(kept && kept.equals(written), name + ' was not kept in IndexedDB');
            }
            // Nothing written anywhere but the player's folder.
            assert.deepStrictEqual(await lib.folder_entries(page, started), start_names);
            assert.deepStrictEqual(await lib.folder_entries(page, DATA_FOLDER), data);
            assert.deepStrictEqual((await lib.folder_entries(page, lib.USER_FOLDER)).map(([n]) => n),
                                   ['quambrel.clr', 'quambrel.cnt', 'quambrel.scr']);
            assert.ok(!page.quambrel_log.some(l => /uncaught|page error/i.test(l)),
                      'errors on the page:\n' + page.quambrel_log.join('\n'));
            // The pictures and the sounds loaded, the sounds through libsndfile
            // and libsamplerate built for the browser.
            assert.ok(!page.quambrel_log.some(l => /quambrel: cannot load/.test(l)),
                      'a file did not load:\n' + page.quambrel_log.join('\n'));
        });

        await check(`${renderer}: keys play a game, focus loss pauses it, option and high score survive a reload`, async browser => {
            await keep_before_start(browser, base, 'quambrel.scr', low_score_file());
            const page = await lib.open_game(browser, base, renderer);
            await wait_until(page, 'the title', title_shown);
            for (const key of ['s', 'x', 's']) await lib.press(page, key); // setup, Expert, start
            const first = await wait_until(page, 'the first piece', png => blocks_centre(png) !== null, 40000);
            assert.ok(!shows_paused(first), 'paused before any focus loss');
            const before = blocks_centre(first);
            // Looked at while the key is held: the piece goes on falling.
            await page.keyboard.down('ArrowLeft');
            const seen = [];
            for (let i = 0; i < 20 && !(seen.length && seen[seen.length - 1] < before - 20); i++) {
                await lib.wait_for_frames(page, 2);
                const centre = blocks_centre(await lib.shot(page));
                if (centre !== null) seen.push(centre);
            }
            await page.keyboard.up('ArrowLeft');
            assert.ok(seen.length && seen[seen.length - 1] < before - 20,
                      `the piece did not move left from ${before}: ${seen}`);

            await page.evaluate(() => window.dispatchEvent(new Event('blur')));
            await wait_until(page, 'PAUSED after focus loss', shows_paused, 10000);
            await page.evaluate(() => window.dispatchEvent(new Event('focus')));

            await lib.press(page, 'Escape'); // "Exit Game?"
            await lib.press(page, 'y');      // the high scores, this game entered
            await lib.press(page, 'Enter');
            await lib.wait_for_frames(page, 10);
            await page.reload();
            await lib.wait_for_frames(page, 10);
            const settings = await lib.game_file(page, 'quambrel.cnt');
            assert.ok(settings, 'no settings after the reload');
            assert.strictEqual(settings.readInt32LE(CNT_COLOUR_COUNT), EXPERT_COLOURS, 'Expert was not kept');
            const scores = await lib.game_file(page, 'quambrel.scr');
            assert.ok(scores && scores.length === 4 + SCORE_TABLES * SCORE_TABLE_SIZE, 'no score file after the reload');
            let entered = 0;
            for (let t = 0; t < SCORE_TABLES; t++)
                if (scores.toString('latin1', 4 + t * SCORE_TABLE_SIZE, 4 + t * SCORE_TABLE_SIZE + 6) === 'Noname') entered++;
            assert.strictEqual(entered, 1, 'the game\'s high score was not kept');
            // The game's replays came back from IndexedDB: the last game's,
            // and its entry's, which the saved table holds.
            const last = await lib.game_file(page, 'replays/last.qrp');
            assert.ok(last && last.toString('latin1', 0, 4) === 'QRPY', 'no replay of the last game after the reload');
            const entry = await lib.game_file(page, 'replays/normal-expert-01.qrp');
            assert.ok(entry && entry.equals(last), 'the entry\'s replay was not kept');
            assert.strictEqual(await lib.kept_file(page, 'replays/last.qrp.tmp'), null);
        });

        await check(`${renderer}: a gamepad alone starts an Ultra game and pauses it`, async browser => {
            const page = await lib.open_game(browser, base, renderer, plug_pad);
            await wait_until(page, 'the title', title_shown);
            assert.ok(!framed(await lib.shot(page), 230, 296, 180, 32), 'focused before any input');
            await pad_press(page, PAD_DOWN);
            assert.ok(framed(await lib.shot(page), 230, 296, 180, 32), 'the d-pad framed no "Start Game"');
            await pad_press(page, 0);
            // The setup screen starts on "Back": Start, Easy, Normal, then Ultra.
            for (let i = 0; i < 4; i++) await pad_press(page, PAD_DOWN);
            assert.ok(framed(await lib.shot(page), 316, 140, 88, 24), 'the focus is not on "Ultra"');
            await pad_press(page, 0);
            for (let i = 0; i < 3; i++) await pad_press(page, PAD_UP);
            await pad_press(page, 0);
            await wait_until(page, 'the first piece', png => blocks_centre(png) !== null, 40000);
            await pad_press(page, 9); // Start
            await wait_until(page, 'PAUSED by the pad', shows_paused, 10000);
            await pad_press(page, 1); // the second button is Rotate Right here, not "Back"
            await pad_press(page, 8); // Select: "Exit Game?", and again "Yes"
            await pad_press(page, 8);
            await pad_press(page, 1); // the high scores' "Done": the name typed stays the remembered one
            await pad_press(page, 1); // the setup's "Back"
            await page.evaluate(() => {
                Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
                document.dispatchEvent(new Event('visibilitychange'));
            });
            let kept = null;
            for (let i = 0; i < 50 && !kept; i++, await lib.sleep(100)) kept = await lib.kept_file(page, 'quambrel.cnt');
            assert.ok(kept, 'nothing kept after the page was hidden');
            assert.strictEqual(kept.readInt32LE(4), 1, 'Ultra was not chosen');
        });

        await check(`${renderer}: the page fits phones both ways up and desktops from 320 x 480 to 3840 x 2160`, async browser => {
            const phone = await lib.open_sized(browser, base, renderer, 390, 844);
            await wait_until(phone, 'the title', title_shown, 40000);
            for (const [w, h] of [[390, 844], [844, 390], [320, 480]]) {
                await phone.setViewport({width: w, height: h, deviceScaleFactor: 2, isMobile: true, hasTouch: true,
                                         isLandscape: w > h});
                await lib.wait_for_frames(phone, 6);
                const fit = await page_fit(phone);
                assert_fits(fit, w, h, renderer);
                assert_buttons(fit, w, h);
                // Drawn over the whole canvas, not in a corner of it.
                const png = await lib.shot_logical(phone);
                assert.ok(title_shown(png), `no title filling the canvas at ${w} x ${h}`);
            }
            await phone.close();
            const desktop = await lib.open_sized(browser, base, renderer, 1920, 1080, false);
            await wait_until(desktop, 'the title', title_shown, 40000);
            for (const [w, h] of [[1920, 1080], [3840, 2160], [800, 700]]) {
                await desktop.setViewport({width: w, height: h, deviceScaleFactor: 1});
                await lib.wait_for_frames(desktop, 6);
                const fit = await page_fit(desktop);
                assert_fits(fit, w, h, renderer);
                assert.strictEqual(fit.buttons, null, 'touch buttons without touch');
                // The page's lines beside or below the game area, not on it.
                const lines = await desktop.evaluate(() => { const r = document.getElementById('info').getBoundingClientRect(); return {x: r.left, y: r.top, w: r.width, h: r.height}; });
                assert.ok(!overlap(lines, fit.canvas), `the page's lines cover the game at ${w} x ${h}`);
                if (w * h <= 1920 * 1080) assert.ok(title_shown(await lib.shot_logical(desktop)), `no title filling the canvas at ${w} x ${h}`);
            }
        });

        await check(`${renderer}: touch sets the game speed, the sound volume and softer lightning, kept after a reload`, async browser => {
            const page = await lib.open_sized(browser, base, renderer, 844, 390, true);
            const fingers = new lib.Fingers(page);
            await wait_until(page, 'the title', png => title_shown(png), 40000);
            await fingers.tap_logical(60, 330);  // the first tap unlocks the sound
            await fingers.tap_logical(320, 360); // "Options"
            await fingers.tap_logical(320, 360); // "Game Speed" at 75 %
            await fingers.tap_logical(296, 376); // "Sound Volume" at 30 %
            await fingers.tap_logical(100, 392); // "Reduce Flashing"
            await fingers.tap_logical(30, 8);    // "Back"
            await lib.wait_for_frames(page, 6);
            await page.evaluate(() => {
                Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
                document.dispatchEvent(new Event('visibilitychange'));
            });
            const expected = 'quambrel options 1\ngame_speed 75\nsound_volume 30\nreduce_flashing 1\n';
            const kept = await wait_kept(page, 'quambrel.opt', bytes => bytes.toString('latin1') === expected,
                                         'the options set by touch');
            assert.strictEqual(kept.toString('latin1'), expected);
            await page.evaluate(() => {
                Object.defineProperty(document, 'visibilityState', {value: 'visible', configurable: true});
            });
            await page.reload();
            await wait_until(page, 'the title after the reload', png => title_shown(png), 40000);
            await fingers.tap_logical(60, 330);
            await fingers.tap_logical(320, 360); // "Options"
            const handle = (png, x, y) => lib.count_in(png, x - 4, y, 8, 14, [212, 212, 212], 44);
            const shown = await wait_until(page, 'the options after the reload',
                                           png => handle(png, 320, 353) > 60 && handle(png, 296, 369) > 60, 10000);
            assert.ok(handle(shown, 380, 353) < 10 && handle(shown, 380, 369) < 10, 'a handle still at 100 %');
            assert.ok(lib.count_in(shown, 40, 384, 240, 16, [255, 255, 255], 24) > 100, 'Reduce Flashing is not on');
        });

        await check(`${renderer}: touch alone plays a game, moves and turns at once, pauses, leaves and types a name`, async browser => {
            await keep_before_start(browser, base, 'quambrel.scr', low_score_file());
            const page = await lib.open_sized(browser, base, renderer, 844, 390, true, plug_pad);
            const fingers = new lib.Fingers(page);
            await wait_until(page, 'the title', png => title_shown(png), 40000);
            assert.strictEqual(await page.evaluate(() => document.getElementById('notice').textContent),
                               'Sound starts with your first tap.');
            // A key or a pad hides the buttons, the next touch brings them
            // back; a finger leaves no pointer where a mouse shows one.
            await page.mouse.move(...Object.values(await lib.page_point(page, 60, 330)));
            await lib.wait_for_frames(page, 6);
            const with_mouse = pointer_pixels(await lib.shot_logical(page), 60, 330);
            await lib.press(page, 'Shift');
            assert.strictEqual(await page.evaluate(() => document.getElementById('touch').hidden), true, 'a key left the buttons');
            await fingers.tap_logical(60, 330);
            assert.strictEqual(await page.evaluate(() => document.getElementById('touch').hidden), false, 'a touch brought no buttons');
            await pad_press(page, PAD_DOWN);
            assert.strictEqual(await page.evaluate(() => document.getElementById('touch').hidden), true, 'a pad left the buttons');
            await fingers.tap_logical(60, 330);
            assert.strictEqual(await page.evaluate(() => document.getElementById('touch').hidden), false, 'a touch after the pad brought no buttons');
            const with_finger = pointer_pixels(await lib.shot_logical(page), 60, 330);
            assert.ok(with_mouse > with_finger + 20, `the pointer under a finger: ${with_finger}, under the mouse: ${with_mouse}`);
            assert.ok(await page.evaluate(() => document.getElementById('notice').hidden), 'the sound line stayed after a tap');
            assert.ok(await page.evaluate(() => document.fullscreenElement === document.documentElement), 'the first tap asked for no full screen');

            await fingers.tap_logical(320, 311); // "Start Game"
            await fingers.tap_logical(600, 8);   // "Start"
            const before = blocks_centre(await wait_until(page, 'the first piece', png => blocks_centre(png) !== null, 40000));
            await page.waitForFunction(() => Module.quambrelWakeLock && !Module.quambrelWakeLock.released, {timeout: 5000})
                .catch(() => { throw new Error('the screen may sleep during a game'); });
            // Left under one thumb while the other turns the piece.
            const left = await fingers.button_point('Move left'), turn = await fingers.button_point('Rotate right');
            const moving = await fingers.down(left.x, left.y);
            const turning = await fingers.down(turn.x, turn.y);
            const seen = [];
            for (let i = 0; i < 20 && !(seen.length && seen[seen.length - 1] < before - 20); i++) {
                await lib.wait_for_frames(page, 2);
                const centre = blocks_centre(await lib.shot_logical(page));
                if (centre !== null) seen.push(centre);
            }
            await fingers.up(turning);
            await fingers.up(moving);
            assert.ok(seen.length && seen[seen.length - 1] < before - 20, `the piece did not move left from ${before}: ${seen}`);

            await fingers.press_button('Pause');
            await wait_until(page, 'PAUSED by the touch button', png => shows_paused(png), 10000);
            assert.strictEqual(await page.evaluate(() => Module.quambrelWakeLock), null, 'the screen kept awake while paused');
            await fingers.press_button('Pause');
            await wait_until(page, 'the game going on', png => !shows_paused(png), 10000);
            await page.waitForFunction(() => Module.quambrelWakeLock !== null, {timeout: 5000});
            const lock_after_hiding = await page.evaluate(() => {
                Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
                document.dispatchEvent(new Event('visibilitychange'));
                const held = Module.quambrelWakeLock;
                Object.defineProperty(document, 'visibilityState', {value: 'visible', configurable: true});
                return held;
            });
            assert.strictEqual(lock_after_hiding, null, 'the screen kept awake for a hidden page');
            await fingers.press_button('Leave'); // "Exit Game?"
            await lib.wait_for_frames(page, 6);
            await fingers.tap_logical(290, 248); // "Yes": the high scores, this game entered
            await page.waitForFunction(() => document.activeElement && document.activeElement.id === 'typing', {timeout: 20000});
            assert.strictEqual(await page.evaluate(() => document.getElementById('typing').value), 'Noname');
            assert.ok(await page.evaluate(() => document.getElementById('touch').hidden), 'the buttons stayed over the phone\'s keyboard');
            await page.keyboard.sendCharacter('Ann Lee');
            await lib.wait_for_frames(page, 6);
            await page.keyboard.press('Enter');
            await page.waitForFunction(() => document.getElementById('typing-bar').hidden, {timeout: 10000});
            assert.ok(await page.evaluate(() => document.getElementById('touch').hidden === false), 'no buttons after the name');
            await fingers.tap_logical(30, 8); // "Done"
            await lib.wait_for_frames(page, 10);
            await page.evaluate(() => { // a phone's player goes to another app: the page saves
                Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
                document.dispatchEvent(new Event('visibilitychange'));
            });
            const scores = await lib.game_file(page, 'quambrel.scr');
            const names = [];
            for (let t = 0; t < SCORE_TABLES; t++)
                for (let j = 0; j < SCORE_ENTRIES; j++) {
                    const at = 4 + t * SCORE_TABLE_SIZE + NAME_SIZE * j;
                    const name = scores.toString('latin1', at, at + NAME_SIZE).replace(/\0.*$/s, '');
                    if (name !== 'Fixture') names.push(name);
                }
            assert.deepStrictEqual(names, ['Ann Lee'], 'the name typed on the phone\'s keyboard was not kept');
            // The game's own record of the controls: moved and turned in the same steps.
            const replay = await lib.game_file(page, 'replays/last.qrp');
            const runs = replay_control_runs(replay);
            assert.ok(runs.some(k => (k & MOVE_LEFT) && (k & ROTATE_RIGHT)), `never moved while turning: ${runs}`);
            assert.strictEqual(replay.toString('latin1', 64, 72), 'Ann Lee\0');
            assert.ok(!page.quambrel_log.some(l => /uncaught|page error/i.test(l)), 'errors on the page:\n' + page.quambrel_log.join('\n'));
        });

        await check(`${renderer}: a hidden page saves`, async browser => {
            const page = await lib.open_game(browser, base, renderer);
            await wait_until(page, 'the title', title_shown);
            for (const key of ['s', 'x']) await lib.press(page, key); // setup, Expert
            assert.strictEqual(await lib.kept_file(page, 'quambrel.cnt'), null, 'saved before being hidden');
            await page.evaluate(() => {
                Object.defineProperty(document, 'visibilityState', {value: 'hidden', configurable: true});
                document.dispatchEvent(new Event('visibilitychange'));
            });
            let kept = null;
            for (let i = 0; i < 50 && !kept; i++, await lib.sleep(100)) kept = await lib.kept_file(page, 'quambrel.cnt');
            assert.ok(kept, 'nothing kept after the page was hidden');
            assert.strictEqual(kept.readInt32LE(CNT_COLOUR_COUNT), EXPERT_COLOURS);
        });
    }

    // The scripted game, and the four recorded games' seeds, types and
    // difficulties played on the game screen's tick: the same steps and the
    // same final hash as on the desktop.
    for (const name of ['scripted', 'recorded-0', 'recorded-1', 'recorded-2', 'recorded-3']) {
        await check(`the replay ${name} verifies to the desktop's final hash`, async browser => {
            const desktop = reference(name + '.txt').toString().trim();
            assert.match(desktop, /^ok \d+ [0-9a-f]{16}$/);
            await keep_before_start(browser, base, name + '.qrp', reference(name + '.qrp'));
            const page = await browser.newPage();
            page.quambrel_log = [];
            page.on('console', m => page.quambrel_log.push(m.text()));
            page.on('pageerror', e => page.quambrel_log.push('page error: ' + e.message));
            await page.goto(base + '/index.html?verify-replay=' + encodeURIComponent(lib.USER_FOLDER + '/' + name + '.qrp'));
            const said = () => page.quambrel_log.find(l => /^(ok \d+ [0-9a-f]{16}|differs at step \d+)$|quambrel: /.test(l));
            for (let i = 0; i < 1200 && !said(); i++) await lib.sleep(100);
            assert.strictEqual(said(), desktop, 'the browser\'s verification; console:\n' + page.quambrel_log.join('\n'));
        });
    }

    // Shared links: the desktop's code verifies in the browser to the
    // desktop's line; the page opened on the link watches it at once; a cut
    // link is refused on the page; "Share" copies the page's own link, or
    // hands it to the share sheet where there is one (touch).
    for (const name of ['shared-scripted', 'shared-five']) {
        await check(`the link of ${name} verifies in the page to the desktop's line, and is watched`, async browser => {
            const desktop = reference(name + '.txt').toString().trim();
            const code = reference(name + '.link').toString().trim().split('#replay=')[1];
            assert.match(code, /^Q1[A-Za-z0-9_-]+$/);
            let page = await browser.newPage();
            page.quambrel_log = [];
            page.on('console', m => page.quambrel_log.push(m.text()));
            await page.goto(base + '/index.html?verify-replay=' + code);
            const said = () => page.quambrel_log.find(l => /^(ok \d+ [0-9a-f]{16}|differs at step \d+)$|quambrel: /.test(l));
            for (let i = 0; i < 1200 && !said(); i++) await lib.sleep(100);
            assert.strictEqual(said(), desktop, 'console:\n' + page.quambrel_log.join('\n'));
            await page.close();
            page = await browser.newPage();
            await page.setViewport({width: 640, height: 600, deviceScaleFactor: 1});
            page.quambrel_log = [];
            page.on('console', m => page.quambrel_log.push(m.text()));
            await page.goto(base + '/index.html?renderer=software#replay=' + code);
            await lib.wait_for_frames(page, 60, 120000);
            assert.strictEqual(await page.evaluate(() => document.getElementById('message').textContent), '');
            // The watch's "Replay: NAME" heading, grey, above the well.
            const png = await lib.shot(page);
            assert.ok(lib.count_in(png, 160, 24, 320, 12, [191, 191, 191], 40) > 20, 'no watch heading');
        });
    }
    await check('a cut link is refused with its line on the page', async browser => {
        const code = reference('shared-scripted.link').toString().trim().split('#replay=')[1];
        const page = await browser.newPage();
        await page.goto(base + '/index.html?renderer=software#replay=' + code.slice(0, -5));
        let line = '';
        for (let i = 0; i < 300 && !line; i++, await lib.sleep(100))
            line = await page.evaluate(() => document.getElementById('message').textContent);
        assert.strictEqual(line, 'This replay link is damaged or cut short.');
    });
    for (const touch of [false, true]) {
        await check(`"Share" after a game ${touch ? 'opens the share sheet (touch)' : 'copies the page\'s link'}`, async browser => {
            await keep_before_start(browser, base, 'quambrel.scr', low_score_file());
            await browser.defaultBrowserContext().overridePermissions(base, ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
            const page = await lib.open_game(browser, base, 'software', async p => {
                if (!touch) return;
                await p.setViewport({width: 640, height: 600, deviceScaleFactor: 1, hasTouch: true, isMobile: true});
                await p.evaluateOnNewDocument(() => {
                    navigator.share = data => { window.quambrelSharedWith = data; return Promise.resolve(); };
                });
            });
            await play_to_new_entry(page);
            await lib.press(page, 'Enter'); // the name as it is
            await lib.press(page, 's');     // "Share"
            await lib.wait_for_frames(page, 20);
            const link = touch ? await page.evaluate(() => window.quambrelSharedWith && window.quambrelSharedWith.url)
                               : await page.evaluate(() => navigator.clipboard.readText());
            assert.ok((link || '').startsWith(base + '/index.html?renderer=software#replay=Q1'), 'shared ' + link);
            if (!touch) assert.match(await page.evaluate(() => document.getElementById('notice').textContent), /^Link copied/);
            const kept = await lib.game_file(page, 'replays/last.qrp');
            assert.ok(kept, 'no last replay');
        });
    }

    await check('after one visit, within the page\'s budget, the game starts in German with no network; a new build runs on the next visit',
                browser => test_offline(browser, base, control), 'de');

    await check('software: in a German browser the page and the game are German', async browser => {
        const page = await lib.open_game(browser, base, 'software');
        await wait_until(page, 'the title', title_shown);
        await wait_words(page, 'de', 'Sound starts with your first click or key.');
        const words = await page_words(page);
        assert.strictEqual(words.lang, 'de');
        assert.strictEqual(words.fullscreen, translation('de', 'Full screen'));
        assert.strictEqual(words.left, translation('de', 'Move left'));
        assert.strictEqual(words.manifest.lang, 'de');
        assert.strictEqual(words.manifest.description, translation('de', 'Stack soft, wobbling blocks and clear three of a colour'));
        assert.deepStrictEqual(words.manifest.screenshots.map(s => s.label),
                               ['A game on a phone held sideways, with the touch buttons', 'The title on a phone held upright']
                                   .map(e => translation('de', e)));
        if (SHOTS) fs.writeFileSync(path.join(SHOTS, 'menu-de.png'), require('pngjs').PNG.sync.write(await lib.shot(page)));
        // The game's own texts: its credits as the desktop draws them in German.
        await lib.press(page, 'c');
        const canvas = await (await page.$('#canvas')).boundingBox();
        await page.mouse.move(Math.ceil(canvas.x + 600), Math.ceil(canvas.y + 20));
        await lib.wait_for_frames(page, 20);
        const web = await lib.shot(page), desktop = require('pngjs').PNG.sync.read(reference('credits_de.png'));
        assert.ok(!desktop.data.equals(require('pngjs').PNG.sync.read(reference('credits.png')).data),
                  'the desktop\'s German credits are its English ones');
        let differ = 0;
        for (let y = 0; y < web.height; y++)
            for (let x = 0; x < web.width; x++) {
                const a = lib.pixel(web, x, y), b = lib.pixel(desktop, x, y);
                if (a[0] !== b[0] || a[1] !== b[1] || a[2] !== b[2]) differ++;
            }
        if (differ) fs.writeFileSync(path.join(REFERENCE, 'credits_de_web.png'), require('pngjs').PNG.sync.write(web));
        assert.strictEqual(differ, 0, `${differ} pixels of the German credits differ (the browser's: credits_de_web.png)`);
    }, 'de');

    // The page's longest lines in Cyrillic and in Japanese, on a desktop
    // page and on phones: inside the page, off the game where there is room,
    // and no button's text cut.
    for (const code of ['ru', 'ja']) {
        await check(`software: the page's lines in ${code} fit`, async browser => {
            for (const [w, h, touch] of [[800, 700, false], [390, 844, true], [844, 390, true]]) {
                const page = await lib.open_sized(browser, base, 'software', w, h, touch);
                await wait_until(page, 'the title', title_shown, 40000);
                await wait_words(page, code, touch ? 'Sound starts with your first tap.' : 'Sound starts with your first click or key.');
                const fit = await page.evaluate(() => {
                    const box = e => { const r = e.getBoundingClientRect(); return {x: r.left, y: r.top, w: r.width, h: r.height}; };
                    const info = document.getElementById('info');
                    return {info: box(info), canvas: box(document.getElementById('canvas')), over: info.classList.contains('over'),
                            wide: document.documentElement.scrollWidth, high: document.documentElement.scrollHeight,
                            cut: Array.from(info.querySelectorAll('button, div')).filter(e => e.offsetParent && e.scrollWidth > e.clientWidth + 1)
                                .map(e => e.id || e.textContent)};
                });
                const what = `${code} at ${w} x ${h}: ${JSON.stringify(fit)}`;
                assert.ok(fit.info.x >= 0 && fit.info.y >= 0 && fit.info.x + fit.info.w <= w && fit.info.y + fit.info.h <= h, 'the lines leave the page: ' + what);
                assert.ok(fit.wide <= w && fit.high <= h, 'the page scrolls: ' + what);
                assert.deepStrictEqual(fit.cut, [], 'a line cut: ' + what);
                if (!touch) assert.ok(!overlap(fit.info, fit.canvas), 'the lines cover the game: ' + what);
                if (SHOTS) await page.screenshot({path: path.join(SHOTS, `page-${code}-${w}x${h}.png`)});
                await page.close();
            }
        }, code);
    }

    await check('a reload during the tutorial keeps the player\'s difficulty', browser => test_tutorial_reload(browser, base));
    await check('two tabs: the second cannot overwrite the first\'s high score, and takes over',
                browser => test_two_tabs(browser, base));
    await check('the local-storage copies: restored, never older than IndexedDB\'s, used without IndexedDB',
                browser => test_local_copies(browser, base));
    await check('a store that refuses a save: the page\'s line, written again; full local storage fails the save',
                browser => test_refused_saves(browser, base));
    await check('a replay watched alone, hidden and closed, leaves the scores and replays as they were',
                browser => test_watch_alone(browser, base));
    await check('a name typed, the page hidden before "Done" and reloaded: the entry keeps its replay',
                browser => test_name_before_done(browser, base));

    await check('software: the Options\' "Full Screen" takes the page to full screen and back', async browser => {
        const page = await lib.open_game(browser, base, 'software');
        await wait_until(page, 'the title', title_shown);
        await lib.press(page, 'o');
        const toggle = Object.values(await lib.page_point(page, 60, 344));
        const full = () => page.evaluate(() => document.fullscreenElement === document.documentElement);
        await page.mouse.move(...toggle);
        const click_until = async (want, what) => {
            // Held for a few frames, as the game looks at the button once a frame.
            await page.mouse.down();
            await lib.wait_for_frames(page, 4);
            await page.mouse.up();
            for (let i = 0; i < 50 && await full() !== want; i++) await lib.sleep(100);
            assert.strictEqual(await full(), want, what);
        };
        await click_until(true, 'a click did not take the page to full screen');
        await click_until(false, 'a second click did not bring the page back');
        // Left by the page itself (its Escape): the toggle shows it, and the
        // next click goes full screen again rather than asking to leave.
        await click_until(true, 'a third click did not take the page to full screen');
        await page.evaluate(() => document.exitFullscreen());
        await lib.wait_for_frames(page, 6);
        await click_until(true, 'after the page left full screen, a click did not go back');
    });

    await check('software: the credits pixel for pixel as on the desktop at depth 32', async browser => {
        const page = await lib.open_game(browser, base, 'software');
        await wait_until(page, 'the title', title_shown);
        await lib.press(page, 'c');
        const canvas = await (await page.$('#canvas')).boundingBox();
        // The first whole page pixel inside canvas pixel (600, 20): the page
        // may place the canvas at a fraction of a pixel.
        await page.mouse.move(Math.ceil(canvas.x + 600), Math.ceil(canvas.y + 20));
        await lib.wait_for_frames(page, 20);
        const web = await lib.shot(page);
        const desktop = require('pngjs').PNG.sync.read(reference('credits.png'));
        assert.strictEqual(web.width, desktop.width);
        assert.strictEqual(web.height, desktop.height);
        let differ = 0;
        for (let y = 0; y < web.height; y++)
            for (let x = 0; x < web.width; x++) {
                const a = lib.pixel(web, x, y), b = lib.pixel(desktop, x, y);
                if (a[0] !== b[0] || a[1] !== b[1] || a[2] !== b[2]) differ++;
            }
        if (differ) fs.writeFileSync(path.join(REFERENCE, 'credits_web.png'), require('pngjs').PNG.sync.write(web));
        assert.strictEqual(differ, 0, `${differ} pixels differ (the browser's picture: credits_web.png)`);
    });

    server.close();
    console.log(failures ? `${failures} browser test(s) failed` : 'all browser tests passed');
    process.exit(failures ? 1 : 0);
}

main();
