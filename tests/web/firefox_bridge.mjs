// Debian's Firefox ESR driven through its own WebDriver BiDi by puppeteer-core
// (Debian has no geckodriver), for engines.py: one JSON request a line on
// stdin, one JSON answer a line on stdout.
//
//   {"op": "launch", "width": W, "height": H, "scale": S, "profile": DIR, "touch": T,
//    "forced": null | "light" | "dark", "prefs": {NAME: VALUE}}
//   {"op": "viewport", "width": W, "height": H}  (the scale kept)
//   {"op": "goto", "url": U}          {"op": "script", "body": JS}
//   {"op": "mouse", "action": "move"|"down"|"up", "x": X, "y": Y}
//   {"op": "click", "x": X, "y": Y, "count": N}  (N clicks in one place: a double click)
//   {"op": "tap", "x": X, "y": Y}     {"op": "key", "action": "press"|"down"|"up", "key": K}
//   {"op": "reactivate"}  (another tab to the front, then the page's)
//   {"op": "screenshot"}  (base64 PNG)  {"op": "console"}  {"op": "close"}
//
// "script" runs JS as a function body, as WebDriver's Execute Script does, and
// awaits what it returns.
import {createRequire} from 'node:module';
import readline from 'node:readline';

// scripts/install-deps --test installs the pinned test tools under build/node.
const modules = process.env.NASLEDNIK_NODE_MODULES;
if (!modules) throw new Error('NASLEDNIK_NODE_MODULES is not set (scripts/install-deps --test)');
const puppeteer = createRequire(modules + '/')('puppeteer-core');

let browser;
let page;
let messages = [];

// The browser's window made this size (its outer size in CSS pixels).
async function fitWindow(width, height) {
    await browser.setWindowBounds(await page.windowId(), {width, height});
}

// The viewport emulated at a size and scale, and the window around it made
// as large, as a browser's window is around its page: the page takes a zoom
// from the two sizes, and Firefox's headless window keeps its own otherwise.
async function viewport({width, height, scale}) {
    await page.setViewport({width, height, deviceScaleFactor: scale});
    await fitWindow(width, height);
}

const ops = {
    async launch({width, height, scale, profile, touch, forced, prefs, windowed}) {
        browser = await puppeteer.launch({
            browser: 'firefox',
            executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
            // windowed: a real window on the X display, of that size, its
            // viewport whatever the window leaves (real Ctrl+Plus zooms it).
            headless: !windowed,
            args: [`--window-size=${width},${height}`],
            // Windowed, the viewport is what the window leaves, not emulated.
            ...(windowed ? {defaultViewport: null} : {}),
            userDataDir: profile,
            // Firefox makes a Downloads folder in its home at start: the
            // profile is its home, so that goes when the profile does.
            env: {...process.env, HOME: profile},
            // Nothing the browser would fetch by itself: the page is tested offline.
            extraPrefsFirefox: {
                'network.dns.disableIPv6': true,
                'browser.safebrowsing.update.enabled': false,
                'app.update.enabled': false,
                'network.connectivity-service.enabled': false,
                'network.captive-portal-service.enabled': false,
                // Scrolling without its animation: a person waits for a scroll
                // to end before the next click; the tests' hand does not.
                'general.smoothScroll': false,
                // Touch input as touch events, as on a tablet (1: always).
                ...(touch ? {'dom.w3c_touch_events.enabled': 1} : {}),
                // Firefox's own forced colours ("Override the colours specified by
                // the page: Always"), in its light or a dark palette.
                ...(forced ? {'browser.display.document_color_use': 2} : {}),
                ...(forced === 'dark' ? {
                    'browser.display.use_system_colors': false,
                    'browser.display.background_color': '#000000',
                    'browser.display.foreground_color': '#FFFFFF',
                } : {}),
                // A zoom, a text size or a minimum font size set in the profile.
                ...(prefs || {}),
            },
        });
        // A tab of our own: the one Firefox opens at start has no focus, and
        // an unfocused document gets the keys without their default actions
        // (Space would tick no box).
        const first = await browser.pages();
        page = await browser.newPage();
        for (const other of first) await other.close();
        page.on('console', (m) => messages.push(m.type() + ': ' + m.text()));
        page.on('pageerror', (e) => messages.push('error: ' + e.message));
        if (windowed) await fitWindow(width, height);
        else await viewport({width, height, scale});
    },
    async viewport({width, height}) {
        await viewport({width, height, scale: page.viewport().deviceScaleFactor});
    },
    async windowSize() {
        return await page.evaluate('[outerWidth, outerHeight]');
    },
    async goto({url}) {
        await page.goto(url);
    },
    async script({body}) {
        return await page.evaluate(`(async () => { ${body} })()`);
    },
    async mouse({action, x, y}) {
        if (action === 'move') await page.mouse.move(x, y);
        else if (action === 'down') await page.mouse.down();
        else await page.mouse.up();
    },
    async click({x, y, count}) {
        await page.mouse.click(x, y, {count});
    },
    async tap({x, y}) {
        await page.touchscreen.tap(x, y);
    },
    async wheel({x, y, dy}) {
        await page.mouse.move(x, y);
        await page.mouse.wheel({deltaY: dy});
    },
    async key({action, key}) {
        await page.keyboard[action](key);
    },
    async reactivate() {
        const other = await browser.newPage();
        await other.bringToFront();
        await other.close();
        await page.bringToFront();
    },
    async screenshot() {
        return await page.screenshot({encoding: 'base64'});
    },
    async console() {
        const kept = messages;
        messages = [];
        return kept;
    },
    async close() {
        if (browser) await browser.close();
        browser = undefined;
    },
};

const lines = readline.createInterface({input: process.stdin});
for await (const line of lines) {
    const request = JSON.parse(line);
    let answer;
    try {
        const value = await ops[request.op](request);
        answer = {value: value === undefined ? null : value};
    } catch (error) {
        answer = {error: String(error && error.message ? error.message : error)};
    }
    process.stdout.write(JSON.stringify(answer) + '\n');
    if (request.op === 'close') break;
}
if (browser) await browser.close();
lines.close();
