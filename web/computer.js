// Play against the computer in the page: ?computer=red|blue&level=1-5 (and
// &seed=N) become the program's command line, which the program checks as on
// the desktop; a small control in the page's corner, beside the game's area,
// reloads the page with the choice made there.
"use strict";
(function () {
  // The engine's table of levels (engine/levels.h), held against it by a test.
  const LEVELS = 5;
  const DEFAULT_LEVEL = 3;
  const query = new URLSearchParams(window.location.search);
  const args = [];
  for (const name of ["computer", "level", "seed"]) {
    if (query.has(name)) args.push("--" + name, query.get(name));
  }
  Module.arguments = args;

  const form = document.createElement("form");
  form.id = "kx-computer";
  form.setAttribute("aria-label", "Opponent");
  form.style.cssText = "position:fixed;right:8px;bottom:8px;font:13px sans-serif;" +
      "background:#fff;border:1px solid #888;padding:4px 6px;";
  const who = document.createElement("select");
  who.name = "computer";
  who.setAttribute("aria-label", "Who plays");
  for (const [value, text] of [["", "Two players"], ["blue", "Computer plays Blue"],
                               ["red", "Computer plays Red"]]) {
    who.add(new Option(text, value, false, query.get("computer") === value));
  }
  const level = document.createElement("select");
  level.name = "level";
  level.setAttribute("aria-label", "Computer level");
  for (let n = 1; n <= LEVELS; n++) {
    const chosen = (query.get("level") || String(DEFAULT_LEVEL)) === String(n);
    level.add(new Option("Level " + n, String(n), false, chosen));
  }
  const play = document.createElement("button");
  play.type = "submit";
  play.textContent = "New page";
  form.append(who, " ", level, " ", play);
  form.addEventListener("submit", (e) => {
    e.preventDefault();
    const next = new URLSearchParams();
    if (who.value) {
      next.set("computer", who.value);
      next.set("level", level.value);
    }
    const search = next.toString();
    window.location.search = search ? "?" + search : "";
  });
  const place = () => document.body.appendChild(form);
  if (document.body) place(); else document.addEventListener("DOMContentLoaded", place);
})();
