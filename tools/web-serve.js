#!/usr/bin/env node
// Serves a folder on 127.0.0.1 for the browser version of the game.
//
//   node tools/web-serve.js [folder] [port]     (default: web/, port 8080; 0 picks a free one)
//
// Prints "serving http://127.0.0.1:PORT/" once it listens. Only files inside
// the folder are served, and only for GET and HEAD.
"use strict";
const fs = require("fs");
const http = require("http");
const path = require("path");

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
};

function serve(folder, port, onListening) {
  const root = path.resolve(folder);
  const server = http.createServer((req, res) => {
    if (req.method !== "GET" && req.method !== "HEAD") {
      res.writeHead(405, {Allow: "GET, HEAD"}).end();
      return;
    }
    let name;
    try {
      name = decodeURIComponent(new URL(req.url, "http://127.0.0.1").pathname);
    } catch (e) {
      res.writeHead(400).end();
      return;
    }
    if (name.endsWith("/")) name += "index.html";
    const file = path.resolve(root, "." + name);
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404, {"Content-Type": "text/plain"}).end("not found\n");
        return;
      }
      res.writeHead(200, {
        "Content-Type": types[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-store",
      });
      res.end(req.method === "HEAD" ? undefined : data);
    });
  });
  server.listen(port, "127.0.0.1", () => onListening(server, server.address().port));
  return server;
}

module.exports = {serve};

if (require.main === module) {
  const folder = process.argv[2] || path.join(__dirname, "..", "web");
  const port = Number(process.argv[3] || 8080);
  serve(folder, port, (server, actual) => {
    console.log(`serving http://127.0.0.1:${actual}/ (Ctrl+C stops)`);
  }).on("error", (err) => {
    console.error(`web-serve: ${err.message}`);
    process.exit(1);
  });
}
