// Keyboard play in the page: the arrow keys show and move the cursor's frame
// over the canvas, Enter and Space click at it, a mouse move hides it; the
// page never scrolls on these keys.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const {openGame, COLOURS} = require("./browser.js");

const {RED, VIOLET, YELLOW} = COLOURS;
const CYAN = [0, 255, 255];

// Presses the keys one by one; each is a key-down and a key-up for the page.
async function keys(game, ...names) {
  for (const name of names) {
    const before = await game.events();
    await game.page.keyboard.press(name);
    await game.idle(before + 2);
  }
}

test("keys choose a map, select a piece and move it; a mouse move hides the cursor", async () => {
  const game = await openGame();
  try {
    assert.deepEqual(await game.pixel(201, 125), VIOLET, "no cursor before a key");
    await keys(game, "ArrowRight");
    assert.deepEqual(await game.pixel(201, 125), CYAN, "the first key shows it on map 1");
    await keys(game, "ArrowRight");
    assert.deepEqual(await game.pixel(301, 125), CYAN, "right: map 2");
    assert.deepEqual(await game.pixel(201, 125), VIOLET, "map 1 as the game drew it");
    await keys(game, "Enter");
    assert.deepEqual(await game.pixel(70, 70), RED, "map 2's board");
    assert.deepEqual(await game.pixel(51, 70), CYAN, "the cursor on the first cell");
    await keys(game, " ");
    assert.deepEqual(await game.pixel(93, 110), YELLOW, "Space selected: (2, 2) is a target");
    await keys(game, "ArrowDown", "ArrowRight", "Enter");
    assert.deepEqual(await game.pixel(110, 110), RED, "the step to (2, 2)");
    assert.deepEqual(await game.pixel(91, 110), CYAN, "the cursor on (2, 2)");
    assert.equal(await game.page.evaluate(() => window.scrollY), 0, "the page did not scroll");

    const before = await game.events();
    await game.page.mouse.move(600, 500);
    await game.idle(before + 1);
    assert.deepEqual(await game.pixel(91, 110), RED, "a mouse move hides the cursor");
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});
