// The browser page on an emulated phone, for the web manifest's install
// dialog and the documentation: held upright on the title, and held
// sideways in a game started by taps, its touch buttons beside the well.
// Run by tools/web.sh screenshots DIR (from tools/screenshots.sh); writes
// DIR/phone-portrait.png and DIR/phone-landscape.png.
'use strict';
const fs = require('fs');
const path = require('path');
const lib = require('../tests/web/lib.js');

const OUT = process.argv[2];

// The yellow blocks of the title's name, over the canvas.
function title_shown(png) { return lib.count_in(png, 0, 90, 640, 160, [230, 230, 0], 60) > 5000; }

async function wait_for_title(page)
{
    const start = Date.now();
    while (!title_shown(await lib.shot_logical(page))) {
        if (Date.now() - start > 60000) throw new Error('no title on the page');
        await lib.wait_for_frames(page, 5);
    }
}

async function save(page, name)
{
    const file = path.join(OUT, name + '.png');
    fs.writeFileSync(file, await page.screenshot({type: 'png'}));
}

async function main()
{
    const server = await lib.serve();
    const base = `http://127.0.0.1:${server.address().port}`;
    const browser = await lib.launch(lib.new_profile());
    try {
        const upright = await lib.open_sized(browser, base, null, 390, 844);
        await wait_for_title(upright);
        // The sweep of lightning a little way into the name.
        await lib.wait_for_frames(upright, 60);
        await save(upright, 'phone-portrait');
        await upright.close();

        const sideways = await lib.open_sized(browser, base, null, 844, 390);
        await wait_for_title(sideways);
        const fingers = new lib.Fingers(sideways);
        await fingers.tap_logical(60, 330);  // the first tap starts the sound
        await fingers.tap_logical(320, 311); // "Start Game"
        await fingers.tap_logical(600, 8);   // "Start"
        // A few pieces in the well, each let go early with the drop button
        // and steered a little on its way down.
        for (const move of ['Move left', 'Move right', 'Rotate left', 'Move left', 'Move right', 'Rotate right']) {
            await lib.sleep(1500);
            await fingers.press_button(move, 20);
            await fingers.press_button('Drop');
        }
        await lib.sleep(3000);
        await save(sideways, 'phone-landscape');
    } finally {
        await browser.close();
        server.close();
    }
}

main().catch(e => {
    console.error('screenshots: ' + (e.stack || e));
    process.exit(1);
});
