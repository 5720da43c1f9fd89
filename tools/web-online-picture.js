#!/usr/bin/env node
// The README's picture of two pages playing each other online: a real
// kestrate-server on a port of its own, a host and an invite page in headless
// Chromium, a few moves, and both pages side by side.
//
//   node tools/web-online-picture.js OUTPUT.png     (after make build and make web)
"use strict";
const {execFileSync} = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const {openGame} = require("../web-tests/browser.js");
const {startServer} = require("../web-tests/game_server.js");

const cell = (c, r) => [40 * c + 30, 40 * r + 30];

async function main(output) {
  const server = await startServer();
  const pages = [];
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kx-picture-"));
  try {
    const viewport = {viewport: {width: 1000, height: 610}};
    const host = await openGame({url: server.url, device: viewport});
    pages.push(host);
    await host.page.click("#kx-online-start");
    await host.page.waitForURL(/#game=/);
    await host.page.waitForFunction(() => document.getElementById("kx-online-invite").value !== "");
    await host.idle();
    const link = await host.page.locator("#kx-online-invite").inputValue();
    const invite = await openGame({url: link, device: viewport});
    pages.push(invite);
    const line = (game) => game.page.locator("#kx-online-line").textContent();
    const waitFor = async (game, pattern) => {
      while (!pattern.test(await line(game))) await new Promise((r) => setTimeout(r, 50));
    };
    await waitFor(host, /Your friend is here/);
    const turns = [[host, [1, 1], [2, 2]], [invite, [8, 8], [7, 7]], [host, [2, 2], [2, 4]],
                   [invite, [7, 7], [6, 6]]];
    await host.page.mouse.click(325, 125);  // map 2
    for (const [game, from, to] of turns) {
      await waitFor(game, /Your turn/);
      await game.page.mouse.click(...cell(...from));
      await game.page.mouse.click(...cell(...to));
    }
    // Red selects, and the friend's page waits with Red's turn.
    await waitFor(host, /Your turn/);
    await host.page.mouse.click(...cell(2, 4));
    await host.idle();
    await invite.idle();
    const shots = [];
    for (const [i, game] of pages.entries()) {
      shots.push(path.join(folder, `${i}.png`));
      await game.page.screenshot({path: shots[i]});
    }
    execFileSync("convert", [shots[0], "-bordercolor", "#888888", "-border", "2", shots[1],
                             "-border", "2", "+append", output]);
  } finally {
    for (const game of pages) await game.close();
    await server.stop();
    fs.rmSync(folder, {recursive: true, force: true});
    fs.rmSync(server.folder, {recursive: true, force: true});
  }
}

main(process.argv[2] || path.join(__dirname, "..", "docs", "online.png")).catch((e) => {
  console.error(`web-online-picture: ${e.message}`);
  process.exit(1);
});
