// Opens the web build in Debian's Chromium, headless, from a server on
// 127.0.0.1, and drives it as a player would: clicks at canvas positions,
// waits until the program is idle, reads canvas pixels.
"use strict";
const fs = require("fs");
const os = require("os");
const path = require("path");
const {chromium} = require("playwright-core");
const {serve} = require("../tools/web-serve.js");

const root = path.join(__dirname, "..");
const webFolder = process.env.KX_WEB_DIR || path.join(root, "web");
const chromiumPath = process.env.KX_CHROMIUM || "/usr/bin/chromium";

// The game's own area: the menu's black field and the board screen fit in it.
const AREA = {width: 700, height: 610};

// The game's colours as canvas RGB.
const COLOURS = {
  BLACK: [0, 0, 0], WHITE: [255, 255, 255], GRAY: [128, 128, 128], RED: [255, 0, 0],
  GREEN: [0, 255, 0], BLUE: [0, 0, 255], YELLOW: [255, 255, 0], VIOLET: [128, 0, 255],
};

// A page of the game in a fresh browser with an empty profile; the viewport
// is the headless backend's client area at its default screen, on a screen
// of `deviceScaleFactor` device pixels to a page pixel. `device` may set
// another viewport, a phone's touch screen (isMobile, hasTouch) and so on;
// `folder` serves another copy of the page; `url` opens the page another
// server serves (the game server's), with no server of its own.
async function openGame({waitForMenu = true, deviceScaleFactor = 1, device = {},
                         folder = webFolder, url = null} = {}) {
  if (!fs.existsSync(path.join(folder, "index.html"))) {
    throw new Error(`${folder}/index.html is missing: run make web first`);
  }
  const server = url ? {srv: {close() {}}, port: 0} : await new Promise((resolve, reject) => {
    const s = serve(folder, 0, (srv, port) => resolve({srv, port}));
    s.on("error", reject);
  });
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "kx-chromium-"));
  const args = ["--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--no-first-run"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  let context;
  try {
    context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath, headless: true, args,
      viewport: {width: 1016, height: 738}, deviceScaleFactor, ...device,
    });
  } catch (e) {
    server.srv.close();
    fs.rmSync(profile, {recursive: true, force: true});
    throw e;
  }
  const page = context.pages()[0] || await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url || `http://127.0.0.1:${server.port}/`);
  const game = new Game(page, errors, async () => {
    await context.close();
    server.srv.close();
    fs.rmSync(profile, {recursive: true, force: true});
  });
  game.context = context;
  game.server = server.srv;
  game.url = url || `http://127.0.0.1:${server.port}/`;
  if (waitForMenu) await game.idle();
  return game;
}

class Game {
  constructor(page, errors, close) {
    this.page = page;
    this.errors = errors;
    this.close = close;
  }

  // Until the program waits for input with nothing left to do, having taken
  // at least `events` events from the page.
  async idle(events = 0) {
    await this.page.waitForFunction(
        (n) => window.Module && Module.kx && Module.kx.idle && Module.kx.events >= n,
        events, {timeout: 30000, polling: 20});
  }

  async events() { return this.page.evaluate(() => (Module.kx ? Module.kx.events : 0)); }

  // A left click at a canvas position; waits for the program to be idle again.
  async click(x, y) {
    const before = await this.events();
    await this.page.mouse.click(x, y);
    await this.idle(before + 2);  // the press and the release
  }

  // [r, g, b] of a canvas pixel.
  async pixel(x, y) {
    return this.page.evaluate(([px, py]) => {
      const d = Module.kx.ctx.getImageData(px, py, 1, 1).data;
      return [d[0], d[1], d[2]];
    }, [x, y]);
  }

  // The game's area as RGBA bytes. The page's load can come before the
  // program has its canvas context: wait for that first.
  async area() {
    await this.page.waitForFunction(() => window.Module && Module.kx && Module.kx.ctx, null,
                                    {timeout: 30000, polling: 20});
    const base64 = await this.page.evaluate(({width, height}) => {
      const d = Module.kx.ctx.getImageData(0, 0, width, height).data;
      let s = "";
      for (let i = 0; i < d.length; i += 0x8000) {
        s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
      }
      return btoa(s);
    }, AREA);
    return Buffer.from(base64, "base64");
  }
}

// Where two RGBA areas of the game differ: the count and the first few positions.
function differences(a, b) {
  const found = [];
  let count = 0;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) {
      if (found.length < 5) {
        const p = i / 4;
        found.push(`${p % AREA.width},${Math.floor(p / AREA.width)}`);
      }
      count++;
    }
  }
  return {count, found};
}

// The script shared with the headless reference program.
function readScript(file = path.join(__dirname, "script.txt")) {
  return fs.readFileSync(file, "utf8").split("\n").map((l) => l.trim().split(/\s+/))
      .filter((w) => w[0] && !w[0].startsWith("#"))
      .map((w) => (w[0] === "click" ? {click: [Number(w[1]), Number(w[2])]} : {snap: w[1]}));
}

module.exports = {openGame, readScript, differences, AREA, COLOURS, root, webFolder, chromiumPath};
