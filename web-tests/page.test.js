// What the page says around the game: a loading line until the first paint,
// and a clear message where WebAssembly cannot run or the program cannot be
// fetched.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const {openGame} = require("./browser.js");

test("the loading line shows until the first paint, then goes", async () => {
  const game = await openGame({waitForMenu: false});
  try {
    // Held back: the program does not arrive until the line has been seen.
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await game.page.route("**/kestrate.wasm", async (route) => { await held; await route.continue(); });
    await game.page.reload({waitUntil: "domcontentloaded"});
    const status = game.page.locator("#kx-status");
    assert.match(await status.innerText(), /Loading Kestrate X/);
    assert.ok(await status.isVisible());
    release();
    await game.idle();
    assert.equal(await status.isVisible(), false);
    assert.ok(await game.page.evaluate(() => performance.getEntriesByName("kx-first-paint").length === 1));
  } finally {
    await game.close();
  }
});

test("without WebAssembly the page says so and starts nothing", async () => {
  const game = await openGame({waitForMenu: false});
  try {
    await game.context.addInitScript(() => { delete window.WebAssembly; });
    await game.page.route("**/kestrate.wasm", (route) => route.abort());  // the preload's fetch
    await game.page.reload();
    const status = game.page.locator("#kx-status");
    await status.waitFor({state: "visible"});
    assert.match(await status.innerText(), /needs WebAssembly/);
    assert.equal(await game.page.locator("canvas").count(), 0);
    assert.equal(await game.page.evaluate(() => typeof window.Module), "undefined");
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});

test("a program that cannot be fetched is a load failure, not a crash", async () => {
  const game = await openGame({waitForMenu: false});
  try {
    await game.page.route("**/kestrate.wasm", (route) => route.abort());
    await game.page.reload();
    const status = game.page.locator("#kx-status");
    await game.page.waitForFunction(() => /could not be loaded/.test(document.getElementById("kx-status").textContent));
    assert.ok(await status.isVisible());
    assert.equal(await game.page.evaluate(() => performance.getEntriesByName("kx-first-paint").length), 0);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.close();
  }
});
