// The page against the computer: ?computer=blue makes the computer answer
// Red's moves with its own (its selection first); the page's control names
// the choice. The computer thinks in a Web Worker, so New during a level-5
// thought is handled at once; and a whole seeded game, a person's random
// clicks against it, shows every screen that the headless desktop backend
// shows for the same clicks (build/tools/kestrate_computer_reference).
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const {execFileSync} = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const {openGame, differences, COLOURS, root, webFolder} = require("./browser.js");

const computerReference = path.join(
    path.dirname(process.env.KX_WEB_REFERENCE ||
                 path.join(root, process.env.BUILD || "build", "kestrate_web_reference")),
    "tools", "kestrate_computer_reference");

// The console's lines, to show that the thoughts never fell back to the page's thread.
function listen(game) {
  const lines = [];
  game.page.on("console", (m) => lines.push(m.text()));
  return lines;
}
const onPageThread = (lines) => lines.filter((l) => l.includes("thinks on the page's thread"));

const {BLACK, WHITE, RED, BLUE, YELLOW} = COLOURS;
const centre = (c, r) => [40 * c + 30, 40 * r + 30];
const edge = (c, r) => [40 * c + 12, 40 * r + 30];

// What the board shows: per cell 'R', 'B', '.', 'r'/'b' (selected), 'T' (target), '#', '?'.
async function board(game) {
  return game.page.evaluate(() => {
    const d = Module.kx.ctx.getImageData(0, 0, 400, 400).data;
    const at = (x, y) => { const i = (y * 400 + x) * 4; return (d[i] << 16) | (d[i + 1] << 8) | d[i + 2]; };
    let rows = [];
    for (let r = 1; r <= 8; r++) {
      let row = "";
      for (let c = 1; c <= 8; c++) {
        const b = at(40 * c + 13, 40 * r + 30), m = at(40 * c + 30, 40 * r + 30);
        row += b === 0xffffff && m === 0xffffff ? "." : b === 0xff0000 && m === 0xff0000 ? "R"
             : b === 0x0000ff && m === 0x0000ff ? "B" : b === 0xffff00 && m === 0xff0000 ? "r"
             : b === 0xffff00 && m === 0x0000ff ? "b" : b === 0xffff00 ? "T" : b === 0x808080 ? "#" : "?";
      }
      rows.push(row);
    }
    return rows;
  });
}

async function waitFor(game, what, predicate, seconds = 30) {
  const deadline = Date.now() + seconds * 1000;
  for (;;) {
    const rows = await board(game);
    if (predicate(rows)) return rows;
    if (Date.now() > deadline) throw new Error(`${what}: the board stayed ${rows.join("/")}`);
    await new Promise((r) => setTimeout(r, 30));
  }
}

const count = (rows, ch) => rows.join("").split(ch).length - 1;
const MAP1_START = ["R.......", "........", "........", "........", "........", "........",
                    "........", ".......B"].join("/");

