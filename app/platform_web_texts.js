// The browser build's texts, made from the catalogues at build time (run by
// platform_web.cmake): the game's catalogues without the translators'
// comments and references, which the game never reads; the page's own
// catalogues, holding only the texts the page and its script show (found in
// them as tools/pot.sh finds them); and the page's manifest in every
// language, its description and screenshot labels translated.
//   node platform_web_texts.js PO_FOLDER MANIFEST OUT_FOLDER PAGE SCRIPT...
// writes OUT_FOLDER/data/po/CODE.po, OUT_FOLDER/page/po/CODE.po and
// OUT_FOLDER/page/quambrel.webmanifest (English), quambrel-CODE.webmanifest.
'use strict';
const fs = require('fs');
const path = require('path');

const [poFolder, manifestFile, outFolder, ...pageSources] = process.argv.slice(2);
if (!pageSources.length) {
    console.error('usage: node platform_web_texts.js PO_FOLDER MANIFEST OUT_FOLDER PAGE SCRIPT...');
    process.exit(2);
}

// The English texts of the page: quambrelTr('...') in its scripts, and its
// elements marked data-tr (their text), data-tr-label (their aria-label) and
// data-tr-title (their title).
const pageTexts = new Set();
for (const file of pageSources) {
    const source = fs.readFileSync(file, 'utf8');
    for (const m of source.matchAll(/quambrelTr\('((?:[^'\\]|\\.)*)'/g)) pageTexts.add(m[1].replace(/\\(.)/g, '$1'));
    for (const m of source.matchAll(/<[a-z]+\b[^>]*>/g)) {
        const tag = m[0], attribute = name => (new RegExp('\\b' + name + '="([^"]*)"').exec(tag) || [])[1];
        if (/\bdata-tr\b(?!-)/.test(tag)) pageTexts.add(source.slice(m.index + tag.length).split('<')[0]);
        if (/\bdata-tr-label\b/.test(tag)) pageTexts.add(attribute('aria-label'));
        if (/\bdata-tr-title\b/.test(tag)) pageTexts.add(attribute('title'));
    }
}

// A catalogue's entries: the blocks between blank lines.
function entries(text) { return text.split(/\n[ \t]*\n/).map(e => e.trim()).filter(e => e); }

// An entry without its comments; its flags ("#, fuzzy") stay.
function bare(entry) { return entry.split('\n').filter(l => !l.startsWith('#') || l.startsWith('#,')).join('\n'); }

// A PO string as its text. Escapes are read in pairs from the left, so that
// "\\Q" is a backslash, then Q; an escape JSON lacks loses its backslash.
function unquote(s) {
    return JSON.parse(s.replace(/\\(.)/g, (pair, c) => ('nt"\\'.includes(c) ? pair : c)));
}

// A field of an entry ("msgid", "msgstr") as its text, '' when there is none.
function field(entry, name) {
    const m = new RegExp('^' + name + ' ("(?:[^"\\\\]|\\\\.)*")((?:\\n"(?:[^"\\\\]|\\\\.)*")*)', 'm').exec(entry);
    if (!m) return '';
    return [m[1]].concat(m[2].split('\n').filter(l => l)).map(unquote).join('');
}

// The translated, not fuzzy texts of a catalogue, English to translation.
function translations(text) {
    const found = {};
    for (const entry of entries(text)) {
        if (/^#,.*\bfuzzy\b/m.test(entry)) continue;
        const english = field(entry, 'msgid'), translated = field(entry, 'msgstr');
        if (english && translated) found[english] = translated;
    }
    return found;
}

function write(name, text) {
    fs.mkdirSync(path.dirname(name), {recursive: true});
    // Written only when it changes, so that a build that changes nothing
    // packs and serves the same files.
    if (fs.existsSync(name) && fs.readFileSync(name, 'utf8') === text) return;
    fs.writeFileSync(name, text);
}

const manifestText = fs.readFileSync(manifestFile, 'utf8');
write(path.join(outFolder, 'page', 'quambrel.webmanifest'), manifestText);
for (const file of fs.readdirSync(poFolder).filter(n => n.endsWith('.po')).sort()) {
    const code = file.slice(0, -3), text = fs.readFileSync(path.join(poFolder, file), 'utf8');
    const all = entries(text);
    write(path.join(outFolder, 'data', 'po', file), all.map(bare).join('\n\n') + '\n');
    const page = all.filter((e, i) => i === 0 || pageTexts.has(field(e, 'msgid')));
    write(path.join(outFolder, 'page', 'po', file), page.map(bare).join('\n\n') + '\n');

    const tr = translations(text), manifest = JSON.parse(manifestText);
    const say = english => tr[english] || english;
    manifest.lang = code.replace('_', '-');
    manifest.description = say(manifest.description);
    for (const shot of manifest.screenshots || []) shot.label = say(shot.label);
    write(path.join(outFolder, 'page', 'quambrel-' + code + '.webmanifest'), JSON.stringify(manifest, null, 2) + '\n');
}
