// On a screen with two device pixels to a page pixel, the page shows every
// canvas pixel as a 2 x 2 block of its own colour: crisp, as the desktop build
// shows the game at twice its size, never smoothed into in-between colours.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const {PNG} = require("pngjs");
const {openGame} = require("./browser.js");

test("at twice the pixel density every canvas pixel is a crisp 2 x 2 block", async () => {
  const game = await openGame({deviceScaleFactor: 2});
  try {
    // The Quit button, its label and the edge of the black field: edges in
    // every direction, text and a wide frame.
    const clip = {x: 480, y: 360, width: 230, height: 60};
    const shot = PNG.sync.read(await game.page.screenshot({clip, scale: "device"}));
    assert.equal(shot.width, clip.width * 2);
    assert.equal(shot.height, clip.height * 2);
    const canvas = await game.page.evaluate(({x, y, width, height}) =>
        Array.from(Module.kx.ctx.getImageData(x, y, width, height).data), clip);
    let differing = 0;
    const firstFew = [];
    for (let y = 0; y < shot.height; y++) {
      for (let x = 0; x < shot.width; x++) {
        const s = (y * shot.width + x) * 4;
        const c = ((y >> 1) * clip.width + (x >> 1)) * 4;
        for (let k = 0; k < 3; k++) {
          if (shot.data[s + k] !== canvas[c + k]) {
            if (differing++ < 5) firstFew.push(`device ${x},${y}`);
            break;
          }
        }
      }
    }
    assert.equal(differing, 0, `device pixels not of their canvas pixel's colour: ${firstFew}`);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});
