#!/usr/bin/env node
// The browser build's download size and load time (make web-bench; not part
// of the tests, since times depend on the machine):
//   - each file of the page raw, gzipped and as the server sends it (brotli);
//   - from navigation to the first paint (the opening wipe's first step on
//     screen), in fresh browser contexts (nothing cached, no service worker),
//     from the project's server on 127.0.0.1 and over a connection throttled
//     to 10 Mbit/s with a 40 ms round trip; the median of RUNS loads each.
//
//   node tools/web-bench.js [folder] [runs]     (default: web/, 10)
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const {chromium} = require(path.join(__dirname, "..", "web-tests", "node_modules", "playwright-core"));
const {serve} = require("./web-serve.js");
const {FILES} = require("./web-stamp.js");

const folder = path.resolve(process.argv[2] || path.join(__dirname, "..", "web"));
const runs = Number(process.argv[3] || 10);
const TARGETS = {gzipKB: 400, localMs: 100, throttledMs: 600};

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const kb = (n) => (n / 1024).toFixed(1).padStart(8);

function sizes() {
  const names = [...FILES, "sw.js"];
  let total = {raw: 0, gzip: 0, br: 0};
  console.log("file                               raw KB  gzip KB    br KB");
  for (const name of names) {
    const data = fs.readFileSync(path.join(folder, name));
    const gzip = zlib.gzipSync(data, {level: 9}).length;
    const br = /\.png$/.test(name) ? data.length : zlib.brotliCompressSync(data, {params: {
      [zlib.constants.BROTLI_PARAM_QUALITY]: 9}}).length;
    console.log(`${name.padEnd(32)}${kb(data.length)} ${kb(gzip)} ${kb(br)}`);
    total = {raw: total.raw + data.length, gzip: total.gzip + gzip, br: total.br + br};
  }
  console.log(`${"all".padEnd(32)}${kb(total.raw)} ${kb(total.gzip)} ${kb(total.br)}`);
  return total;
}

async function firstPaint(browser, url, throttle) {
  const context = await browser.newContext({viewport: {width: 1016, height: 738}});
  try {
    const page = await context.newPage();
    // A fresh context has an empty cache already; the DevTools network
    // domain, which slows every request down a little, is on only to throttle.
    if (throttle) {
      const cdp = await context.newCDPSession(page);
      await cdp.send("Network.enable");
      await cdp.send("Network.setCacheDisabled", {cacheDisabled: true});
      await cdp.send("Network.emulateNetworkConditions", {offline: false, latency: 40,
        downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8});
    }
    await page.goto(url);
    const handle = await page.waitForFunction(() => {
      const frame = performance.getEntriesByName("kx-first-frame")[0];
      const paint = performance.getEntriesByName("kx-first-paint")[0];
      return frame && paint && {frame: frame.startTime, paint: paint.startTime};
    }, null, {timeout: 60000, polling: 5});
    return await handle.jsonValue();
  } finally {
    await context.close();
  }
}

(async () => {
  const total = sizes();
  const server = await new Promise((resolve) => serve(folder, 0, (s) => resolve(s)));
  const url = `http://127.0.0.1:${server.address().port}/`;
  const args = ["--disable-background-networking", "--disable-component-update", "--no-first-run"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await chromium.launch({executablePath: process.env.KX_CHROMIUM || "/usr/bin/chromium",
                                         headless: true, args});
  try {
    await firstPaint(browser, url, false);  // the server compresses each file once
    const results = {};
    for (const [name, throttle] of [["local", false], ["throttled", true]]) {
      const times = [];
      for (let i = 0; i < runs; i++) times.push(await firstPaint(browser, url, throttle));
      results[name] = {frame: median(times.map((t) => t.frame)), paint: median(times.map((t) => t.paint))};
      console.log(`${name.padEnd(10)} first paint: median ${results[name].frame.toFixed(0)} ms to the frame ` +
                  `(${results[name].paint.toFixed(0)} ms to the pixels on the canvas) over ${runs} cold loads; ` +
                  `all: ${times.map((t) => t.frame.toFixed(0)).join(" ")}`);
    }
    const verdict = (ok) => (ok ? "within" : "OVER");
    console.log(`summary: ${(total.gzip / 1024).toFixed(0)} KB gzipped (${verdict(total.gzip < TARGETS.gzipKB * 1024)} ` +
                `${TARGETS.gzipKB} KB); local ${results.local.frame.toFixed(0)} ms ` +
                `(${verdict(results.local.frame < TARGETS.localMs)} ${TARGETS.localMs} ms); ` +
                `10 Mbit/s, 40 ms: ${results.throttled.frame.toFixed(0)} ms ` +
                `(${verdict(results.throttled.frame < TARGETS.throttledMs)} ${TARGETS.throttledMs} ms)`);
  } finally {
    await browser.close();
    server.close();
  }
})().catch((e) => {
  console.error(`web-bench: ${e.message}`);
  process.exit(1);
});
