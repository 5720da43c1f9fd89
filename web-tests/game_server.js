// A real kestrate-server for the page's online tests: on 127.0.0.1, on a
// port of its own (or the one it had before, to be started again), with its
// store in a folder of the test's, serving the web build.
"use strict";
const {spawn} = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const {root, webFolder} = require("./browser.js");

const binary = process.env.KX_SERVER ||
               path.join(path.dirname(process.env.KX_WEB_REFERENCE ||
                                      path.join(root, process.env.BUILD || "build", "x")),
                         "kestrate-server");

// Starts the server; resolves once it listens, with its address.
function startServer({folder = fs.mkdtempSync(path.join(os.tmpdir(), "kx-server-")), port = 0} = {}) {
  if (!fs.existsSync(binary)) throw new Error(`${binary} is missing: build the desktop tree first`);
  const child = spawn(binary, ["--listen", `127.0.0.1:${port}`, "--db", `sqlite:${folder}/tables.db`,
                               "--web", webFolder], {stdio: ["ignore", "pipe", "pipe"]});
  let log = "";
  child.stderr.on("data", (d) => { log += d; });
  return new Promise((resolve, reject) => {
    let out = "";
    const failed = (why) => reject(new Error(`kestrate-server: ${why}\n${log}`));
    child.on("error", (e) => failed(e.message));
    child.on("exit", (code) => failed(`ended with status ${code} before it listened`));
    child.stdout.on("data", (d) => {
      out += d;
      const m = /serving (http:\/\/127\.0\.0\.1:(\d+)\/)/.exec(out);
      if (!m) return;
      child.removeAllListeners("exit");
      const ended = new Promise((done) => child.on("exit", (code, signal) => done({code, signal})));
      resolve({
        url: m[1], port: Number(m[2]), folder, child, log: () => log,
        // SIGKILL: nothing is told, nothing is closed.
        kill: async () => { child.kill("SIGKILL"); return ended; },
        stop: async () => { child.kill("SIGTERM"); return ended; },
      });
    });
  });
}

// A new table: its links, by the API as a page would ask.
async function createTable(server, colour = "red") {
  const response = await fetch(`${server.url}api/games`, {
    method: "POST", headers: {"Content-Type": "application/json"}, body: JSON.stringify({colour}),
  });
  if (response.status !== 201) throw new Error(`POST /api/games: ${response.status}`);
  return response.json();
}

module.exports = {startServer, createTable, binary};
