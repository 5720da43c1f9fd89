// The project's own server: compressed answers as the browser accepts them,
// the same bytes once decoded, and nothing outside its folder.
"use strict";
const test = require("node:test");
const assert = require("node:assert/strict");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const zlib = require("zlib");
const {serve, chooseEncoding} = require("../tools/web-serve.js");

function get(port, pathname, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get({host: "127.0.0.1", port, path: pathname, headers}, (res) => {
      const chunks = [];
      res.on("data", (c) => chunks.push(c));
      res.on("end", () => resolve({status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks)}));
    }).on("error", reject);
  });
}

test("the encoding follows Accept-Encoding, its qualities included", () => {
  const cases = [
    ["gzip, deflate, br", "br"], ["gzip", "gzip"], ["br;q=0, gzip", "gzip"], ["", null],
    ["identity", null], ["*", "br"], ["*;q=0", null], ["GZIP;q=0.5", "gzip"], ["br;q=0,*", "gzip"],
  ];
  for (const [header, expected] of cases) assert.equal(chooseEncoding(header), expected, header);
});

test("files go out compressed, with Vary and a length, and decode to the file", async (t) => {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "kx-serve-"));
  const program = Buffer.from("(module)".repeat(4000));
  fs.writeFileSync(path.join(folder, "kestrate.wasm"), program);
  fs.writeFileSync(path.join(folder, "icon.png"), Buffer.from([137, 80, 78, 71]));
  fs.writeFileSync(path.join(os.tmpdir(), "kx-serve-secret.txt"), "outside");
  const server = await new Promise((resolve) => serve(folder, 0, (s) => resolve(s)));
  t.after(() => { server.close(); fs.rmSync(folder, {recursive: true, force: true}); });
  const port = server.address().port;
  const decoders = {br: zlib.brotliDecompressSync, gzip: zlib.gunzipSync, none: (b) => b};
  for (const [accept, encoding] of [["br, gzip", "br"], ["gzip", "gzip"], ["", "none"]]) {
    const res = await get(port, "/kestrate.wasm", {"Accept-Encoding": accept});
    assert.equal(res.status, 200);
    assert.equal(res.headers["content-type"], "application/wasm");
    assert.equal(res.headers.vary, "Accept-Encoding");
    assert.equal(res.headers["content-encoding"], encoding === "none" ? undefined : encoding);
    assert.equal(Number(res.headers["content-length"]), res.body.length);
    assert.ok(encoding === "none" || res.body.length < program.length / 10, `${encoding} did not shrink`);
    assert.deepEqual(decoders[encoding](res.body), program, accept);
  }
  // A changed file is compressed anew, not taken from memory.
  const changed = Buffer.from("(func)".repeat(3000));
  fs.writeFileSync(path.join(folder, "kestrate.wasm"), changed);
  const future = new Date(Date.now() + 5000);
  fs.utimesSync(path.join(folder, "kestrate.wasm"), future, future);
  const again = await get(port, "/kestrate.wasm", {"Accept-Encoding": "br"});
  assert.deepEqual(zlib.brotliDecompressSync(again.body), changed);
  // Pictures are already compressed.
  const png = await get(port, "/icon.png", {"Accept-Encoding": "br, gzip"});
  assert.equal(png.headers["content-encoding"], undefined);
  for (const bad of ["/../kx-serve-secret.txt", "/%2e%2e/kx-serve-secret.txt", "/%00"]) {
    assert.notEqual((await get(port, bad)).status, 200, bad);
  }
  assert.equal((await get(port, "/missing.js")).status, 404);
});