test("?computer=blue: the computer answers Red's move with its selection, then its move", async () => {
  const game = await openGame({waitForMenu: false});
  try {
    await game.page.goto(`${game.page.url()}?computer=blue&level=2&seed=3`);
    await game.idle();
    assert.equal(await game.page.locator("#kx-computer select[name=computer]").inputValue(), "blue");
    await game.click(225, 125);  // map 1
    await game.click(...centre(1, 1));
    // Red steps; the page is idle again only once Blue has moved, so look at once.
    await game.page.mouse.click(...centre(2, 2));
    const selected = await waitFor(game, "Blue's selection", (b) => b.join("").includes("b"));
    assert.equal(count(selected, "R"), 2);
    const moved = await waitFor(game, "Blue's move", (b) => !b.join("").includes("b") &&
                                !b.join("").includes("T") && count(b, "B") >= 2);
    assert.equal(count(moved, "R") + count(moved, "B") >= 4, true, moved.join("/"));
    // Red's clicks go on as usual afterwards.
    await game.click(...centre(2, 2));
    assert.deepEqual(await game.pixel(...edge(2, 2)), YELLOW);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test("New while the computer thinks at level 5 is handled at once; the thought never reaches the menu", async (t) => {
  const game = await openGame({waitForMenu: false});
  const console = listen(game);
  try {
    await game.page.goto(`${game.url}?computer=red&level=5`);
    await game.idle();
    // Map 3: the computer, Red, starts thinking at once.
    await game.page.mouse.click(425, 125);
    await game.page.waitForFunction(() => Module.kxThink && Module.kxThink.busy, null,
                                    {timeout: 30000, polling: 10});
    // From New's release, in the page's own clock: its pass begins (the board
    // is erased: a grid line turns white) and its wipe's first step, after the
    // game's own pause of a quarter of a second, turns the top left black.
    await game.page.evaluate(() => {
      const w = window.newWatch = {clicked: 0, thinking: null, erased: 0, wiped: 0};
      // The event's own time stamp is when the input came, however long the
      // page's thread took to get to it.
      Module.kx.canvas.addEventListener("pointerup", (e) => {
        w.clicked = e.timeStamp;
        w.thinking = Module.kxThink.busy;
      }, {capture: true, once: true});
      const frame = () => {
        const red = (x, y) => Module.kx.ctx.getImageData(x, y, 1, 1).data[0];
        if (w.clicked && !w.erased && red(50, 200) === 255) w.erased = performance.now();
        if (w.clicked && red(5, 5) === 0) {
          w.wiped = performance.now();
        } else {
          requestAnimationFrame(frame);
        }
      };
      requestAnimationFrame(frame);
    });
    assert.deepEqual(await game.pixel(5, 5), WHITE);
    assert.deepEqual(await game.pixel(50, 200), BLACK);
    await game.page.mouse.click(530, 350);
    await game.page.waitForFunction(() => window.newWatch.wiped > 0, null, {timeout: 10000});
    const w = await game.page.evaluate(() => window.newWatch);
    assert.equal(w.thinking, true, "the thought had ended before New");
    const erased = (w.erased - w.clicked) / 1000, wiped = (w.wiped - w.clicked) / 1000;
    t.diagnostic(`New's pass began ${erased.toFixed(3)} s and its wipe ${wiped.toFixed(3)} s after the click`);
    assert.ok(w.erased > 0 && erased < 0.3, `New's pass began ${erased} s after the click`);
    assert.ok(wiped < 0.6, `New's wipe began ${wiped} s after the click`);
    // The menu, and it stays: the abandoned thought (a second at most) never
    // clicks into it.
    await game.idle();
    const menu = await game.area();
    const events = await game.events();
    await new Promise((r) => setTimeout(r, 1500));
    assert.equal(differences(await game.area(), menu).count, 0, "the menu changed after New");
    assert.equal(await game.events(), events);
    // A new game: a fresh worker thinks the computer's first move.
    await game.click(225, 125);
    await waitFor(game, "Red's first move", (b) => b.join("/") !== MAP1_START);
    assert.deepEqual(onPageThread(console), []);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

// The desktop's end-to-end comparison, in the page.
const LEVEL = 3, SEED = 5, PERSON_SEED = 11;

test("a whole seeded game against the computer shows every screen the headless backend shows", async (t) => {
  assert.ok(fs.existsSync(computerReference), `${computerReference} is missing: build the desktop tree first`);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kx-computer-"));
  try {
    execFileSync(computerReference, [LEVEL, SEED, PERSON_SEED, folder].map(String), {stdio: "inherit"});
  } catch (e) {
    // It ends with the person's Quit, status 0; anything else is its failure.
    throw new Error(`the headless reference failed: ${e.message}`);
  }
  const lines = fs.readFileSync(path.join(folder, "clicks"), "utf8").split("\n")
      .filter((l) => l.trim()).map((l) => l.trim().split(/\s+/));
  const screen = (name) => fs.readFileSync(path.join(folder, `${name}.rgba`));
  const game = await openGame({waitForMenu: false});
  const console = listen(game);
  // Until the page shows the screen `name`, noting whether `shown` came on the way.
  const counts = {screens: 0, shown: 0, seenShown: 0};
  async function await_(name, shown) {
    const expected = screen(name);
    const passing = shown ? screen(shown) : null;
    let sawShown = false;
    const deadline = Date.now() + 30000;
    for (;;) {
      const actual = await game.area();
      if (passing && !sawShown && differences(actual, passing).count === 0) sawShown = true;
      const diff = differences(actual, expected);
      if (diff.count === 0) break;
      if (Date.now() > deadline) {
        fs.writeFileSync(path.join(folder, `${name}.web.rgba`), actual);
        assert.fail(`not the headless screen '${name}': ${diff.count} pixels differ (first at ` +
                    `${diff.found.join(" ")}); both are in ${folder}`);
      }
    }
    counts.screens++;
    if (passing) {
      counts.shown++;
      if (sawShown) counts.seenShown++;
    }
  }
  try {
    await game.page.goto(`${game.url}?computer=blue&level=${LEVEL}&seed=${SEED}`);
    let quit = false;
    for (let i = 0; i < lines.length; i++) {
      const [verb, name, x, y] = lines[i];
      if (verb === "snap") await await_(name);
      if (verb !== "click") continue;
      const next = lines[i + 1];
      const shown = next && next[0] === "shown" ? next[1] : null;
      await game.page.mouse.click(Number(x), Number(y));
      if (name === "quit") {
        quit = true;
        break;
      }
      await await_(name, shown);
    }
    assert.ok(quit, "the reference's run has no Quit");
    t.diagnostic(`${counts.screens} screens as headless; the computer's selection seen before ` +
                 `${counts.seenShown} of its ${counts.shown} moves`);
    await game.page.waitForFunction(() => Module.exitCode !== undefined, null, {timeout: 30000});
    assert.equal(await game.page.evaluate(() => Module.exitCode), 0);
    // A game of several moves of each side, to its end and the menu again.
    assert.ok(counts.shown >= 5, `only ${counts.shown} moves of the computer`);
    // The selection shows for 0.4 s; a busy machine's looks may miss a few.
    assert.ok(counts.seenShown * 2 >= counts.shown,
              `the computer's selection seen before only ${counts.seenShown} of its ${counts.shown} moves`);
    assert.deepEqual(onPageThread(console), []);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
  fs.rmSync(folder, {recursive: true, force: true});
});

test("without its engine's worker the page still plays against the computer, and says why", async () => {
  // A copy of the page whose engine file is missing from the server.
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kx-no-engine-"));
  fs.cpSync(webFolder, folder, {recursive: true});
  fs.rmSync(path.join(folder, "kestrate-think.js"));
  const game = await openGame({folder, waitForMenu: false});
  const console = listen(game);
  try {
    await game.page.goto(`${game.url}?computer=red&level=2&seed=1`);
    await game.idle();
    await game.click(225, 125);
    await waitFor(game, "Red's first move", (b) => b.join("/") !== MAP1_START && !b.join("").includes("r"));
    assert.deepEqual(onPageThread(console),
                     ["kestrate: the engine's Web Worker failed (kestrate-think.js): it did not load; " +
                      "the computer thinks on the page's thread"]);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
});

test("offline after one visit the computer thinks in its worker from the kept files", async () => {
  const game = await openGame();
  const console = listen(game);
  try {
    await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null &&
                                          navigator.serviceWorker.controller.state === "activated",
                                    null, {timeout: 30000});
    await new Promise((resolve) => game.server.close(resolve));
    game.server.closeAllConnections();
    await game.context.setOffline(true);
    await game.page.goto(`${game.url}?computer=red&level=2&seed=4`);
    await game.idle();
    await game.click(225, 125);
    await waitFor(game, "Red's first move", (b) => b.join("/") !== MAP1_START && !b.join("").includes("r"));
    assert.equal(await game.page.evaluate(() => Module.kxThink.failed), null);
    assert.deepEqual(onPageThread(console), []);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.context.setOffline(false);
    await game.close();
  }
});
