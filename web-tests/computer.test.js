// The page against the computer: ?computer=blue makes the computer answer
// Red's moves with its own (its selection first), a full game ends and the
// menu returns; the page's control names the choice.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const {openGame, COLOURS} = require("./browser.js");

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
