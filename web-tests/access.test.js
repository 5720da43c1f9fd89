// The page for every visitor: the opponent's control by keyboard alone (and
// the game's keys left to it), legible and easy to hit; bad addresses shown
// in a line and played without their faulty part; the live region's words
// during a short game against the computer, and the board read row by row;
// Play again after Quit.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const path = require("path");
const {openGame, COLOURS} = require("./browser.js");

const {VIOLET} = COLOURS;
// The game's own caption, as a page title shows it (its run of spaces as one).
const GAME_TITLE = "Kestrate X by the Kestrate X authors";
const said = (game) => game.page.locator("#kx-said p").allInnerTexts();

async function open(query) {
  const game = await openGame({waitForMenu: false});
  await game.page.goto(game.url + query);
  await game.idle();
  return game;
}

test("the opponent's control works by keyboard alone, and the game keeps out of it", async () => {
  const game = await open("");
  try {
    const who = game.page.locator("#kx-computer select[name=computer]");
    const level = game.page.locator("#kx-computer select[name=level]");
    const start = game.page.locator("#kx-computer button");
    assert.equal(await start.innerText(), "Start");
    assert.equal(await level.isDisabled(), true, "no level for two players");
    for (const control of [who, level, start]) {
      const box = await control.boundingBox();
      assert.ok(box.height >= 44 && box.width >= 44, `a 44 px target: ${JSON.stringify(box)}`);
      const size = await control.evaluate((e) => parseFloat(getComputedStyle(e).fontSize));
      assert.ok(size >= 16, `16 px text: ${size}`);
    }
    // Tab from the page: the game's canvas first, then the control.
    await game.page.keyboard.press("Tab");
    assert.equal(await game.page.evaluate(() => document.activeElement.id), "kx-canvas");
    await game.page.keyboard.press("Tab");
    assert.equal(await game.page.evaluate(() => document.activeElement.name), "computer");
    await game.page.keyboard.press("ArrowDown");  // Computer plays Blue
    assert.equal(await who.inputValue(), "blue");
    assert.equal(await level.isDisabled(), false);
    await game.page.keyboard.press("Tab");
    await game.page.keyboard.press("ArrowDown");  // Level 4
    assert.equal(await level.inputValue(), "4");
    await game.page.keyboard.press("Tab");
    await game.page.keyboard.press("Enter");
    await game.page.waitForFunction(() => document.title.includes("against the computer"));
    assert.equal(await game.page.title(), "Kestrate X - you play Red against the computer, level 4");
    assert.equal(await game.page.locator("#kx-computer-outcome").innerText(), "Playing now.");
    assert.match(game.page.url(), /\?computer=blue&level=4$/);
    assert.equal(await game.page.evaluate(() => performance.getEntriesByType("navigation").length), 1,
                 "no reload");
    // None of the arrows, nor Enter, reached the game: no cursor, the menu as it was.
    assert.deepEqual(await game.pixel(201, 125), VIOLET);
    assert.equal(await game.page.evaluate(() => Module.kx.frame || false), false);
    // On the board the next change waits for the next round.
    await game.click(225, 125);
    await who.selectOption("red");
    await start.click();
    assert.equal(await game.page.locator("#kx-computer-outcome").innerText(), "From the next round.");
    assert.equal(await game.page.title(), "Kestrate X - you play Red against the computer, level 4");
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test("a bad address shows what is wrong in a line and plays without that part", async () => {
  const cases = [
    {query: "?computer=green", why: "computer takes red or blue, not 'green'", title: GAME_TITLE},
    {query: "?computer=red&level=9", why: "level takes a level from 1 to 5, not '9'",
     title: "Kestrate X - you play Blue against the computer, level 3"},
    {query: "?level=5", why: "level needs computer=red or computer=blue", title: GAME_TITLE},
    {query: "?computer=blue&seed=x", why: "seed takes a whole number, not 'x'",
     title: "Kestrate X - you play Red against the computer, level 3"},
  ];
  for (const c of cases) {
    const game = await open(c.query);
    try {
      const line = await game.page.locator("#kx-address").innerText();
      assert.ok(line.includes(c.why), `${c.query}: ${line}`);
      assert.equal(await game.page.title(), c.title, c.query);
      assert.deepEqual(await game.pixel(201, 125), VIOLET, `${c.query}: the menu is up`);
      assert.equal(await game.page.evaluate(() => Module.exitCode), undefined);
      assert.equal(await game.page.locator("#kx-status").isVisible(), false);
      assert.deepEqual(game.errors, []);
    } finally {
      await game.close();
    }
  }
});

test("the live region says the game as it goes, and B reads the board", async () => {
  const game = await open("?computer=blue&level=1&seed=3");
  try {
    assert.deepEqual(await said(game), ["The menu: choose a map from 1 to 5, or Quit."]);
    await game.click(225, 125);
    await game.click(70, 70);
    await game.page.mouse.click(110, 110);  // Red's step; Blue answers
    await game.page.waitForFunction(
        () => [...document.querySelectorAll("#kx-said p")].some((p) => /^Blue (steps|jumps)/.test(p.textContent)),
        null, {timeout: 30000});
    await game.idle();
    const lines = await said(game);
    assert.deepEqual(lines.slice(0, 6), [
      "The menu: choose a map from 1 to 5, or Quit.", "Map 1. Red 1, Blue 1.", "Red to move.",
      "Red steps from a1 to b2.", "Red 2, Blue 1.", "Blue to move."]);
    assert.match(lines[6], /^Blue (steps from [a-h][1-8]|jumps from [a-h][1-8]) to [a-h][1-8](, taking \d)?\.$/);
    assert.match(lines[7], /^Red \d+, Blue \d+\.$/);
    assert.equal(lines[8], "Red to move.");
    await game.page.keyboard.press("b");
    const board = (await said(game)).slice(9);
    assert.equal(board.length, 9, board.join("|"));
    assert.match(board[0], /^Row 1: a red, b /);
    assert.match(board[8], /^Red \d+, Blue \d+\. Red to move\.$/);
    // The accessibility tree as a screen reader gets it, kept for the record.
    const tree = await game.page.locator("body").ariaSnapshot();
    assert.match(tree, /application "Kestrate X"/);
    assert.match(tree, /log "The game"/);
    if (process.env.KX_ARIA_OUT) fs.writeFileSync(process.env.KX_ARIA_OUT, tree + "\n");
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test("after Quit the page offers Play again, which starts the game anew", async () => {
  const game = await open("");
  try {
    await game.page.mouse.click(525, 390);
    await game.page.waitForFunction(() => Module.exitCode !== undefined, null, {timeout: 30000});
    const again = game.page.getByRole("button", {name: "Play again"});
    assert.equal(await again.isVisible(), true);
    assert.equal(await again.evaluate((b) => b === document.activeElement), true);
    await again.click();
    await game.page.waitForFunction(() => window.Module && Module.kx && Module.kx.idle, null,
                                    {timeout: 30000});
    assert.deepEqual(await game.pixel(201, 125), VIOLET, "the menu again");
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});
