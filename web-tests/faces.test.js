// The faces built into the page are cut down to the byte codes the framework
// can draw: every one of them, at every size, must still render exactly as
// from the full face (build/tools/kestrate_face_check, with the desktop's
// FreeType).
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const {execFile} = require("child_process");
const fs = require("fs");
const path = require("path");
const {root} = require("./browser.js");

const reference = process.env.KX_WEB_REFERENCE ||
                  path.join(root, process.env.BUILD || "build", "kestrate_web_reference");
const check = path.join(path.dirname(reference), "tools", "kestrate_face_check");
const full = process.env.KX_FONT_DIR || "/usr/share/fonts/truetype/liberation";
const cut = path.join(process.env.KX_WEB_BUILD || path.join(root, "build-web"), "fonts");

test("the cut-down faces draw what the full faces draw", async () => {
  assert.ok(fs.existsSync(check), `${check} is missing: build the desktop tree first`);
  const faces = ["LiberationSans-Regular", "LiberationSans-Bold", "LiberationSerif-Regular",
                 "LiberationSerif-Bold"];
  await Promise.all(faces.map((face) => new Promise((resolve, reject) => {
    execFile(check, [path.join(full, `${face}.ttf`), path.join(cut, `${face}.ttf`)], (err, stdout) => {
      if (err) reject(new Error(`${face}: ${stdout || err.message}`));
      else resolve();
    });
  })));
});
