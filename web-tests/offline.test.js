// The page as an app: installable (manifest, icons, service worker), playable
// offline after one visit, and a new build replaces the kept files.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const os = require("os");
const path = require("path");
const {PNG} = require("pngjs");
const {openGame, webFolder, COLOURS} = require("./browser.js");
const {stamp} = require("../tools/web-stamp.js");

const {RED, YELLOW, BLACK} = COLOURS;

// Until the page is controlled by the service worker of the build in the
// folder, whose cache holds the files.
async function controlled(game) {
  await game.page.waitForFunction(() => navigator.serviceWorker.controller !== null &&
                                        navigator.serviceWorker.controller.state === "activated",
                                  null, {timeout: 30000});
  return game.page.evaluate(() => caches.keys());
}

test("after one visit the game starts and plays with the network off", async () => {
  const game = await openGame();
  try {
    await controlled(game);
    // The network is gone: the server too.
    await new Promise((resolve) => game.server.close(resolve));
    game.server.closeAllConnections();
    await game.context.setOffline(true);
    await game.page.reload();
    await game.idle();
    await game.click(325, 125);   // map 2
    await game.click(70, 70);     // Red selects (1, 1)
    assert.deepEqual(await game.pixel(52, 70), YELLOW);
    await game.click(110, 110);   // and steps to (2, 2)
    assert.deepEqual(await game.pixel(110, 110), RED);
    assert.deepEqual(await game.pixel(52, 70), RED);
    assert.deepEqual(await game.pixel(50, 200), BLACK);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.context.setOffline(false);
    await game.close();
  }
});

test("the page is installable: manifest, icons at their sizes, a worker in charge", async () => {
  const game = await openGame();
  try {
    await controlled(game);
    const cdp = await game.context.newCDPSession(game.page);
    const {installabilityErrors} = await cdp.send("Page.getInstallabilityErrors");
    assert.deepEqual(installabilityErrors, []);
    const manifest = JSON.parse(fs.readFileSync(path.join(webFolder, "manifest.webmanifest"), "utf8"));
    assert.equal(manifest.display, "standalone");
    assert.ok(manifest.name && manifest.short_name && manifest.theme_color);
    const purposes = [];
    for (const icon of manifest.icons) {
      const png = PNG.sync.read(fs.readFileSync(path.join(webFolder, icon.src)));
      assert.equal(`${png.width}x${png.height}`, icon.sizes, icon.src);
      purposes.push(`${icon.sizes} ${icon.purpose}`);
      // The red piece of the icon's top-left cell, at its place for the size
      // (the maskable icon has the board in its middle half).
      const k = icon.purpose === "maskable" ? 4 : png.width / 64;
      const at = icon.purpose === "maskable" ? 128 : 0;
      const i = ((at + 10 * k) * png.width + at + 10 * k) * 4;
      assert.deepEqual(Array.from(png.data.subarray(i, i + 3)), RED, icon.src);
    }
    assert.deepEqual(purposes.sort(), ["192x192 any", "512x512 any", "512x512 maskable"]);
  } finally {
    await game.close();
  }
});

test("a new build replaces the kept files and its old cache", async () => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kx-build-"));
  fs.cpSync(webFolder, folder, {recursive: true});
  const game = await openGame({folder});
  try {
    const [first] = await controlled(game);
    // A new build: another page, so another worker and cache.
    const index = path.join(folder, "index.html");
    fs.writeFileSync(index, fs.readFileSync(index, "utf8").replace("<title>Kestrate X</title>",
                                                                 "<title>Kestrate X</title><!-- next -->"));
    stamp(folder);
    await game.page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    // The new worker takes over once it has the whole build, and the old
    // cache goes.
    const deadline = Date.now() + 30000;
    let caches;
    do {
      await new Promise((resolve) => setTimeout(resolve, 50));
      caches = await game.page.evaluate(() => caches.keys());
    } while (!(caches.length === 1 && caches[0] !== first) && Date.now() < deadline);
    assert.equal(caches.length, 1, `caches ${caches}`);
    assert.notEqual(caches[0], first);
    await game.context.setOffline(true);
    await game.page.reload();
    await game.idle();
    assert.match(await game.page.content(), /<!-- next -->/);
    assert.deepEqual(game.errors, []);
  } finally {
    await game.context.setOffline(false);
    await game.close();
    fs.rmSync(folder, {recursive: true, force: true});
  }
});
