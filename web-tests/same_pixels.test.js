// The same scripted game gives the same pixels in the browser as on the
// headless desktop backend: the whole game area, at every snapshot of the
// script, text included.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const {execFileSync} = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const {openGame, readScript, differences, AREA, root} = require("./browser.js");

const reference = process.env.KX_WEB_REFERENCE ||
                  path.join(root, process.env.BUILD || "build", "kestrate_web_reference");
const script = path.join(__dirname, "script.txt");

test("the web build draws what the headless desktop backend draws", async () => {
  assert.ok(fs.existsSync(reference), `${reference} is missing: build the desktop tree first`);
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kx-reference-"));
  execFileSync(reference, [script, folder], {stdio: "inherit"});
  const game = await openGame();
  let compared = 0;
  try {
    for (const step of readScript(script)) {
      if (step.click) {
        await game.click(...step.click);
        continue;
      }
      const expected = fs.readFileSync(path.join(folder, `${step.snap}.rgba`));
      const actual = await game.area();
      assert.equal(actual.length, expected.length, `${step.snap}: area size`);
      const diff = differences(actual, expected);
      if (diff.count > 0) fs.writeFileSync(path.join(folder, `${step.snap}.web.rgba`), actual);
      assert.equal(diff.count, 0,
                   `${step.snap}: ${diff.count} pixels differ (first at ${diff.found.join(" ")}); ` +
                   `both areas are in ${folder}`);
      compared++;
    }
  } finally {
    await game.close();
  }
  assert.equal(compared, 7);
  fs.rmSync(folder, {recursive: true, force: true});
});
